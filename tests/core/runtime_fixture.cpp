#include "runtime_fixture.h"

#include "core/runtime.h"
#include "core/testing.h"
#include "test_forms.h"

namespace core_test {

namespace {
std::string g_appPath;
}  // namespace

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) continue;  // the last test window closed; the tests go on
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (done()) return true;
    if (GetTickCount64() >= deadline) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

void PumpFor(DWORD ms) {
  PumpUntil([] { return false; }, ms);
}

HWND FormWindow(std::uint32_t formId) { return static_cast<HWND>(core::testing::FormWindowHandle(formId)); }

const std::string& AppPath() { return g_appPath; }

void RuntimeTest::SetUpTestSuite() {
  static bool started = false;
  if (!started) core::StartRuntime(test_forms::Forms());
  started = true;
}

}  // namespace core_test

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc > 1) core_test::g_appPath = argv[1];
  return RUN_ALL_TESTS();
}
