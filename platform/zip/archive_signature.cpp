/*
 * Judges a signed archive from its end backwards: the fixed-size tail is checked for layout first,
 * and just an archive that passes is read in full and hashed. VerifyArchiveSignature drives this,
 * taking the signature from CheckSignedTail and the digest from HashPrefix, then asking VerifyP256
 * whether they match. MakeSignatureBlock writes the layout that CheckSignedTail reads, so the two
 * must change together.
 */
#include "archive_signature.h"

#include <cstring>
#include <vector>

#include "core/hex_digit.h"

namespace zip {
namespace {

// 64 KiB: larger reads cost more system time than they save.
constexpr std::size_t kHashBufferBytes = 64 * 1024;
constexpr unsigned char kEndRecordMagic[4] = {'P', 'K', 5, 6};
constexpr unsigned char kLocatorMagic[4] = {'P', 'K', 6, 7};

bool HasMagicAt(const unsigned char* data, const unsigned char (&magic)[4]) {
  return std::memcmp(data, magic, 4) == 0;
}

}  // namespace

const char* ToString(SignatureVerdict verdict) {
  switch (verdict) {
    case SignatureVerdict::kGenuine: return "genuine";
    case SignatureVerdict::kBadKey: return "bad public key";
    case SignatureVerdict::kNoSignature: return "no signature block";
    case SignatureVerdict::kAmbiguous: return "ambiguous end record";
    case SignatureVerdict::kBadSignature: return "signature does not match";
    case SignatureVerdict::kUnreadable: return "unreadable";
  }
  return "?";
}

bool ParsePublicKeyHex(std::string_view hex, crypto::P256Point& point) {
  // The 65-byte point takes 130 digits; with the length fixed here, the loop cannot index past the
  // text.
  if (hex.size() != point.size() * 2) return false;
  for (std::size_t i = 0; i < point.size(); ++i) {
    int high = core::HexValue(hex[2 * i]);
    int low = core::HexValue(hex[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    point[i] = static_cast<unsigned char>(high * 16 + low);
  }
  // Tests the form alone; whether X and Y lie on the curve is left to VerifyP256. On false,
  // `point` may already be partly overwritten.
  return point[0] == 0x04;
}

SignatureVerdict CheckSignedTail(const unsigned char* tail, std::size_t length, crypto::P256Signature& signature) {
  if (length < kEndRecordBytes + kSignatureBlockBytes) return SignatureVerdict::kNoSignature;
  // Counted from the end, since the block must close the file: a full tail of 111 bytes puts the
  // end record at 111 - 69 - 22 = 20, the shortest accepted one of 91 bytes at 0.
  std::size_t endRecord = length - kSignatureBlockBytes - kEndRecordBytes;
  const unsigned char* record = tail + endRecord;
  const unsigned char* block = record + kEndRecordBytes;
  // The comment length is little-endian in the record's last two bytes, so 69 is stored as 69, 0.
  std::size_t commentLength = static_cast<std::size_t>(record[20] | (record[21] << 8));
  if (!HasMagicAt(record, kEndRecordMagic) || commentLength != kSignatureBlockBytes ||
      std::memcmp(block, kSignatureMagic, sizeof kSignatureMagic) != 0 || block[4] != kSignatureVersion)
    return SignatureVerdict::kNoSignature;
  // minizip takes the last end-record signature it finds and the last locator signature;
  // both must be the ones at their places here (a locator sits right before the end record).
  for (std::size_t i = endRecord + 1; i + 4 <= length; ++i) {
    // Starting one byte past the record keeps it from matching itself. The scan covers the
    // signature bytes too, so a signature that happens to contain this magic is refused as well.
    if (HasMagicAt(tail + i, kEndRecordMagic)) return SignatureVerdict::kAmbiguous;
  }
  // With the end record at 20 the scan starts at 1, which spares a locator at 0, its proper place,
  // and refuses one at any later position. When fewer than 20 bytes precede the record, no locator
  // fits there and the scan starts at 0.
  std::size_t firstLocator = endRecord >= kZip64LocatorBytes ? endRecord - kZip64LocatorBytes + 1 : 0;
  for (std::size_t i = firstLocator; i + 4 <= length; ++i) {
    if (HasMagicAt(tail + i, kLocatorMagic)) return SignatureVerdict::kAmbiguous;
  }
  std::memcpy(signature.data(), block + 5, signature.size());
  // Here this verdict means only that the layout is right; the caller still has to verify the
  // signature.
  return SignatureVerdict::kGenuine;
}

std::array<unsigned char, kSignatureBlockBytes> MakeSignatureBlock(const crypto::P256Signature& signature) {
  std::array<unsigned char, kSignatureBlockBytes> block{};
  std::memcpy(block.data(), kSignatureMagic, sizeof kSignatureMagic);
  block[4] = kSignatureVersion;
  std::memcpy(block.data() + 5, signature.data(), signature.size());
  return block;
}

bool HashPrefix(const fs::ArchiveFile& file, std::uint64_t length, crypto::Sha256& hash) {
  std::vector<unsigned char> buffer(kHashBufferBytes);
  std::uint64_t offset = 0;
  while (offset < length) {
    std::uint64_t left = length - offset;
    // A length of 150000 is read as 65536, 65536 and 18928 bytes; a length of 0 reads nothing and
    // succeeds.
    std::size_t step = left < buffer.size() ? static_cast<std::size_t>(left) : buffer.size();
    std::size_t got = 0;
    // A short read fails, because hashing fewer bytes than asked would give the digest of a
    // different prefix.
    if (!file.ReadAt(offset, buffer.data(), step, got) || got != step) return false;
    if (!hash.Update(buffer.data(), step)) return false;
    offset += step;
  }
  return true;
}

SignatureVerdict VerifyArchiveSignature(const fs::ArchiveFile& file, std::string_view publicKeyHex) {
  crypto::P256Point point;
  if (!ParsePublicKeyHex(publicKeyHex, point)) return SignatureVerdict::kBadKey;
  if (!file.IsOpen()) return SignatureVerdict::kUnreadable;
  std::uint64_t size = file.Size();
  // Also keeps the later subtraction of the block size from wrapping below zero.
  if (size < kEndRecordBytes + kSignatureBlockBytes) return SignatureVerdict::kNoSignature;
  std::array<unsigned char, kSignedTailBytes> tail{};
  std::size_t tailLength = size < tail.size() ? static_cast<std::size_t>(size) : tail.size();
  std::size_t got = 0;
  if (!file.ReadAt(size - tailLength, tail.data(), tailLength, got) || got != tailLength)
    return SignatureVerdict::kUnreadable;
  crypto::P256Signature signature;
  SignatureVerdict layout = CheckSignedTail(tail.data(), tailLength, signature);
  if (layout != SignatureVerdict::kGenuine) return layout;
  crypto::Sha256 hash;
  crypto::Digest digest;
  // The hash stops right before the block, which cannot cover itself. A failure of the hashing is
  // reported as unreadable too.
  if (!HashPrefix(file, size - kSignatureBlockBytes, hash) || !hash.Finish(digest)) return SignatureVerdict::kUnreadable;
  return crypto::VerifyP256(point, digest, signature) ? SignatureVerdict::kGenuine : SignatureVerdict::kBadSignature;
}

}  // namespace zip
