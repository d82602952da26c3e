// The walk with its pool of threads: the result, the undo and the progress are the same
// whatever the number of threads writing the data, and whichever of them fails.
#include "zip/extract.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "test_tree.h"
#include "zip/fs_faults.h"
#include "zip_builder.h"

namespace ziptest {
namespace {

const unsigned kWorkerCounts[] = {0, 1, 3, 8};
constexpr int kSmallFiles = 300;

// "f<i>.txt" (built step by step: GCC's -O3 misreads a chain of + here as an overlapping copy).
std::string SmallName(int i) {
  std::string name = "f";
  name += std::to_string(i);
  name += ".txt";
  return name;
}

// A large entry first (its thread is still busy while the others finish many small ones),
// then small files in a folder, every seventh over an existing file.
std::vector<Entry> Entries() {
  std::vector<Entry> entries{Folder("data/"), File("data/big.bin", Noise(1 << 20, 1))};
  for (int i = 0; i < kSmallFiles; ++i) entries.push_back(File("data/" + SmallName(i), "new " + std::to_string(i)));
  return entries;
}

struct Extraction {
  zip::ExtractResult result = zip::ExtractResult::kFailed;
  std::vector<int> progress;
  bool onCallersThread = true;
};

// A program directory holding some of the archive's files, and one extraction into it.
class Scene {
 public:
  Scene() {
    stdfs::create_directories(program() / "data");
    for (int i = 0; i < kSmallFiles; i += 7) WriteFile(program() / "data" / SmallName(i), "old");
  }
  stdfs::path program() const { return dir_.path() / "program"; }

  Extraction Extract(const std::string& archiveBytes, unsigned workers) {
    stdfs::path archivePath = dir_.path() / "update.zip";
    WriteFile(archivePath, archiveBytes);
    before_ = Snapshot(dir_.path());
    zip::fs::PathString path;
    zip::fs::PathString target;
    EXPECT_TRUE(zip::fs::FromSystemPath(SystemPath(archivePath), path));
    EXPECT_TRUE(zip::fs::FromSystemPath(SystemPath(program()), target));
    zip::fs::ArchiveFile archive;
    EXPECT_EQ(archive.Open(path), zip::fs::ArchiveFile::OpenStatus::kOpened);
    Extraction run;
    std::thread::id caller = std::this_thread::get_id();
    run.result = zip::ExtractArchive(
        archive, target,
        [&](int percent) {
          run.progress.push_back(percent);
          if (std::this_thread::get_id() != caller) run.onCallersThread = false;
        },
        workers);
    return run;
  }
  // The names changed since before the extraction, one a line.
  std::string Changes() const { return Difference(before_, Snapshot(dir_.path())); }

 private:
  TempDir dir_;
  Tree before_;
};

// The percentages after each of the first `done` of `total` entries.
std::vector<int> ProgressOf(std::size_t done, std::size_t total) {
  std::vector<int> expected;
  for (std::size_t i = 1; i <= done; ++i) expected.push_back(static_cast<int>(i * 100 / total));
  return expected;
}

TEST(Extract, EveryEntryInPlaceWithProgressInEntryOrderOnTheCallersThread) {
  std::vector<Entry> entries = Entries();
  std::string archive = BuildZip(entries);
  for (unsigned workers : kWorkerCounts) {
    Scene scene;
    Extraction run = scene.Extract(archive, workers);
    ASSERT_EQ(run.result, zip::ExtractResult::kDone) << workers << " threads";
    EXPECT_EQ(run.progress, ProgressOf(entries.size(), entries.size())) << workers << " threads";
    EXPECT_TRUE(run.onCallersThread) << workers << " threads";
    for (const Entry& entry : entries) {
      if (entry.name.back() == '/') continue;
      EXPECT_EQ(ReadFile(scene.program() / entry.name), entry.data) << entry.name;
    }
    EXPECT_EQ(Snapshot(scene.program()).size(), entries.size()) << "no temporary or backup file is left";
  }
}

// A damaged entry fails on whichever thread inflates it: everything is undone, and progress
// was reported for exactly the entries before it.
TEST(Extract, DamagedEntryOnAThreadUndoesEverything) {
  const std::size_t damaged[] = {1, 2, 150, kSmallFiles + 1};
  for (std::size_t index : damaged) {
    std::vector<Entry> entries = Entries();
    entries[index].damageCrc = true;
    std::string archive = BuildZip(entries);
    for (unsigned workers : kWorkerCounts) {
      Scene scene;
      Extraction run = scene.Extract(archive, workers);
      EXPECT_EQ(run.result, zip::ExtractResult::kFailed) << workers << " threads, entry " << index;
      EXPECT_EQ(scene.Changes(), "") << workers << " threads, entry " << index;
      EXPECT_EQ(run.progress, ProgressOf(index, entries.size())) << workers << " threads, entry " << index;
    }
  }
}

// A write or a creation refused on one of the threads, early, midway or late in the walk.
TEST(Extract, FailingFileCallOnAThreadUndoesEverything) {
  struct Case {
    const char* what;
    zip::fs::FaultPoint point;
    int step;
  };
  const Case cases[] = {
      {"first write", zip::fs::FaultPoint::kWrite, 1},
      {"a write midway", zip::fs::FaultPoint::kWrite, 150},
      {"a late write", zip::fs::FaultPoint::kWrite, kSmallFiles},
      {"first creation", zip::fs::FaultPoint::kCreateFile, 1},
      {"a creation midway", zip::fs::FaultPoint::kCreateFile, 150},
      {"the last creation", zip::fs::FaultPoint::kCreateFile, kSmallFiles + 1},
  };
  std::vector<Entry> entries = Entries();
  std::string archive = BuildZip(entries);
  for (unsigned workers : kWorkerCounts) {
    for (const Case& c : cases) {
      Scene scene;
      zip::fs::ArmFault(c.point, c.step);
      Extraction run = scene.Extract(archive, workers);
      zip::fs::DisarmFaults();
      EXPECT_EQ(run.result, zip::ExtractResult::kFailed) << workers << " threads, " << c.what;
      EXPECT_EQ(scene.Changes(), "") << workers << " threads, " << c.what;
      EXPECT_LT(run.progress.size(), entries.size()) << workers << " threads, " << c.what;
      std::vector<int> expected = ProgressOf(run.progress.size(), entries.size());
      EXPECT_EQ(run.progress, expected) << workers << " threads, " << c.what << ": progress in entry order";
    }
  }
}

}  // namespace
}  // namespace ziptest
