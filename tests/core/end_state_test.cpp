#include "core/end_state.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/runtime.h"

namespace {

// The end state outlives a single test, so it is reset on both sides: an end left begun would make
// every later TryEnter fail.
class EndState : public ::testing::Test {
 protected:
  void SetUp() override { core::detail::ResetEndStateForTests(); }
  void TearDown() override { core::detail::ResetEndStateForTests(); }
};

TEST_F(EndState, GuardsAreRefusedOnceTheEndHasBegun) {
  EXPECT_FALSE(core::EndHasBegun());
  core::EndGuard before = core::EndGuard::TryEnter();
  EXPECT_TRUE(before);
  EXPECT_TRUE(core::detail::MarkEndBegun());
  EXPECT_FALSE(core::detail::MarkEndBegun()) << "only the first call begins the end";
  EXPECT_TRUE(core::EndHasBegun());
  EXPECT_FALSE(core::EndGuard::TryEnter());
  // A wait of 0 ms only asks for the present state, so the test does not block on the guard it
  // holds itself.
  EXPECT_FALSE(core::detail::WaitForGuards(0)) << "the guard taken before the end is still held";
  before.Release();
  EXPECT_TRUE(core::detail::WaitForGuards(0));
}

TEST_F(EndState, TheCleanUpIsClaimedOnceAndBeginsTheEnd) {
  EXPECT_FALSE(core::detail::CleanupClaimed());
  EXPECT_TRUE(core::detail::ClaimCleanup());
  EXPECT_TRUE(core::EndHasBegun());
  EXPECT_FALSE(core::detail::ClaimCleanup());
  EXPECT_TRUE(core::detail::CleanupClaimed());
}

TEST_F(EndState, AMovedGuardIsReleasedOnce) {
  {
    // The inner scope makes both destructors run before the last check, after the two explicit
    // releases.
    core::EndGuard guard = core::EndGuard::TryEnter();
    core::EndGuard moved(std::move(guard));
    EXPECT_FALSE(guard);
    EXPECT_TRUE(moved);
    moved.Release();
    moved.Release();
  }
  EXPECT_TRUE(core::detail::WaitForGuards(0));
}

// The end's wait lets every guarded piece of work finish, whichever thread holds it.
TEST_F(EndState, TheCleanUpWaitsForGuardsHeldOnOtherThreads) {
  constexpr int kThreads = 8;
  std::atomic<int> entered{0};
  std::atomic<int> finished{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&] {
      core::EndGuard guard = core::EndGuard::TryEnter();
      ASSERT_TRUE(guard);
      // Counted only after the guard is taken, so once the main thread sees 8, no TryEnter can
      // still come after the end and be refused.
      ++entered;
      while (!go) std::this_thread::yield();
      // Counted while the guard is still held; it is released when the lambda returns. A completed
      // wait therefore implies that all 8 increments are done.
      ++finished;
    });
  }
  while (entered < kThreads) std::this_thread::yield();
  core::detail::MarkEndBegun();
  // Set only after the end has begun, so all the guards are surely held at that moment.
  go = true;
  EXPECT_TRUE(core::detail::WaitForGuards(60000));
  EXPECT_EQ(finished.load(), kThreads);
  for (std::thread& thread : threads) thread.join();
}

// Four threads take and drop guards up to 2000 times each, and leave at the first refusal.
TEST_F(EndState, GuardsRacingTheEndAreEitherRefusedOrWaitedFor) {
  std::atomic<int> inside{0};
  std::atomic<bool> lateEntry{false};
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([&] {
      for (int round = 0; round < 2000; ++round) {
        core::EndGuard guard = core::EndGuard::TryEnter();
        if (!guard) return;
        ++inside;
        --inside;
      }
    });
  }
  // Deliberately not synchronised with the threads: the end may fall before, between or inside
  // their rounds.
  core::detail::ClaimCleanup();
  ASSERT_TRUE(core::detail::WaitForGuards(60000));
  // From here no guard may be taken: the clean-up would destroy what it protects.
  if (core::EndGuard::TryEnter()) lateEntry = true;
  // Each thread lowers the count before its guard is destroyed, so no guard left means a count of
  // 0, though the threads may not have been joined yet.
  EXPECT_EQ(inside.load(), 0);
  for (std::thread& thread : threads) thread.join();
  EXPECT_FALSE(lateEntry.load());
}

// A holder that waits for the user (a message box) is waited for however long the user takes;
// the bound is for work that hangs.
TEST_F(EndState, TheBoundDoesNotRunWhileAHolderAwaitsTheUser) {
  std::atomic<bool> awaiting{false};
  std::atomic<bool> answered{false};
  std::thread holder([&] {
    core::EndGuard guard = core::EndGuard::TryEnter();
    ASSERT_TRUE(guard);
    guard.AwaitUser([&] {
      awaiting = true;
      while (!answered) std::this_thread::yield();
    });
  });
  while (!awaiting) std::this_thread::yield();
  core::detail::MarkEndBegun();
  std::atomic<bool> waitOver{false};
  bool allReleased = false;
  std::thread end([&] {
    allReleased = core::detail::WaitForGuards(20);
    waitOver = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // fifteen times the bound
  EXPECT_FALSE(waitOver.load()) << "the end stopped waiting while the user had not answered";
  answered = true;
  holder.join();
  end.join();
  EXPECT_TRUE(allReleased);
}

int abandonedCalls = 0;
void CountAbandoned() { ++abandonedCalls; }

// Past the bound the end gives the guards up: each one's routine runs once, and no later wait
// waits for them.
TEST_F(EndState, GuardsHeldPastTheBoundAreAbandonedOnce) {
  abandonedCalls = 0;
  core::EndGuard hanging = core::EndGuard::TryEnter(&CountAbandoned);
  core::EndGuard withoutRoutine = core::EndGuard::TryEnter();
  ASSERT_TRUE(hanging);
  ASSERT_TRUE(withoutRoutine);
  core::detail::MarkEndBegun();
  EXPECT_FALSE(core::detail::WaitForGuards(10));
  core::detail::AbandonGuards();
  EXPECT_EQ(abandonedCalls, 1);
  EXPECT_TRUE(core::detail::WaitForGuards(0)) << "an abandoned guard is still waited for";
  core::detail::AbandonGuards();
  hanging.Release();
  EXPECT_EQ(abandonedCalls, 1);
}

}  // namespace
