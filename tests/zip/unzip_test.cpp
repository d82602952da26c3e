// UnzipToDirectory on real files: results, the walk, the all-or-nothing undo, names.
#include "zip/unzip.h"

#include <gtest/gtest.h>

#include <vector>

#include "test_tree.h"
#include "zip_builder.h"

namespace ziptest {
namespace {

// Extracts generated archives into a temporary directory and checks the return value, the progress
// calls and the files on disk. zip::UnzipToDirectory returns 1 for a finished extraction, 0 for a
// failed one that was undone, and -1 when there is no archive file to open. Unzip() gathers that
// value and the reported percentages in an Extraction. Tests of the undo write the archive first,
// then compare snapshots from before and after the call, as the archive lies in the same tree.
struct Extraction {
  int result = 0;
  std::vector<int> progress;
};

// The path strings are locals so that their pointers stay valid for the whole call. The callback
// appends to the Extraction being returned, so both the number and the order of the progress calls
// can be checked.
Extraction Unzip(const stdfs::path& archive, const stdfs::path& target) {
  Extraction extraction;
  std::string archivePath = SystemPath(archive);
  std::string targetPath = SystemPath(target);
  extraction.result = zip::UnzipToDirectory([&](int percent) { extraction.progress.push_back(percent); },
                                            archivePath.c_str(), targetPath.c_str());
  return extraction;
}

class UnzipTest : public ::testing::Test {
 protected:
  // Writes the same update.zip at every call, so a test has one such archive at a time. It lies
  // beside target(), and a snapshot of target() does not count it.
  stdfs::path Archive(const std::vector<Entry>& entries) {
    stdfs::path archive = dir_.path() / "update.zip";
    WriteFile(archive, BuildZip(entries));
    return archive;
  }
  stdfs::path target() const { return dir_.path() / "program"; }
  // The target is not made in advance for every test: some need it to be missing, to see whether
  // the extraction creates it or leaves it out.
  void MakeTarget() { stdfs::create_directories(target()); }

