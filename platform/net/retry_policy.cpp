/*
 * Returns the retry delay and retry count, letting tests override each through an atomic. The
 * overrides start at -1 because 0 is a valid setting: no delay, or no retries.
 */
#include "net/retry_policy.h"

#include <atomic>

#include "net/testing.h"

namespace net {

namespace {
std::atomic<int> retryDelayForTests{-1};
std::atomic<int> maxRetriesForTests{-1};
}  // namespace

int RetryDelayMs() {
  const int v = retryDelayForTests.load();
  return v >= 0 ? v : kRetryDelayMs;
}

int MaxRetries() {
  const int v = maxRetriesForTests.load();
  return v >= 0 ? v : kMaxRetries;
}

namespace testing {
void SetRetryDelayForTests(int ms) { retryDelayForTests.store(ms); }
void SetMaxRetriesForTests(int count) { maxRetriesForTests.store(count); }
}  // namespace testing

}  // namespace net
