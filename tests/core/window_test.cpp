// The window runtime in-process: loading from definitions, the owner rule, closing, the unit
// types' setters, the ZIP unit's progress hand-off, the resources and the hyperlink.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "core/commands.h"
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
using core_test::RuntimeTest;
using test_forms::Log;

HWND UnitWindow(std::uint32_t unitId) {
  return static_cast<HWND>(core::testing::UnitWindowHandle(test_forms::kFormA, unitId));
}

class WindowTest : public RuntimeTest {
 protected:
  void SetUp() override {
    // Each test here may close the last window, which begins the end; the next one starts anew.
    core::detail::ResetEndStateForTests();
    Log().clear();
    test_forms::ClearHooks();
  }
  void TearDown() override {
    test_forms::ClearHooks();
    for (std::uint32_t form : {test_forms::kFormA, test_forms::kFormB, test_forms::kFormC}) {
      if (HWND window = FormWindow(form)) DestroyWindow(window);
    }
    PumpFor(10);
  }
  static bool LoadA() { return core::LoadWindow(test_forms::kFormA, 0, std::nullopt, false); }
};

TEST_F(WindowTest, LoadBuildsTheWindowCentredAtItsExactOuterSize) {
  bool visibleDuringCreated = true;
  bool unitsExistDuringCreated = false;
  test_forms::SetHook(test_forms::kACreated, [&] {
    visibleDuringCreated = IsWindowVisible(FormWindow(test_forms::kFormA)) != FALSE;
    unitsExistDuringCreated = UnitWindow(test_forms::kBarA) != nullptr;
  });
  ASSERT_TRUE(LoadA());
  const driver::WindowInfo info = driver::Inspect(FormWindow(test_forms::kFormA));
  // Odd sizes: the centring divides with truncation.
  const int left = (GetSystemMetrics(SM_CXSCREEN) - 301) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - 203) / 2;
  EXPECT_EQ(info.rect.left, left);
  EXPECT_EQ(info.rect.top, top);
  EXPECT_EQ(info.rect.right - info.rect.left, 301);
  EXPECT_EQ(info.rect.bottom - info.rect.top, 203);
  EXPECT_EQ(info.style & (WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN), WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN);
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

  EXPECT_FALSE(core::LoadWindow(test_forms::kFormC, 0, test_forms::kFormA, false)) << "parent not loaded";
  EXPECT_FALSE(core::IsWindowLoaded(test_forms::kFormC));
  ASSERT_TRUE(LoadA());
  ASSERT_TRUE(core::LoadWindow(test_forms::kFormC, 0, test_forms::kFormA, false));
  EXPECT_EQ(driver::Inspect(FormWindow(test_forms::kFormC)).owner, FormWindow(test_forms::kFormA));
  EXPECT_FALSE(core::LoadWindow(test_forms::kNoSuchForm, 0, std::nullopt, false));
}

