#include "runtime_fixture.h"

#include "core/end_state.h"
#include "core/runtime.h"
#include "core/testing.h"
#include "core/window.h"
#include "test_forms.h"

namespace core_test {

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

HWND UnitWindow(std::uint32_t unitId) {
  return static_cast<HWND>(core::testing::UnitWindowHandle(test_forms::kFormA, unitId));
}

void RuntimeTest::SetUpTestSuite() {
  static bool started = false;
  if (!started) core::StartRuntime(test_forms::Forms());
  started = true;
}

void FormsTest::SetUp() {
  // Each test here may close the last window, which begins the end; the next one starts anew.
  core::detail::ResetEndStateForTests();
  test_forms::Log().clear();
  test_forms::ClearHooks();
}

void FormsTest::TearDown() {
  test_forms::ClearHooks();
  for (std::uint32_t form : {test_forms::kFormA, test_forms::kFormB, test_forms::kFormC}) {
    if (HWND window = FormWindow(form)) DestroyWindow(window);
  }
  PumpFor(10);
}

bool FormsTest::LoadA() { return core::LoadWindow(test_forms::kFormA, 0, std::nullopt, false); }

}  // namespace core_test
