// The message box command: GBK texts through the wide API, the icon, the button pressed.
#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

#include "core/commands.h"
#include "driver.h"
#include "runtime_fixture.h"

namespace {

using MessageBoxTest = core_test::RuntimeTest;

TEST_F(MessageBoxTest, MessageBoxShowsGbkTextsThroughTheWideApiAndReturnsTheButton) {
  struct Case {
    unsigned flags;
    bool icon;
  };
  for (const Case& c : {Case{0, false}, Case{MB_ICONWARNING, true}}) {
    int pressed = 0;
    std::thread box([&] { pressed = core::ShowMessageBox("更新成功！确定后返回程序！", c.flags, "恭喜"); });
    HWND window = driver::WaitForMessageBox(GetCurrentProcessId(), L"恭喜", 10000);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(driver::MessageBoxText(window), L"更新成功！确定后返回程序！");
    bool iconShown = false;
    for (HWND child : driver::Children(window)) {
      const driver::WindowInfo info = driver::Inspect(child);
      // Wine keeps an empty icon control in a box without icon: the icon itself tells.
      if (info.className == L"Static" && (info.style & SS_TYPEMASK) == SS_ICON && info.visible &&
          SendMessageW(child, STM_GETICON, 0, 0) != 0) {
        iconShown = true;
      }
    }
    EXPECT_EQ(iconShown, c.icon) << "flags " << c.flags;
    EXPECT_TRUE(driver::PressOk(window));
    box.join();
    EXPECT_EQ(pressed, IDOK);
  }
}

}  // namespace
