// ProcessBar: the position stored and shown within the range, and the control re-created when it
// turns smooth.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include "core/window.h"
#include "driver.h"
#include "runtime_fixture.h"
#include "test_forms.h"

namespace {

using core_test::UnitWindow;

class ProcessBarTest : public core_test::FormsTest {};

TEST_F(ProcessBarTest, ProcessBarPositionIsStoredClampedAndShownWithinItsRange) {
  ASSERT_TRUE(LoadA());
  HWND bar = UnitWindow(test_forms::kBarA);
  const auto set = [](int index, std::int64_t value) {
    core::SetUnitProperty(test_forms::kFormA, test_forms::kBarA, index, -1, value);
  };
  const auto stored = [] { return core::GetUnitProperty(test_forms::kFormA, test_forms::kBarA, 13, -1); };
  EXPECT_EQ(driver::ProgressPosition(bar), 0);
  struct Case {
    std::int64_t value;
    std::int64_t stored;
    int shown;
  };
  const Case cases[] = {{57, 57, 57},       {-5, 0, 0},    {150, 150, 100}, {40000, 32767, 100},
                        {0xFFFFFFFF, 0, 0}, {(std::int64_t{7} << 32) | 30, 30, 30}};
  for (const Case& c : cases) {
    set(13, c.value);
    EXPECT_EQ(stored(), c.stored) << "value " << c.value;
    EXPECT_EQ(driver::ProgressPosition(bar), c.shown) << "value " << c.value;
  }
  // Sent on every call, also when the stored value is unchanged.
  SendMessageW(bar, PBM_SETPOS, 7, 0);
  set(13, 30);
  EXPECT_EQ(driver::ProgressPosition(bar), 30);
  // A narrower range shows the stored value clamped into it; a reversed one is put in order.
  set(13, 90);
  set(12, 50);
  EXPECT_EQ(driver::ProgressPosition(bar), 50);
  set(11, 80);
  EXPECT_EQ(SendMessageW(bar, PBM_GETRANGE, TRUE, 0), 50);
  EXPECT_EQ(SendMessageW(bar, PBM_GETRANGE, FALSE, 0), 80);
  EXPECT_EQ(driver::ProgressPosition(bar), 80);
  // Smooth re-creates the control in its place, with its range and position.
  set(10, 1);
  HWND recreated = UnitWindow(test_forms::kBarA);
  EXPECT_NE(GetWindowLongPtrW(recreated, GWL_STYLE) & PBS_SMOOTH, 0);
  EXPECT_EQ(driver::Inspect(recreated).controlId, 100);
  EXPECT_EQ(driver::ProgressPosition(recreated), 80);
}

}  // namespace
