#include "archive_signing.h"

#include <cstring>
#include <fstream>
#include <vector>

#include "open_archive.h"
#include "signer_crypto.h"
#include "zip/archive_signature.h"
#include "zip/fs.h"

namespace sign {
namespace {

// The end record sits within this many bytes of the end (its comment is at most 65535).
constexpr std::size_t kMaxEndSearchBytes = 0xffff + zip::kEndRecordBytes;
// New signatures to try when one happens to hold a record signature (ECDSA is randomised).
constexpr int kMaxSigningAttempts = 16;

// `offset` counts from the start of the file. `bytes` is a copy that `SignArchive` changes before
// hashing and writing.
struct EndRecord {
  std::uint64_t offset = 0;
  std::array<unsigned char, zip::kEndRecordBytes> bytes{};
};

// A short read counts as a failure, so callers never work on a partly filled buffer.
bool ReadExactly(const zip::fs::ArchiveFile& file, std::uint64_t offset, void* buffer, std::size_t length) {
  std::size_t got = 0;
  return file.ReadAt(offset, buffer, length, got) && got == length;
}

// The end record whose comment runs exactly to the end of the file, the last such one.
bool FindEndRecord(const zip::fs::ArchiveFile& file, EndRecord& record) {
  std::uint64_t size = file.Size();
  if (size < zip::kEndRecordBytes) return false;
  std::size_t tailLength = size < kMaxEndSearchBytes ? static_cast<std::size_t>(size) : kMaxEndSearchBytes;
  std::vector<unsigned char> tail(tailLength);
  if (!ReadExactly(file, size - tailLength, tail.data(), tailLength)) return false;
  // Testing before the decrement lets the unsigned index reach 0 without wrapping. With a 22-byte
  // record and a tail of 30 bytes, `i` runs from 8 down to 0.
  for (std::size_t i = tailLength - zip::kEndRecordBytes + 1; i-- > 0;) {
    const unsigned char* p = tail.data() + i;
    std::size_t comment = static_cast<std::size_t>(p[20] | (p[21] << 8));
    // The signature alone is not enough, since a comment may contain the same four bytes. The
    // comment length must also lead exactly to the end of the file.
    if (std::memcmp(p, "PK\5\6", 4) == 0 && i + zip::kEndRecordBytes + comment == tailLength) {
      record.offset = size - tailLength + i;
      std::memcpy(record.bytes.data(), p, record.bytes.size());
      return true;
    }
  }
  return false;
}

}  // namespace

bool SignArchive(const std::string& archivePath, const P256KeyPair& key, std::string& error) {
  zip::fs::ArchiveFile file;
  zip::fs::PathString path;
  if (!OpenZipArchive(archivePath, file, path, error)) return false;
  EndRecord record;
  if (!FindEndRecord(file, record)) {
    error = archivePath + " is no ZIP archive";
    return false;
  }
  record.bytes[20] = static_cast<unsigned char>(zip::kSignatureBlockBytes & 0xff);
  record.bytes[21] = static_cast<unsigned char>(zip::kSignatureBlockBytes >> 8);

  zip::crypto::Sha256 hash;
  zip::crypto::Digest digest;
  if (!zip::HashPrefix(file, record.offset, hash) || !hash.Update(record.bytes.data(), record.bytes.size()) ||
      !hash.Finish(digest)) {
    error = "cannot read " + archivePath;
    return false;
  }

  // The tail as it will be: up to a locator's room before the record, the record, the block.
  std::size_t before = record.offset < zip::kZip64LocatorBytes ? static_cast<std::size_t>(record.offset)
                                                               : zip::kZip64LocatorBytes;
  std::vector<unsigned char> tail(before + zip::kEndRecordBytes + zip::kSignatureBlockBytes);
  if (!ReadExactly(file, record.offset - before, tail.data(), before)) {
    error = "cannot read " + archivePath;
    return false;
  }
  std::memcpy(tail.data() + before, record.bytes.data(), record.bytes.size());
  file = zip::fs::ArchiveFile();

  std::array<unsigned char, zip::kSignatureBlockBytes> block{};
  bool placed = false;
  for (int attempt = 0; attempt < kMaxSigningAttempts && !placed; ++attempt) {
    zip::crypto::P256Signature signature;
    if (!SignP256(key, digest, signature)) {
      error = "the private key cannot sign (is it a P-256 key?)";
      return false;
    }
    if (!zip::crypto::VerifyP256(key.publicPoint, digest, signature)) {
      error = "the private key does not match the public key stored with it";
      return false;
    }
    block = zip::MakeSignatureBlock(signature);
    std::memcpy(tail.data() + before + zip::kEndRecordBytes, block.data(), block.size());
    zip::crypto::P256Signature found;
    placed = zip::CheckSignedTail(tail.data(), tail.size(), found) == zip::SignatureVerdict::kGenuine;
  }
  if (!placed) {
    error = "the archive's end record reads like another record; it cannot be signed";
    return false;
  }

  std::fstream out(archivePath, std::ios::in | std::ios::out | std::ios::binary);
  out.seekp(static_cast<std::streamoff>(record.offset + 20));
  out.write(reinterpret_cast<const char*>(record.bytes.data() + 20), 2);
  out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size()));
  out.close();
  if (!out) {
    error = "cannot write " + archivePath;
    return false;
  }
  if (!zip::fs::TruncateFile(path, record.offset + zip::kEndRecordBytes + zip::kSignatureBlockBytes)) {
    error = "cannot shorten " + archivePath;
    return false;
  }
  return true;
}

}  // namespace sign
