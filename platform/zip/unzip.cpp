/*
 * Turns the ANSI paths into PathStrings, opens the archive and hands both to ExtractArchive. The
 * archive is checked before the target, so a missing archive gives -1 even when the target is null
 * too.
 */
#include "unzip.h"

#include "extract.h"
#include "fs.h"

namespace zip {

int UnzipToDirectory(const ProgressFn& progress, const char* archivePath, const char* targetDirectory) {
  fs::PathString archive;
  if (archivePath == nullptr || !fs::FromSystemPath(archivePath, archive)) return -1;
  fs::ArchiveFile file;
  switch (file.Open(archive)) {
    case fs::ArchiveFile::OpenStatus::kMissing: return -1;
    case fs::ArchiveFile::OpenStatus::kUnreadable: return 0;
    case fs::ArchiveFile::OpenStatus::kOpened: break;
  }
  fs::PathString target;
  if (targetDirectory == nullptr || !fs::FromSystemPath(targetDirectory, target)) return 0;
  return ExtractArchive(file, target, progress) == ExtractResult::kDone ? 1 : 0;
}

}  // namespace zip
