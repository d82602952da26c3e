// Paths in the program directory, which is asked of the runtime anew for each path joined.
#pragma once

#include "core/owned_text.h"

namespace updater {

// A new heap text: the program directory (no trailing backslash) followed by `part` and `more`;
// a null part counts as empty. Any thread.
core::OwnedText InProgramDirectory(const char* part, const char* more = nullptr);

}  // namespace updater
