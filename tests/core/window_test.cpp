// The window runtime in-process: loading from definitions, the owner rule, closing and the keys
// that close a window.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "core/end_state.h"
#include "core/runtime.h"
#include "core/testing.h"
#include "core/window.h"
#include "driver.h"
#include "runtime_fixture.h"
#include "test_forms.h"

namespace {

using core_test::FormWindow;
using core_test::PumpFor;
using core_test::PumpUntil;
using core_test::UnitWindow;
using test_forms::Log;

class WindowTest : public core_test::FormsTest {};

TEST_F(WindowTest, LoadBuildsTheWindowCentredAtItsExactOuterSize) {
  // Both flags start with the value the test rejects, so a hook that never runs fails the test
  // too.
  bool visibleDuringCreated = true;
  bool unitsExistDuringCreated = false;
  // Capturing locals by reference works here because the event is raised inside LoadA, while they
  // are alive.
  test_forms::SetHook(test_forms::kACreated, [&] {
    visibleDuringCreated = IsWindowVisible(FormWindow(test_forms::kFormA)) != FALSE;
    unitsExistDuringCreated = UnitWindow(test_forms::kBarA) != nullptr;
  });
  ASSERT_TRUE(LoadA());
  const driver::WindowInfo info = driver::Inspect(FormWindow(test_forms::kFormA));
  // Odd sizes: the centring divides with truncation.
  const int left = (GetSystemMetrics(SM_CXSCREEN) - 301) / 2;
  // On a screen 1080 high this is (1080 - 203) / 2 = 438, with the half pixel dropped.
  const int top = (GetSystemMetrics(SM_CYSCREEN) - 203) / 2;
  EXPECT_EQ(info.rect.left, left);
  EXPECT_EQ(info.rect.top, top);
  EXPECT_EQ(info.rect.right - info.rect.left, 301);
  EXPECT_EQ(info.rect.bottom - info.rect.top, 203);
  EXPECT_EQ(info.style & (WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN), WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN);
  // Compared with 0 as a group, so a single one of these bits fails the check: the window has a
  // fixed frame and no minimize or maximize box.
  EXPECT_EQ(info.style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CHILD), 0);
  EXPECT_EQ(info.exStyle & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST), 0);
  EXPECT_EQ(info.owner, nullptr);
  EXPECT_TRUE(info.visible);
  EXPECT_EQ(info.title, L"测试窗口甲");
  EXPECT_NE(SendMessageW(FormWindow(test_forms::kFormA), WM_GETICON, ICON_BIG, 0), 0);
  EXPECT_NE(SendMessageW(FormWindow(test_forms::kFormA), WM_GETICON, ICON_SMALL, 0), 0);
  EXPECT_EQ(reinterpret_cast<HGDIOBJ>(SendMessageW(FormWindow(test_forms::kFormA), WM_GETFONT, 0, 0)),
            GetStockObject(DEFAULT_GUI_FONT));
  // The created event ran inside the load, with the units built and the window not yet shown;
  // then events 3 and 4.
  EXPECT_FALSE(visibleDuringCreated);
  EXPECT_TRUE(unitsExistDuringCreated);
  EXPECT_EQ(Log(), (std::vector<std::string>{"A.created", "A.3", "A.4"}));
}

