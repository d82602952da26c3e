// Windows primitives over CNG (bcrypt.dll, part of the system).
#include <cstring>
#include <vector>

#include "cng.h"
#include "crypto.h"

namespace zip::crypto {

// Computes SHA-256 and checks ECDSA P-256 signatures through CNG. The hash state owns both the
// provider and the hash object; its destructor body destroys the hash before the algorithm member
// closes the provider. A failure clears ok, after which Update and Finish make no further CNG
// calls.
struct Sha256::State {
  cng::Algorithm algorithm{BCRYPT_SHA256_ALGORITHM};
  BCRYPT_HASH_HANDLE hash = nullptr;
  bool ok = false;
  ~State() {
    if (hash != nullptr) BCryptDestroyHash(hash);
  }
};

Sha256::Sha256() : state_(std::make_unique<State>()) {
  state_->ok = state_->algorithm.ok() &&
               cng::Ok(BCryptCreateHash(state_->algorithm.get(), &state_->hash, nullptr, 0, nullptr, 0, 0));
}

Sha256::~Sha256() = default;

bool Sha256::Update(const void* data, std::size_t length) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (state_->ok && length > 0) {
    // ULONG has 32 bits, so a longer size_t length would be truncated; 2.5 GiB goes in as pieces
    // of 1, 1 and 0.5 GiB.
    ULONG chunk = static_cast<ULONG>(length > 0x40000000 ? 0x40000000 : length);
    if (!cng::Ok(BCryptHashData(state_->hash, const_cast<PUCHAR>(bytes), chunk, 0))) state_->ok = false;
    bytes += chunk;
    length -= chunk;
  }
  return state_->ok;
}

bool Sha256::Finish(Digest& digest) {
  if (!state_->ok || !cng::Ok(BCryptFinishHash(state_->hash, digest.data(), static_cast<ULONG>(digest.size()), 0)))
    state_->ok = false;
  return state_->ok;
}

bool VerifyP256(const P256Point& point, const Digest& digest, const P256Signature& signature) {
  // The key blob has no place for the point's format byte, so it is checked here and then skipped
  // by the copy from point.data() + 1.
  if (point[0] != 0x04) return false;
  cng::Algorithm algorithm(BCRYPT_ECDSA_P256_ALGORITHM);
  if (!algorithm.ok()) return false;
  // Layout is the 8-byte header, then X and Y of 32 bytes each, 72 bytes in all.
  std::vector<unsigned char> blob(sizeof(BCRYPT_ECCKEY_BLOB) + 64);
  BCRYPT_ECCKEY_BLOB header{BCRYPT_ECDSA_PUBLIC_P256_MAGIC, 32};
  std::memcpy(blob.data(), &header, sizeof header);
  std::memcpy(blob.data() + sizeof header, point.data() + 1, 64);
  cng::Key key;
  if (!cng::Ok(BCryptImportKeyPair(algorithm.get(), nullptr, BCRYPT_ECCPUBLIC_BLOB, key.out(), blob.data(),
                                   static_cast<ULONG>(blob.size()), 0)))
    return false;
  // CNG takes non-const pointers, hence the copies; it expects r || s as is, so no DER step is
  // needed.
  Digest hash = digest;
  P256Signature sig = signature;
  return cng::Ok(BCryptVerifySignature(key.get(), nullptr, hash.data(), static_cast<ULONG>(hash.size()), sig.data(),
                                       static_cast<ULONG>(sig.size()), 0));
}

}  // namespace zip::crypto
