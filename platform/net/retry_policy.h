// How a transfer thread retries after a network failure.
#pragma once

namespace net {

inline constexpr int kRetryDelayMs = 5000;
inline constexpr int kMaxRetries = 999;
inline constexpr int kMaxRedirects = 5;

// The delay and the retry count in force: the constants above, unless a test build's seam
// (net/testing.h) has set others.
int RetryDelayMs();
int MaxRetries();

}  // namespace net
