// The properties every unit has: position, size, visibility and tag.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>

#include "core/window.h"
#include "runtime_fixture.h"
#include "test_forms.h"

namespace {

using core_test::FormWindow;
using core_test::UnitWindow;

class CommonPropertiesTest : public core_test::FormsTest {};

TEST_F(CommonPropertiesTest, CommonPropertiesMoveShowAndTagAUnit) {
  ASSERT_TRUE(LoadA());
  const auto set = [](int index, std::int64_t value) {
    core::SetUnitProperty(test_forms::kFormA, test_forms::kLabelA, index, -1, value);
  };
  set(0, 30);
  set(2, 120);
  RECT rect;
  GetWindowRect(UnitWindow(test_forms::kLabelA), &rect);
  MapWindowPoints(nullptr, FormWindow(test_forms::kFormA), reinterpret_cast<POINT*>(&rect), 2);
  EXPECT_EQ(rect.left, 30);
  EXPECT_EQ(rect.right - rect.left, 120);
  set(5, 0);
  EXPECT_FALSE(IsWindowVisible(UnitWindow(test_forms::kLabelA)));
  static const char kTag[] = "标记文本";
  set(4, static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(kTag)));
  const auto* tag = reinterpret_cast<const char*>(
      static_cast<std::uintptr_t>(core::GetUnitProperty(test_forms::kFormA, test_forms::kLabelA, 4, -1)));
  EXPECT_STREQ(tag, kTag);
  // Visible on a hidden unit type changes nothing: a timer is never shown.
  core::SetUnitProperty(test_forms::kFormA, test_forms::kTimerA, 5, -1, 1);
  EXPECT_FALSE(IsWindowVisible(UnitWindow(test_forms::kTimerA)));
}

}  // namespace
