// The Windows file rules of the extraction, through the real file system under Wine:
// sharing, attributes, time stamps and code-page names.
#include <windows.h>

#include <gtest/gtest.h>

#include "archive_fixture.h"
#include "held_file_win.h"
#include "zip/unzip.h"

namespace ziptest {
namespace {

// Builds archives, runs them through zip::UnzipToDirectory and checks what the Windows file system
// then holds. Unzip() writes the entries to archive(), extracts them into target() and returns the
// result: 1 when everything was extracted, 0 when the extraction failed and was undone. Because it
// rewrites the archive, a test that compares snapshots of the whole of dir_ either leaves the
// archive out or writes it beforehand and calls the extraction directly.
class FileRulesTest : public ArchiveTest {
 protected:
  int Unzip(const std::vector<Entry>& entries) {
    WriteFile(archive(), BuildZip(entries));
    std::string archivePath = SystemPath(archive());
    std::string targetPath = SystemPath(target());
    return zip::UnzipToDirectory({}, archivePath.c_str(), targetPath.c_str());
  }
};

// The held file is the third of four entries, so a replaced file (a.txt) and a new one (new.txt)
// come before the failure, and neither may remain changed.
TEST_F(FileRulesTest, FileHeldOpenByAnotherHandleIsNotReplaced) {
  struct Case {
    const char* what;
    DWORD access;
    DWORD share;
  };
  const Case cases[] = {
      {"held without sharing", GENERIC_READ, 0},
      {"held for reading, sharing reads", GENERIC_READ, FILE_SHARE_READ},
      {"held with every sharing", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
  };
  for (const Case& c : cases) {
    stdfs::create_directories(target());
    WriteFile(target() / "a.txt", "old a");
    WriteFile(target() / "Vantrel.exe", "old editor");
    // The archive is in place before the snapshot, so it counts as unchanged in the comparison
    // below.
    WriteFile(archive(), BuildZip({File("a.txt", "new a"), File("new.txt", "new"), File("Vantrel.exe", "new editor"),
                                   File("z.txt", "z")}));
    // Taken before the handle is opened: a handle that shares nothing would keep the snapshot from
    // reading the file.
    Tree before = Snapshot(dir_.path());
    HeldFile held(target() / "Vantrel.exe", c.access, c.share);
    ASSERT_TRUE(held.ok()) << c.what;
    std::string archivePath = SystemPath(archive());
    std::string targetPath = SystemPath(target());
    // Failure is expected even when the holder shares reading, writing and deletion, so full
    // sharing is not taken as leave to replace the file.
    EXPECT_EQ(zip::UnzipToDirectory({}, archivePath.c_str(), targetPath.c_str()), 0) << c.what;
    // Released first, or the second snapshot could not read the file in the case without sharing.
    held.Close();
    EXPECT_EQ(Difference(before, Snapshot(dir_.path())), "") << c.what;
  }
}

TEST_F(FileRulesTest, ReadOnlyHiddenAndSystemFilesAreReplacedAndLeftNormal) {
  const DWORD kinds[] = {FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM,
                         FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM};
  stdfs::create_directories(target());
  std::vector<Entry> entries;
  for (DWORD kind : kinds) {
    // The attribute value makes the names distinct: 1, 2 and 4 for the single attributes and 7 for
    // all three, so file7.dll is the combined case.
    std::string name = "file" + std::to_string(kind) + ".dll";
    WriteFile(target() / name, "old");
    // Set after the content, since a read-only file cannot be opened for writing.
    SetAttributes(target() / name, kind);
    entries.push_back(File(name, "new"));
  }
  ASSERT_EQ(Unzip(entries), 1);
  for (const Entry& entry : entries) {
    EXPECT_EQ(ReadFile(target() / entry.name), "new") << entry.name;
    DWORD attributes = Attributes(target() / entry.name);
    // Masked, because other bits such as the archive attribute may well be set on a normal file.
    EXPECT_EQ(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM), 0u)
        << entry.name << " attributes " << attributes;
  }
}

TEST_F(FileRulesTest, UndoRestoresReplacedFilesWithTheirAttributes) {
  stdfs::create_directories(target());
  WriteFile(target() / "locked.dll", "old");
  SetAttributes(target() / "locked.dll", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  Tree before = Snapshot(dir_.path());
  // No entry makes the folder "missing", so the second entry fails after locked.dll. The tree
  // nodes carry attributes, so a restored file that lost its read-only or hidden bit would show as
  // a difference.
  EXPECT_EQ(Unzip({File("locked.dll", "new"), File("missing/x.txt", "x")}), 0);
  // The archive was rewritten by Unzip(); compare the program directory only.
  before.erase("update.zip");
  Tree after = Snapshot(dir_.path());
  after.erase("update.zip");
  EXPECT_EQ(Difference(before, after), "");
}

TEST_F(FileRulesTest, TimeStampsOfTheArchive) {
  constexpr std::int64_t kWrite = 132680000000000000;
  constexpr std::int64_t kCreation = 132600000000000000;
  Entry exact = File("exact.txt", "x");
  // The three times differ, the access time by 50000000 units of 100 ns, which is 5 seconds, so a
  // mix-up of write and access time would show.
  exact.extra = NtfsTimes(kWrite, kWrite + 50000000, kCreation);
  ASSERT_EQ(Unzip({File("dos.txt", "d"), exact}), 1);
  // Without the extra field the time comes from the entry's DOS stamp, which is local time without
  // a zone; hence the comparison as local text.
  EXPECT_EQ(LocalTimeText(WriteTime(target() / "dos.txt")), "2021-06-15 10:20:30");
  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(GetFileAttributesExW((target() / "exact.txt").c_str(), GetFileExInfoStandard, &data));
  // Joins the two 32-bit halves. The high half is widened before the shift, as shifting a 32-bit
  // value by 32 is undefined.
  auto value = [](const FILETIME& t) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
  };
  EXPECT_EQ(value(data.ftLastWriteTime), kWrite);
  EXPECT_EQ(value(data.ftLastAccessTime), kWrite + 50000000);
  // The creation time is set too, but Wine's Unix file systems keep none to read back.
}

TEST_F(FileRulesTest, CodePageNamesWhoseSecondByteIsABackslash) {
  // "乗.txt" in GBK is 81 5C 2E...: the 5C is part of the character, not a separator.
  ASSERT_EQ(Unzip({File("\x81\x5c.txt", "gbk")}), 1);
  // Taken as a separator, the 5C would make this a file ".txt" in a folder. Looking the file up by
  // its Unicode name also needs the system code page to be 936.
  EXPECT_EQ(ReadFile(target() / stdfs::path(u8"乗.txt")), "gbk");
}

TEST_F(FileRulesTest, NamesDifferingInCaseAreOneFile) {
  stdfs::create_directories(target());
  WriteFile(target() / "readme.txt", "old");
  // Both entries and the existing file share one name on Windows: the last content wins, and the
  // count of 1 shows that no second file or backup stayed.
  ASSERT_EQ(Unzip({File("README.TXT", "first"), File("ReadMe.txt", "second")}), 1);
  EXPECT_EQ(ReadFile(target() / "readme.txt"), "second");
  EXPECT_EQ(Snapshot(target()).size(), 1u) << Describe(Snapshot(target()));
}

// A folder made by the extraction is known in any case: a later entry that names it otherwise
// neither makes it again nor misses it.
TEST_F(FileRulesTest, FolderNamesDifferingInCaseAreOneFolder) {
  // The last entry names a folder that exists by then and has a file in it, which must not be an
  // error. The three nodes expected are Data, Data/Sub and x.txt.
  ASSERT_EQ(Unzip({Folder("Data/"), Folder("DATA/Sub/"), File("data/SUB/x.txt", "x"), Folder("data/sub/")}), 1);
  EXPECT_EQ(ReadFile(target() / "Data" / "Sub" / "x.txt"), "x");
  EXPECT_EQ(Snapshot(target()).size(), 3u) << Describe(Snapshot(target()));
}

}  // namespace
}  // namespace ziptest
