// The service's test seams (net/testing.h, net/seams.h). Built only into the service's test
// variant.
#include "net/testing.h"

#include <atomic>

#include "net/seams.h"

namespace net {

namespace {
std::atomic<int> retryDelayForTests{-1};
std::atomic<int> maxRetriesForTests{-1};
std::atomic<int> lastStopWaitSteps{0};
}  // namespace

namespace seams {
int RetryDelayMs() { return retryDelayForTests.load(); }
int MaxRetries() { return maxRetriesForTests.load(); }
void NoteStopWaitSteps(int steps) { lastStopWaitSteps.store(steps); }
}  // namespace seams

namespace testing {
void SetRetryDelayForTests(int ms) { retryDelayForTests.store(ms); }
void SetMaxRetriesForTests(int count) { maxRetriesForTests.store(count); }
int LastStopWaitSteps() { return lastStopWaitSteps.load(); }
}  // namespace testing

}  // namespace net
