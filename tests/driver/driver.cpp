/*
 * Drives windows and processes from the outside through Win32 calls: it starts programs, finds
 * their top-level windows by process id and title, reads window state and produces input. Finding
 * works by polling: the waits look, sleep a short while and look again until a match or the
 * deadline, and report a timeout as null or false. The handles they return are what the inspecting
 * and pressing functions take. The waits dispatch no messages, so messages posted to a window of
 * the calling thread stay unhandled meanwhile.
 */
#include "driver.h"

#include <commctrl.h>

#include <utility>

namespace driver {

namespace {

constexpr DWORD kPollMs = 20;

// Passed through the LPARAM of EnumWindows: the process id goes in, the matching windows come out.
struct Search {
  DWORD pid;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<Search*>(context);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == search->pid) search->found.push_back(window);
  // TRUE keeps the enumeration going; a process may have several top-level windows.
  return TRUE;
}

std::wstring ClassName(HWND window) {
  wchar_t name[256] = {};
  const int length = GetClassNameW(window, name, 256);
  // The call returns 0 on failure, which gives an empty name.
  return std::wstring(name, static_cast<std::size_t>(length > 0 ? length : 0));
}

std::wstring Title(HWND window) {
  const int length = GetWindowTextLengthW(window);
  // The reported length leaves out the terminator, hence one more character of room.
  std::wstring title(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(window, title.data(), length + 1);
  // The reported length can be larger than the text really is, so the string is cut to what was
  // copied.
  title.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return title;
}

// A message box has its title before its controls: it counts once it shows its OK button.
bool IsReadyMessageBox(HWND box) { return IsWindowVisible(box) && GetDlgItem(box, IDOK) != nullptr; }

// Without a class name, any visible window with the title matches. With one, the class has to
// match and the box has to show its OK button. The windows are searched at least once, even with a
// timeout of 0.
HWND WaitForTopLevel(DWORD pid, const std::wstring& title, const wchar_t* className, DWORD timeoutMs) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    for (HWND window : TopLevelWindows(pid)) {
      if (Title(window) != title) continue;
      if (className == nullptr) {
        if (IsWindowVisible(window)) return window;
        continue;
      }
      if (ClassName(window) == className && IsReadyMessageBox(window)) return window;
    }
    if (GetTickCount64() >= deadline) return nullptr;
    Sleep(kPollMs);
  }
}

INPUT KeyInput(WORD key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return input;
}

}  // namespace

std::wstring Wide(std::string_view utf8) {
  // The conversion fails for a length of 0, so an empty text is answered here.
  if (utf8.empty()) return {};
  // The first call only measures, the second converts. The length is passed explicitly, so no
  // terminator is counted or written.
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  return wide;
}

std::string Utf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  // The size is in UTF-8 bytes, not characters: "文件" needs 6.
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size, nullptr, nullptr);
  return utf8;
}

// Turns a Unix path into the form Wine uses, where drive Z: maps the root: "/tmp/a.exe" becomes
// "Z:\tmp\a.exe". A path that does not begin with a slash is returned unchanged.
std::wstring WindowsPath(std::string_view path) {
  std::wstring wide = Wide(path);
  if (wide.empty() || wide[0] != L'/') return wide;
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  return L"Z:" + wide;
}

// The source is left with a null handle, so only one object ever closes it.
Process::Process(Process&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), pid_(std::exchange(other.pid_, 0)) {}

Process& Process::operator=(Process&& other) noexcept {
  // Without this check a self-assignment would close the handle and then keep it.
  if (this != &other) {
    if (handle_ != nullptr) CloseHandle(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
    pid_ = std::exchange(other.pid_, 0);
  }
  return *this;
}

Process::~Process() {
  if (handle_ != nullptr) CloseHandle(handle_);
}

std::optional<DWORD> Process::WaitForExit(DWORD timeoutMs) const {
  // An object without a process, a timeout and a failed wait all give nullopt. Waiting first
  // matters, since a process that still runs would report STILL_ACTIVE (259) as its code.
  if (handle_ == nullptr || WaitForSingleObject(handle_, timeoutMs) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  if (!GetExitCodeProcess(handle_, &code)) return std::nullopt;
  return code;
}

void Process::Kill() const {
  // A wait of 0 ms only asks whether the process still runs; one that has ended keeps its own exit
  // code.
  if (handle_ != nullptr && WaitForSingleObject(handle_, 0) == WAIT_TIMEOUT) {
    TerminateProcess(handle_, 0xDEAD);
    // TerminateProcess returns before the process is gone, so its end is awaited, for 5 seconds at
    // most.
    WaitForSingleObject(handle_, 5000);
  }
}

Process Start(const std::wstring& exe, const std::wstring& directory, const std::wstring& arguments) {
  // Quoted, so that a path with spaces stays one argument.
  std::wstring commandLine = L"\"" + exe + L"\"";
  if (!arguments.empty()) commandLine += L" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
  // constant.
  if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      directory.empty() ? nullptr : directory.c_str(), &startup, &info)) {
    return Process();
  }
  // Only the process handle is kept; the returned object owns and closes it.
  CloseHandle(info.hThread);
  return Process(info.hProcess, info.dwProcessId);
}

