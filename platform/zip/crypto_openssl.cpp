// Native primitives over OpenSSL 3's libcrypto.
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ecdsa.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include "crypto.h"
#include "openssl_owners.h"

namespace zip::crypto {
namespace {

using namespace zip::openssl;

// Computes SHA-256 and checks ECDSA P-256 signatures through libcrypto's EVP calls. A hash runs
// from construction through Update calls to Finish, and one ok flag in its state carries the first
// failure to the end. Verification builds an EVP key from the raw point, re-encodes the raw r and
// s as DER, and passes that with the finished digest to EVP.
struct MdCtxFree {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
struct BytesFree {
  void operator()(unsigned char* bytes) const { OPENSSL_free(bytes); }
};

Pkey ImportPublicKey(const P256Point& point) {
  PkeyCtx ctx(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
  if (!ctx || EVP_PKEY_fromdata_init(ctx.get()) != 1) return nullptr;
  char group[] = "prime256v1";
  // The parameter array only points at group and copy, so both must live until EVP_PKEY_fromdata
  // returns; the constructor also wants a non-const pointer.
  P256Point copy = point;
  OSSL_PARAM params[] = {
      OSSL_PARAM_construct_utf8_string(OSSL_PKEY_PARAM_GROUP_NAME, group, 0),
      OSSL_PARAM_construct_octet_string(OSSL_PKEY_PARAM_PUB_KEY, copy.data(), copy.size()),
      OSSL_PARAM_construct_end(),
  };
  EVP_PKEY* key = nullptr;
  if (EVP_PKEY_fromdata(ctx.get(), &key, EVP_PKEY_PUBLIC_KEY, params) != 1) return nullptr;
  return Pkey(key);
}

}  // namespace

struct Sha256::State {
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx{EVP_MD_CTX_new()};
  bool ok = false;
};

Sha256::Sha256() : state_(std::make_unique<State>()) {
  state_->ok = state_->ctx && EVP_DigestInit_ex(state_->ctx.get(), EVP_sha256(), nullptr) == 1;
}

Sha256::~Sha256() = default;

bool Sha256::Update(const void* data, std::size_t length) {
  if (state_->ok && EVP_DigestUpdate(state_->ctx.get(), data, length) != 1) state_->ok = false;
  return state_->ok;
}

bool Sha256::Finish(Digest& digest) {
  unsigned int length = 0;
  if (!state_->ok || EVP_DigestFinal_ex(state_->ctx.get(), digest.data(), &length) != 1 || length != digest.size())
    state_->ok = false;
  return state_->ok;
}

bool VerifyP256(const P256Point& point, const Digest& digest, const P256Signature& signature) {
  auto key = ImportPublicKey(point);
  if (!key) return false;
  Signature sig(ECDSA_SIG_new());
  if (!sig) return false;
  BIGNUM* r = BN_bin2bn(signature.data(), 32, nullptr);
  BIGNUM* s = BN_bin2bn(signature.data() + 32, 32, nullptr);
  // ECDSA_SIG_set0 takes ownership of r and s only when it succeeds, so on this path they are
  // still ours to free; BN_free accepts null.
  if (r == nullptr || s == nullptr || ECDSA_SIG_set0(sig.get(), r, s) != 1) {
    BN_free(r);
    BN_free(s);
    return false;
  }
  // Starting from null makes i2d_ECDSA_SIG allocate the buffer itself, which must then go back
  // through OPENSSL_free.
  unsigned char* der = nullptr;
  int derLength = i2d_ECDSA_SIG(sig.get(), &der);
  if (derLength <= 0) return false;
  std::unique_ptr<unsigned char, BytesFree> derOwner(der);
  PkeyCtx ctx(EVP_PKEY_CTX_new(key.get(), nullptr));
  if (!ctx || EVP_PKEY_verify_init(ctx.get()) != 1) return false;
  // Compares with 1 because errors can come back negative, which would convert to true.
  return EVP_PKEY_verify(ctx.get(), der, static_cast<std::size_t>(derLength), digest.data(), digest.size()) == 1;
}

}  // namespace zip::crypto
