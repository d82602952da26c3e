#include "net/retry_policy.h"

#ifdef VANTREL_TEST_SEAMS
#include "net/seams.h"
#endif

namespace net {

int RetryDelayMs() {
#ifdef VANTREL_TEST_SEAMS
  if (const int ms = seams::RetryDelayMs(); ms >= 0) return ms;
#endif
  return kRetryDelayMs;
}

int MaxRetries() {
#ifdef VANTREL_TEST_SEAMS
  if (const int count = seams::MaxRetries(); count >= 0) return count;
#endif
  return kMaxRetries;
}

}  // namespace net
