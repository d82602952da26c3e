// The Win32 runtime: start-up, the message loop and every way the program ends.
//
// Threading contract:
// - The thread that calls StartRuntime is the UI thread. It owns the windows, the hidden owner
//   window, the message loop and the end clean-up, which runs there and only once.
// - Other threads may call EndProgram, FatalRuntimeError, EndHasBegun, EndGuard and PostUnitEvent.
//   EndProgram from another thread sends the end request to the hidden owner window and never
//   resumes; once the UI thread has taken the clean-up, such a caller just waits for the process
//   to end. The end state and the exit-routine list have locks of their own (end_state.cpp,
//   exit_routines.cpp); the program path is written once, before any other thread exists.
// - The clean-up waits for every held EndGuard before it destroys anything: bounded, except while
//   a holder awaits the user; past the bound it runs the guards' onAbandoned routines and goes on.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "core/end_state.h"
#include "core/exit_routines.h"
#include "core/fatal_report.h"
#include "core/form_data.h"
#include "core/memory_bounds.h"
#include "core/runtime.h"
#include "core/runtime_internal_win.h"
#include "core/win_text.h"

namespace core {

namespace {

constexpr UINT kEndRequestMessage = WM_APP + 1;  // wParam: the exit code
constexpr UINT kUnitEventMessage = WM_APP + 2;   // lParam: an owned PostedUnitEvent
constexpr wchar_t kOwnerClassName[] = L"VantrelOwnerWindow";
// A held guard is an installation under way; one that hangs must not keep the process for ever
// (the time its holder waits for the user does not count).
constexpr int kGuardWaitLimitMs = 5 * 60 * 1000;
// Longest module path read (the system's own limit for a path).
constexpr DWORD kModulePathCap = 32768;
constexpr UINT kFatalExitCode = static_cast<UINT>(-1);

std::atomic<DWORD> g_uiThread{0};
std::atomic<HWND> g_owner{nullptr};
std::atomic<bool> g_reportingFatal{false};
std::string g_programPath;
std::string g_programDirectory;
bool g_oleInitialised = false;
int g_quitCode = 0;

[[noreturn]] void WaitForProcessEnd() {
  // The UI thread ends the process; this thread has nothing left to do.
  for (;;) Sleep(1000);
}

void RecordProgramPath() {
  g_programPath = detail::ModulePath();
  const std::size_t slash = g_programPath.find_last_of('\\');
  g_programDirectory = slash == std::string::npos ? std::string() : g_programPath.substr(0, slash);
}

LRESULT CALLBACK OwnerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kEndRequestMessage) {
    // An end request met while the clean-up itself pumps messages must not cut it short.
    if (!detail::CleanupClaimed()) EndProgram(static_cast<int>(wParam));
    return 0;
  }
  if (message == kUnitEventMessage) {
    std::unique_ptr<detail::PostedUnitEvent> event(reinterpret_cast<detail::PostedUnitEvent*>(lParam));
    detail::DeliverUnitEvent(*event);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void CreateOwnerWindow() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = OwnerWindowProc;
  windowClass.hInstance = detail::Instance();
  windowClass.lpszClassName = kOwnerClassName;
  RegisterClassExW(&windowClass);
  g_owner = CreateWindowExW(0, kOwnerClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, detail::Instance(),
                            nullptr);
}

void DestroyOwnerWindow() {
  HWND owner = g_owner.exchange(nullptr);
  if (owner == nullptr) return;
  MSG message;
  while (PeekMessageW(&message, owner, kUnitEventMessage, kUnitEventMessage, PM_REMOVE)) {
    delete reinterpret_cast<detail::PostedUnitEvent*>(message.lParam);
  }
  DestroyWindow(owner);
}

std::string FatalLocation() {
  return "出错线程：" + std::to_string(GetCurrentThreadId()) + "\r\n出错程序：" + g_programPath;
}

}  // namespace

namespace detail {

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

std::string ModulePath() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    if (path.size() >= kModulePathCap) return {};
    path.resize(path.size() * 2);
  }
}
bool OnUiThread() { return g_uiThread.load() == GetCurrentThreadId(); }
HWND OwnerWindow() { return g_owner.load(); }

