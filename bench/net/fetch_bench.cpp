// Fetches one URL with the download service and the updater's settings, for bench/net/run.sh.
//   fetch_bench URL FILE [SPEED_LIMIT]
// Prints "bytes=N ms=T" and, under a speed limit, the steady rate between the first and the
// last full receive ("steady_bps=R"). Exit code 0 when the whole file arrived.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "net/download.h"
#include "updater/task_settings.h"

namespace {

std::mutex mutex;
std::condition_variable ended;
bool done = false;
std::int32_t endValue = 0;
std::int64_t total = 0;
std::int64_t received = 0;
std::int64_t firstMs = -1;
std::int64_t firstBytes = 0;
std::int64_t lastMs = -1;
std::int64_t lastBytes = 0;
std::int64_t previousMs = -1;  // the receive before the last, which may carry a short rest
std::int64_t previousBytes = 0;

// The record's texts, kept until the process ends.
std::vector<std::unique_ptr<char[]>> texts;

char* NewText(std::string_view text) {
  auto block = std::make_unique<char[]>(text.size() + 1);
  text.copy(block.get(), text.size());
  return texts.emplace_back(std::move(block)).get();
}

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Like the updater's DownloadEvent: reads SizeKnown and TaskEnded; also counts for the report.
std::int32_t OnEvent(std::int32_t code, std::uintptr_t, std::int32_t value, std::int32_t, std::uintptr_t) {
  std::lock_guard<std::mutex> lock(mutex);
  if (code == net::kSizeKnown) total = value;
  if (code == net::kBytesReceived) {
    received += value;
    if (firstMs < 0) {
      firstMs = NowMs();
      firstBytes = received;
    }
    previousMs = lastMs;
    previousBytes = lastBytes;
    lastMs = NowMs();
    lastBytes = received;
  }
  if (code == net::kTaskEnded) {
    endValue = value;
    done = true;
    ended.notify_all();
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: fetch_bench URL FILE [SPEED_LIMIT]\n");
    return 2;
  }
  net::TaskParam p{};
  updater::WriteSettings(p, updater::DownloadTaskSettings(), &NewText);
  p.url = NewText(argv[1]);
  p.localFile = NewText(argv[2]);
  if (argc > 3) p.speedLimit = std::atoi(argv[3]);
  p.eventCallback = &OnEvent;
  net::Download download{nullptr};
  const std::int64_t start = NowMs();
  if (!net::StartTask(download, p)) {
    std::fprintf(stderr, "StartTask refused\n");
    return 2;
  }
  std::unique_lock<std::mutex> lock(mutex);
  ended.wait(lock, [] { return done; });
  const std::int64_t ms = NowMs() - start;
  lock.unlock();
  net::StopTask(download);  // detaches the ending task from this object before it goes
  std::printf("bytes=%lld ms=%lld", static_cast<long long>(received), static_cast<long long>(ms));
  if (p.speedLimit > 0 && previousMs > firstMs) {
    // From the first receive to the last full one: the last may carry only the short rest.
    std::printf(" steady_bps=%.0f", static_cast<double>(previousBytes - firstBytes) * 1000.0 /
                                        static_cast<double>(previousMs - firstMs));
  }
  std::printf("\n");
  return total > 0 && received == total && endValue == total ? 0 : 1;
}
