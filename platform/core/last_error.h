// The error of the last failing file call, kept per thread as the system keeps its own
// (GetLastError / errno): the file seams' calls run on several threads at once, and each
// caller reads the error of its own call right after it failed.
#pragma once

namespace core {

// Saves the calling thread's system error (GetLastError on Windows, errno elsewhere) as its
// last error. Call it right after the failing call, before any other. Returns false, so that
// a failing path may end with `return SaveSystemError();`. Any thread.
bool SaveSystemError();

// Saves `error`, a system error code the caller chose (an injected fault, a full disk on a
// write that wrote nothing), as the calling thread's last error. Returns false. Any thread.
bool SaveError(int error);

// The error last saved on the calling thread, 0 when none was. Any thread.
int SavedError();

}  // namespace core
