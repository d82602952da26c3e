/*
 * Checks the list of exit routines by letting each routine append its own mark to one string, so
 * that the string shows which ones ran, how often and in what order. AddExitRoutine fills the
 * list, RunExitRoutines calls and empties it, and DropExitRoutines empties it without a call.
 */
#include "core/exit_routines.h"

#include <gtest/gtest.h>

#include <string>

#include "core/runtime.h"

namespace {

std::string g_calls;
void First() { g_calls += "1"; }
void Second() { g_calls += "2"; }
void AddsAnother() {
  g_calls += "A";
  core::AddExitRoutine(&First);
}

class ExitRoutines : public ::testing::Test {
 protected:
  void SetUp() override {
    // The list is shared by the whole process, so routines left by an earlier test would run here
    // too.
    core::detail::DropExitRoutines();
    g_calls.clear();
  }
};

TEST_F(ExitRoutines, RunInTheOrderOfAddingOnceEachAndThenTheListIsEmpty) {
  core::AddExitRoutine(&Second);
  core::AddExitRoutine(&First);
  // The repeat neither runs twice nor moves the routine to the end: the result is "21", not "212"
  // or "12".
  core::AddExitRoutine(&Second);  // already there
  core::AddExitRoutine(nullptr);
  core::detail::RunExitRoutines();
  EXPECT_EQ(g_calls, "21");
  core::detail::RunExitRoutines();
  EXPECT_EQ(g_calls, "21") << "a second clean-up finds the list empty";
}

TEST_F(ExitRoutines, DroppingEmptiesTheListWithoutCalling) {
  core::AddExitRoutine(&First);
  core::detail::DropExitRoutines();
  core::detail::RunExitRoutines();
  EXPECT_EQ(g_calls, "");
}

TEST_F(ExitRoutines, ARoutineAddedDuringTheRunWaitsForTheNextRun) {
  core::AddExitRoutine(&AddsAnother);
  core::detail::RunExitRoutines();
  EXPECT_EQ(g_calls, "A");
  // Runs First alone: AddsAnother left the list with the first run, so there is no second "A".
  core::detail::RunExitRoutines();
  EXPECT_EQ(g_calls, "A1");
}

}  // namespace