void PostUnitEvent(const PostedUnitEvent& event) {
  auto payload = std::make_unique<PostedUnitEvent>(event);
  HWND owner = g_owner.load();
  if (owner != nullptr && PostMessageW(owner, kUnitEventMessage, 0, reinterpret_cast<LPARAM>(payload.get()))) {
    payload.release();  // the UI thread owns it now
  }
}

void RunEndCleanup() {
  if (!OnUiThread() || !ClaimCleanup()) return;
  // Events are suppressed from here on (the end has begun); let a guarded installation finish,
  // and let one that hangs put right what it must not leave behind.
  if (!WaitForGuards(kGuardWaitLimitMs)) AbandonGuards();
  DestroyAllWindows();
  RunExitRoutines();
  // The download and extraction layers need no notice of the end: they keep no program state.
  ReleaseWindowResources();
  ForgetConstantTextBounds();
  DestroyOwnerWindow();
  if (g_oleInitialised) OleUninitialize();
  g_oleInitialised = false;
}

}  // namespace detail

void StartRuntime(std::span<const FormDefinition* const> forms) {
  g_uiThread = GetCurrentThreadId();
  g_oleInitialised = SUCCEEDED(OleInitialize(nullptr));
  RecordProgramPath();
  // "C:" alone would name the drive's current directory, not its root.
  const std::string current = g_programDirectory.size() == 2 ? g_programDirectory + "\\" : g_programDirectory;
  if (!current.empty()) SetCurrentDirectoryA(current.c_str());
  CreateOwnerWindow();
  detail::RecordConstantTextBounds();
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  detail::RegisterWindowClasses();
  // The download and extraction layers need no notice of the start either.
  if (!FormDataIsReadable(forms)) FatalRuntimeError(kFormDataUnreadable);
  SetFormData(forms);
}

void RunMessageLoop() {
  if (detail::LoadedWindowCount() > 0) {
    MSG message;
    for (;;) {
      const BOOL result = GetMessageW(&message, nullptr, 0, 0);
      if (result == 0) {
        g_quitCode = static_cast<int>(message.wParam);
        break;
      }
      if (result == -1) break;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  detail::MarkEndBegun();
  detail::RunEndCleanup();
}

int RunInstance(int (*entry)()) {
  // The entry's 0 means that the program ran its own message loop: go straight to the instance exit.
  if (entry() != 0) RunMessageLoop();
  detail::RunEndCleanup();  // finds the list empty when the loop's clean-up ran already
  return g_quitCode;
}

[[noreturn]] void EndProgram(int exitCode) {
  if (detail::OnUiThread()) {
    detail::RunEndCleanup();
    ExitProcess(static_cast<UINT>(exitCode));
  }
  detail::MarkEndBegun();
  if (!detail::CleanupClaimed()) {
    if (HWND owner = g_owner.load()) SendMessageW(owner, kEndRequestMessage, static_cast<WPARAM>(exitCode), 0);
    // Back here only when the request found no owner window: no clean-up will run, end it here.
    if (!detail::CleanupClaimed()) ExitProcess(static_cast<UINT>(exitCode));
  }
  WaitForProcessEnd();
}

[[noreturn]] void FatalRuntimeError(const char* message) { FatalRuntimeError(std::nullopt, message); }

[[noreturn]] void FatalRuntimeError(std::optional<int> errorCode, const char* message) {
  // A second fatal error (the report itself failing, or another thread) ends at once.
  if (g_reportingFatal.exchange(true)) ExitProcess(kFatalExitCode);
  detail::MarkEndBegun();
  detail::DropExitRoutines();
  const std::wstring text =
      WideFromGbk(FormatFatalReport(errorCode, message == nullptr ? "" : message, FatalLocation()).c_str());
  MessageBoxW(nullptr, text.c_str(), WideFromGbk(kFatalReportTitle).c_str(), MB_OK | MB_ICONERROR | MB_TASKMODAL);
  detail::DropExitRoutines();
  // This thread never comes back to release what it holds: the clean-up must not wait for it.
  detail::DropGuardsOfThisThread();
  EndProgram(-1);
}

}  // namespace core
