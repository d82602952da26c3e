// What the tests that end a process share: core_test_app runs one scenario in a fresh directory,
// and its report file (one line per thing that happened) and exit code tell what happened.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app_path.h"
#include "driver.h"

namespace core_test {

// How long a scenario may take to show its window or box, or to end.
inline constexpr DWORD kWaitMs = 30000;

struct ScenarioRun {
  driver::Process process;
  std::wstring report;
};

// Starts core_test_app with `scenario` and the path of a report file in a fresh directory.
ScenarioRun StartScenario(const std::wstring& scenario);

// The exit code once the run has ended; a run still going after the wait is ended by force.
std::optional<DWORD> Finish(const ScenarioRun& run);

// A scenario that needs no input, run to its end: its exit code (none when it did not start or
// did not end within the wait, ended by force then) and its report's lines.
struct ScenarioResult {
  std::optional<DWORD> code;
  std::vector<std::string> lines;
};
ScenarioResult RunUnattended(const std::wstring& scenario);

// The lines of the report file (none when it is missing).
std::vector<std::string> Lines(const std::wstring& path);
int CountOf(const std::vector<std::string>& lines, const std::string& line);
// The index of the first such line, or -1.
std::ptrdiff_t IndexOf(const std::vector<std::string>& lines, const std::string& line);
// All lines on one, for failure messages.
std::string Joined(const std::vector<std::string>& lines);

}  // namespace core_test
