// Seams for the service's tests only, built only into its test variant (vantrel_net_testing).
// Each value holds for the tasks started after the call, process-wide.
#pragma once

namespace net::testing {

// Shortens the delay between retries (the product's is 5000 ms). A negative value restores it.
void SetRetryDelayForTests(int ms);
// Lowers the retries per transfer thread (the product's is 999). A negative value restores it.
void SetMaxRetriesForTests(int count);
// The 20 ms steps that the last StopTask waited for its task's connections.
int LastStopWaitSteps();

}  // namespace net::testing
