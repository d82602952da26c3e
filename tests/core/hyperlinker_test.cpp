// HyperLinker under the mouse: the hover colours and capture, the press that opens the target,
// and the page program of ".htm" as the fallback.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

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
class HyperLinkerInputTest : public core_test::FormsTest {};

TEST_F(HyperLinkerInputTest, HyperLinkerHoversAndOpensOnThePress) {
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
TEST_F(HyperLinkerInputTest, HyperLinkerFallsBackToThePageProgramOfHtm) {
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
