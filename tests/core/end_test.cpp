// Every way a program on the runtime ends, seen from outside: core_test_app runs one scenario,
// and its report file and exit code tell what happened.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "driver.h"

namespace {

std::string g_appPath;
// Limit for each single wait; a test that waits for a window and then for the exit can take up to
// twice this.
constexpr DWORD kWaitMs = 30000;

// One started run of the app: the process, and the path of the report file it appends to.
struct ScenarioRun {
  driver::Process process;
  std::wstring report;
};

// Each run gets a directory from MakeTempDirectory for its report. The report path is quoted
// because a temporary path may contain spaces, and the app needs it whole as its second argument;
// the scenario names have none.
ScenarioRun StartScenario(const std::wstring& scenario) {
  const std::wstring directory = driver::MakeTempDirectory(L"vantrel-end");
  const std::wstring report = directory + L"\\report.txt";
  driver::Process process =
      driver::Start(driver::WindowsPath(g_appPath), directory, scenario + L" \"" + report + L"\"");
  return {std::move(process), report};
}

// The exit code once the run has ended; a run still going after the wait is ended by force.
std::optional<DWORD> Finish(const ScenarioRun& run) {
  const auto code = run.process.WaitForExit(kWaitMs);
  // Without this a hung app would outlive the test. The caller still gets the empty optional, so
  // its ASSERT_TRUE(code) fails.
  if (!code) run.process.Kill();
  return code;
}

// The app ends every report line with a newline, so getline yields no empty string at the end.
// Repeated lines are kept, which lets the tests count them.
std::vector<std::string> Lines(const std::wstring& path) {
  std::vector<std::string> lines;
  std::istringstream in(driver::ReadFileText(path));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Compares whole lines, not parts of them: "exit-routine ui=1" does not match "second-exit-routine
// ui=1".
int CountOf(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// A line that is absent gives -1, which is less than every real index.
std::ptrdiff_t IndexOf(const std::vector<std::string>& lines, const std::string& line) {
  const auto it = std::find(lines.begin(), lines.end(), line);
  return it == lines.end() ? -1 : it - lines.begin();
}

// Puts the whole report on one line for the failure messages.
std::string Joined(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) joined += line + " | ";
  return joined;
}

TEST(ProgramEnd, ClosingTheLastWindowRunsTheExitRoutinesOnceOnTheUiThreadAndExitsWith0) {
  ScenarioRun run = StartScenario(L"close");
  ASSERT_TRUE(run.process);
  HWND window = driver::WaitForWindow(run.process.pid(), L"测试窗口甲", kWaitMs);
  ASSERT_NE(window, nullptr);
  driver::PostClose(window);
  const auto code = Finish(run);
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 0u);
  // Read only after Finish: the app appends to the report until its process ends.
  const auto lines = Lines(run.report);
  // The scenario adds this routine twice, at the start and again after the second one; a count of
  // 1 shows that the repeat was ignored.
  EXPECT_EQ(CountOf(lines, "exit-routine ui=1"), 1) << Joined(lines);
  EXPECT_EQ(CountOf(lines, "second-exit-routine ui=1"), 1) << Joined(lines);
  EXPECT_LT(IndexOf(lines, "exit-routine ui=1"), IndexOf(lines, "second-exit-routine ui=1"))
      << "in the order of adding: " << Joined(lines);
  EXPECT_EQ(CountOf(lines, "loop-ended"), 1) << "the loop returns after its clean-up: " << Joined(lines);
}

// The thread is started from window A's created event and calls EndProgram(7), so the exit code
// shows whose call ended the program and the "ui=" part shows where the clean-up ran.
TEST(ProgramEnd, EndProgramFromAnotherThreadHandsTheCleanUpToTheUiThread) {
  ScenarioRun run = StartScenario(L"end-from-thread");
  ASSERT_TRUE(run.process);
  const auto code = Finish(run);
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 7u);
  const auto lines = Lines(run.report);
  EXPECT_EQ(CountOf(lines, "exit-routine ui=1"), 1) << Joined(lines);
  EXPECT_EQ(CountOf(lines, "exit-routine ui=0"), 0) << Joined(lines);
  EXPECT_EQ(CountOf(lines, "resumed"), 0) << "the calling thread never resumes: " << Joined(lines);
  EXPECT_EQ(CountOf(lines, "loop-ended"), 0) << "the process ends in the clean-up: " << Joined(lines);
}

