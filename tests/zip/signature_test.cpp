// The archive signature: the genuine archive passes, every tampered form fails, and
// VerifyAndUnzip touches nothing unless the archive is genuine.
#include "zip/archive_signature.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

#include "sec1_key.h"
#include "test_keys.h"
#include "test_tree.h"
#include "zip/install.h"
#include "zip_builder.h"

namespace ziptest {
namespace {

// Takes the path through the same system-path conversion that callers of the library use. A path
// that cannot be converted and a file that cannot be opened both give kUnreadable, which no test
// here expects, so a broken setup is not mistaken for a verdict on the signature.
zip::SignatureVerdict Verify(const stdfs::path& archive, const std::string& publicKeyHex) {
  zip::fs::PathString path;
  zip::fs::ArchiveFile file;
  if (!zip::fs::FromSystemPath(SystemPath(archive), path) ||
      file.Open(path) != zip::fs::ArchiveFile::OpenStatus::kOpened)
    return zip::SignatureVerdict::kUnreadable;
  return zip::VerifyArchiveSignature(file, publicKeyHex);
}

// The folder has an entry of its own ahead of the file inside it, because extracting a file whose
// folder is not listed is expected to fail.
std::vector<Entry> SampleEntries() {
  return {File("Vantrel.exe", std::string(5000, 'v')), Folder("plugins/"), File("plugins/a.dll", "plugin a")};
}

// The two key pairs are shared by the tests of a suite, while the directory is new for each test,
// so files of the same name in different tests do not meet.
class SignatureTest : public ::testing::Test {
 protected:
  // Also runs for VerifyAndUnzipTest, which inherits it, so each suite gets new keys in the same
  // two pointers. Between suites the pointers refer to deleted objects, and no code outside the
  // tests may use them.
  static void SetUpTestSuite() {
    key_ = new sign::P256KeyPair(NewKey());
    otherKey_ = new sign::P256KeyPair(NewKey());
  }
  static void TearDownTestSuite() {
    delete key_;
    delete otherKey_;
  }
  stdfs::path SignedArchive(const char* name, const sign::P256KeyPair& key) {
    stdfs::path path = dir_.path() / name;
    WriteSigned(path, BuildZip(SampleEntries()), key);
    return path;
  }

  static sign::P256KeyPair* key_;
  static sign::P256KeyPair* otherKey_;
  TempDir dir_;
};
sign::P256KeyPair* SignatureTest::key_ = nullptr;
sign::P256KeyPair* SignatureTest::otherKey_ = nullptr;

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
  // `once` already ends in a signature by the other key. Equal sizes after the second signing show
  // that the block was replaced and not added behind the first.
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
  // The end record and, as the archive's comment, the signature block are the last bytes of the
  // file, so the record's offset is counted back from the end.
  const std::size_t endRecord = genuine.size() - zip::kSignatureBlockBytes - zip::kEndRecordBytes;
  // PK 1 2 opens a central directory header, so the first match is where the directory starts.
  const std::size_t directory = genuine.find("PK\1\2");
  // Changes a single bit in a copy, which leaves `genuine` intact for the next case.
  auto flip = [&](std::size_t at) {
    std::string bytes = genuine;
    bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
    return bytes;
  };
  std::string noComment = BuildZip(SampleEntries());
  // Bytes 20 and 21 of the end record hold the comment length, low byte first. Here it becomes
  // 0x46, or 70, and one "x" is added to the 69-byte block, so the length still agrees with the
  // file and only the size of the block is wrong.
  std::string longer = genuine.substr(0, endRecord + 20) + std::string("\x46\x00", 2) +
                       genuine.substr(endRecord + 22) + "x";
  // This block is well formed and made with the right key, but over another archive, so only the
  // comparison with this archive's bytes can expose it.
  std::string foreignComment = genuine.substr(0, genuine.size() - zip::kSignatureBlockBytes) +
                               differentContent.substr(differentContent.size() - zip::kSignatureBlockBytes);
  std::string wrongVersion = genuine;
  // The block starts after the 22 bytes of the end record, and its byte 4 is the layout version.
  wrongVersion[endRecord + 22 + 4] = 2;

