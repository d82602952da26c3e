// The core runtime: program start, the UI thread, memory and texts, the exit-routine list and
// every way the program ends.
//
// Threading: StartRuntime, RunMessageLoop and AddExitRoutine run on the UI thread (the thread
// that called StartRuntime). EndProgram, FatalRuntimeError, EndHasBegun, EndGuard, AllocateMemory
// and FreeMemory may be called on any thread.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

namespace core {

struct FormDefinition;

// Program start: OLE, the program directory (no trailing backslash) made current, the hidden
// owner window, this thread recorded as the UI thread, the bounds of the built-in constant
// texts, and the form data read with its handlers bound. Unreadable form data is the fatal
// runtime error "载入窗口模板数据段出错!".
void StartRuntime(std::span<const FormDefinition* const> forms);

// The platform's instance: calls `entry` on this thread; its result 0 means that the entry ran
// its own message loop (any other result runs RunMessageLoop). Then the instance exit: the end
// clean-up, which finds nothing left to do when the loop's clean-up ran. Returns the quit code.
int RunInstance(int (*entry)());

// Every floating-point exception masked, rounding to nearest, on the calling thread.
void ResetFloatingPointState();

using ExitRoutine = void (*)();
// Adds `routine` to the exit-routine list unless it is there already. UI thread.
void AddExitRoutine(ExitRoutine routine);

// Runs the UI thread's message loop until the last loaded window of the form data is destroyed
// (the hidden owner window does not count); returns at once when none is loaded. Then runs the
// end clean-up. UI thread.
void RunMessageLoop();

// Ends the program with `exitCode` after the end clean-up on the UI thread. From another thread
// the end is handed to the UI thread through the hidden owner window and the caller never
// resumes; when that window is gone (the UI thread's own end is under way, or there never was
// one) the caller waits for that end, or ends the process itself when no clean-up will run.
[[noreturn]] void EndProgram(int exitCode);

// Window events suppressed, the report box titled "错误" ("运行时出错!", "错误代码：" with the
// code when given, "错误信息：" + message, the location) on the calling thread, the exit-routine
// list dropped, then EndProgram(-1). Does not return.
[[noreturn]] void FatalRuntimeError(const char* message);
[[noreturn]] void FatalRuntimeError(std::optional<int> errorCode, const char* message);

// True once the end has begun: the message loop has ended, EndProgram or FatalRuntimeError was called.
bool EndHasBegun();

// Work that the end must let finish (an installation): while a guard is held, an end on the UI
// thread waits for its release before it destroys anything. The wait is bounded, but the bound
// does not run while a holder waits for the user (AwaitUser): a person's answer is no hang. When
// the bound passes, the end runs each held guard's `onAbandoned` on the UI thread, then goes on.
// TryEnter fails once the end has begun.
class EndGuard {
 public:
  static EndGuard TryEnter(ExitRoutine onAbandoned = nullptr);
  EndGuard(EndGuard&& other) noexcept;
  EndGuard& operator=(EndGuard&&) = delete;
  EndGuard(const EndGuard&) = delete;
  EndGuard& operator=(const EndGuard&) = delete;
  ~EndGuard();
  explicit operator bool() const { return ticket_ != 0; }
  void Release();

  // Runs `wait` (a message box, say) with the end's bound held still for this guard.
  template <typename Wait>
  void AwaitUser(Wait&& wait) {
    SetAwaitingUser(true);
    wait();
    SetAwaitingUser(false);
  }

 private:
  explicit EndGuard(unsigned long long ticket) : ticket_(ticket) {}
  void SetAwaitingUser(bool awaiting);
  unsigned long long ticket_;  // 0: not held
};

// A block of the process heap; never null: an exhausted heap is the fatal runtime error
// "分配 %d 字节内存失败!".
void* AllocateMemory(std::size_t bytes);
// Releases a block; null and the program's built-in constant texts are ignored.
void FreeMemory(const void* block);

// A new heap text holding `text` and its NUL.
char* NewText(std::string_view text);
// A new heap text: the parts joined; a null part counts as empty. Never null.
char* JoinTexts(std::initializer_list<const char*> parts);

}  // namespace core
