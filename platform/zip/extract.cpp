#include "extract.h"

#include <unzip.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "archive_view.h"
#include "entry_rules.h"
#include "entry_times.h"
#include "file_job.h"
#include "inflate_pool.h"
#include "staging.h"

namespace zip {
namespace {

// The format's own limit on an extra field.
constexpr std::size_t kMaxExtraBytes = 0xffff;
// Entries decided but not yet reported done: bounds the memory in flight (a job holds two
// paths, no data) and how far the walk runs ahead of the slowest entry.
constexpr std::size_t kMaxEntriesInFlight = 512;
// Files left open from their writing to their rename where that saves calls (one handle, no
// second opening): the first ones of an archive, so that the handles stay few.
constexpr std::size_t kMaxFilesHeldOpen = 4096;

fs::PathString Join(const fs::PathString& base, const std::vector<fs::PathString>& components, std::size_t count) {
  fs::PathString path = base;
  for (std::size_t i = 0; i < count; ++i) {
    path += fs::kSeparator;
    path += components[i];
  }
  return path;
}

// The walk over the central directory on the caller's thread: it checks every entry, makes
// the folders and decides each file's staging in archive order, and hands the files' data to
// the pool. Entries are reported done in archive order as their jobs finish.
class Walk {
 public:
  Walk(const fs::ArchiveFile& archive, fs::PathString target, const ProgressFn& progress, unsigned workers)
      : archive_(archive), target_(std::move(target)), progress_(progress), workers_(workers) {}

  ExtractResult Run() {
    if (!staging_.MakeDirectories(target_)) return ExtractResult::kFailed;
    if (!BeginsWithLocalHeader(archive_)) return ExtractResult::kFailed;
    ArchiveView view(archive_);
    if (!view.IsOpen()) return ExtractResult::kFailed;
    unzFile file = view.Handle();
    if (unzGetGlobalInfo64(file, &global_) != UNZ_OK) return ExtractResult::kFailed;

    // Started only now, so that an archive refused above costs no threads.
    InflatePool pool(archive_, staging_, workers_);
    pool_ = &pool;
    bool walked = true;
    // The walk ends after the last entry, or at an entry whose directory record cannot be read.
    for (int step = unzGoToFirstFile(file); step == UNZ_OK; step = unzGoToNextFile(file)) {
      if (pool.Failed() || !PlanEntry(file)) {
        walked = false;
        break;
      }
      ReportDone(false);
    }
    // Every entry before the first failing one is reported, as a walk on one thread would.
    ReportDone(true);
    pool.Stop();
    // Every temporary file that a job created belongs to the staging now, for the undo too.
    for (const Pending& entry : pending_) {
      if (entry.job && entry.job->created)
        staging_.Created(entry.job->stagedIndex, entry.job->stagedNumber, std::move(entry.job->out));
    }
    if (!walked || pool.Failed()) return ExtractResult::kFailed;
    return staging_.Commit(workers_) ? ExtractResult::kDone : ExtractResult::kFailed;
  }

 private:
  // An entry decided and not yet reported: a folder (no job, done at once) or a file.
  struct Pending {
    std::unique_ptr<FileJob> job;
  };

  bool PlanEntry(unzFile file) {
    unz_file_info64 info;
    EntryNameBuffer name;
    if (unzGetCurrentFileInfo64(file, &info, name, sizeof name, extra_.data(), static_cast<uLong>(extra_.size()),
                                nullptr, 0) != UNZ_OK)
      return false;
    if (info.size_file_extra > extra_.size()) return false;
    CheckedEntry entry;
    if (!rules_.Check(info, name, entry).Passed()) return false;
    if (entry.folder) {
      if (!staging_.MakeFolders(target_, entry.components)) return false;
      return Queue(Pending{});
    }
    return PlanFile(file, info, entry.components);
  }

  bool PlanFile(unzFile file, const unz_file_info64& info, const std::vector<fs::PathString>& components) {
    auto job = std::make_unique<FileJob>();
    if (unzGetFilePos64(file, &job->position) != UNZ_OK) return false;
    job->size = info.uncompressed_size;
    job->finalPath = Join(target_, components, components.size() - 1);
    job->folderLength = job->finalPath.size();
    // A file entry makes no folder: it must be there already (and be no link, unless it is
    // the target directory itself).
    if (!staging_.IsFolder(job->finalPath, components.size() == 1)) return false;
    job->finalPath += fs::kSeparator;
    job->finalPath += components.back();
    job->haveTimes =
        EntryTimes(extra_.data(), info.size_file_extra, static_cast<std::uint32_t>(info.dosDate), job->times);
    job->stagedIndex = staging_.Add(job->finalPath, job->folderLength, job->stagedNumber);
    job->keepOpen = fs::kRenamesThroughHandle && job->stagedIndex < kMaxFilesHeldOpen;
    FileJob& submitted = *job;
    if (!Queue(Pending{std::move(job)})) return false;
    pool_->Submit(submitted);
    return true;
  }

  bool Queue(Pending entry) {
    // Room first: the oldest entry must be done before another is decided.
    while (pending_.size() >= kMaxEntriesInFlight) {
      if (pool_->Failed()) return false;
      pool_->WaitFinished(*pending_.front().job);
      ReportDone(false);
    }
    pending_.push_back(std::move(entry));
    return true;
  }

  // Reports the entries done since the last call, in archive order (all of them when `wait`,
  // up to a failed one), handing each file to the staging.
  void ReportDone(bool wait) {
    while (!pending_.empty()) {
      FileJob* job = pending_.front().job.get();
      if (job != nullptr) {
        if (wait) pool_->WaitFinished(*job);
        else if (!pool_->IsFinished(*job)) return;
        if (!job->written) return;
        staging_.Created(job->stagedIndex, job->stagedNumber, std::move(job->out));
      }
      pending_.pop_front();
      ++reported_;
      if (progress_) {
        std::uint64_t count = global_.number_entry > reported_ ? global_.number_entry : reported_;
        progress_(static_cast<int>(reported_ * 100 / count));
      }
    }
  }

  const fs::ArchiveFile& archive_;
  fs::PathString target_;  // no trailing separator
  const ProgressFn& progress_;
  unsigned workers_;
  Staging staging_;
  EntryRules rules_{EntryScope::kOverTargetDirectory};
  InflatePool* pool_ = nullptr;
  unz_global_info64 global_{};
  std::vector<unsigned char> extra_ = std::vector<unsigned char>(kMaxExtraBytes);
  std::deque<Pending> pending_;
  std::uint64_t reported_ = 0;
};

}  // namespace

ExtractResult ExtractArchive(const fs::ArchiveFile& archive, const fs::PathString& targetDirectory,
                             const ProgressFn& progress, unsigned workers) {
  if (!archive.IsOpen() || targetDirectory.empty()) return ExtractResult::kFailed;
  auto walk = std::make_unique<Walk>(archive, fs::WithoutTrailingSeparators(targetDirectory), progress, workers);
  return walk->Run();
}

ExtractResult ExtractArchive(const fs::ArchiveFile& archive, const fs::PathString& targetDirectory,
                             const ProgressFn& progress) {
  return ExtractArchive(archive, targetDirectory, progress, InflatePool::DefaultWorkers());
}

}  // namespace zip
