// What the service's test seams (net/testing.h) hand to the service's own code. Test variant
// (VANTREL_TEST_SEAMS) only; any thread.
#pragma once

namespace net::seams {

// The retry delay and count that a test has set; -1 when none.
int RetryDelayMs();
int MaxRetries();
// Called by StopTask with the 20 ms steps it waited.
void NoteStopWaitSteps(int steps);

}  // namespace net::seams
