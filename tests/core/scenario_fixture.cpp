#include "scenario_fixture.h"

#include <algorithm>
#include <sstream>

namespace core_test {

ScenarioRun StartScenario(const std::wstring& scenario) {
  const std::wstring directory = driver::MakeTempDirectory(L"vantrel-end");
  const std::wstring report = directory + L"\\report.txt";
  driver::Process process =
      driver::Start(driver::WindowsPath(AppPath()), directory, scenario + L" \"" + report + L"\"");
  return {std::move(process), report};
}

std::optional<DWORD> Finish(const ScenarioRun& run) {
  const auto code = run.process.WaitForExit(kWaitMs);
  if (!code) run.process.Kill();
  return code;
}

ScenarioResult RunUnattended(const std::wstring& scenario) {
  const ScenarioRun run = StartScenario(scenario);
  if (!run.process) return {};
  const auto code = Finish(run);
  return {code, Lines(run.report)};
}

std::vector<std::string> Lines(const std::wstring& path) {
  std::vector<std::string> lines;
  std::istringstream in(driver::ReadFileText(path));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

int CountOf(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

std::ptrdiff_t IndexOf(const std::vector<std::string>& lines, const std::string& line) {
  const auto it = std::find(lines.begin(), lines.end(), line);
  return it == lines.end() ? -1 : it - lines.begin();
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) joined += line + " | ";
  return joined;
}

}  // namespace core_test
