// What the in-process tests of the window runtime share: the runtime started once per process
// with the test forms, a message pump with a bound, and the path of core_test_app.exe (the
// program's first argument).
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace core_test {

// Pumps the UI thread's messages until `done` holds (true) or `timeoutMs` has passed (false).
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000);
void PumpFor(DWORD ms);

// The window of a loaded test form, or null.
HWND FormWindow(std::uint32_t formId);

// core_test_app.exe, from the command line.
const std::string& AppPath();

// Starts the runtime with the test forms before the suite's first test (once per process).
class RuntimeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
};

}  // namespace core_test
