// The walk over an open archive's entries, in central-directory order, into a staging that
// puts them in place all at once.
//
// Threading: the names, the rules and the staging decisions run on the caller's thread, in
// archive order, which also receives the progress calls; the files' data is inflated and
// written by a small pool of threads that ends before the call returns. The archive file must
// stay open and unchanged for the whole call.
#pragma once

#include "fs.h"
#include "install.h"

namespace zip {

enum class ExtractResult {
  kDone,    // every entry in place (1)
  kFailed,  // nothing changed: the target directory is as before (0)
};

// Extracts `archive` over `targetDirectory` all-or-nothing. Calls `progress` (may be empty)
// in archive order as each entry is done, with the percentage of entries done.
ExtractResult ExtractArchive(const fs::ArchiveFile& archive, const fs::PathString& targetDirectory,
                             const ProgressFn& progress);

// The same with `workers` threads for the data (0: all on the caller's thread).
ExtractResult ExtractArchive(const fs::ArchiveFile& archive, const fs::PathString& targetDirectory,
                             const ProgressFn& progress, unsigned workers);

}  // namespace zip
