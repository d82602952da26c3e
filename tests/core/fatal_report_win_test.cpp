// The fatal runtime error, seen from outside: the report box with its texts, then exit code -1
// without the exit routines, from the UI thread or another one.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "driver.h"
#include "scenario_fixture.h"

namespace {

using core_test::CountOf;
using core_test::Finish;
using core_test::Joined;
using core_test::kWaitMs;
using core_test::Lines;
using core_test::ScenarioRun;
using core_test::StartScenario;

struct FatalCase {
  const wchar_t* scenario;
  const wchar_t* expected;  // a line of the report box
};

class FatalError : public ::testing::TestWithParam<FatalCase> {};

TEST_P(FatalError, ShowsTheReportThenExitsWithMinus1WithoutTheExitRoutine) {
  const FatalCase& c = GetParam();
  ScenarioRun run = StartScenario(c.scenario);
  ASSERT_TRUE(run.process);
  HWND box = driver::WaitForMessageBox(run.process.pid(), L"错误", kWaitMs);
  if (box == nullptr) run.process.Kill();
  ASSERT_NE(box, nullptr) << driver::Utf8(c.scenario);
  const std::wstring text = driver::MessageBoxText(box);
  EXPECT_EQ(text.rfind(L"运行时出错!", 0), 0u) << driver::Utf8(text);
  EXPECT_NE(text.find(c.expected), std::wstring::npos) << driver::Utf8(text);
  EXPECT_TRUE(driver::PressOk(box));
  const auto code = Finish(run);
  ASSERT_TRUE(code) << driver::Utf8(c.scenario);
  EXPECT_EQ(*code, 0xFFFFFFFFu) << driver::Utf8(c.scenario);
  const auto lines = Lines(run.report);
  EXPECT_EQ(CountOf(lines, "exit-routine ui=1") + CountOf(lines, "exit-routine ui=0"), 0) << Joined(lines);
  EXPECT_EQ(CountOf(lines, "resumed"), 0) << Joined(lines);
}

INSTANTIATE_TEST_SUITE_P(
    Runtime, FatalError,
    ::testing::Values(FatalCase{L"fatal-form-data", L"错误信息：载入窗口模板数据段出错!"},
                      FatalCase{L"fatal-startup", L"错误信息：载入启动窗口失败"},
                      FatalCase{L"fatal-allocation", L"错误信息：分配 4294963200 字节内存失败!"},
                      FatalCase{L"fatal-thread", L"错误代码：1234"},
                      // The guard that the failing thread holds does not keep the end waiting.
                      FatalCase{L"fatal-guarded", L"错误代码：4321"}),
    [](const ::testing::TestParamInfo<FatalCase>& param) {
      std::string name;
      for (const wchar_t* c = param.param.scenario; *c != L'\0'; ++c) name += *c == L'-' ? '_' : static_cast<char>(*c);
      return name;
    });

}  // namespace
