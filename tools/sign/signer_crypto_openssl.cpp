/*
 * Generates P-256 keys and signs digests through OpenSSL's EVP interface, translating between its
 * objects and the fixed-width byte arrays of P256KeyPair. Signing rebuilds an EVP key from those
 * arrays on each call, so no key state is kept between calls. The DER signature that OpenSSL
 * returns is then unpacked into plain r and s.
 */
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ecdsa.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <memory>

#include "signer_crypto.h"
#include "zip/openssl_owners.h"

namespace sign {
namespace {

using namespace zip::openssl;

Pkey ImportKeyPair(const P256KeyPair& key) {
  Bignum scalar(BN_bin2bn(key.privateScalar.data(), static_cast<int>(key.privateScalar.size()), nullptr));
  if (!scalar) return nullptr;
  // OSSL_PARAM integers are native-endian.
  std::array<unsigned char, 32> native{};
  if (BN_bn2nativepad(scalar.get(), native.data(), static_cast<int>(native.size())) < 0) return nullptr;
  char group[] = "prime256v1";
  zip::crypto::P256Point point = key.publicPoint;
  // The parameters hold pointers to `group`, `point` and `native`, not copies, so these locals
  // must live until EVP_PKEY_fromdata returns. They are writable because the construct functions
  // take non-const pointers.
  OSSL_PARAM params[] = {
      OSSL_PARAM_construct_utf8_string(OSSL_PKEY_PARAM_GROUP_NAME, group, 0),
      OSSL_PARAM_construct_octet_string(OSSL_PKEY_PARAM_PUB_KEY, point.data(), point.size()),
      OSSL_PARAM_construct_BN(OSSL_PKEY_PARAM_PRIV_KEY, native.data(), native.size()),
      OSSL_PARAM_construct_end(),
  };
  PkeyCtx ctx(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
  EVP_PKEY* pkey = nullptr;
  if (!ctx || EVP_PKEY_fromdata_init(ctx.get()) != 1 || EVP_PKEY_fromdata(ctx.get(), &pkey, EVP_PKEY_KEYPAIR, params) != 1)
    return nullptr;
  return Pkey(pkey);
}

}  // namespace

bool GenerateP256(P256KeyPair& key) {
  char curve[] = "P-256";
  Pkey pkey(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", curve));
  if (!pkey) return false;
  // A null pointer makes OpenSSL allocate the number, which the caller then owns; hence the Bignum
  // right after.
  BIGNUM* raw = nullptr;
  if (EVP_PKEY_get_bn_param(pkey.get(), OSSL_PKEY_PARAM_PRIV_KEY, &raw) != 1) return false;
  Bignum scalar(raw);
  if (BN_bn2binpad(scalar.get(), key.privateScalar.data(), static_cast<int>(key.privateScalar.size())) < 0) return false;
  std::size_t length = 0;
  return EVP_PKEY_get_octet_string_param(pkey.get(), OSSL_PKEY_PARAM_PUB_KEY, key.publicPoint.data(),
                                         key.publicPoint.size(), &length) == 1 &&
         length == key.publicPoint.size() && key.publicPoint[0] == 0x04;
}

bool SignP256(const P256KeyPair& key, const zip::crypto::Digest& digest, zip::crypto::P256Signature& signature) {
  Pkey pkey = ImportKeyPair(key);
  if (!pkey) return false;
  PkeyCtx ctx(EVP_PKEY_CTX_new(pkey.get(), nullptr));
  if (!ctx || EVP_PKEY_sign_init(ctx.get()) != 1) return false;
  // A P-256 signature takes at most 72 bytes in DER: 2 for the sequence header and 2 + 33 for each
  // integer.
  unsigned char der[80];
  std::size_t derLength = sizeof der;
  if (EVP_PKEY_sign(ctx.get(), der, &derLength, digest.data(), digest.size()) != 1) return false;
  const unsigned char* in = der;
  Signature sig(d2i_ECDSA_SIG(nullptr, &in, static_cast<long>(derLength)));
  if (!sig) return false;
  // DER integers drop leading zeros, so each is padded back to 32 bytes: r fills bytes 0 to 31, s
  // bytes 32 to 63.
  return BN_bn2binpad(ECDSA_SIG_get0_r(sig.get()), signature.data(), 32) == 32 &&
         BN_bn2binpad(ECDSA_SIG_get0_s(sig.get()), signature.data() + 32, 32) == 32;
}

}  // namespace sign
