// Waiting for the processes of an image name to be gone. Any thread.
#pragma once

namespace core {

// Returns true once no process whose image name is `imageName` (case-insensitive, ANSI) is
// left, false when some still run after `timeoutMs`.
bool WaitUntilNoProcess(const char* imageName, int timeoutMs);

}  // namespace core