  TempDir dir_;
};

TEST_F(UnzipTest, ExtractsEveryEntryByteForByteWithItsTimeStamp) {
  std::string big = Noise(700 * 1024, 7);  // more than one read of the data buffer
  Entry stored = File("stored.bin", big);
  // The same bytes go in once deflated and once stored, so both ways of reading entry data are
  // compared with one source.
  stored.deflate = false;
  auto archive = Archive({File("readme.txt", "hello\r\n"), Folder("sub/"), File("sub/deflated.bin", big), stored,
                          File("empty.txt", "")});
  Extraction run = Unzip(archive, target());
  ASSERT_EQ(run.result, 1);
  EXPECT_EQ(ReadFile(target() / "readme.txt"), "hello\r\n");
  EXPECT_EQ(ReadFile(target() / "sub" / "deflated.bin"), big);
  EXPECT_EQ(ReadFile(target() / "stored.bin"), big);
  EXPECT_EQ(ReadFile(target() / "empty.txt"), "");
  EXPECT_EQ(LocalTimeText(WriteTime(target() / "readme.txt")), "2021-06-15 10:20:30");
  EXPECT_EQ(LocalTimeText(WriteTime(target() / "sub" / "deflated.bin")), "2021-06-15 10:20:30");
  // Folders and empty files count as entries too: after entry k of 5 the value is k * 100 / 5.
  EXPECT_EQ(run.progress, (std::vector<int>{20, 40, 60, 80, 100}));
  // Nothing but the archive's own names: no temporary or backup file is left.
  EXPECT_EQ(Snapshot(target()).size(), 5u) << Describe(Snapshot(target()));
}

TEST_F(UnzipTest, NtfsTimesAreSetExactly) {
  constexpr std::int64_t kWrite = 132680000000000000;  // 2021-06-13 UTC
  constexpr std::int64_t kAccess = 132680000010000000;
  Entry entry = File("exact.txt", "x");
  // The times lie 10000000 units of 100 ns apart, which is 1 second. The DOS stamp counts in steps
  // of 2 seconds, so it could not tell them apart reliably.
  entry.extra = NtfsTimes(kWrite, kAccess, kWrite - 10000000);
  ASSERT_EQ(Unzip(Archive({entry}), target()).result, 1);
  EXPECT_EQ(WriteTime(target() / "exact.txt"), kWrite);
  EXPECT_EQ(AccessTime(target() / "exact.txt"), kAccess);
}

TEST_F(UnzipTest, CreatesTheTargetDirectoryWithItsParents) {
  stdfs::path nested = target() / "a" / "b" / "c";
  ASSERT_EQ(Unzip(Archive({File("x.txt", "x")}), nested).result, 1);
  EXPECT_EQ(ReadFile(nested / "x.txt"), "x");
}

TEST_F(UnzipTest, TargetDirectoryMayEndWithASeparator) {
  MakeTarget();
  // preferred_separator is a wide character on Windows, hence the cast; both possible separators
  // are plain ASCII.
  std::string withSeparator = SystemPath(target()) + static_cast<char>(stdfs::path::preferred_separator);
  std::string archive = SystemPath(Archive({File("x.txt", "x")}));
  ASSERT_EQ(zip::UnzipToDirectory({}, archive.c_str(), withSeparator.c_str()), 1);
  EXPECT_EQ(ReadFile(target() / "x.txt"), "x");
}

TEST_F(UnzipTest, FolderEntriesByEitherDirectoryBitThenFilesInside) {
  Entry unixFolder = Folder("unix/");
  // Replaces the attributes that Folder() gave the entry, so it is marked by the Unix directory
  // bit instead.
  unixFolder.externalAttributes = kUnixDirectory;
  Entry deep = Folder("deep/er/");  // a folder entry makes its missing parents
  auto archive = Archive({Folder("dos/"), File("dos/a.txt", "a"), unixFolder, File("unix/b.txt", "b"), deep,
                          File("deep/er/c.txt", "c")});
  // Each file depends on the folder entry before it, since a file entry does not make its own
  // folder; FailingCases() has the opposite case.
  ASSERT_EQ(Unzip(archive, target()).result, 1);
  EXPECT_EQ(ReadFile(target() / "dos" / "a.txt"), "a");
  EXPECT_EQ(ReadFile(target() / "unix" / "b.txt"), "b");
  EXPECT_EQ(ReadFile(target() / "deep" / "er" / "c.txt"), "c");
}

TEST_F(UnzipTest, ReplacesExistingFilesAndLeavesThemNormal) {
  MakeTarget();
  WriteFile(target() / "old.txt", "old");
#ifdef _WIN32
  SetAttributes(target() / "old.txt", 0x1 | 0x2 | 0x4);  // read-only, hidden, system
#else
  // Readable by all and writable by no one, the POSIX counterpart of a read-only file.
  SetAttributes(target() / "old.txt", 0444);
#endif
  ASSERT_EQ(Unzip(Archive({File("old.txt", "new")}), target()).result, 1);
  EXPECT_EQ(ReadFile(target() / "old.txt"), "new");
#ifdef _WIN32
  EXPECT_EQ(Attributes(target() / "old.txt") & 0x7u, 0u);
#else
  // The whole mode is compared: the new file does not take over the 0444 of the one it replaces.
  EXPECT_EQ(Attributes(target() / "old.txt"), 0644u);
#endif
}

TEST_F(UnzipTest, LaterEntryOfTheSameNameWins) {
  // The second entry replaces a file that this same run has made. A count of 1 shows that the
  // first version was not kept under another name.
  ASSERT_EQ(Unzip(Archive({File("twice.txt", "first"), File("twice.txt", "second")}), target()).result, 1);
  EXPECT_EQ(ReadFile(target() / "twice.txt"), "second");
  EXPECT_EQ(Snapshot(target()).size(), 1u) << Describe(Snapshot(target()));
}

TEST_F(UnzipTest, EntryNamedLikeATemporaryFileIsExtractedAsItIs) {
  // One such name comes right after a.txt and another one later, so a clash with the extraction's
  // own temporary names would lose a file or its content. The count of 3 also rules out leftovers.
  auto archive = Archive({File("a.txt", "a"), File("~vantrel-0.new", "named"), File("~vantrel-2.new", "later")});
  ASSERT_EQ(Unzip(archive, target()).result, 1);
  EXPECT_EQ(ReadFile(target() / "a.txt"), "a");
  EXPECT_EQ(ReadFile(target() / "~vantrel-0.new"), "named");
  EXPECT_EQ(ReadFile(target() / "~vantrel-2.new"), "later");
  EXPECT_EQ(Snapshot(target()).size(), 3u) << Describe(Snapshot(target()));
}

TEST_F(UnzipTest, SymbolicLinkEntryBecomesAPlainFile) {
  // A ZIP archive keeps the target of a symbolic link as the entry's data. That text must end up
  // as the content of a plain file, with no link that a later write could follow.
  Entry link = File("link", "/etc/passwd");
  link.externalAttributes = kUnixSymlink;
  ASSERT_EQ(Unzip(Archive({link}), target()).result, 1);
  EXPECT_FALSE(stdfs::is_symlink(target() / "link"));
  EXPECT_EQ(ReadFile(target() / "link"), "/etc/passwd");
}

// The walk ends at an entry whose directory record cannot be read; what came before counts.
TEST_F(UnzipTest, UnreadableDirectoryRecordEndsTheWalk) {
  std::string bytes = BuildZip({File("a.txt", "a"), File("b.txt", "b")});
  // Finds the signature of the end record, searching from the back because that record closes the
  // archive.
  std::size_t end = bytes.rfind("PK\5\6");
  // One more entry counted, and a record's worth of damage where it should be.
  bytes.insert(end, std::string(46, 'x'));
  // The end record has moved by the 46 inserted bytes, the length of a directory record without
  // its name.
  end += 46;
  // Low bytes of the two entry counts, for this disk and in total. Both go from 2 to 3 so that
  // they still agree.
  for (std::size_t field : {end + 8, end + 10}) bytes[field] = static_cast<char>(bytes[field] + 1);
  // Reads the low two bytes of the directory size. They suffice for two short records, and the
  // upper bytes stay zero.
  auto size = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[end + 12]) |
                                         (static_cast<unsigned char>(bytes[end + 13]) << 8));
  // The size has to cover the inserted bytes, so that the end record still matches the layout and
  // the damage is met at the third record, not when the archive is opened.
  size += 46;
  bytes[end + 12] = static_cast<char>(size & 0xff);
  bytes[end + 13] = static_cast<char>(size >> 8);
  stdfs::path archive = dir_.path() / "update.zip";
  WriteFile(archive, bytes);
  Extraction run = Unzip(archive, target());
  EXPECT_EQ(run.result, 1);
  EXPECT_EQ(ReadFile(target() / "a.txt"), "a");
  EXPECT_EQ(ReadFile(target() / "b.txt"), "b");
  // Two calls for two extracted entries; the unreadable third one reports nothing.
  EXPECT_EQ(run.progress.size(), 2u);
}

