// Unit events posted from another thread, seen from outside: the ZIP unit's progress is raised
// on the UI thread with its percentage.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "driver.h"
#include "scenario_fixture.h"

namespace {

using core_test::CountOf;
using core_test::Finish;
using core_test::Joined;
using core_test::Lines;
using core_test::ScenarioRun;
using core_test::StartScenario;

TEST(Events, ZipProgressPostedFromAnotherThreadIsRaisedOnTheUiThread) {
  ScenarioRun run = StartScenario(L"zip-progress");
  ASSERT_TRUE(run.process);
  const auto code = Finish(run);
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 0u);
  const auto lines = Lines(run.report);
  EXPECT_EQ(CountOf(lines, "zip-progress=42 ui=1"), 1) << Joined(lines);
}

}  // namespace
