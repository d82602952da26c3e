// Opening the archive that the maker's tool checks or signs.
#pragma once

#include <string>

#include "zip/fs.h"

namespace sign {

// Opens `archivePath` (system code page; `path` receives it as the file system's path) for
// reading and checks that it begins with a ZIP local header. On failure `error` says
// "cannot open …" or "… is no ZIP archive".
bool OpenZipArchive(const std::string& archivePath, zip::fs::ArchiveFile& file, zip::fs::PathString& path,
                    std::string& error);

}  // namespace sign
