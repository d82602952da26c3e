/*
 * Generates P-256 keys and signs digests through CNG, which exchanges private keys as one blob: a
 * header, then X, Y and the scalar. GenerateP256 exports a new key and splits the blob into
 * P256KeyPair; SignP256 builds the same layout from the pair and imports it for each signature.
 * Both fail with false and keep no handle between calls.
 */
#include <cstring>
#include <vector>

#include "signer_crypto.h"
#include "zip/cng.h"

namespace sign {
namespace {

constexpr ULONG kCoordinateBytes = 32;
// The header is two ULONGs, so the blob has 8 + 3 * 32 = 104 bytes.
constexpr std::size_t kPrivateBlobBytes = sizeof(BCRYPT_ECCKEY_BLOB) + 3 * kCoordinateBytes;

}  // namespace

bool GenerateP256(P256KeyPair& key) {
  zip::cng::Algorithm algorithm(BCRYPT_ECDSA_P256_ALGORITHM);
  zip::cng::Key handle;
  if (!algorithm.ok() || !zip::cng::Ok(BCryptGenerateKeyPair(algorithm.get(), handle.out(), 256, 0)) ||
      !zip::cng::Ok(BCryptFinalizeKeyPair(handle.get(), 0)))
    return false;
  // BCRYPT_ECCKEY_BLOB, then X, Y and the private scalar d, each big-endian.
  std::vector<unsigned char> blob(kPrivateBlobBytes);
  ULONG written = 0;
  if (!zip::cng::Ok(BCryptExportKey(handle.get(), nullptr, BCRYPT_ECCPRIVATE_BLOB, blob.data(),
                                    static_cast<ULONG>(blob.size()), &written, 0)) ||
      written != blob.size())
    return false;
  BCRYPT_ECCKEY_BLOB header;
  std::memcpy(&header, blob.data(), sizeof header);
  if (header.cbKey != kCoordinateBytes) return false;
  // The blob has no form byte, so the uncompressed marker is put in front: X lands in bytes 1 to
  // 32, Y in 33 to 64. SignP256 skips it again with + 1.
  key.publicPoint[0] = 0x04;
  std::memcpy(key.publicPoint.data() + 1, blob.data() + sizeof header, 2 * kCoordinateBytes);
  std::memcpy(key.privateScalar.data(), blob.data() + sizeof header + 2 * kCoordinateBytes, kCoordinateBytes);
  SecureZeroMemory(blob.data(), blob.size());
  return true;
}

bool SignP256(const P256KeyPair& key, const zip::crypto::Digest& digest, zip::crypto::P256Signature& signature) {
  zip::cng::Algorithm algorithm(BCRYPT_ECDSA_P256_ALGORITHM);
  if (!algorithm.ok()) return false;
  std::vector<unsigned char> blob(kPrivateBlobBytes);
  BCRYPT_ECCKEY_BLOB header{BCRYPT_ECDSA_PRIVATE_P256_MAGIC, kCoordinateBytes};
  std::memcpy(blob.data(), &header, sizeof header);
  std::memcpy(blob.data() + sizeof header, key.publicPoint.data() + 1, 2 * kCoordinateBytes);
  std::memcpy(blob.data() + sizeof header + 2 * kCoordinateBytes, key.privateScalar.data(), kCoordinateBytes);
  zip::cng::Key handle;
  bool imported = zip::cng::Ok(BCryptImportKeyPair(algorithm.get(), nullptr, BCRYPT_ECCPRIVATE_BLOB, handle.out(),
                                                   blob.data(), static_cast<ULONG>(blob.size()), 0));
  // Wiped before the result is looked at, so that a failed import clears the private scalar too.
  SecureZeroMemory(blob.data(), blob.size());
  if (!imported) return false;
  // BCryptSignHash takes a non-const pointer, hence the copy.
  zip::crypto::Digest hash = digest;
  ULONG written = 0;
  // ECDSA needs no padding information. CNG writes r and s side by side at fixed width, so a
  // complete result fills `signature` exactly.
  return zip::cng::Ok(BCryptSignHash(handle.get(), nullptr, hash.data(), static_cast<ULONG>(hash.size()),
                                     signature.data(), static_cast<ULONG>(signature.size()), &written, 0)) &&
         written == signature.size();
}

}  // namespace sign