// A separate value for "no archive file", as against 0 for an archive that fails. The target is
// checked after all four calls, none of which may create it.
TEST_F(UnzipTest, MissingArchiveOrPathIsMinusOne) {
  std::string targetPath = SystemPath(target());
  std::string missing = SystemPath(dir_.path() / "missing.zip");
  std::string folder = SystemPath(dir_.path());
  EXPECT_EQ(zip::UnzipToDirectory({}, missing.c_str(), targetPath.c_str()), -1);
  EXPECT_EQ(zip::UnzipToDirectory({}, "", targetPath.c_str()), -1);
  EXPECT_EQ(zip::UnzipToDirectory({}, nullptr, targetPath.c_str()), -1);
  EXPECT_EQ(zip::UnzipToDirectory({}, folder.c_str(), targetPath.c_str()), -1) << "a directory is no archive file";
  EXPECT_FALSE(stdfs::exists(target()));
}

// Each case fails as a whole: result 0 and the directory exactly as it was before.
struct FailingCase {
  const char* what;
  std::vector<Entry> entries;
  std::string rawArchive;  // used instead of `entries` when set
};

// Where a case has entries, the bad one follows a good a.txt that replaces an existing file, so
// there is a change to undo. The cases without entries supply the archive's bytes directly.
std::vector<FailingCase> FailingCases() {
  Entry badCrc = File("z.txt", "data");
  // A wrong checksum shows only after all the data of the entry has been read, so this failure
  // comes later than a refused name.
  badCrc.damageCrc = true;
  Entry encrypted = File("z.txt", "data");
  encrypted.encrypted = true;
  encrypted.deflate = false;
  return {
      {"file entry whose folder is missing", {File("a.txt", "new a"), File("nofolder/b.txt", "b")}, {}},
      {"damaged CRC", {File("a.txt", "new a"), badCrc}, {}},
      {"encrypted entry", {File("a.txt", "new a"), encrypted}, {}},
      {"file entry over an existing folder", {File("a.txt", "new a"), File("keep", "x")}, {}},
      {"folder entry over an existing file", {File("a.txt", "new a"), Folder("a.txt/")}, {}},
      {"file name ending in a separator", {File("a.txt", "new a"), File("dir/", "")}, {}},
      {"no ZIP archive", {}, "this is not a zip archive, just text"},
      {"empty file", {}, std::string()},
      {"local header only", {}, std::string("PK\3\4", 4)},
  };
}

