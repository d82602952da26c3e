// The entry rules that the extraction and the maker's check share, judged on sequences of
// central-directory records: what both scopes refuse, and what only the archive alone does.
#include "zip/entry_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace zip {
namespace {

// Feeds lists of made-up central-directory records to EntryRules and checks which record is the
// first to fail, and why. FirstFailing turns each Record into the minizip structure and name
// buffer that Check takes, and passes them in order to a single EntryRules. The table judges each
// list in both scopes, so one row shows what they share and where they differ; the last test calls
// Check directly to reach the limit on the number of entries.
struct Record {
  std::string name;
  bool folder = false;
  bool encrypted = false;
  bool utf8 = false;
};

Record F(std::string name) { return Record{std::move(name)}; }
Record D(std::string name) { return Record{std::move(name), true}; }
// The values are positional: not a folder, not encrypted, UTF-8. A change in the order of Record's
// fields would silently change what these helpers build.
Record Utf8(std::string name) { return Record{std::move(name), false, false, true}; }

// Judges `records` in order; returns the index of the first that fails (-1: none) and its verdict.
int FirstFailing(EntryScope scope, const std::vector<Record>& records, EntryVerdict& verdict) {
  // One object for the whole list, because faults such as a repeated name show only against the
  // records before.
  EntryRules rules(scope);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const Record& r = records[i];
    unz_file_info64 info{};
    // The full length, even when the buffer below can't hold the whole name; this is how a name
    // over the cap can be recognized.
    info.size_filename = r.name.size();
    // The DOS attribute bits: 0x10 marks a directory, 0x20 an ordinary file with its archive bit
    // set.
    info.external_fa = r.folder ? 0x10 : 0x20;
    // Bit 0 of the ZIP flags marks encryption, bit 11 a name in UTF-8.
    info.flag = (r.encrypted ? 1u : 0u) | (r.utf8 ? 1u << 11 : 0u);
    EntryNameBuffer name{};
    // Bounded by the buffer, since some cases pass names longer than the cap on purpose.
    std::memcpy(name, r.name.data(), std::min(r.name.size(), sizeof name));
    CheckedEntry entry;
    verdict = rules.Check(info, name, entry);
    if (!verdict.Passed()) return static_cast<int>(i);
    EXPECT_EQ(entry.folder, r.folder) << r.name;
    EXPECT_FALSE(entry.components.empty()) << r.name;
  }
  // Leaves a passing verdict for an empty list too, where the loop never sets one and the caller's
  // old value would remain.
  verdict = EntryVerdict{};
  return -1;
}

struct Case {
  const char* what;
  std::vector<Record> records;
  int failsOverTarget;  // index of the failing record, -1 none
  int failsAlone;
  EntryFault fault;     // of the failing record in the archive alone
};

