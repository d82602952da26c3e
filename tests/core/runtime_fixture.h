// What the in-process tests of the window runtime share: the runtime started once per process
// with the test forms, the forms loaded afresh for each test, and a message pump with a bound.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "app_path.h"

namespace core_test {

// Pumps the UI thread's messages until `done` holds (true) or `timeoutMs` has passed (false).
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000);
void PumpFor(DWORD ms);

// The window of a loaded test form, or null.
HWND FormWindow(std::uint32_t formId);

// A unit of test form A, or null.
HWND UnitWindow(std::uint32_t unitId);

// Starts the runtime with the test forms before the suite's first test (once per process).
class RuntimeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
};

// The test forms loaded afresh by each test: each may close the last window, which begins the end,
// so SetUp starts anew; TearDown destroys the windows left.
class FormsTest : public RuntimeTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Loads test form A as a window of its own (no dialog); false when it is not loaded.
  static bool LoadA();
};

}  // namespace core_test
