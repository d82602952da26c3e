// A small pool of threads that run file jobs (inflate and write), each thread reading the
// archive through its own view. Jobs are taken in the order they are submitted.
//
// Threading: every member function is called by one thread, the walk's. A submitted job
// belongs to the pool until IsFinished() says so; its results may be read after that.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "archive_view.h"
#include "file_job.h"
#include "fs.h"
#include "staging.h"

namespace zip {

class InflatePool {
 public:
  // The number of threads worth starting here: the cores, at most 8; 0 on one core.
  static unsigned DefaultWorkers();

  // Starts `workers` threads; with 0, each job runs inside Submit() on the calling thread.
  InflatePool(const fs::ArchiveFile& archive, Staging& staging, unsigned workers);
  ~InflatePool();
  InflatePool(const InflatePool&) = delete;
  InflatePool& operator=(const InflatePool&) = delete;

  void Submit(FileJob& job);
  bool IsFinished(const FileJob& job) const;
  void WaitFinished(const FileJob& job) const;
  // True once a job has failed; jobs still queued then are not run.
  bool Failed() const { return failed_.load(); }
  // Drops the jobs still queued (finished without running), waits for those that run, ends
  // the threads. Every submitted job is finished after it.
  void Stop();

 private:
  void Work();
  void Finish(FileJob& job);

  const fs::ArchiveFile& archive_;
  Staging& staging_;
  mutable std::mutex mutex_;
  std::condition_variable workReady_;
  mutable std::condition_variable jobDone_;
  std::deque<FileJob*> queue_;
  bool stopping_ = false;
  std::atomic<bool> failed_{false};
  std::vector<std::thread> threads_;
  // For the jobs run on the calling thread when there are no threads.
  std::unique_ptr<ArchiveView> ownView_;
  std::vector<unsigned char> ownBuffer_;
};

}  // namespace zip
