#include "open_archive.h"

#include "zip/archive_view.h"

namespace sign {

bool OpenZipArchive(const std::string& archivePath, zip::fs::ArchiveFile& file, zip::fs::PathString& path,
                    std::string& error) {
  if (!zip::fs::FromSystemPath(archivePath, path) || file.Open(path) != zip::fs::ArchiveFile::OpenStatus::kOpened) {
    error = "cannot open " + archivePath;
    return false;
  }
  if (!zip::BeginsWithLocalHeader(file)) {
    error = archivePath + " is no ZIP archive";
    return false;
  }
  return true;
}

}  // namespace sign