// A timer tick on the UI thread starts another thread, waits until that one has tried to take its
// guard, and calls EndProgram(3). The other thread works for 300 ms, releases the guard and then
// calls EndProgram(9), by which time the end has begun.
TEST(ProgramEnd, AnEndOnTheUiThreadWaitsForAHeldGuardAndALaterEndProgramDoesNotResume) {
  ScenarioRun run = StartScenario(L"end-while-guarded");
  ASSERT_TRUE(run.process);
  const auto code = Finish(run);
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 3u) << "the UI thread's code, not the other thread's 9";
  const auto lines = Lines(run.report);
  EXPECT_EQ(CountOf(lines, "guard-held=1"), 1) << Joined(lines);
  EXPECT_EQ(CountOf(lines, "exit-routine ui=1"), 1) << Joined(lines);
  EXPECT_LT(IndexOf(lines, "guarded-work-done"), IndexOf(lines, "exit-routine ui=1"))
      << "the clean-up waits for the guard: " << Joined(lines);
  // Checks that "=1" is absent, not that "=0" is present: once the guard is released, the process
  // may end before the other thread gets to write its line.
  EXPECT_EQ(CountOf(lines, "enter-after-end=1"), 0) << "no guard once the end has begun: " << Joined(lines);
  EXPECT_EQ(CountOf(lines, "resumed"), 0) << Joined(lines);
}

// The handler itself posts WM_CLOSE to the window after reporting, so the run ends by a normal
// close with code 0. If the event were not raised, the app would stay open until Finish kills it.
TEST(ProgramEnd, ZipProgressPostedFromAnotherThreadIsRaisedOnTheUiThread) {
  ScenarioRun run = StartScenario(L"zip-progress");
  ASSERT_TRUE(run.process);
  const auto code = Finish(run);
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 0u);
  const auto lines = Lines(run.report);
  EXPECT_EQ(CountOf(lines, "zip-progress=42 ui=1"), 1) << Joined(lines);
}

struct FatalCase {
  const wchar_t* scenario;
  const wchar_t* expected;  // a line of the report box
};

// One test body for all the fatal scenarios; the parameter gives the scenario and the line to look
// for in the box.
class FatalError : public ::testing::TestWithParam<FatalCase> {};

TEST_P(FatalError, ShowsTheReportThenExitsWithMinus1WithoutTheExitRoutine) {
  const FatalCase& c = GetParam();
  ScenarioRun run = StartScenario(c.scenario);
  ASSERT_TRUE(run.process);
  HWND box = driver::WaitForMessageBox(run.process.pid(), L"错误", kWaitMs);
  // Must come before the ASSERT, which leaves the test at once and would leave the app running.
  if (box == nullptr) run.process.Kill();
  ASSERT_NE(box, nullptr) << driver::Utf8(c.scenario);
  const std::wstring text = driver::MessageBoxText(box);
  // rfind with position 0 can match only at the start, so this asks whether the text begins with
  // the heading.
  EXPECT_EQ(text.rfind(L"运行时出错!", 0), 0u) << driver::Utf8(text);
  EXPECT_NE(text.find(c.expected), std::wstring::npos) << driver::Utf8(text);
  EXPECT_TRUE(driver::PressOk(box));
  const auto code = Finish(run);
  ASSERT_TRUE(code) << driver::Utf8(c.scenario);
  // Exit codes are unsigned, so -1 is read back as 0xFFFFFFFF.
  EXPECT_EQ(*code, 0xFFFFFFFFu) << driver::Utf8(c.scenario);
  const auto lines = Lines(run.report);
  // Both forms are counted, so an exit routine run on either thread fails the test.
  EXPECT_EQ(CountOf(lines, "exit-routine ui=1") + CountOf(lines, "exit-routine ui=0"), 0) << Joined(lines);
  EXPECT_EQ(CountOf(lines, "resumed"), 0) << Joined(lines);
}

// The allocation case asks for the largest size_t less 4095 bytes. With a 32-bit size_t that is
// 4294967295 - 4095 = 4294963200, the number expected here.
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
      // Test names may hold only letters, digits and underscores, so "fatal-form-data" becomes
      // "fatal_form_data". The cast loses nothing, as the scenario names are plain ASCII.
      for (const wchar_t* c = param.param.scenario; *c != L'\0'; ++c) name += *c == L'-' ? '_' : static_cast<char>(*c);
      return name;
    });

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // InitGoogleTest has removed its own flags from argv by now, so the first argument left is the
  // path of the app.
  if (argc > 1) g_appPath = argv[1];
  return RUN_ALL_TESTS();
}
