// The program's resources: the icon in both sizes and the hand cursor.
#include <windows.h>

#include <gtest/gtest.h>

#include "runtime_fixture.h"

namespace {

class ResourcesTest : public core_test::FormsTest {};

TEST_F(ResourcesTest, TheProgramIconAndTheHandCursorAreResources) {
  for (int size : {32, 16}) {
    HICON icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"DEFAULT_ICON", IMAGE_ICON, size, size, 0));
    EXPECT_NE(icon, nullptr) << "DEFAULT_ICON at " << size;
    if (icon != nullptr) DestroyIcon(icon);
  }
  HCURSOR hand = LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1032));
  ASSERT_NE(hand, nullptr);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(hand, &info));
  EXPECT_FALSE(info.fIcon);
  EXPECT_EQ(info.xHotspot, 6u);
  EXPECT_EQ(info.yHotspot, 1u);
  BITMAP mask{};
  GetObjectW(info.hbmMask, sizeof(mask), &mask);
  EXPECT_EQ(mask.bmWidth, 32);
  EXPECT_EQ(mask.bmHeight, info.hbmColor == nullptr ? 64 : 32) << "a monochrome cursor's mask holds both halves";
  DeleteObject(info.hbmMask);
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
}

}  // namespace
