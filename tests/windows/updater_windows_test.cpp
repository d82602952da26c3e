// updater.exe's two windows as the user meets them, seen from outside through the test driver.
// The product build keeps retrying its unreachable download base URL, which leaves the windows
// as they are for as long as a test needs.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

#include "driver.h"

namespace {

// Each test here starts a fresh copy of the updater in its own temporary directory, waits until
// both windows are found by their titles, and then looks at them or closes them. The path of the
// updater comes from the command line: main stores it before the tests run, and the fixture's
// SetUp copies the program from there. The layout tests compare position, styles and child
// controls, while the others close the windows by message or by key and then check the exit code.
// The fixture ends the process afterwards, so a test may leave its windows open.
constexpr wchar_t kStartupTitle[] = L"《Vantrel》升级程序";
constexpr wchar_t kProgressTitle[] = L"《Vantrel》正在更新中....";
constexpr DWORD kWindowWaitMs = 20000;
constexpr DWORD kExitWaitMs = 20000;

// Filled once by main and only read afterwards; it is a path of the host, which SetUp turns into a
// Windows path before copying.
std::string g_updaterPath;

// The answer is the reverse of WaitUntilGone: true means the window is still there when the time
// is up. A passing check therefore costs the whole wait, 300 ms for the callers below.
bool WaitLoaded(HWND window, DWORD ms) {
  // Negative checks (a key that must not close) give the program this long to do it anyway.
  return !driver::WaitUntilGone(window, ms);
}

class UpdaterWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = driver::MakeTempDirectory(L"vantrel-windows");
    ASSERT_FALSE(directory_.empty());
    ASSERT_TRUE(driver::CopyInto(driver::WindowsPath(g_updaterPath), directory_));
    updater_ = driver::Start(directory_ + L"\\updater.exe", directory_, L"");
    ASSERT_TRUE(updater_);
    startup_ = driver::WaitForWindow(updater_.pid(), kStartupTitle, kWindowWaitMs);
    ASSERT_NE(startup_, nullptr);
    progress_ = driver::WaitForWindow(updater_.pid(), kProgressTitle, kWindowWaitMs);
    ASSERT_NE(progress_, nullptr);
  }
  // Google Test calls this after a failed SetUp too, and after tests in which the program has
  // already ended by itself.
  void TearDown() override { updater_.Kill(); }

  // Call this once both windows are closed or have been told to close. The ASSERT leaves the
  // helper before an empty result could be dereferenced.
  void ExpectExitCode0() {
    const auto code = updater_.WaitForExit(kExitWaitMs);
    ASSERT_TRUE(code) << "still running after both windows closed";
    EXPECT_EQ(*code, 0u);
  }

  std::wstring directory_;
  driver::Process updater_;
  HWND startup_ = nullptr;
  HWND progress_ = nullptr;
};

void ExpectOuterRect(const driver::WindowInfo& info, int left, int top, int width, int height) {
  EXPECT_EQ(info.rect.left, left) << driver::Utf8(info.title);
  EXPECT_EQ(info.rect.top, top) << driver::Utf8(info.title);
  EXPECT_EQ(info.rect.right - info.rect.left, width) << driver::Utf8(info.title);
  EXPECT_EQ(info.rect.bottom - info.rect.top, height) << driver::Utf8(info.title);
}

// The required bits are compared with the whole mask, since WS_CAPTION is itself more than one bit
// and a test for non-zero would accept half of it. The forbidden bits must all be clear.
void ExpectFixedUnownedTaskbarWindow(const driver::WindowInfo& info) {
  const LONG_PTR required = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  EXPECT_EQ(info.style & required, required) << driver::Utf8(info.title);
  EXPECT_EQ(info.style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0) << driver::Utf8(info.title);
  EXPECT_EQ(info.exStyle & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST), 0) << driver::Utf8(info.title);
  EXPECT_EQ(info.owner, nullptr) << "no owner: a taskbar button of its own";
  EXPECT_TRUE(info.visible);
  EXPECT_TRUE(info.enabled);
}

// Gives the first child with this id, or null when there is none, so callers assert the result
// before inspecting it.
HWND ChildWithId(HWND parent, int id) {
  for (HWND child : driver::Children(parent)) {
    if (driver::Inspect(child).controlId == id) return child;
  }
  return nullptr;
}

