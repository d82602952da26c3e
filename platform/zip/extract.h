// The walk over an open archive's entries, in central-directory order, into a staging that
// puts them in place all at once.
//
// Threading: owns no threads; runs wholly on the caller's thread, which also receives the
// progress calls. The archive file must stay open and unchanged for the whole call.
#pragma once

#include "fs.h"
#include "install.h"

namespace zip {

enum class ExtractResult {
  kDone,    // every entry in place (1)
  kFailed,  // nothing changed: the target directory is as before (0)
};

// Extracts `archive` over `targetDirectory` all-or-nothing. Calls `progress` (may be empty)
// after each entry with the percentage of entries done.
ExtractResult ExtractArchive(const fs::ArchiveFile& archive, const fs::PathString& targetDirectory,
                             const ProgressFn& progress);

}  // namespace zip
