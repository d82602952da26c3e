// The archive signature: the genuine archive passes, every tampered form fails, bad keys are
// refused, and a tail whose signature looks like a record is ambiguous.
#include "zip/archive_signature.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

#include "archive_fixture.h"
#include "test_keys.h"
#include "zip/fs.h"

namespace ziptest {
namespace {

zip::SignatureVerdict Verify(const stdfs::path& archive, const std::string& publicKeyHex) {
  zip::fs::PathString path;
  zip::fs::ArchiveFile file;
  if (!zip::fs::FromSystemPath(SystemPath(archive), path) ||
      file.Open(path) != zip::fs::ArchiveFile::OpenStatus::kOpened)
    return zip::SignatureVerdict::kUnreadable;
  return zip::VerifyArchiveSignature(file, publicKeyHex);
}

class SignatureTest : public SignedArchiveTest {};

TEST_F(SignatureTest, GenuineArchivePasses) {
  stdfs::path archive = SignedArchive("genuine.zip", *key_);
  EXPECT_EQ(Verify(archive, sign::PublicKeyHex(*key_)), zip::SignatureVerdict::kGenuine);
  std::string upper = sign::PublicKeyHex(*key_);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(Verify(archive, upper), zip::SignatureVerdict::kGenuine) << "hex digits in either case";
}

TEST_F(SignatureTest, ResigningReplacesTheEarlierSignature) {
  stdfs::path archive = SignedArchive("resigned.zip", *otherKey_);
  std::string error;
  std::string once = ReadFile(archive);
  WriteSigned(archive, once, *key_);
  EXPECT_EQ(ReadFile(archive).size(), once.size());
  EXPECT_EQ(Verify(archive, sign::PublicKeyHex(*key_)), zip::SignatureVerdict::kGenuine);
  EXPECT_EQ(Verify(archive, sign::PublicKeyHex(*otherKey_)), zip::SignatureVerdict::kBadSignature);
}

TEST_F(SignatureTest, EveryTamperedFormFails) {
  const std::string genuine = ReadFile(SignedArchive("genuine.zip", *key_));
  const std::string other = ReadFile(SignedArchive("other.zip", *otherKey_));
  std::string differentContent;
  {
    stdfs::path path = dir_.path() / "different.zip";
    WriteSigned(path, BuildZip({File("x.txt", "another archive")}), *key_);
    differentContent = ReadFile(path);
  }
  const std::size_t endRecord = genuine.size() - zip::kSignatureBlockBytes - zip::kEndRecordBytes;
  const std::size_t directory = genuine.find("PK\1\2");
  auto flip = [&](std::size_t at) {
    std::string bytes = genuine;
    bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
    return bytes;
  };
  std::string noComment = BuildZip(SampleEntries());
  std::string longer = genuine.substr(0, endRecord + 20) + std::string("\x46\x00", 2) +
                       genuine.substr(endRecord + 22) + "x";
  std::string foreignComment = genuine.substr(0, genuine.size() - zip::kSignatureBlockBytes) +
                               differentContent.substr(differentContent.size() - zip::kSignatureBlockBytes);
  std::string wrongVersion = genuine;
  wrongVersion[endRecord + 22 + 4] = 2;

  struct Case {
    const char* what;
    std::string bytes;
    zip::SignatureVerdict expected;
  };
  const Case cases[] = {
      {"byte flipped in entry data", flip(100), zip::SignatureVerdict::kBadSignature},
      {"byte flipped in the central directory", flip(directory + 30), zip::SignatureVerdict::kBadSignature},
      {"byte flipped in the end record", flip(endRecord + 8), zip::SignatureVerdict::kBadSignature},
      {"byte flipped in the signature", flip(genuine.size() - 1), zip::SignatureVerdict::kBadSignature},
      {"truncated by one byte", genuine.substr(0, genuine.size() - 1), zip::SignatureVerdict::kNoSignature},
      {"truncated to half", genuine.substr(0, genuine.size() / 2), zip::SignatureVerdict::kNoSignature},
      {"a byte appended", genuine + std::string(1, '\0'), zip::SignatureVerdict::kNoSignature},
      {"bytes appended", genuine + std::string(100, 'A'), zip::SignatureVerdict::kNoSignature},
      {"bytes prepended", std::string("MZ") + genuine, zip::SignatureVerdict::kBadSignature},
      {"no comment", noComment, zip::SignatureVerdict::kNoSignature},
      {"the comment of another signed archive", foreignComment, zip::SignatureVerdict::kBadSignature},
      {"signed with another key", other, zip::SignatureVerdict::kBadSignature},
      {"a comment one byte longer", longer, zip::SignatureVerdict::kNoSignature},
      {"an unknown layout version", wrongVersion, zip::SignatureVerdict::kNoSignature},
      {"empty file", std::string(), zip::SignatureVerdict::kNoSignature},
      {"no ZIP archive", std::string(500, 'z'), zip::SignatureVerdict::kNoSignature},
  };
  const std::string publicKey = sign::PublicKeyHex(*key_);
  for (const Case& c : cases) {
    stdfs::path path = dir_.path() / "tampered.zip";
    WriteFile(path, c.bytes);
    EXPECT_EQ(Verify(path, publicKey), c.expected) << c.what << ": " << zip::ToString(Verify(path, publicKey));
  }
}

TEST_F(SignatureTest, BadPublicKeysAreRefused) {
  stdfs::path archive = SignedArchive("genuine.zip", *key_);
  std::string good = sign::PublicKeyHex(*key_);
  const std::string cases[] = {"", good.substr(0, 128), good + "00", "05" + good.substr(2),
                               good.substr(0, 129) + "g"};
  for (const std::string& key : cases)
    EXPECT_EQ(Verify(archive, key), zip::SignatureVerdict::kBadKey) << "key \"" << key << "\"";
  // A well-formed text that is no point on the curve.
  std::string offCurve = "04" + std::string(128, '1');
  EXPECT_EQ(Verify(archive, offCurve), zip::SignatureVerdict::kBadSignature);
}

TEST(SignedTail, ARecordSignatureInTheTailIsAmbiguous) {
  zip::crypto::P256Signature signature{};
  std::string record("PK\5\6\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 20);
  record += std::string("\x45\x00", 2);
  struct Case {
    const char* what;
    std::size_t at;  // where in the signature the pattern goes
    const char* pattern;
  };
  const Case cases[] = {{"end record in r", 3, "PK\5\6"}, {"end record at the very end", 60, "PK\5\6"},
                        {"ZIP64 locator in s", 40, "PK\6\7"}};
  for (const Case& c : cases) {
    signature.fill(0x11);
    std::memcpy(signature.data() + c.at, c.pattern, 4);
    auto block = zip::MakeSignatureBlock(signature);
    std::string tail = std::string(20, '\0') + record + std::string(block.begin(), block.end());
    zip::crypto::P256Signature found;
    EXPECT_EQ(zip::CheckSignedTail(reinterpret_cast<const unsigned char*>(tail.data()), tail.size(), found),
              zip::SignatureVerdict::kAmbiguous)
        << c.what;
  }
  signature.fill(0x11);
  auto block = zip::MakeSignatureBlock(signature);
  std::string tail = std::string(20, '\0') + record + std::string(block.begin(), block.end());
  zip::crypto::P256Signature found;
  EXPECT_EQ(zip::CheckSignedTail(reinterpret_cast<const unsigned char*>(tail.data()), tail.size(), found),
            zip::SignatureVerdict::kGenuine);
  EXPECT_EQ(found, signature);
}

}  // namespace
}  // namespace ziptest
