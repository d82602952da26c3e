#include "open_archive.h"

#include <cstring>

namespace sign {

bool OpenZipArchive(const std::string& archivePath, zip::fs::ArchiveFile& file, zip::fs::PathString& path,
                    std::string& error) {
  if (!zip::fs::FromSystemPath(archivePath, path) || file.Open(path) != zip::fs::ArchiveFile::OpenStatus::kOpened) {
    error = "cannot open " + archivePath;
    return false;
  }
  unsigned char magic[4] = {};
  std::size_t got = 0;
  if (!file.ReadAt(0, magic, sizeof magic, got) || got != sizeof magic || std::memcmp(magic, "PK\3\4", 4) != 0) {
    error = archivePath + " is no ZIP archive";
    return false;
  }
  return true;
}

}  // namespace sign
