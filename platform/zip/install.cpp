#include "install.h"

#include "archive_signature.h"
#include "extract.h"
#include "fs.h"

namespace zip {

InstallResult VerifyAndUnzip(const ProgressFn& progress, const char* archivePath, const char* targetDirectory,
                             const char* publicKeyHex, const BeforeExtractionFn& beforeExtraction) {
  fs::PathString archive;
  if (archivePath == nullptr || !fs::FromSystemPath(archivePath, archive)) return InstallResult::kArchiveMissing;
  // One handle, write sharing denied, for the verification and the extraction alike.
  fs::ArchiveFile file;
  switch (file.Open(archive)) {
    case fs::ArchiveFile::OpenStatus::kMissing: return InstallResult::kArchiveMissing;
    case fs::ArchiveFile::OpenStatus::kUnreadable: return InstallResult::kNotVerified;
    case fs::ArchiveFile::OpenStatus::kOpened: break;
  }
  if (publicKeyHex == nullptr || VerifyArchiveSignature(file, publicKeyHex) != SignatureVerdict::kGenuine)
    return InstallResult::kNotVerified;
  fs::PathString target;
  if (targetDirectory == nullptr || !fs::FromSystemPath(targetDirectory, target))
    return InstallResult::kExtractionFailed;
  if (beforeExtraction) beforeExtraction();
  return ExtractArchive(file, target, progress) == ExtractResult::kDone ? InstallResult::kExtracted
                                                                          : InstallResult::kExtractionFailed;
}

}  // namespace zip
