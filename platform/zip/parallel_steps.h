// Runs numbered steps on a few threads at once, for work whose steps are independent.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace zip {

// Calls step(i) once for each i in [0, count), on `threads` threads (the caller's alone when
// fewer than 2), and returns whether every call returned true. After a false one, no further
// step is begun. `step` must be safe to call on several threads at once for different i.
template <typename Step>
bool RunSteps(std::size_t count, unsigned threads, const Step& step) {
  std::atomic<std::size_t> next{0};
  std::atomic<bool> ok{true};
  auto work = [&] {
    for (std::size_t i = next++; i < count && ok.load(std::memory_order_relaxed); i = next++) {
      if (!step(i)) ok = false;
    }
  };
  std::size_t helpers = threads < 2 ? 0 : std::min<std::size_t>(threads - 1, count);
  std::vector<std::thread> pool;
  pool.reserve(helpers);
  try {
    for (std::size_t i = 0; i < helpers; ++i) pool.emplace_back(work);
  } catch (const std::system_error&) {
    // No more threads to be had: those started, and the caller, take every step.
  }
  work();
  for (std::thread& thread : pool) thread.join();
  return ok;
}

}  // namespace zip