TEST_F(WindowTest, ADialogDisablesTheOtherWindowsUntilItIsClosed) {
  ASSERT_TRUE(LoadA());
  bool otherEnabledWhileOpen = true;
  test_forms::SetHook(test_forms::kBTick, [&] {
    otherEnabledWhileOpen = IsWindowEnabled(FormWindow(test_forms::kFormA)) != FALSE;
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
  HWND window = FormWindow(test_forms::kFormA);
  HWND label = UnitWindow(test_forms::kLabelA);
  Log().clear();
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
  EXPECT_TRUE(core::EndGuard::TryEnter());
  // Before the loop has taken out the quit, an installation can no longer begin.
  SendMessageW(FormWindow(test_forms::kFormB), WM_CLOSE, 0, 0);
  EXPECT_TRUE(core::EndHasBegun());
  EXPECT_FALSE(core::EndGuard::TryEnter());
}

TEST_F(WindowTest, ACreatedHandlerThatClosesTheWindowEndsTheLoad) {
  test_forms::SetHook(test_forms::kACreated, [] { DestroyWindow(FormWindow(test_forms::kFormA)); });
  EXPECT_FALSE(LoadA());
  EXPECT_EQ(Log(), (std::vector<std::string>{"A.created"})) << "events 3 and 4 only while the window exists";
}

TEST_F(WindowTest, TimerIntervalSetterRules) {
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

TEST_F(WindowTest, ATimerWithAnIntervalRunsFromItsCreationAndStopsWithItsWindow) {
  ASSERT_TRUE(core::LoadWindow(test_forms::kFormB, 0, std::nullopt, false));
  EXPECT_TRUE(PumpUntil([] { return test_forms::Count("B.tick") >= 1; }));
  DestroyWindow(FormWindow(test_forms::kFormB));
  const int ticks = test_forms::Count("B.tick");
  PumpFor(150);
  EXPECT_EQ(test_forms::Count("B.tick"), ticks) << "no tick after the window is destroyed";
}

TEST_F(WindowTest, ProcessBarPositionIsStoredClampedAndShownWithinItsRange) {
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

TEST_F(WindowTest, CommonPropertiesMoveShowAndTagAUnit) {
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

TEST_F(WindowTest, ZipProgressFromAnotherThreadArrivesOnTheUiThreadWhileTheWindowIsLoaded) {
  ASSERT_TRUE(LoadA());
  const auto sink = core::UnitProgressSink(test_forms::kFormA, test_forms::kZipA);
  std::thread([&] { sink(42); }).join();
  EXPECT_TRUE(PumpUntil([] { return test_forms::Count("A.zip=42") == 1; }));
  DestroyWindow(FormWindow(test_forms::kFormA));
  std::thread([&] { sink(43); }).join();
  PumpFor(50);
  EXPECT_EQ(test_forms::Count("A.zip=43"), 0) << "dropped once the window is gone";
}

TEST_F(WindowTest, TheProgramIconAndTheHandCursorAreResources) {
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

// True when some pixel of the unit, freshly painted, has exactly this colour (the text's strokes).
bool ShowsColour(HWND unit, COLORREF colour) {
  RedrawWindow(unit, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  RECT client;
  GetClientRect(unit, &client);
  HDC dc = GetDC(unit);
  bool found = false;
  for (int y = 0; y < client.bottom && !found; ++y) {
    for (int x = 0; x < client.right && !found; ++x) found = GetPixel(dc, x, y) == colour;
  }
  ReleaseDC(unit, dc);
  return found;
}

// Keyboard and mouse: these run alone (ctest RUN_SERIAL), so that no other window takes the input.
class WindowInputTest : public WindowTest {};

TEST_F(WindowInputTest, EscClosesOnlyWithoutModifiersAndAltF4Closes) {
  ASSERT_TRUE(core::LoadWindow(test_forms::kFormC, 0, std::nullopt, false));
  HWND window = FormWindow(test_forms::kFormC);
  struct Case {
    const char* name;
    std::initializer_list<WORD> modifiers;
  };
  const Case held[] = {{"Ctrl+Esc", {VK_CONTROL}}, {"Shift+Esc", {VK_SHIFT}}, {"Alt+Esc", {VK_MENU}}};
  for (const Case& c : held) {
    ASSERT_TRUE(driver::BringToFront(window)) << c.name;
    driver::PressKey(VK_ESCAPE, c.modifiers);
    PumpFor(200);
    EXPECT_TRUE(core::IsWindowLoaded(test_forms::kFormC)) << c.name << " must not close the window";
  }
  ASSERT_TRUE(driver::BringToFront(window));
  driver::PressKey(VK_ESCAPE);
  EXPECT_TRUE(PumpUntil([] { return !core::IsWindowLoaded(test_forms::kFormC); })) << "Esc closes";

  ASSERT_TRUE(core::LoadWindow(test_forms::kFormC, 0, std::nullopt, false));
  ASSERT_TRUE(driver::BringToFront(FormWindow(test_forms::kFormC)));
  driver::PressKey(VK_F4, {VK_MENU});
  EXPECT_TRUE(PumpUntil([] { return !core::IsWindowLoaded(test_forms::kFormC); })) << "Alt+F4 closes";
}

TEST_F(WindowInputTest, HyperLinkerHoversAndOpensOnThePress) {
  // The target: the test app itself, which ends at once without arguments.
  test_forms::SetLinkTarget(driver::Utf8(driver::WindowsPath(core_test::AppPath())));
  ASSERT_TRUE(LoadA());
  ASSERT_TRUE(driver::BringToFront(FormWindow(test_forms::kFormA)));
  const auto link = [] {
    core::testing::LinkState state{};
    EXPECT_TRUE(core::testing::ReadLink(test_forms::kFormA, test_forms::kLinkA, state));
    return state;
  };
  RECT rect;
  GetWindowRect(UnitWindow(test_forms::kLinkA), &rect);
  const int x = (rect.left + rect.right) / 2;
  const int y = (rect.top + rect.bottom) / 2;
  HWND unit = UnitWindow(test_forms::kLinkA);
  constexpr COLORREF kNormal = RGB(0, 0, 255);
  constexpr COLORREF kVisited = RGB(128, 0, 0);
  EXPECT_TRUE(ShowsColour(unit, kNormal));
  SetCursorPos(x, y);
  EXPECT_TRUE(PumpUntil([&] { return link().hover; })) << "pointer over the link";
  EXPECT_TRUE(ShowsColour(unit, GetSysColor(COLOR_HIGHLIGHT))) << "the type's hover colour";
  EXPECT_FALSE(ShowsColour(unit, kNormal));
  EXPECT_EQ(GetCapture(), UnitWindow(test_forms::kLinkA));
  SetCursorPos(x, rect.bottom + 40);
  EXPECT_TRUE(PumpUntil([&] { return !link().hover; })) << "pointer left the link";
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FALSE(link().visited);

  SetCursorPos(x, y);
  PumpUntil([&] { return link().hover; });
  INPUT press{};
  press.type = INPUT_MOUSE;
  press.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  SendInput(1, &press, sizeof(press));
  EXPECT_TRUE(PumpUntil([&] { return link().visited; })) << "opened on the press, before any release";
  press.mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(1, &press, sizeof(press));
  PumpFor(20);
  SetCursorPos(x, rect.bottom + 40);
  EXPECT_TRUE(PumpUntil([&] { return !link().hover; }));
  EXPECT_TRUE(ShowsColour(unit, kVisited)) << "visited, the pointer away";
  EXPECT_FALSE(ShowsColour(unit, kNormal));
  test_forms::SetLinkTarget("");
}

// A press on the link opens nothing for a target without any handler when no ".htm" page program
// is registered; with one registered, that program gets the target.
TEST_F(WindowInputTest, HyperLinkerFallsBackToThePageProgramOfHtm) {
  const std::string target = "vantrel-no-such-scheme:page";
  const auto pressLink = [&] {
    test_forms::SetLinkTarget(target);
    EXPECT_TRUE(LoadA());
    EXPECT_TRUE(driver::BringToFront(FormWindow(test_forms::kFormA)));
    RECT rect;
    GetWindowRect(UnitWindow(test_forms::kLinkA), &rect);
    SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    PumpFor(50);
    INPUT press{};
    press.type = INPUT_MOUSE;
    press.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    SendInput(1, &press, sizeof(press));
    press.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(1, &press, sizeof(press));
    PumpFor(300);
    core::testing::LinkState state{};
    EXPECT_TRUE(core::testing::ReadLink(test_forms::kFormA, test_forms::kLinkA, state));
    DestroyWindow(FormWindow(test_forms::kFormA));
    SetCursorPos(0, 0);
    PumpFor(20);
    return state.visited;
  };
  HKEY existing = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, L".htm", 0, KEY_READ, &existing) == ERROR_SUCCESS) {
    RegCloseKey(existing);
    GTEST_SKIP() << "this system registers .htm already";
  }
  EXPECT_FALSE(pressLink()) << "no handler and no page program: nothing opened";

  // The page program: the test app, which ends at once with one argument. (Wine merges no
  // per-user classes into HKEY_CLASSES_ROOT, so the association goes there, and away again.)
  const std::wstring command = L"\"" + driver::WindowsPath(core_test::AppPath()) + L"\" \"%1\"";
  RegSetKeyValueW(HKEY_CLASSES_ROOT, L".htm", nullptr, REG_SZ, L"VantrelTestPage", 32);
  RegSetKeyValueW(HKEY_CLASSES_ROOT, L"VantrelTestPage\\shell\\open\\command", nullptr, REG_SZ,
                  command.c_str(), static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
  const bool visited = pressLink();
  RegDeleteTreeW(HKEY_CLASSES_ROOT, L"VantrelTestPage");
  RegDeleteTreeW(HKEY_CLASSES_ROOT, L".htm");
  EXPECT_TRUE(visited) << "the registered page program was started with the target";
  test_forms::SetLinkTarget("");
}

}  // namespace
