// A small Win32 test driver: starts a program and looks at its windows from outside, as an
// automation tool would. Every wait takes a time limit. Windows only; any thread.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace driver {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);
// "/a/b" (a path of the Linux host, as CMake gives it) as the Wine path "Z:\a\b"; others unchanged.
std::wstring WindowsPath(std::string_view path);

// A started process; closes its handle when dropped.
class Process {
 public:
  Process() = default;
  Process(HANDLE handle, DWORD pid) : handle_(handle), pid_(pid) {}
  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process();

  explicit operator bool() const { return handle_ != nullptr; }
  HANDLE handle() const { return handle_; }
  DWORD pid() const { return pid_; }
  // The full 32-bit exit code once the process has ended within `timeoutMs`; none otherwise.
  std::optional<DWORD> WaitForExit(DWORD timeoutMs) const;
  // Ends a process that is still running (a test that failed half-way).
  void Kill() const;

 private:
  HANDLE handle_ = nullptr;
  DWORD pid_ = 0;
};

// CreateProcessW of `exe` with `arguments` (appended after the quoted exe path) in `directory`
// (empty: the caller's). An empty Process when it cannot be started.
Process Start(const std::wstring& exe, const std::wstring& directory, const std::wstring& arguments);

// The process's top-level windows (visible or not, the hidden ones of the runtime included).
std::vector<HWND> TopLevelWindows(DWORD pid);
// The visible top-level window of the process whose title is exactly `title`, waiting up to
// `timeoutMs`. A window counts once shown: the runtime shows it when it is completely built.
HWND WaitForWindow(DWORD pid, const std::wstring& title, DWORD timeoutMs);
// The same for a message box ("#32770") with that title.
HWND WaitForMessageBox(DWORD pid, const std::wstring& title, DWORD timeoutMs);
// Waits until `window` is no longer a window; true when it went within `timeoutMs`.
bool WaitUntilGone(HWND window, DWORD timeoutMs);

struct WindowInfo {
  RECT rect;  // outer rectangle, screen coordinates
  LONG_PTR style;
  LONG_PTR exStyle;
  HWND owner;
  std::wstring className;
  std::wstring title;
  bool visible;
  bool enabled;
  int controlId;
};
WindowInfo Inspect(HWND window);

// Direct children, in z-order.
std::vector<HWND> Children(HWND parent);
HWND FindChildByClass(HWND parent, const std::wstring& className);
// PBM_GETPOS of a progress bar.
int ProgressPosition(HWND bar);

// Brings the window to the foreground; true when it is the foreground window afterwards.
bool BringToFront(HWND window, DWORD timeoutMs = 3000);
// Presses and releases `key` with SendInput while `modifiers` (VK_CONTROL, VK_SHIFT, VK_MENU)
// are held down. The window that should get it must be in front (BringToFront).
void PressKey(WORD key, std::initializer_list<WORD> modifiers = {});
void PostClose(HWND window);

// A message box's text (its static control) and its OK button.
std::wstring MessageBoxText(HWND box);
bool PressOk(HWND box);

// A new empty directory under the temporary directory; files copied into it keep their names.
std::wstring MakeTempDirectory(const std::wstring& prefix);
bool CopyInto(const std::wstring& file, const std::wstring& directory);
std::string ReadFileText(const std::wstring& path);

}  // namespace driver
