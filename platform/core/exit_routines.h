// The exit-routine list, kept by the runtime. Internal to the core runtime; AddExitRoutine is
// declared in runtime.h.
//
// Threading: a mutex guards the list, so that a fatal error on any thread may drop it while the
// UI thread adds to it; the routines are called outside the lock, on the caller's thread.
#pragma once

namespace core::detail {

// Calls the routines in the order of adding and empties the list; a routine added meanwhile
// waits for the next call. The end clean-up calls this on the UI thread.
void RunExitRoutines();

// Empties the list without calling anything (a fatal runtime error).
void DropExitRoutines();

}  // namespace core::detail
