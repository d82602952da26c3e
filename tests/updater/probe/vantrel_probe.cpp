// A command-line face of the test driver, for scripts (the demo): each call does one thing and
// prints its result on one line. Titles and paths are UTF-8.
//   vantrel-probe start EXE DIR             -> pid
//   vantrel-probe wait-window PID TITLE MS  -> x y width height
//   vantrel-probe wait-box PID MS TITLE...  -> the title of the first box found, its x y width
//                                              height, then its text (one line each)
//   vantrel-probe move PID TITLE X Y        -> moves the window, as a drag by its title bar would
//   vantrel-probe bar PID TITLE             -> the position of the window's progress bar
//   vantrel-probe press-ok PID TITLE        -> presses the OK button of that box
//   vantrel-probe wait-exit PID MS          -> the exit code
//   vantrel-probe running PID               -> 1 while the process runs, else 0
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver.h"

namespace {

int Fail(const char* what) {
  std::fprintf(stderr, "vantrel-probe: %s\n", what);
  return 1;
}

void PrintRect(HWND window) {
  const RECT r = driver::Inspect(window).rect;
  std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
}

DWORD Number(const std::string& text) { return static_cast<DWORD>(std::strtoul(text.c_str(), nullptr, 10)); }

HWND FindWindowOf(DWORD pid, const std::string& title) {
  return driver::WaitForWindow(pid, driver::Wide(title), 0);
}

int Run(const std::vector<std::string>& args) {
  if (args.empty()) return Fail("no command");
  const std::string& command = args[0];
  if (command == "start" && args.size() == 3) {
    driver::Process process = driver::Start(driver::WindowsPath(args[1]), driver::WindowsPath(args[2]), L"");
    if (!process) return Fail("cannot start");
    std::printf("%lu\n", process.pid());
    return 0;
  }
  if (command == "running" && args.size() == 2) {
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, Number(args[1]));
    const bool running = process && WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    if (process) CloseHandle(process);
    std::printf("%d\n", running ? 1 : 0);
    return 0;
  }
  if (command == "wait-exit" && args.size() == 3) {
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, Number(args[1]));
    if (!process) return Fail("no such process");
    DWORD code = STILL_ACTIVE;
    const bool ended = WaitForSingleObject(process, Number(args[2])) == WAIT_OBJECT_0 && GetExitCodeProcess(process, &code);
    CloseHandle(process);
    if (!ended) return Fail("still running");
    std::printf("%ld\n", static_cast<long>(code));
    return 0;
  }
  if (command == "wait-box" && args.size() >= 4) {
    const DWORD pid = Number(args[1]);
    const ULONGLONG deadline = GetTickCount64() + Number(args[2]);
    for (;;) {
      for (std::size_t i = 3; i < args.size(); ++i) {
        if (HWND box = driver::WaitForMessageBox(pid, driver::Wide(args[i]), 0)) {
          std::printf("%s\n", args[i].c_str());
          PrintRect(box);
          std::printf("%s\n", driver::Utf8(driver::MessageBoxText(box)).c_str());
          return 0;
        }
      }
      if (GetTickCount64() >= deadline) return Fail("no such box");
      Sleep(50);
    }
  }
  if (args.size() < 3) return Fail("usage: see the source");
  const DWORD pid = Number(args[1]);
  const std::wstring title = driver::Wide(args[2]);
  if (command == "wait-window" && args.size() == 4) {
    HWND window = driver::WaitForWindow(pid, title, Number(args[3]));
    if (!window) return Fail("no such window");
    PrintRect(window);
    return 0;
  }
  if (command == "move" && args.size() == 5) {
    HWND window = FindWindowOf(pid, args[2]);
    if (!window) return Fail("no such window");
    SetWindowPos(window, nullptr, std::atoi(args[3].c_str()), std::atoi(args[4].c_str()), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
  }
  if (command == "bar" && args.size() == 3) {
    HWND window = FindWindowOf(pid, args[2]);
    HWND bar = window ? driver::FindChildByClass(window, L"msctls_progress32") : nullptr;
    if (!bar) return Fail("no progress bar");
    std::printf("%d\n", driver::ProgressPosition(bar));
    return 0;
  }
  if (command == "press-ok" && args.size() == 3) {
    HWND box = driver::WaitForMessageBox(pid, title, 0);
    if (!box || !driver::PressOk(box)) return Fail("cannot press OK");
    return 0;
  }
  return Fail("unknown command");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(driver::Utf8(argv[i]));
  const int result = Run(args);
  std::fflush(stdout);
  return result;
}
