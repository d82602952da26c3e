// The verified installation's hook: it runs only for a genuine archive, before anything of the
// archive is written, and never for an archive that is missing, unreadable or not genuine.
#include "zip/install.h"

#include <gtest/gtest.h>

#include "test_keys.h"
#include "test_tree.h"
#include "zip_builder.h"

namespace ziptest {
namespace {

TEST(VerifiedInstallation, RunsTheHookOnlyForAGenuineArchiveAndBeforeTheExtraction) {
  TempDir dir;
  const sign::P256KeyPair key = NewKey();
  const sign::P256KeyPair otherKey = NewKey();
  const stdfs::path program = dir.path() / "program";
  stdfs::create_directories(program);
  WriteFile(program / "Vantrel.exe", "old");
  const std::vector<Entry> entries = {File("Vantrel.exe", "new"), Folder("plugins/"), File("plugins/a.dll", "a")};
  WriteSigned(dir.path() / "genuine.zip", BuildZip(entries), key);
  WriteSigned(dir.path() / "foreign.zip", BuildZip(entries), otherKey);
  WriteFile(dir.path() / "unsigned.zip", BuildZip(entries));
  WriteFile(dir.path() / "truncated.zip", ReadFile(dir.path() / "genuine.zip").substr(0, 40));
  WriteSigned(dir.path() / "escaping.zip", BuildZip({File("Vantrel.exe", "new"), File("../escape.txt", "x")}), key);

  struct Case {
    const char* archive;
    zip::InstallResult expected;
    bool hookRuns;
  };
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
          changedAtHook = Difference(before, Snapshot(program));
        });
    EXPECT_EQ(result, c.expected) << c.archive;
    EXPECT_EQ(hookRuns, c.hookRuns ? 1 : 0) << c.archive;
    EXPECT_EQ(changedAtHook, "") << c.archive << ": written before the hook ran";
  }
  EXPECT_EQ(ReadFile(program / "plugins" / "a.dll"), "a");

  int hookRuns = 0;
  EXPECT_EQ(zip::VerifyAndUnzip({}, SystemPath(dir.path() / "genuine.zip").c_str(), nullptr, publicKey.c_str(),
                                [&] { ++hookRuns; }),
            zip::InstallResult::kExtractionFailed);
  EXPECT_EQ(hookRuns, 0) << "no target directory: nothing will be extracted";
}

}  // namespace
}  // namespace ziptest
