#include "core/end_state.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "core/runtime.h"

namespace core {

namespace {

struct HeldGuard {
  unsigned long long ticket;
  std::thread::id holder;
  ExitRoutine onAbandoned;
  bool awaitingUser;
};

struct EndState {
  std::mutex mutex;
  std::condition_variable released;
  std::vector<HeldGuard> held;
  unsigned long long lastTicket = 0;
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
  const auto limit = std::chrono::milliseconds(limitMs);
  const auto anyAwaitsUser = [&] {
    return std::any_of(state.held.begin(), state.held.end(), [](const HeldGuard& guard) { return guard.awaitingUser; });
  };
  std::unique_lock lock(state.mutex);
  auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (state.held.empty()) return true;
    if (anyAwaitsUser()) {
      state.released.wait(lock);
      deadline = std::chrono::steady_clock::now() + limit;
    } else if (state.released.wait_until(lock, deadline) == std::cv_status::timeout && !state.held.empty() &&
               !anyAwaitsUser()) {
      return false;
    }
  }
}

void AbandonGuards() {
  std::vector<HeldGuard> abandoned;
  {
    EndState& state = State();
    std::lock_guard lock(state.mutex);
    abandoned.swap(state.held);
  }
  for (const HeldGuard& guard : abandoned) {
    if (guard.onAbandoned != nullptr) guard.onAbandoned();
  }
}

void DropGuardsOfThisThread() {
  EndState& state = State();
  {
    std::lock_guard lock(state.mutex);
    const std::thread::id self = std::this_thread::get_id();
    std::erase_if(state.held, [&](const HeldGuard& guard) { return guard.holder == self; });
  }
  state.released.notify_all();
}

#ifdef VANTREL_TEST_SEAMS
void ResetEndStateForTests() {
  EndState& state = State();
  std::lock_guard lock(state.mutex);
  state.begun = false;
  state.cleanupClaimed = false;
}
#endif

}  // namespace detail

bool EndHasBegun() {
  EndState& state = State();
  std::lock_guard lock(state.mutex);
  return state.begun;
}

EndGuard EndGuard::TryEnter(ExitRoutine onAbandoned) {
  EndState& state = State();
  std::lock_guard lock(state.mutex);
  if (state.begun) return EndGuard(0);
  const unsigned long long ticket = ++state.lastTicket;
  state.held.push_back({ticket, std::this_thread::get_id(), onAbandoned, false});
  return EndGuard(ticket);
}

// The source drops to ticket 0, so one ticket is released by one object.
EndGuard::EndGuard(EndGuard&& other) noexcept : ticket_(other.ticket_) { other.ticket_ = 0; }

EndGuard::~EndGuard() { Release(); }

void EndGuard::SetAwaitingUser(bool awaiting) {
  if (ticket_ == 0) return;
  EndState& state = State();
  {
    std::lock_guard lock(state.mutex);
    for (HeldGuard& guard : state.held) {
      if (guard.ticket == ticket_) guard.awaitingUser = awaiting;
    }
  }
  // The end's wait counts its bound afresh from the end of a wait for the user.
  state.released.notify_all();
}

void EndGuard::Release() {
  if (ticket_ == 0) return;
  const unsigned long long ticket = ticket_;
  ticket_ = 0;
  EndState& state = State();
  {
    std::lock_guard lock(state.mutex);
    std::erase_if(state.held, [&](const HeldGuard& guard) { return guard.ticket == ticket; });
  }
  state.released.notify_all();
}

}  // namespace core
