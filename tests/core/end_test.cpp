// Every way a program on the runtime ends normally, seen from outside: closing its last window,
// EndProgram from another thread, and an end that waits for a held guard.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "driver.h"
#include "scenario_fixture.h"

namespace {

using core_test::CountOf;
using core_test::Finish;
using core_test::IndexOf;
using core_test::Joined;
using core_test::kWaitMs;
using core_test::Lines;
using core_test::RunUnattended;
using core_test::ScenarioRun;
using core_test::StartScenario;

TEST(ProgramEnd, ClosingTheLastWindowRunsTheExitRoutinesOnceOnTheUiThreadAndExitsWith0) {
  ScenarioRun run = StartScenario(L"close");
  ASSERT_TRUE(run.process);
  HWND window = driver::WaitForWindow(run.process.pid(), L"测试窗口甲", kWaitMs);
  ASSERT_NE(window, nullptr);
  driver::PostClose(window);
  const auto code = Finish(run);
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 0u);
  // Read only after Finish: the app appends to the report until its process ends.
  const auto lines = Lines(run.report);
  // The scenario adds this routine twice, at the start and again after the second one; a count of
  // 1 shows that the repeat was ignored.
  EXPECT_EQ(CountOf(lines, "exit-routine ui=1"), 1) << Joined(lines);
  EXPECT_EQ(CountOf(lines, "second-exit-routine ui=1"), 1) << Joined(lines);
  EXPECT_LT(IndexOf(lines, "exit-routine ui=1"), IndexOf(lines, "second-exit-routine ui=1"))
      << "in the order of adding: " << Joined(lines);
  EXPECT_EQ(CountOf(lines, "loop-ended"), 1) << "the loop returns after its clean-up: " << Joined(lines);
}

TEST(ProgramEnd, EndProgramFromAnotherThreadHandsTheCleanUpToTheUiThread) {
  const auto [code, lines] = RunUnattended(L"end-from-thread");
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 7u);
  EXPECT_EQ(CountOf(lines, "exit-routine ui=1"), 1) << Joined(lines);
  EXPECT_EQ(CountOf(lines, "exit-routine ui=0"), 0) << Joined(lines);
  EXPECT_EQ(CountOf(lines, "resumed"), 0) << "the calling thread never resumes: " << Joined(lines);
  EXPECT_EQ(CountOf(lines, "loop-ended"), 0) << "the process ends in the clean-up: " << Joined(lines);
}

TEST(ProgramEnd, AnEndOnTheUiThreadWaitsForAHeldGuardAndALaterEndProgramDoesNotResume) {
  const auto [code, lines] = RunUnattended(L"end-while-guarded");
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 3u) << "the UI thread's code, not the other thread's 9";
  EXPECT_EQ(CountOf(lines, "guard-held=1"), 1) << Joined(lines);
  EXPECT_EQ(CountOf(lines, "exit-routine ui=1"), 1) << Joined(lines);
  EXPECT_LT(IndexOf(lines, "guarded-work-done"), IndexOf(lines, "exit-routine ui=1"))
      << "the clean-up waits for the guard: " << Joined(lines);
  EXPECT_EQ(CountOf(lines, "enter-after-end=1"), 0) << "no guard once the end has begun: " << Joined(lines);
  EXPECT_EQ(CountOf(lines, "resumed"), 0) << Joined(lines);
}

}  // namespace