TEST_F(UnzipTest, FailingArchivesChangeNothing) {
  for (const FailingCase& c : FailingCases()) {
    // A fresh directory for each case, used in place of dir_, so that what one case leaves cannot
    // affect the next.
    TempDir dir;
    stdfs::path program = dir.path() / "program";
    // The folder "keep" holds a file, so the entry named "keep" meets a folder that is in use.
    stdfs::create_directories(program / "keep");
    WriteFile(program / "a.txt", "old a");
    WriteFile(program / "keep" / "k.txt", "k");
    stdfs::path archive = dir.path() / "update.zip";
    // The "empty file" case has neither entries nor raw bytes, and so writes an archive of length
    // 0.
    WriteFile(archive, c.entries.empty() ? c.rawArchive : BuildZip(c.entries));
    Tree before = Snapshot(dir.path());
    EXPECT_EQ(Unzip(archive, program).result, 0) << c.what;
    EXPECT_EQ(Difference(before, Snapshot(dir.path())), "") << c.what;
  }
}

TEST_F(UnzipTest, NoZipArchiveLeavesNoTargetDirectoryBehind) {
  stdfs::path archive = dir_.path() / "text.zip";
  WriteFile(archive, "plain text");
  // Two levels are missing here, program and program/new. Checking the upper one shows that
  // parents made on the way are gone as well.
  EXPECT_EQ(Unzip(archive, target() / "new").result, 0);
  EXPECT_FALSE(stdfs::exists(target()));
}

constexpr int kLargeArchiveFiles = 1500;

TEST_F(UnzipTest, FailingEntryLateInALargeArchiveUndoesEverything) {
  MakeTarget();
  std::vector<Entry> entries;
  entries.push_back(Folder("data/"));
  // None of these three nested folders exists yet, so the undo must remove all of them.
  entries.push_back(Folder("made/by/update/"));
  for (int i = 0; i < kLargeArchiveFiles; ++i) {
    std::string name = "data/file" + std::to_string(i) + ".txt";
    entries.push_back(File(name, "new " + std::to_string(i)));
  }
  // Made beforehand, so the archive's "data/" entry meets an existing folder, which the undo has
  // to leave in place.
  stdfs::create_directories(target() / "data");
  // Every seventh file exists already: 0, 7, up to 1498, which makes 215 files to restore and 1285
  // to delete.
  for (int i = 0; i < kLargeArchiveFiles; i += 7) WriteFile(target() / "data" / ("file" + std::to_string(i) + ".txt"), "old");
  // Comes last, so all 1500 files and both folder entries are handled before the failure.
  entries.push_back(File("../escape.txt", "evil"));
  stdfs::path archive = Archive(entries);
  Tree before = Snapshot(dir_.path());
  Extraction run = Unzip(archive, target());
  EXPECT_EQ(run.result, 0);
  // 1500 files and 2 folders give 1502 calls; the refused entry adds none.
  EXPECT_EQ(run.progress.size(), static_cast<std::size_t>(kLargeArchiveFiles + 2)) << "a progress event after each entry before the failing one";
  EXPECT_EQ(Difference(before, Snapshot(dir_.path())), "");
}

// Every escape form, as a later entry after a good one: result 0, and nothing written
// anywhere in the sandbox around the target (absolute names point into it).
TEST_F(UnzipTest, EscapingNamesWriteNothingAnywhere) {
  stdfs::path sandbox = dir_.path();
  MakeTarget();
  stdfs::create_directories(target() / "sub");
  // An absolute name that leads into the sandbox, so a write through it would appear in the
  // snapshot.
  std::string absolute = SystemPath(sandbox / "abs.txt");
  std::string rooted = absolute;
#ifdef _WIN32
  rooted = absolute.substr(2);  // "\users\...\abs.txt": rooted on the current drive
#endif
  struct Case {
    std::string name;
    bool folder;
  };
  // Backslashes count as separators on every platform here. A colon can name a drive or a stream,
  // and a device name keeps its meaning on Windows with an extension or in lower case. Windows
  // also drops trailing dots and spaces, by which ".. " could turn into "..", so such names are
  // refused too.
  const Case cases[] = {
      {"../evil.txt", false},
      {"..\\evil.txt", false},
      {"sub/../../evil.txt", false},
      {"sub\\..\\..\\evil.txt", false},
      {"../evil/", true},
      {"..", true},
      {absolute, false},
      {rooted, false},
      {"\\\\localhost\\share\\evil.txt", false},
      {"//localhost/share/evil.txt", false},
      {"\\\\?\\" + absolute, false},
      {"C:\\evil.txt", false},
      {"C:evil.txt", false},
      {"program:evil.txt", false},
      {"ok.txt:stream", false},
      {"CON", false},
      {"sub/nul.txt", false},
      {"COM1.log", false},
      {"LPT9", false},
      {"aux/", true},
      {"sub/.. /evil.txt", false},
      {"...", false},
  };
  for (const Case& c : cases) {
    Entry hostile = c.folder ? Folder(c.name) : File(c.name, "evil");
    stdfs::path archive = sandbox / "update.zip";
    // The good entry comes first, so refusing the second one must also take good.txt away again.
    WriteFile(archive, BuildZip({File("good.txt", "good"), hostile}));
    Tree before = Snapshot(sandbox);
    EXPECT_EQ(Unzip(archive, target()).result, 0) << c.name;
    EXPECT_EQ(Difference(before, Snapshot(sandbox)), "") << c.name;
  }
}