TEST(EntryRules, OneRuleSetTwoScopes) {
  Record encryptedFile = F("secret.dll");
  encryptedFile.encrypted = true;
  Record encryptedFolder = D("sealed/");
  encryptedFolder.encrypted = true;
  // Bad names and encrypted files fail at the same index in both scopes. Missing folder entries,
  // repeated names and file-folder clashes pass over a target and fail only alone: with "d/",
  // "d/x", "D/X" the target scope gives -1, the archive alone 2, as the third record names the
  // second's file again.
  const Case cases[] = {
      {"sound", {F("Vantrel.exe"), D("plugins/"), F("plugins/a.dll")}, -1, -1, EntryFault::kNone},
      {"a deep folder entry makes its parents", {D("a/b/"), F("a/x.txt"), F("a/b/y.txt")}, -1, -1, EntryFault::kNone},
      {"folders in any case are one", {D("Data/"), F("data/x.txt"), D("DATA/sub/"), F("Data/SUB/y")}, -1, -1,
       EntryFault::kNone},
      {"one folder twice", {D("a/"), D("A/"), F("a/x")}, -1, -1, EntryFault::kNone},
      {"an encrypted folder has no data", {encryptedFolder, F("sealed/x")}, -1, -1, EntryFault::kNone},
      {"no folder entry: the disk may have it", {F("Vantrel.exe"), F("plugins/a.dll")}, -1, 1,
       EntryFault::kNoFolderEntry},
      {"no entry for the deeper folder", {D("a/"), F("a/b/c.txt")}, -1, 1, EntryFault::kNoFolderEntry},
      {"names differing in case", {F("README.txt"), F("readme.TXT")}, -1, 1, EntryFault::kSameName},
      {"one name twice", {F("a.txt"), F("a.txt")}, -1, 1, EntryFault::kSameName},
      {"the same file by another folder case", {D("d/"), F("d/x"), F("D/X")}, -1, 2, EntryFault::kSameName},
      {"Windows' case beyond ASCII", {Utf8("\xC3\x84.txt"), Utf8("\xC3\xA4.txt")}, -1, 1, EntryFault::kSameName},
      {"a file, then a folder of its name", {F("data"), D("DATA/")}, -1, 1, EntryFault::kFileAndFolder},
      {"a folder, then a file of its name", {D("data/"), F("data")}, -1, 1, EntryFault::kFileAndFolder},
      {"a file, then a folder below it", {F("lib"), D("lib/x/")}, -1, 1, EntryFault::kFileAndFolder},
      {"a file, then a file below it", {F("lib"), F("lib/x")}, -1, 1, EntryFault::kFileAndFolder},
      {"an escape", {F("a.txt"), F("../evil.txt")}, 1, 1, EntryFault::kBadName},
      {"a device", {D("aux/")}, 0, 0, EntryFault::kBadName},
      {"an encrypted file", {F("a.txt"), encryptedFile}, 1, 1, EntryFault::kEncrypted},
      {"a name over the cap", {F(std::string(kMaxEntryNameBytes + 5, 'a'))}, 0, 0, EntryFault::kBadName},
  };
  for (const Case& c : cases) {
    EntryVerdict verdict;
    EXPECT_EQ(FirstFailing(EntryScope::kOverTargetDirectory, c.records, verdict), c.failsOverTarget)
        << c.what << " over a target: " << ToString(verdict);
    // Must stay the second call: it overwrites the verdict, and the fault compared below is the
    // one of this scope.
    EXPECT_EQ(FirstFailing(EntryScope::kArchiveAlone, c.records, verdict), c.failsAlone)
        << c.what << " alone: " << ToString(verdict);
    EXPECT_EQ(verdict.fault, c.fault) << c.what << ": " << ToString(verdict);
  }
}

TEST(EntryRules, NameFaultsAreNamed) {
  EntryVerdict verdict;
  // The name steps into a folder first, so the ".." isn't at its start, and the message must still
  // quote it.
  ASSERT_EQ(FirstFailing(EntryScope::kArchiveAlone, {F("sub/../../evil.txt")}, verdict), 0);
  EXPECT_EQ(verdict.name, NameVerdict::kParent);
  EXPECT_NE(ToString(verdict).find("\"..\""), std::string::npos) << ToString(verdict);
  ASSERT_EQ(FirstFailing(EntryScope::kArchiveAlone, {F(std::string(kMaxEntryNameBytes + 1, 'a'))}, verdict), 0);
  EXPECT_EQ(verdict.name, NameVerdict::kTooLong);
}

// Repeats one name, which this scope accepts, so nothing but the count can end the run. Exactly
// kMaxEntries records pass, and the next one is refused.
TEST(EntryRules, AtMostMaxEntries) {
  EntryRules rules(EntryScope::kOverTargetDirectory);
  unz_file_info64 info{};
  info.size_filename = 1;
  info.external_fa = 0x10;
  EntryNameBuffer name{'d'};
  CheckedEntry entry;
  for (std::uint64_t i = 0; i < kMaxEntries; ++i) ASSERT_TRUE(rules.Check(info, name, entry).Passed()) << i;
  EXPECT_EQ(rules.Check(info, name, entry).fault, EntryFault::kTooManyEntries);
}

}  // namespace
}  // namespace zip
