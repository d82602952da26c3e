/*
 * Shares file jobs out among threads through one locked queue, each thread reading the archive
 * through its own view and buffer. Submit queues a job, or runs it at once where no thread exists.
 * The first failure sets `failed_`, after which jobs still queued are finished without being
 * written.
 */
#include "inflate_pool.h"

#include <algorithm>
#include <system_error>

namespace zip {
namespace {

// One read of entry data per thread.
constexpr std::size_t kDataBufferBytes = 256 * 1024;
constexpr unsigned kMaxWorkers = 8;

}  // namespace

// An unknown core count comes back as 0 and, like 1, leaves the work to the caller; 6 cores give 6
// threads, 16 give 8.
unsigned InflatePool::DefaultWorkers() {
  unsigned cores = std::thread::hardware_concurrency();
  return cores <= 1 ? 0 : std::min(cores, kMaxWorkers);
}

InflatePool::InflatePool(const fs::ArchiveFile& archive, Staging& staging, unsigned workers)
    : archive_(archive), staging_(staging) {
  threads_.reserve(workers);
  try {
    for (unsigned i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
  } catch (const std::system_error&) {
    // The system gives no more threads: those started do the work (none: the caller).
  }
}

InflatePool::~InflatePool() { Stop(); }

// Threads of the pool call this with `mutex_` held, since both flags are read under it.
void InflatePool::Finish(FileJob& job) {
  if (!job.written) failed_ = true;
  job.finished = true;
}

void InflatePool::Submit(FileJob& job) {
  if (threads_.empty()) {
    if (!ownView_) {
      ownView_ = std::make_unique<ArchiveView>(archive_);
      ownBuffer_.resize(kDataBufferBytes);
    }
    RunFileJob(*ownView_, ownBuffer_, staging_, job);
    Finish(job);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only the address is queued, so the job must stay where it is until it is finished.
    queue_.push_back(&job);
  }
  workReady_.notify_one();
}

bool InflatePool::IsFinished(const FileJob& job) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return job.finished;
}

void InflatePool::WaitFinished(const FileJob& job) const {
  std::unique_lock<std::mutex> lock(mutex_);
  jobDone_.wait(lock, [&] { return job.finished; });
}

void InflatePool::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    for (FileJob* job : queue_) job->finished = true;
    queue_.clear();
  }
  workReady_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}

void InflatePool::Work() {
  ArchiveView view(archive_);
  std::vector<unsigned char> buffer(kDataBufferBytes);
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    workReady_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    // The wait ends with an empty queue only when stopping.
    if (queue_.empty()) return;
    FileJob& job = *queue_.front();
    queue_.pop_front();
    if (!failed_) {
      // Not held during the inflating, or the threads would take turns.
      lock.unlock();
      RunFileJob(view, buffer, staging_, job);
      lock.lock();
      Finish(job);
    } else {
      job.finished = true;  // after a failure nothing more is written
    }
    jobDone_.notify_all();
  }
}

}  // namespace zip
