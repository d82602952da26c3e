// The undo under injected failures: whichever creation, write, folder, rename or attribute
// change fails, at staging, in the middle of putting files in place or in the undo itself,
// the directory is exactly as before: every original under its own name with its own bytes
// and attributes.
#include <gtest/gtest.h>

#include "test_tree.h"
#include "zip/fs_faults.h"
#include "zip/unzip.h"
#include "zip_builder.h"

namespace ziptest {
namespace {

// The steps each kind of operation may fail at in this archive are far fewer than this.
constexpr int kMaxStep = 40;

// Lays out the old program: two files at the top, one of them read-only, and one in a subfolder.
// Archive() replaces all three and adds new ones, so an undo has contents, attributes and new
// folders to put right.
void Populate(const stdfs::path& program) {
  stdfs::create_directories(program / "d");
  WriteFile(program / "a.txt", "old a");
  WriteFile(program / "b.dll", "old b");
#ifdef _WIN32
  SetAttributes(program / "b.dll", 0x1 | 0x2);  // read-only, hidden
#else
  SetAttributes(program / "b.dll", 0444);
#endif
  WriteFile(program / "d" / "x.txt", "old x");
}

std::string Archive() {
  return BuildZip({Folder("new/deeper/"), File("new/deeper/n.txt", "n"), File("a.txt", "new a"),
                   File("b.dll", std::string(400 * 1024, 'b')), File("d/x.txt", "new x"), File("c.txt", "c")});
}

struct FaultCase {
  const char* what;
  zip::fs::FaultPoint point;
};

TEST(Faults, AnyFailingStepLeavesTheDirectoryAsItWas) {
  const FaultCase cases[] = {
      {"file creation", zip::fs::FaultPoint::kCreateFile},
      {"write", zip::fs::FaultPoint::kWrite},
      {"rename (staging or putting in place)", zip::fs::FaultPoint::kMove},
      {"folder creation", zip::fs::FaultPoint::kMakeDirectory},
      {"attribute change", zip::fs::FaultPoint::kAttributes},
  };
  for (const FaultCase& c : cases) {
    int failures = 0;
    for (int step = 1; step <= kMaxStep; ++step) {
      TempDir dir;
      stdfs::path program = dir.path() / "program";
      Populate(program);
      stdfs::path archive = dir.path() / "update.zip";
      WriteFile(archive, Archive());
      Tree before = Snapshot(dir.path());
      std::string archivePath = SystemPath(archive);
      std::string programPath = SystemPath(program);
      zip::fs::ArmFault(c.point, step);
      int result = zip::UnzipToDirectory({}, archivePath.c_str(), programPath.c_str());
      zip::fs::DisarmFaults();
      if (result == 1) {
        EXPECT_EQ(ReadFile(program / "b.dll").size(), 400u * 1024) << c.what << " step " << step;
        EXPECT_EQ(ReadFile(program / "new" / "deeper" / "n.txt"), "n") << c.what << " step " << step;
        EXPECT_EQ(Snapshot(program).size(), 8u) << c.what << " step " << step << "\n" << Describe(Snapshot(program));
        break;  // past the last such step: nothing failed
      }
      ++failures;
      EXPECT_EQ(result, 0) << c.what << " step " << step;
      EXPECT_EQ(Difference(before, Snapshot(dir.path())), "") << c.what << " step " << step;
    }
    EXPECT_GT(failures, 0) << c.what << ": no step failed, the fault was never reached";
  }
}

// The last entry is a file where the program holds a folder: putting it in place fails after
// every other file is in, so the undo has every kind of step to take.
std::string ArchiveFailingAtTheLastFile() {
  return BuildZip({File("a.txt", "new a"), File("b.dll", "new b"), File("d/x.txt", "new x"), File("c.txt", "c"),
                   File("e", "a file where a folder is")});
}

struct UndoRun {
  TempDir dir;
  Tree before;
  int result = -2;
};

void RunWithUndoFault(UndoRun& run, zip::fs::FaultPoint point, int step) {
  stdfs::path program = run.dir.path() / "program";
  Populate(program);
  stdfs::create_directories(program / "e");
  stdfs::path archive = run.dir.path() / "update.zip";
  WriteFile(archive, ArchiveFailingAtTheLastFile());
  run.before = Snapshot(run.dir.path());
  std::string archivePath = SystemPath(archive);
  std::string programPath = SystemPath(program);
  zip::fs::ArmFault(point, step);
  run.result = zip::UnzipToDirectory({}, archivePath.c_str(), programPath.c_str());
  zip::fs::DisarmFaults();
}

const FaultCase kUndoCases[] = {
    {"rename", zip::fs::FaultPoint::kMove},
    {"deletion", zip::fs::FaultPoint::kRemove},
    {"attribute change", zip::fs::FaultPoint::kAttributes},
};
// More than the renames, deletions and attribute changes of putting in place and undoing.
constexpr int kMaxUndoStep = 16;

TEST(Faults, OneFailingStepOfTheUndoLeavesTheDirectoryAsItWas) {
  for (const FaultCase& c : kUndoCases) {
    for (int step = 1; step <= kMaxUndoStep; ++step) {
      UndoRun run;
      RunWithUndoFault(run, c.point, step);
      EXPECT_EQ(run.result, 0) << c.what << " step " << step;
      EXPECT_EQ(Difference(run.before, Snapshot(run.dir.path())), "") << c.what << " step " << step;
    }
  }
}

TEST(Faults, ABackupThatCannotBeDeletedStaysBesideTheNewFile) {
  TempDir dir;
  stdfs::path program = dir.path() / "program";
  Populate(program);
  stdfs::path archive = dir.path() / "update.zip";
  WriteFile(archive, BuildZip({File("a.txt", "new a")}));
  std::string archivePath = SystemPath(archive);
  std::string programPath = SystemPath(program);
  // Only the first removal fails. The result must still be 1, since the new file is in place and
  // an undeleted backup does not undo the update.
  zip::fs::ArmFault(zip::fs::FaultPoint::kRemove, 1);
  EXPECT_EQ(zip::UnzipToDirectory({}, archivePath.c_str(), programPath.c_str()), 1);
  zip::fs::DisarmFaults();
  EXPECT_EQ(ReadFile(program / "a.txt"), "new a");
  int backups = 0;
  for (const auto& item : stdfs::directory_iterator(program)) {
    if (item.path().extension() == ".old") {
      ++backups;
      // The backup must hold the old contents, not merely carry the extension.
      EXPECT_EQ(ReadFile(item.path()), "old a");
    }
  }
  EXPECT_EQ(backups, 1);
}

}  // namespace
}  // namespace ziptest
