// The hidden unit types: the timer's interval and ticks, and the ZIP unit's progress handed from
// another thread to the UI thread.
#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

#include "core/testing.h"
#include "core/window.h"
#include "runtime_fixture.h"
#include "test_forms.h"

namespace {

using core_test::FormWindow;
using core_test::PumpFor;
using core_test::PumpUntil;

class TimerTest : public core_test::FormsTest {};
class ZipUnitTest : public core_test::FormsTest {};

TEST_F(TimerTest, TimerIntervalSetterRules) {
  ASSERT_TRUE(LoadA());
  const auto state = [] {
    core::testing::TimerState timer{};
    EXPECT_TRUE(core::testing::ReadTimer(test_forms::kFormA, test_forms::kTimerA, timer));
    return timer;
  };
  const auto set = [](std::int64_t value) { core::SetUnitProperty(test_forms::kFormA, test_forms::kTimerA, 8, -1, value); };
  EXPECT_EQ(state().interval, 0);
  EXPECT_FALSE(state().running) << "interval 0 in the definition: not running when built";

  set(100);
  EXPECT_TRUE(state().running);
  EXPECT_EQ(state().starts, 1);
  set(100);
  EXPECT_EQ(state().starts, 1) << "the same interval again does not restart the period";
  set(-5);
  EXPECT_EQ(state().interval, 0) << "a negative value counts as 0";
  EXPECT_FALSE(state().running);
  set((std::int64_t{1} << 32) | 20);  // only the low 32 bits count
  EXPECT_EQ(state().interval, 20);
  EXPECT_EQ(core::GetUnitProperty(test_forms::kFormA, test_forms::kTimerA, 8, -1), 20);
  EXPECT_TRUE(PumpUntil([] { return test_forms::Count("A.tick") >= 2; })) << "ticks repeat";
  set(0);
  const int ticks = test_forms::Count("A.tick");
  PumpFor(150);
  EXPECT_EQ(test_forms::Count("A.tick"), ticks) << "no tick after the interval is set to 0";
}

TEST_F(TimerTest, ATimerWithAnIntervalRunsFromItsCreationAndStopsWithItsWindow) {
  ASSERT_TRUE(core::LoadWindow(test_forms::kFormB, 0, std::nullopt, false));
  EXPECT_TRUE(PumpUntil([] { return test_forms::Count("B.tick") >= 1; }));
  DestroyWindow(FormWindow(test_forms::kFormB));
  const int ticks = test_forms::Count("B.tick");
  PumpFor(150);
  EXPECT_EQ(test_forms::Count("B.tick"), ticks) << "no tick after the window is destroyed";
}

TEST_F(ZipUnitTest, ZipProgressFromAnotherThreadArrivesOnTheUiThreadWhileTheWindowIsLoaded) {
  ASSERT_TRUE(LoadA());
  const auto sink = core::UnitProgressSink(test_forms::kFormA, test_forms::kZipA);
  std::thread([&] { sink(42); }).join();
  EXPECT_TRUE(PumpUntil([] { return test_forms::Count("A.zip=42") == 1; }));
  DestroyWindow(FormWindow(test_forms::kFormA));
  std::thread([&] { sink(43); }).join();
  PumpFor(50);
  EXPECT_EQ(test_forms::Count("A.zip=43"), 0) << "dropped once the window is gone";
}

TEST_F(ZipUnitTest, ZipProgressIsRaisedOncePerPercentage) {
  ASSERT_TRUE(LoadA());
  const auto sink = core::UnitProgressSink(test_forms::kFormA, test_forms::kZipA);
  // Entries of a large archive report the same percentage many times over.
  std::thread([&] {
    for (int percent : {7, 7, 7, 8, 8, 9}) sink(percent);
  }).join();
  EXPECT_TRUE(PumpUntil([] { return test_forms::Count("A.zip=9") == 1; }));
  PumpFor(50);
  EXPECT_EQ(test_forms::Count("A.zip=7"), 1);
  EXPECT_EQ(test_forms::Count("A.zip=8"), 1);
}

}  // namespace
