// The verified installation: a genuine archive is extracted, any other outcome touches nothing, and
// the hook runs only for a genuine archive, before anything of the archive is written.
#include "zip/install.h"

#include <gtest/gtest.h>

#include "archive_fixture.h"
#include "test_keys.h"
#include "test_tree.h"
#include "zip_builder.h"

namespace ziptest {
namespace {

// Drives zip::VerifyAndUnzip through its stages and checks both the result and the state of the
// disk. The archive is opened, its signature is checked against the public key, the hook runs, and
// then the entries are extracted; the InstallResult tells where that ended. Snapshots taken before
// the call are compared with the tree afterwards, or from within the hook, to catch writes that
// come too early or should not happen. The tests sign their archives with key pairs of their own,
// and a second key stands for a foreign signer.
TEST(VerifiedInstallation, RunsTheHookOnlyForAGenuineArchiveAndBeforeTheExtraction) {
  TempDir dir;
  const sign::P256KeyPair key = NewKey();
  const sign::P256KeyPair otherKey = NewKey();
  const stdfs::path program = dir.path() / "program";
  stdfs::create_directories(program);
  WriteFile(program / "Vantrel.exe", "old");
  const std::vector<Entry> entries = {File("Vantrel.exe", "new"), Folder("plugins/"), File("plugins/a.dll", "a")};
  // The genuine, foreign and unsigned archives hold the same entries, so nothing but the signature
  // can make their results differ.
  WriteSigned(dir.path() / "genuine.zip", BuildZip(entries), key);
  WriteSigned(dir.path() / "foreign.zip", BuildZip(entries), otherKey);
  WriteFile(dir.path() / "unsigned.zip", BuildZip(entries));
  // The first 40 bytes leave the start of a real archive but lose its end.
  WriteFile(dir.path() / "truncated.zip", ReadFile(dir.path() / "genuine.zip").substr(0, 40));
  // Signed with the right key, so it passes the verification and fails at its second entry. That
  // is why the hook is expected to run although nothing gets installed.
  WriteSigned(dir.path() / "escaping.zip", BuildZip({File("Vantrel.exe", "new"), File("../escape.txt", "x")}), key);

  struct Case {
    const char* archive;
    zip::InstallResult expected;
    bool hookRuns;
  };
  // The genuine archive stands last because it is the one that changes the program directory; the
  // check of plugins/a.dll after the loop relies on it. No file named missing.zip is made.
  const Case cases[] = {
      {"missing.zip", zip::InstallResult::kArchiveMissing, false},
      {"foreign.zip", zip::InstallResult::kNotVerified, false},
      {"unsigned.zip", zip::InstallResult::kNotVerified, false},
      {"truncated.zip", zip::InstallResult::kNotVerified, false},
      {"escaping.zip", zip::InstallResult::kExtractionFailed, true},
      {"genuine.zip", zip::InstallResult::kExtracted, true},
  };
  const std::string publicKey = sign::PublicKeyHex(key);
  const std::string programPath = SystemPath(program);
  for (const Case& c : cases) {
    const std::string archivePath = SystemPath(dir.path() / c.archive);
    const Tree before = Snapshot(program);
    int hookRuns = 0;
    std::string changedAtHook;
    const zip::InstallResult result = zip::VerifyAndUnzip(
        {}, archivePath.c_str(), programPath.c_str(), publicKey.c_str(), [&] {
          ++hookRuns;
          // Compares the program directory as it is at this moment, before the call returns. If
          // the hook does not run, the string stays empty, so the check below tells something only
          // for the two cases that reach the hook.
          changedAtHook = Difference(before, Snapshot(program));
        });
    EXPECT_EQ(result, c.expected) << c.archive;
    // An exact count, so a hook that ran twice would fail as well.
    EXPECT_EQ(hookRuns, c.hookRuns ? 1 : 0) << c.archive;
    EXPECT_EQ(changedAtHook, "") << c.archive << ": written before the hook ran";
  }
  EXPECT_EQ(ReadFile(program / "plugins" / "a.dll"), "a");

  int hookRuns = 0;
  // A null target is refused before the hook, even for a genuine archive. The temporary string
  // from SystemPath() lives until the end of the full expression, so its pointer is valid during
  // the call.
  EXPECT_EQ(zip::VerifyAndUnzip({}, SystemPath(dir.path() / "genuine.zip").c_str(), nullptr, publicKey.c_str(),
                                [&] { ++hookRuns; }),
            zip::InstallResult::kExtractionFailed);
  EXPECT_EQ(hookRuns, 0) << "no target directory: nothing will be extracted";
}

// Gives the shared fixture a suite name of its own; the keys, the directory and SignedArchive()
// come from the base.
class VerifyAndUnzipTest : public SignedArchiveTest {};

TEST_F(VerifyAndUnzipTest, GenuineArchiveIsExtracted) {
  stdfs::path archive = SignedArchive("update.zip", *key_);
  stdfs::path program = dir_.path() / "program";
  std::string archivePath = SystemPath(archive);
  std::string programPath = SystemPath(program);
  std::string publicKey = sign::PublicKeyHex(*key_);
  // No percentage is -1, so the check for 100 also fails if the callback is never called.
  int last = -1;
  EXPECT_EQ(zip::VerifyAndUnzip([&](int percent) { last = percent; }, archivePath.c_str(), programPath.c_str(),
                                publicKey.c_str()),
            zip::InstallResult::kExtracted);
  EXPECT_EQ(last, 100);
  EXPECT_EQ(ReadFile(program / "plugins" / "a.dll"), "plugin a");
}

// Snapshots cover the whole of dir_, not just the program directory, so a file written beside it,
// such as escape.txt, would be noticed too.
TEST_F(VerifyAndUnzipTest, OutcomesOtherThanGenuineTouchNothing) {
  stdfs::path program = dir_.path() / "program";
  stdfs::create_directories(program);
  WriteFile(program / "Vantrel.exe", "old");
  stdfs::path genuine = SignedArchive("update.zip", *key_);
  stdfs::path foreign = SignedArchive("foreign.zip", *otherKey_);
  stdfs::path unsignedArchive = dir_.path() / "unsigned.zip";
  WriteFile(unsignedArchive, BuildZip(SampleEntries()));
  stdfs::path badEntry = dir_.path() / "bad-entry.zip";
  WriteSigned(badEntry, BuildZip({File("Vantrel.exe", "new"), File("../escape.txt", "x")}), *key_);
  std::string publicKey = sign::PublicKeyHex(*key_);

  struct Case {
    const char* what;
    std::string archive;
    std::string key;
    zip::InstallResult expected;
  };
  // An unusable key ("04" is a single byte) counts as not verified even for a genuine archive, and
  // an empty path counts as a missing archive.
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
    Tree before = Snapshot(dir_.path());
    EXPECT_EQ(zip::VerifyAndUnzip({}, c.archive.c_str(), programPath.c_str(), c.key.c_str()), c.expected) << c.what;
    EXPECT_EQ(Difference(before, Snapshot(dir_.path())), "") << c.what;
  }
  std::string genuinePath = SystemPath(genuine);
  // Null pointers stand outside the table because its std::string members cannot hold them. A null
  // archive is a missing one, a null key a failed verification.
  EXPECT_EQ(zip::VerifyAndUnzip({}, nullptr, programPath.c_str(), publicKey.c_str()),
            zip::InstallResult::kArchiveMissing);
  EXPECT_EQ(zip::VerifyAndUnzip({}, genuinePath.c_str(), programPath.c_str(), nullptr),
            zip::InstallResult::kNotVerified);
}

TEST_F(VerifyAndUnzipTest, NotVerifiedCreatesNoTargetDirectory) {
  stdfs::path foreign = SignedArchive("foreign.zip", *otherKey_);
  stdfs::path program = dir_.path() / "new" / "program";
  std::string archivePath = SystemPath(foreign);
  std::string programPath = SystemPath(program);
  std::string publicKey = sign::PublicKeyHex(*key_);
  EXPECT_EQ(zip::VerifyAndUnzip({}, archivePath.c_str(), programPath.c_str(), publicKey.c_str()),
            zip::InstallResult::kNotVerified);
  // Checks the parent, which covers both levels: a directory made before the verification would
  // leave "new" behind.
  EXPECT_FALSE(stdfs::exists(dir_.path() / "new"));
}

}  // namespace
}  // namespace ziptest
