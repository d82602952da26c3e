// Paths in the program directory, which is asked of the runtime anew for each path joined.
#pragma once

namespace updater {

// A new heap text (release with core::FreeMemory): the program directory (no trailing
// backslash) followed by `part` and `more`; a null part counts as empty. Any thread.
char* InProgramDirectory(const char* part, const char* more = nullptr);

}  // namespace updater