std::vector<HWND> TopLevelWindows(DWORD pid) {
  Search search{pid, {}};
  EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND WaitForWindow(DWORD pid, const std::wstring& title, DWORD timeoutMs) {
  return WaitForTopLevel(pid, title, nullptr, timeoutMs);
}

HWND WaitForMessageBox(DWORD pid, const std::wstring& title, DWORD timeoutMs) {
  // "#32770" is the system's dialog class, which message boxes use.
  return WaitForTopLevel(pid, title, L"#32770", timeoutMs);
}

bool WaitUntilGone(HWND window, DWORD timeoutMs) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  while (IsWindow(window)) {
    if (GetTickCount64() >= deadline) return false;
    Sleep(kPollMs);
  }
  return true;
}

WindowInfo Inspect(HWND window) {
  WindowInfo info{};
  GetWindowRect(window, &info.rect);
  info.style = GetWindowLongPtrW(window, GWL_STYLE);
  info.exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
  info.owner = GetWindow(window, GW_OWNER);
  info.className = ClassName(window);
  info.title = Title(window);
  info.visible = IsWindowVisible(window) != FALSE;
  info.enabled = IsWindowEnabled(window) != FALSE;
  info.controlId = GetDlgCtrlID(window);
  return info;
}

std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> children;
  // Visits direct children only, not their children.
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  return children;
}

HWND FindChildByClass(HWND parent, const std::wstring& className) {
  for (HWND child : Children(parent)) {
    if (ClassName(child) == className) return child;
  }
  return nullptr;
}

int ProgressPosition(HWND bar) { return static_cast<int>(SendMessageW(bar, PBM_GETPOS, 0, 0)); }

bool BringToFront(HWND window, DWORD timeoutMs) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    // The system may refuse the request, so it is repeated until the window really is in front.
    SetForegroundWindow(window);
    if (GetForegroundWindow() == window) return true;
    if (GetTickCount64() >= deadline) return false;
    Sleep(kPollMs);
  }
}

// Modifiers go down first and come up last, in reverse order: Alt+F4 is Alt down, F4 down, F4 up,
// Alt up.
void PressKey(WORD key, std::initializer_list<WORD> modifiers) {
  std::vector<INPUT> inputs;
  for (WORD modifier : modifiers) inputs.push_back(KeyInput(modifier, false));
  inputs.push_back(KeyInput(key, false));
  inputs.push_back(KeyInput(key, true));
  for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it) inputs.push_back(KeyInput(*it, true));
  // Sent as one batch, so no other input can fall between the keys.
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

void PostClose(HWND window) { PostMessageW(window, WM_CLOSE, 0, 0); }

std::wstring MessageBoxText(HWND box) {
  // The text is the static control with id 0xFFFF (the icon is a static without text).
  if (HWND text = GetDlgItem(box, 0xFFFF)) return Title(text);
  // Without that control, the longest text among the static children is taken.
  std::wstring longest;
  for (HWND child : Children(box)) {
    if (ClassName(child) == L"Static" && Title(child).size() > longest.size()) longest = Title(child);
  }
  return longest;
}

bool PressOk(HWND box) {
  HWND ok = GetDlgItem(box, IDOK);
  if (ok == nullptr) return false;
  // Posted, so the call returns before the box has closed; a caller that needs it gone has to
  // wait.
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(ok));
  return true;
}

std::wstring MakeTempDirectory(const std::wstring& prefix) {
  wchar_t base[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, base);
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    const std::wstring path = std::wstring(base) + prefix + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(attempt);
    // Creation fails if the name exists, so a returned directory is always new. The next attempt
    // changes the last part of the name; after 1000 failures the result is empty.
    if (CreateDirectoryW(path.c_str(), nullptr)) return path;
  }
  return {};
}

bool CopyInto(const std::wstring& file, const std::wstring& directory) {
  const std::size_t slash = file.find_last_of(L"\\/");
  // "C:\a\b.zip" gives "b.zip"; a name without any slash is used whole.
  const std::wstring name = slash == std::wstring::npos ? file : file.substr(slash + 1);
  // FALSE lets the copy replace a file of the same name.
  return CopyFileW(file.c_str(), (directory + L"\\" + name).c_str(), FALSE) != FALSE;
}

std::string ReadFileText(const std::wstring& path) {
  // Sharing everything lets the file be read while another process still has it open for writing.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  // A file that cannot be opened gives the same empty text as an empty file.
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string text;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0) text.append(buffer, read);
  CloseHandle(file);
  return text;
}

}  // namespace driver