// The ids rise by 10 in order of creation. The ZIP unit comes first but uses up no number, so the
// bar after it gets 100 and the label, created last, gets 130.
TEST_F(WindowTest, UnitsAreCreatedInReverseOrderWithControlIdsFrom100) {
  ASSERT_TRUE(LoadA());
  struct Expected {
    std::uint32_t unit;
    const wchar_t* name;
    int controlId;
    bool visible;
  };
  // Definition order: label, link, timer, bar, ZIP; created backwards, the ZIP unit without an id.
  const Expected cases[] = {{test_forms::kZipA, L"ZIP", 0, false},      {test_forms::kBarA, L"bar", 100, true},
                            {test_forms::kTimerA, L"timer", 110, false}, {test_forms::kLinkA, L"link", 120, true},
                            {test_forms::kLabelA, L"label", 130, true}};
  for (const Expected& c : cases) {
    HWND unit = UnitWindow(c.unit);
    // The failure message is a narrow stream, so the wide name is converted for it.
    ASSERT_NE(unit, nullptr) << driver::Utf8(c.name);
    const driver::WindowInfo info = driver::Inspect(unit);
    EXPECT_EQ(info.controlId, c.controlId) << driver::Utf8(c.name);
    EXPECT_EQ(info.visible, c.visible) << driver::Utf8(c.name);
  }
  const driver::WindowInfo bar = driver::Inspect(UnitWindow(test_forms::kBarA));
  EXPECT_EQ(bar.className, L"msctls_progress32");
  EXPECT_NE(bar.exStyle & WS_EX_STATICEDGE, 0);
  EXPECT_EQ(driver::Inspect(UnitWindow(test_forms::kLabelA)).title, L"中文标签");
  RECT rect;
  GetWindowRect(UnitWindow(test_forms::kLabelA), &rect);
  // Turns screen coordinates into the form's client coordinates, in which the definition's left
  // and top are given. The RECT is passed as its two corner points.
  MapWindowPoints(nullptr, FormWindow(test_forms::kFormA), reinterpret_cast<POINT*>(&rect), 2);
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.top, 10);
  EXPECT_EQ(rect.right - rect.left, 200);
}

TEST_F(WindowTest, TheOwnerFollowsTheTaskbarAndParentRules) {
  ASSERT_TRUE(core::LoadWindow(test_forms::kFormB, 0, std::nullopt, false));
  const driver::WindowInfo b = driver::Inspect(FormWindow(test_forms::kFormB));
  ASSERT_NE(b.owner, nullptr) << "a window not shown in the taskbar is owned by the hidden owner window";
  EXPECT_EQ(driver::Inspect(b.owner).className, L"VantrelOwnerWindow");
  EXPECT_FALSE(driver::Inspect(b.owner).visible);

  // Has to come before LoadA: the same call succeeds below once window A exists as the parent.
  EXPECT_FALSE(core::LoadWindow(test_forms::kFormC, 0, test_forms::kFormA, false)) << "parent not loaded";
  EXPECT_FALSE(core::IsWindowLoaded(test_forms::kFormC));
  ASSERT_TRUE(LoadA());
  ASSERT_TRUE(core::LoadWindow(test_forms::kFormC, 0, test_forms::kFormA, false));
  EXPECT_EQ(driver::Inspect(FormWindow(test_forms::kFormC)).owner, FormWindow(test_forms::kFormA));
  EXPECT_FALSE(core::LoadWindow(test_forms::kNoSuchForm, 0, std::nullopt, false));
}

// The dialog load blocks, so the state during it can only be seen from an event. Window B's 30 ms
// timer ticks while the dialog is open, and its hook looks at window A and then closes the dialog.
TEST_F(WindowTest, ADialogDisablesTheOtherWindowsUntilItIsClosed) {
  ASSERT_TRUE(LoadA());
  bool otherEnabledWhileOpen = true;
  test_forms::SetHook(test_forms::kBTick, [&] {
    otherEnabledWhileOpen = IsWindowEnabled(FormWindow(test_forms::kFormA)) != FALSE;
    // Posted, not sent, so the window is closed after the tick routine has returned and not in the
    // middle of it.
    PostMessageW(FormWindow(test_forms::kFormB), WM_CLOSE, 0, 0);
    test_forms::SetHook(test_forms::kBTick, nullptr);
  });
  // Returns only once the dialog is closed (by its own timer's first tick).
  EXPECT_TRUE(core::LoadWindow(test_forms::kFormB, 0, std::nullopt, true));
  EXPECT_FALSE(core::IsWindowLoaded(test_forms::kFormB));
  EXPECT_FALSE(otherEnabledWhileOpen);
  EXPECT_TRUE(IsWindowEnabled(FormWindow(test_forms::kFormA)));
}

