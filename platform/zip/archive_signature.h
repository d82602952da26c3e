// The maker's signature inside an update archive.
//
// Layout: the archive's end-of-central-directory comment is exactly one signature block and
// the archive ends right after it:
//
//   offset  size  field
//   0       4     magic "VTSG"
//   4       1     layout version, 1
//   5       32    r \ ECDSA P-256 signature, big-endian,
//   37      32    s / of SHA-256 over every byte of the archive before this block
//
// The signed bytes therefore run from the first byte of the file to the end record's
// comment-length field (which must say 69) inclusive. Nothing else is accepted: no other
// comment, a longer or shorter one, bytes after it, or a tail in which minizip (which scans
// backwards for the end record and a ZIP64 locator) could find a record other than the one
// that was verified.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "crypto.h"
#include "fs.h"

namespace zip {

inline constexpr std::size_t kSignatureBlockBytes = 69;
inline constexpr unsigned char kSignatureMagic[4] = {'V', 'T', 'S', 'G'};
inline constexpr unsigned char kSignatureVersion = 1;
inline constexpr std::size_t kEndRecordBytes = 22;
inline constexpr std::size_t kZip64LocatorBytes = 20;
// The tail that VerifyTail() looks at: a ZIP64 locator's room, the end record, the block.
inline constexpr std::size_t kSignedTailBytes = kZip64LocatorBytes + kEndRecordBytes + kSignatureBlockBytes;

enum class SignatureVerdict {
  kGenuine,
  kBadKey,          // the public key text is not 130 hex digits of a P-256 point
  kNoSignature,     // no signature block where the layout puts it
  kAmbiguous,       // another end record or locator signature in the tail
  kBadSignature,    // the signature does not match the bytes
  kUnreadable,      // the file could not be read
};

const char* ToString(SignatureVerdict verdict);

// 130 hex digits (either case) of 04 || X || Y.
bool ParsePublicKeyHex(std::string_view hex, crypto::P256Point& point);

// Checks the layout of the last `length` bytes of a file (`length` = min(file size,
// kSignedTailBytes)); on kGenuine fills the signature found there.
SignatureVerdict CheckSignedTail(const unsigned char* tail, std::size_t length, crypto::P256Signature& signature);

// Writes the signature block for `signature`.
std::array<unsigned char, kSignatureBlockBytes> MakeSignatureBlock(const crypto::P256Signature& signature);

// Feeds the first `length` bytes of `file` to `hash`, read in steps of constant size.
bool HashPrefix(const fs::ArchiveFile& file, std::uint64_t length, crypto::Sha256& hash);

// The whole check of an open archive against `publicKeyHex`.
SignatureVerdict VerifyArchiveSignature(const fs::ArchiveFile& file, std::string_view publicKeyHex);

}  // namespace zip
