// The runtime's commands. Texts and paths are the system's ANSI bytes; what is shown to the user
// goes through the wide API.
#include <windows.h>

#include <string>
#include <vector>

#include "core/commands.h"
#include "core/runtime.h"
#include "core/runtime_internal_win.h"
#include "core/win_handles.h"
#include "core/win_text.h"

namespace core {

namespace {

// CreateProcess takes at most 32767 characters of command line.
constexpr std::size_t kCommandLineCap = 32767;
constexpr DWORD kInputIdleWaitMs = 1000;
// A command awaited to its end is waited for in steps; one that never ends must not hold its
// caller for ever.
constexpr DWORD kCommandWaitStepMs = 100;
constexpr DWORD kCommandWaitLimitMs = 120000;

// Show modes: 1 hidden, 2 normal and active, 3 minimised, 4 maximised, 5 normal without
// activation, 6 minimised without activation.
WORD ShowStateFor(std::optional<int> showMode) {
  if (!showMode) return SW_SHOWNORMAL;
  switch (*showMode) {
    case 1: return SW_HIDE;
    case 3: return SW_SHOWMINIMIZED;
    case 4: return SW_SHOWMAXIMIZED;
    case 5: return SW_SHOWNOACTIVATE;
    case 6: return SW_SHOWMINNOACTIVE;
    default: return SW_SHOWNORMAL;
  }
}

}  // namespace

char* GetProgramDirectory() {
  const std::string path = detail::ModulePath();
  const std::size_t slash = path.find_last_of('\\');
  return NewText(slash == std::string::npos ? std::string_view() : std::string_view(path).substr(0, slash));
}

bool RemoveFile(const char* path) { return path != nullptr && DeleteFileA(path) != 0; }

bool RunCommand(const char* commandLine, bool wait, std::optional<int> showMode) {
  if (commandLine == nullptr || *commandLine == '\0') return false;
  std::vector<char> line(commandLine, commandLine + std::char_traits<char>::length(commandLine));
  if (line.size() > kCommandLineCap) return false;
  line.push_back('\0');  // CreateProcessA may write into its command line
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = ShowStateFor(showMode);
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return false;
  }
  UniqueHandle processHandle(process.hProcess);
  UniqueHandle threadHandle(process.hThread);
  if (wait) {
    for (DWORD waited = 0; waited < kCommandWaitLimitMs; waited += kCommandWaitStepMs) {
      if (WaitForSingleObject(processHandle.get(), kCommandWaitStepMs) != WAIT_TIMEOUT) break;
    }
  } else {
    WaitForInputIdle(processHandle.get(), kInputIdleWaitMs);
  }
  return true;
}

int ShowMessageBox(const char* content, unsigned flags, const char* title) {
  if ((flags & MB_SYSTEMMODAL) == 0) flags |= MB_TASKMODAL;
  return MessageBoxW(nullptr, WideFromGbk(content).c_str(), WideFromGbk(title).c_str(), flags);
}

}  // namespace core
