// The unzip-to-directory command: extraction over a directory, without verification.
#pragma once

#include "install.h"

namespace zip {

// Extracts every entry of the archive at `archivePath` over `targetDirectory` (system ANSI
// paths; the directory is created with its parents), all-or-nothing.
// Returns 1 when every entry is in place; 0 when the target directory cannot be created, the
// file is no ZIP archive or cannot be opened, or an entry fails (nothing is changed then);
// -1 when there is no archive file at the path (an empty or null path included).
// Runs on the caller's thread; `progress` (may be empty) is called after each entry.
int UnzipToDirectory(const ProgressFn& progress, const char* archivePath, const char* targetDirectory);

}  // namespace zip
