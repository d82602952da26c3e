// Verified installation of an update archive: the archive is held open with write sharing
// denied from the verification to the end of the extraction, so both see the same bytes.
#pragma once

#include <functional>

namespace zip {

// Raised after each entry with the percentage of entries done. May be empty. Called on the
// extracting thread; must not block on the UI thread.
using ProgressFn = std::function<void(int percent)>;

// Run once the archive has proved genuine, right before the extraction begins, on the calling
// thread, with the archive still held. May be empty.
using BeforeExtractionFn = std::function<void()>;

enum class InstallResult {
  kArchiveMissing,    // no file at the archive path (or an empty path)
  kNotVerified,       // not a genuine archive of the maker: nothing extracted, nothing changed
  kExtracted,         // verified and every entry in place (UnzipToDirectory's 1)
  kExtractionFailed,  // verified, but the extraction failed and was undone (UnzipToDirectory's 0)
};

// Verifies the archive at `archivePath` (system ANSI path) against `publicKeyHex` (130 hex digits,
// 04||X||Y) and, only if it is genuine, runs `beforeExtraction` and extracts the archive over
// `targetDirectory` (ending in a separator or not), all-or-nothing. `beforeExtraction` runs
// exactly when the result is kExtracted or kExtractionFailed, and never for a target directory
// that cannot be named (kExtractionFailed then too).
InstallResult VerifyAndUnzip(const ProgressFn& progress, const char* archivePath, const char* targetDirectory,
                             const char* publicKeyHex, const BeforeExtractionFn& beforeExtraction = {});

}  // namespace zip
