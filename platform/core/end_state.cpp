#include "core/end_state.h"

#include <condition_variable>
#include <mutex>

#include "core/runtime.h"

namespace core {

namespace {

struct EndState {
  std::mutex mutex;
  std::condition_variable released;
  int guardsHeld = 0;
  bool begun = false;
  bool cleanupClaimed = false;
};

EndState& State() {
  static EndState state;
  return state;
}

}  // namespace

namespace detail {

bool MarkEndBegun() {
  EndState& state = State();
  std::lock_guard lock(state.mutex);
  const bool first = !state.begun;
  state.begun = true;
  return first;
}

bool ClaimCleanup() {
  EndState& state = State();
  std::lock_guard lock(state.mutex);
  state.begun = true;
  const bool first = !state.cleanupClaimed;
  state.cleanupClaimed = true;
  return first;
}

bool CleanupClaimed() {
  EndState& state = State();
  std::lock_guard lock(state.mutex);
  return state.cleanupClaimed;
}

bool WaitForGuards(int limitMs) {
  EndState& state = State();
  std::unique_lock lock(state.mutex);
  return state.released.wait_for(lock, std::chrono::milliseconds(limitMs), [&] { return state.guardsHeld == 0; });
}

void ResetEndStateForTests() {
  EndState& state = State();
  std::lock_guard lock(state.mutex);
  state.begun = false;
  state.cleanupClaimed = false;
}

}  // namespace detail

bool EndHasBegun() {
  EndState& state = State();
  std::lock_guard lock(state.mutex);
  return state.begun;
}

EndGuard EndGuard::TryEnter() {
  EndState& state = State();
  std::lock_guard lock(state.mutex);
  if (state.begun) return EndGuard(false);
  ++state.guardsHeld;
  return EndGuard(true);
}

EndGuard::EndGuard(EndGuard&& other) noexcept : held_(other.held_) { other.held_ = false; }

EndGuard::~EndGuard() { Release(); }

void EndGuard::Release() {
  if (!held_) return;
  held_ = false;
  EndState& state = State();
  {
    std::lock_guard lock(state.mutex);
    --state.guardsHeld;
  }
  state.released.notify_all();
}

}  // namespace core
