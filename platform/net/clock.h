// The clocks of std::chrono without <chrono> itself: its C++20 formatting part holds a "µs"
// literal that the Windows build's GBK execution character set cannot hold. <thread> brings
// steady_clock, durations and duration_cast, which is all the service uses.
#pragma once

#include <cstdint>
#include <thread>

namespace net {

using SteadyClock = std::chrono::steady_clock;

inline std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now().time_since_epoch()).count();
}

}  // namespace net
