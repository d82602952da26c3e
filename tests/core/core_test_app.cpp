// A program on the core runtime with the test forms, for the tests that end a process. It runs
// one scenario (first argument) and appends what happened to a report file (second argument),
// one line each: "exit-routine ui=<0|1>" from its exit routine, and the scenario's own lines.
//   close              window A; ends when the window is closed from outside
//   end-from-thread    another thread calls EndProgram(7) while the UI thread idles
//   end-while-guarded  the UI thread calls EndProgram(3) while another thread holds an EndGuard;
//                      that thread then calls EndProgram(9)
//   zip-progress       another thread raises the ZIP unit's progress event through the sink
//   fatal-form-data    StartRuntime with unreadable form data
//   fatal-startup      LoadStartupWindow of a form id that the form data lacks
//   fatal-allocation   AllocateMemory of more than the heap can give
//   fatal-thread       FatalRuntimeError on another thread
//   fatal-guarded      FatalRuntimeError on another thread that holds an EndGuard
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <thread>

#include "core/events.h"
#include "core/runtime.h"
#include "core/testing.h"
#include "core/window.h"
#include "test_forms.h"

namespace {

std::wstring g_reportPath;

void Report(const std::string& line) {
  HANDLE file = CreateFileW(g_reportPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  const std::string text = line + "\n";
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

DWORD g_uiThread = 0;
std::string OnUi() { return GetCurrentThreadId() == g_uiThread ? "ui=1" : "ui=0"; }

void ExitRoutine() { Report("exit-routine " + OnUi()); }
void SecondExitRoutine() { Report("second-exit-routine " + OnUi()); }

void StartWithWindowA() {
  core::StartRuntime(test_forms::Forms());
  core::AddExitRoutine(&ExitRoutine);
  core::AddExitRoutine(&SecondExitRoutine);
  core::AddExitRoutine(&ExitRoutine);  // already there: changes nothing
  core::LoadStartupWindow(test_forms::kFormA);
}

// Raises on a thread of its own; the thread is never joined (it does not resume, or the process
// ends under it).
template <typename Body>
void OnOtherThread(Body body) {
  std::thread(body).detach();
}

std::wstring g_scenario;

bool Scenario(const std::wstring& name) {
  using test_forms::SetHook;
  if (name == L"close") {
    StartWithWindowA();
  } else if (name == L"end-from-thread") {
    SetHook(test_forms::kACreated, [] {
      OnOtherThread([] {
        core::EndProgram(7);
        Report("resumed");
      });
    });
    StartWithWindowA();
  } else if (name == L"end-while-guarded") {
    SetHook(test_forms::kACreated, [] {
      core::SetUnitProperty(test_forms::kFormA, test_forms::kTimerA, 8, -1, 20);
    });
    SetHook(test_forms::kATick, [] {
      core::SetUnitProperty(test_forms::kFormA, test_forms::kTimerA, 8, -1, 0);
      HANDLE entered = CreateEventW(nullptr, TRUE, FALSE, nullptr);
      OnOtherThread([entered] {
        core::EndGuard guard = core::EndGuard::TryEnter();
        Report(std::string("guard-held=") + (guard ? "1" : "0"));
        SetEvent(entered);
        Sleep(300);  // the guarded work: the UI thread's end must wait for it
        Report("guarded-work-done");
        guard.Release();
        Report(std::string("enter-after-end=") + (core::EndGuard::TryEnter() ? "1" : "0"));
        core::EndProgram(9);
        Report("resumed");
      });
      WaitForSingleObject(entered, 10000);
      CloseHandle(entered);
      core::EndProgram(3);
    });
    StartWithWindowA();
  } else if (name == L"zip-progress") {
    SetHook(test_forms::kACreated, [] {
      auto sink = core::UnitProgressSink(test_forms::kFormA, test_forms::kZipA);
      OnOtherThread([sink] { sink(42); });
    });
    SetHook(test_forms::kAZipProgress, [] {
      Report("zip-progress=" + std::to_string(core::events::CurrentArgument()) + " " + OnUi());
      PostMessageW(static_cast<HWND>(core::testing::FormWindowHandle(test_forms::kFormA)), WM_CLOSE, 0, 0);
    });
    StartWithWindowA();
  } else if (name == L"fatal-form-data") {
    core::AddExitRoutine(&ExitRoutine);
    core::StartRuntime({});
  } else if (name == L"fatal-startup") {
    core::StartRuntime(test_forms::Forms());
    core::AddExitRoutine(&ExitRoutine);
    core::LoadStartupWindow(test_forms::kNoSuchForm);
  } else if (name == L"fatal-allocation") {
    core::StartRuntime(test_forms::Forms());
    core::AddExitRoutine(&ExitRoutine);
    core::AllocateMemory(static_cast<std::size_t>(-1) - 4095);
  } else if (name == L"fatal-thread") {
    SetHook(test_forms::kACreated, [] {
      OnOtherThread([] {
        core::FatalRuntimeError(1234, "线程里的错误");
        Report("resumed");
      });
    });
    StartWithWindowA();
  } else if (name == L"fatal-guarded") {
    SetHook(test_forms::kACreated, [] {
      OnOtherThread([] {
        core::EndGuard guard = core::EndGuard::TryEnter();
        Report(guard ? "guard-held=1" : "guard-held=0");
        core::FatalRuntimeError(4321, "守护中的错误");
        Report("resumed");
      });
    });
    StartWithWindowA();
  } else {
    return false;
  }
  core::RunMessageLoop();
  Report("loop-ended");
  return true;
}

int ProgramEntry() {
  if (!Scenario(g_scenario)) ExitProcess(2);
  return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr || count < 3) return 2;
  g_scenario = arguments[1];
  g_reportPath = arguments[2];
  LocalFree(arguments);
  g_uiThread = GetCurrentThreadId();
  return core::RunInstance(&ProgramEntry);
}
