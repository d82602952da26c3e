// Unit events posted from another thread, seen from outside: the ZIP unit's progress is raised
// on the UI thread with its percentage.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "driver.h"
#include "scenario_fixture.h"

namespace {

using core_test::CountOf;
using core_test::Joined;
using core_test::RunUnattended;

TEST(Events, ZipProgressPostedFromAnotherThreadIsRaisedOnTheUiThread) {
  const auto [code, lines] = RunUnattended(L"zip-progress");
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 0u);
  EXPECT_EQ(CountOf(lines, "zip-progress=42 ui=1"), 1) << Joined(lines);
}

}  // namespace