  struct Case {
    const char* what;
    std::string bytes;
    zip::SignatureVerdict expected;
  };
  // kNoSignature is expected where the end of the file no longer has the form of a signed archive,
  // and kBadSignature where a well-formed block is found but does not fit the bytes or the key.
  // Prepended bytes leave the end as it was, so they fall in the second group; appended bytes fall
  // in the first.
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
  // A valid text has 130 hex digits: 04, then 64 for x and 64 for y. The cases break the length
  // (0, 128 and 132 digits), the 04 prefix and the last digit.
  const std::string cases[] = {"", good.substr(0, 128), good + "00", "05" + good.substr(2),
                               good.substr(0, 129) + "g"};
  for (const std::string& key : cases)
    EXPECT_EQ(Verify(archive, key), zip::SignatureVerdict::kBadKey) << "key \"" << key << "\"";
  // A well-formed text that is no point on the curve.
  std::string offCurve = "04" + std::string(128, '1');
  // The text has the right length, prefix and digits, so it passes the parser and fails only when
  // the signature is checked; hence kBadSignature and not kBadKey.
  EXPECT_EQ(Verify(archive, offCurve), zip::SignatureVerdict::kBadSignature);
}

// ZIP readers find the end record by searching backwards for PK 5 6. If these bytes occur inside
// the signature, two readers could take different places for the end record, so such a tail has to
// be refused even though its form is right.
TEST(SignedTail, ARecordSignatureInTheTailIsAmbiguous) {
  zip::crypto::P256Signature signature{};
  // The explicit length keeps the zero bytes, at which a plain literal would stop. The comment
  // length added next is 0x45, or 69: the 64-byte signature and the 5 bytes before it in the
  // block.
  std::string record("PK\5\6\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 20);
  record += std::string("\x45\x00", 2);
  struct Case {
    const char* what;
    std::size_t at;  // where in the signature the pattern goes
    const char* pattern;
  };
  // The signature is r in bytes 0 to 31 and s in bytes 32 to 63, so offset 60 puts the four-byte
  // pattern exactly at the end of the file.
  const Case cases[] = {{"end record in r", 3, "PK\5\6"}, {"end record at the very end", 60, "PK\5\6"},
                        {"ZIP64 locator in s", 40, "PK\6\7"}};
  for (const Case& c : cases) {
    // Refilling removes the pattern of the previous case, so each tail contains just one.
    signature.fill(0x11);
    std::memcpy(signature.data() + c.at, c.pattern, 4);
    auto block = zip::MakeSignatureBlock(signature);
    // The 20 zero bytes take the place right before the end record where a ZIP64 locator would
    // stand.
    std::string tail = std::string(20, '\0') + record + std::string(block.begin(), block.end());
    zip::crypto::P256Signature found;
    EXPECT_EQ(zip::CheckSignedTail(reinterpret_cast<const unsigned char*>(tail.data()), tail.size(), found),
              zip::SignatureVerdict::kAmbiguous)
        << c.what;
  }
  // The same tail without a pattern has to pass, which shows that the pattern alone caused the
  // refusals above.
  signature.fill(0x11);
  auto block = zip::MakeSignatureBlock(signature);
  std::string tail = std::string(20, '\0') + record + std::string(block.begin(), block.end());
  zip::crypto::P256Signature found;
  // CheckSignedTail() is given no key, so kGenuine here means only that the tail has the right
  // form and that the signature was copied out.
  EXPECT_EQ(zip::CheckSignedTail(reinterpret_cast<const unsigned char*>(tail.data()), tail.size(), found),
            zip::SignatureVerdict::kGenuine);
  EXPECT_EQ(found, signature);
}

// RFC 6979, A.2.5: P-256 with SHA-256, message "sample"; the same vector on every platform.
TEST(P256Vector, KnownSignatureVerifiesAndAFlippedOneDoesNot) {
  zip::crypto::P256Point point;
  ASSERT_TRUE(zip::ParsePublicKeyHex(
      "0460FED4BA255A9D31C961EB74C6356D68C049B8923B61FA6CE669622E60F29FB6"
      "7903FE1008B8BC99A41AE9E95628BC64F2F1B20C2D7E9F5177A3C294D4462299",
      point));
  zip::crypto::P256Point rs;  // 04 + r + s, parsed with the same helper
  ASSERT_TRUE(zip::ParsePublicKeyHex(
      "04EFD48B2AACB6A8FD1140DD9CD45E81D69D2C877B56AAF991C34D0EA84EAF3716"
      "F7CB1C942D657C41D436C7A1B6E29F65F3E900DBB9AFF4064DC4AB2F843ACDA8",
      rs));
  zip::crypto::P256Signature signature;
  // The parsed text gives 65 bytes; skipping the leading 04 leaves the 64 bytes of r and s.
  std::memcpy(signature.data(), rs.data() + 1, signature.size());
  zip::crypto::Sha256 hash;
  zip::crypto::Digest digest;
  ASSERT_TRUE(hash.Update("sample", 6));
  ASSERT_TRUE(hash.Finish(digest));
  EXPECT_TRUE(zip::crypto::VerifyP256(point, digest, signature));
  signature[10] ^= 0x80;
  EXPECT_FALSE(zip::crypto::VerifyP256(point, digest, signature));
  // Applying the same XOR again restores the signature, so in the last check only the digest is
  // wrong.
  signature[10] ^= 0x80;
  digest[0] ^= 1;
  EXPECT_FALSE(zip::crypto::VerifyP256(point, digest, signature));
}

TEST(Sha256Vector, KnownDigests) {
  struct Case {
    std::string input;
    const char* hex;
  };
  // The inputs cover no data, less than one 64-byte block, and 1,000,000 bytes, which are exactly
  // 15,625 blocks, so that the padding needs a block of its own.
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    zip::crypto::Sha256 hash;
    zip::crypto::Digest digest;
    // The empty case passes a size of zero, which Update() has to accept as success.
    ASSERT_TRUE(hash.Update(c.input.data(), c.input.size()));
    ASSERT_TRUE(hash.Finish(digest));
    std::string hex;
    for (unsigned char byte : digest) {
      static constexpr char kDigits[] = "0123456789abcdef";
      // The high half of the byte comes first: 0xba gives "b", then "a".
      hex += kDigits[byte >> 4];
      hex += kDigits[byte & 15];
    }
    EXPECT_EQ(hex, c.hex) << "input of " << c.input.size() << " bytes";
  }
}

class VerifyAndUnzipTest : public SignatureTest {};

TEST_F(VerifyAndUnzipTest, GenuineArchiveIsExtracted) {
  stdfs::path archive = SignedArchive("update.zip", *key_);
  stdfs::path program = dir_.path() / "program";
  std::string archivePath = SystemPath(archive);
  std::string programPath = SystemPath(program);
  std::string publicKey = sign::PublicKeyHex(*key_);
  // -1 is not a percentage, so a final 100 shows both that the callback ran and that its last call
  // reported the end.
  int last = -1;
  EXPECT_EQ(zip::VerifyAndUnzip([&](int percent) { last = percent; }, archivePath.c_str(), programPath.c_str(),
                                publicKey.c_str()),
            zip::InstallResult::kExtracted);
  EXPECT_EQ(last, 100);
  EXPECT_EQ(ReadFile(program / "plugins" / "a.dll"), "plugin a");
}

TEST_F(VerifyAndUnzipTest, OutcomesOtherThanGenuineTouchNothing) {
  stdfs::path program = dir_.path() / "program";
  stdfs::create_directories(program);
  WriteFile(program / "Vantrel.exe", "old");
  stdfs::path genuine = SignedArchive("update.zip", *key_);
  stdfs::path foreign = SignedArchive("foreign.zip", *otherKey_);
  stdfs::path unsignedArchive = dir_.path() / "unsigned.zip";
  WriteFile(unsignedArchive, BuildZip(SampleEntries()));
  stdfs::path badEntry = dir_.path() / "bad-entry.zip";
  // The signature is genuine and the first entry is harmless, so this archive passes verification
  // and fails only at the second entry. The .exe must still read "old" afterwards.
  WriteSigned(badEntry, BuildZip({File("Vantrel.exe", "new"), File("../escape.txt", "x")}), *key_);
  std::string publicKey = sign::PublicKeyHex(*key_);

  struct Case {
    const char* what;
    std::string archive;
    std::string key;
    zip::InstallResult expected;
  };
  const Case cases[] = {
      {"missing archive", SystemPath(dir_.path() / "none.zip"), publicKey, zip::InstallResult::kArchiveMissing},
      {"empty path", "", publicKey, zip::InstallResult::kArchiveMissing},
      {"signed with another key", SystemPath(foreign), publicKey, zip::InstallResult::kNotVerified},
      {"not signed", SystemPath(unsignedArchive), publicKey, zip::InstallResult::kNotVerified},
      {"bad public key", SystemPath(genuine), "04", zip::InstallResult::kNotVerified},
      {"genuine but an entry escapes", SystemPath(badEntry), publicKey, zip::InstallResult::kExtractionFailed},
  };
  std::string programPath = SystemPath(program);
  for (const Case& c : cases) {
    // The snapshot covers the parent of the program directory, so a file written beside it, where
    // "../escape.txt" points, would show up as new.
    Tree before = Snapshot(dir_.path());
    EXPECT_EQ(zip::VerifyAndUnzip({}, c.archive.c_str(), programPath.c_str(), c.key.c_str()), c.expected) << c.what;
    EXPECT_EQ(Difference(before, Snapshot(dir_.path())), "") << c.what;
  }
  std::string genuinePath = SystemPath(genuine);
  // The cases above hold strings, whose c_str() is not null, so null pointers are tried here: a
  // null path counts as a missing archive and a null key as a failed verification.
  EXPECT_EQ(zip::VerifyAndUnzip({}, nullptr, programPath.c_str(), publicKey.c_str()),
            zip::InstallResult::kArchiveMissing);
  EXPECT_EQ(zip::VerifyAndUnzip({}, genuinePath.c_str(), programPath.c_str(), nullptr),
            zip::InstallResult::kNotVerified);
}

TEST_F(VerifyAndUnzipTest, NotVerifiedCreatesNoTargetDirectory) {
  stdfs::path foreign = SignedArchive("foreign.zip", *otherKey_);
  // Neither level of this path exists, and the check below looks at the upper one, so creating
  // just the parent would fail the test as well.
  stdfs::path program = dir_.path() / "new" / "program";
  std::string archivePath = SystemPath(foreign);
  std::string programPath = SystemPath(program);
  std::string publicKey = sign::PublicKeyHex(*key_);
  EXPECT_EQ(zip::VerifyAndUnzip({}, archivePath.c_str(), programPath.c_str(), publicKey.c_str()),
            zip::InstallResult::kNotVerified);
  EXPECT_FALSE(stdfs::exists(dir_.path() / "new"));
}

}  // namespace
}  // namespace ziptest