TEST_F(UpdaterWindows, StartupWindowIsCentredAt447By222WithItsTexts) {
  // The expected positions below hold for this screen size only, so another size stops the test
  // here instead of giving misleading position failures.
  ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
  const driver::WindowInfo info = driver::Inspect(startup_);
  // Centred with the fraction dropped: (1024 - 447) / 2 = 288.5 gives 288, and (768 - 222) / 2 =
  // 273.
  ExpectOuterRect(info, 288, 273, 447, 222);
  ExpectFixedUnownedTaskbarWindow(info);

  // Created in reverse definition order: 时钟1 100, 标签1 110, 超级链接框1 120, 标签2 130.
  HWND timer = ChildWithId(startup_, 100);
  ASSERT_NE(timer, nullptr);
  EXPECT_FALSE(driver::Inspect(timer).visible);
  HWND status = ChildWithId(startup_, 110);
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(driver::Inspect(status).title, L"正在连接服务器中，请稍等……");
  HWND link = ChildWithId(startup_, 120);
  ASSERT_NE(link, nullptr);
  const std::wstring linkText = driver::Inspect(link).title;
  // Only the last two characters are compared; the text before them is left open.
  EXPECT_EQ(linkText.substr(linkText.size() - 2), L"下载") << driver::Utf8(linkText);
  HWND hint = ChildWithId(startup_, 130);
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(driver::Inspect(hint).title, L"如果连接服务器失败或自动更新失败，请点击以下的方式下载：");
  RECT rect;
  GetWindowRect(hint, &rect);
  // Passing the rectangle as two points turns both corners from screen into client coordinates, so
  // 8 and 104 are measured from inside the frame and caption.
  MapWindowPoints(nullptr, startup_, reinterpret_cast<POINT*>(&rect), 2);
  EXPECT_EQ(rect.left, 8);
  EXPECT_EQ(rect.top, 104);
  EXPECT_EQ(rect.right - rect.left, 416);
  EXPECT_EQ(rect.bottom - rect.top, 32);
}

TEST_F(UpdaterWindows, ProgressWindowOpensOnceCentredAt333By64WithAnEmptyBar) {
  const driver::WindowInfo info = driver::Inspect(progress_);
  // By the same centring, (1024 - 333) / 2 = 345.5 gives 345, and (768 - 64) / 2 = 352.
  ExpectOuterRect(info, 345, 352, 333, 64);
  ExpectFixedUnownedTaskbarWindow(info);

  HWND bar = driver::FindChildByClass(progress_, L"msctls_progress32");
  ASSERT_NE(bar, nullptr);
  const driver::WindowInfo barInfo = driver::Inspect(bar);
  EXPECT_EQ(barInfo.controlId, 100);
  EXPECT_NE(barInfo.exStyle & WS_EX_STATICEDGE, 0);
  EXPECT_EQ(driver::ProgressPosition(bar), 0);
  // With FALSE as its first argument, PBM_GETRANGE returns the upper limit, so a full bar stands
  // at 100.
  EXPECT_EQ(SendMessageW(bar, PBM_GETRANGE, FALSE, 0), 100);

  // The start-up timer stopped itself before the load: no second progress window follows.
  Sleep(500);
  int progressWindows = 0;
  for (HWND window : driver::TopLevelWindows(updater_.pid())) {
    if (driver::Inspect(window).title == kProgressTitle) ++progressWindows;
  }
  EXPECT_EQ(progressWindows, 1);
  EXPECT_TRUE(IsWindowEnabled(startup_)) << "the start-up window stays as it was";
}

TEST_F(UpdaterWindows, ClosingBothWindowsEndsTheProgramWithExitCode0) {
  driver::PostClose(startup_);
  ASSERT_TRUE(driver::WaitUntilGone(startup_, 5000));
  EXPECT_TRUE(WaitLoaded(progress_, 300)) << "the progress window alone keeps the program running";
  // A wait of 0 only asks whether the process has ended; an empty result means it is still
  // running.
  EXPECT_FALSE(updater_.WaitForExit(0));
  driver::PostClose(progress_);
  ExpectExitCode0();
}

// Keyboard: these run alone (ctest RUN_SERIAL), so that no other window takes the keys.
class UpdaterKeys : public UpdaterWindows {};

TEST_F(UpdaterKeys, EscClosesEachWindowOnlyWithoutCtrlShiftOrAlt) {
  struct Case {
    const char* name;
    std::initializer_list<WORD> modifiers;
  };
  const Case held[] = {{"Ctrl+Esc", {VK_CONTROL}}, {"Shift+Esc", {VK_SHIFT}}, {"Alt+Esc", {VK_MENU}}};
  for (HWND window : {progress_, startup_}) {
    // Read while the window still exists, because the messages below need the title after it has
    // closed.
    const std::string title = driver::Utf8(driver::Inspect(window).title);
    for (const Case& c : held) {
      // Repeated before every key: Windows itself may answer Ctrl+Esc or Alt+Esc by moving the
      // focus elsewhere, and the next key would then miss this window.
      ASSERT_TRUE(driver::BringToFront(window)) << title;
      driver::PressKey(VK_ESCAPE, c.modifiers);
      EXPECT_TRUE(WaitLoaded(window, 300)) << c.name << " closed " << title;
    }
    ASSERT_TRUE(driver::BringToFront(window)) << title;
    driver::PressKey(VK_ESCAPE);
    EXPECT_TRUE(driver::WaitUntilGone(window, 5000)) << "Esc did not close " << title;
  }
  ExpectExitCode0();
}

TEST_F(UpdaterKeys, AltF4ClosesAWindow) {
  ASSERT_TRUE(driver::BringToFront(progress_));
  driver::PressKey(VK_F4, {VK_MENU});
  EXPECT_TRUE(driver::WaitUntilGone(progress_, 5000));
  EXPECT_TRUE(IsWindow(startup_));
  driver::PostClose(startup_);
  ExpectExitCode0();
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // InitGoogleTest has already taken its own flags out of argv, so the first argument left is the
  // path.
  if (argc > 1) g_updaterPath = argv[1];
  return RUN_ALL_TESTS();
}