TEST_F(WindowTest, ACloseRequestRaises12Then1AndDestroysTheWindowWithItsUnits) {
  ASSERT_TRUE(LoadA());
  // Both handles are fetched before the close, because the lookup by id finds nothing afterwards.
  HWND window = FormWindow(test_forms::kFormA);
  HWND label = UnitWindow(test_forms::kLabelA);
  // Drops the entries of the load, so that only those of the close are compared.
  Log().clear();
  // SendMessageW returns once the close has been handled, so the checks need no message loop.
  SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(Log(), (std::vector<std::string>{"A.12", "A.1"}));
  EXPECT_FALSE(core::IsWindowLoaded(test_forms::kFormA));
  EXPECT_FALSE(IsWindow(window));
  EXPECT_FALSE(IsWindow(label));
}

TEST_F(WindowTest, TheEndBeginsWhenTheLastWindowIsGone) {
  ASSERT_TRUE(LoadA());
  ASSERT_TRUE(core::LoadWindow(test_forms::kFormB, 0, std::nullopt, false));
  SendMessageW(FormWindow(test_forms::kFormA), WM_CLOSE, 0, 0);
  EXPECT_FALSE(core::EndHasBegun()) << "one window is left";
  // With one window left an installation may still begin; the same call is refused after the last
  // window has closed.
  EXPECT_TRUE(core::EndGuard::TryEnter());
  // Before the loop has taken out the quit, an installation can no longer begin.
  SendMessageW(FormWindow(test_forms::kFormB), WM_CLOSE, 0, 0);
  // No message has been pumped since the close, so the end is marked during the closing itself and
  // not when WM_QUIT is read.
  EXPECT_TRUE(core::EndHasBegun());
  EXPECT_FALSE(core::EndGuard::TryEnter());
}

TEST_F(WindowTest, ACreatedHandlerThatClosesTheWindowEndsTheLoad) {
  // The hook runs inside LoadWindow, so the window is already gone when the load goes on; the load
  // then reports false.
  test_forms::SetHook(test_forms::kACreated, [] { DestroyWindow(FormWindow(test_forms::kFormA)); });
  EXPECT_FALSE(LoadA());
  EXPECT_EQ(Log(), (std::vector<std::string>{"A.created"})) << "events 3 and 4 only while the window exists";
}

// Keyboard and mouse: these run alone (ctest RUN_SERIAL), so that no other window takes the input.
class WindowInputTest : public core_test::FormsTest {};

TEST_F(WindowInputTest, EscClosesOnlyWithoutModifiersAndAltF4Closes) {
  ASSERT_TRUE(core::LoadWindow(test_forms::kFormC, 0, std::nullopt, false));
  HWND window = FormWindow(test_forms::kFormC);
  struct Case {
    const char* name;
    std::initializer_list<WORD> modifiers;
  };
  const Case held[] = {{"Ctrl+Esc", {VK_CONTROL}}, {"Shift+Esc", {VK_SHIFT}}, {"Alt+Esc", {VK_MENU}}};
  for (const Case& c : held) {
    // Repeated for each case, because the system itself reacts to some of these keys: Ctrl+Esc
    // opens the start menu and Alt+Esc switches windows.
    ASSERT_TRUE(driver::BringToFront(window)) << c.name;
    driver::PressKey(VK_ESCAPE, c.modifiers);
    // Leaves time for a wrong close to happen; without it the check below would pass before the
    // key had been handled.
    PumpFor(200);
    EXPECT_TRUE(core::IsWindowLoaded(test_forms::kFormC)) << c.name << " must not close the window";
  }
  ASSERT_TRUE(driver::BringToFront(window));
  driver::PressKey(VK_ESCAPE);
  EXPECT_TRUE(PumpUntil([] { return !core::IsWindowLoaded(test_forms::kFormC); })) << "Esc closes";

  ASSERT_TRUE(core::LoadWindow(test_forms::kFormC, 0, std::nullopt, false));
  // The handle is looked up again, as the first window was closed by Esc.
  ASSERT_TRUE(driver::BringToFront(FormWindow(test_forms::kFormC)));
  driver::PressKey(VK_F4, {VK_MENU});
  EXPECT_TRUE(PumpUntil([] { return !core::IsWindowLoaded(test_forms::kFormC); })) << "Alt+F4 closes";
}

}  // namespace