#ifndef _WIN32
TEST_F(UnzipTest, LinksInsideTheTargetAreNeverWrittenThrough) {
  stdfs::path outside = dir_.path() / "outside";
  stdfs::create_directories(outside);
  MakeTarget();
  stdfs::create_directory_symlink(outside, target() / "linked");
  WriteFile(outside / "victim.txt", "victim");
  stdfs::create_symlink(outside / "victim.txt", target() / "victim.txt");
  // The link is met in four ways: as the folder of a file, as a folder entry itself, as the parent
  // of a new folder, and as the file to be replaced. The last fails too; the link is not simply
  // replaced.
  const std::vector<Entry> cases[] = {
      {File("linked/evil.txt", "evil")},
      {Folder("linked/"), File("linked/evil.txt", "evil")},
      {Folder("linked/deeper/")},
      {File("victim.txt", "evil")},
  };
  for (const auto& entries : cases) {
    stdfs::path archive = Archive(entries);
    // Covers the "outside" directory along with the target, so a write that followed a link would
    // show there.
    Tree before = Snapshot(dir_.path());
    EXPECT_EQ(Unzip(archive, target()).result, 0) << entries.back().name;
    EXPECT_EQ(Difference(before, Snapshot(dir_.path())), "") << entries.back().name;
  }
}

TEST_F(UnzipTest, TargetDirectoryMayBeReachedThroughALink) {
  stdfs::path real = dir_.path() / "real";
  stdfs::create_directories(real);
  // Here the target itself is the link. That is the caller's choice and is allowed, unlike a link
  // met below the target.
  stdfs::create_directory_symlink(real, target());
  ASSERT_EQ(Unzip(Archive({File("a.txt", "a"), Folder("d/"), File("d/b.txt", "b")}), target()).result, 1);
  EXPECT_EQ(ReadFile(real / "a.txt"), "a");
  EXPECT_EQ(ReadFile(real / "d" / "b.txt"), "b");
}
#endif

TEST_F(UnzipTest, Utf8FlaggedChineseNamesArriveIntact) {
  // The cast is needed because a u8 literal has type char8_t in C++20 and does not convert to
  // const char*.
  Entry folder = Folder(reinterpret_cast<const char*>(u8"中文目录/"));
  folder.utf8 = true;
  auto archive = Archive({folder,
                          Utf8File(u8"中文目录/文件名.txt", "utf8"), Utf8File(u8"升级说明.txt", "notes")});
  ASSERT_EQ(Unzip(archive, target()).result, 1);
  // A path built from a u8 literal is read as UTF-8 on every platform, so the lookup does not
  // depend on the code page.
  EXPECT_EQ(ReadFile(target() / stdfs::path(u8"中文目录") / stdfs::path(u8"文件名.txt")), "utf8");
  EXPECT_EQ(ReadFile(target() / stdfs::path(u8"升级说明.txt")), "notes");
}

TEST_F(UnzipTest, UnflaggedNamesAreTheSystemCodePage) {
  // "中文.txt" in GBK (code page 936).
  const std::string gbk = "\xd6\xd0\xce\xc4.txt";
  // The entry has no UTF-8 flag, so on Windows its bytes are decoded by the system code page, and
  // the name expected below needs that to be 936.
  ASSERT_EQ(Unzip(Archive({File(gbk, "gbk")}), target()).result, 1);
#ifdef _WIN32
  EXPECT_EQ(ReadFile(target() / stdfs::path(u8"中文.txt")), "gbk");
#else
  EXPECT_EQ(ReadFile(target() / gbk), "gbk") << "natively the name's bytes are kept";
#endif
}

}  // namespace
}  // namespace ziptest
