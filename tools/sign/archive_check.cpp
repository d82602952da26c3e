#include "archive_check.h"

#include <unzip.h>

#include <cstdio>
#include <string_view>

#include "open_archive.h"
#include "zip/archive_view.h"
#include "zip/entry_rules.h"

namespace sign {
namespace {

// The stored name as it can be shown: control bytes written as \xNN.
std::string Printable(std::string_view name) {
  std::string shown;
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      shown += escaped;
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace

bool CheckArchiveInstalls(const std::string& archivePath, std::string& error) {
  zip::fs::ArchiveFile file;
  zip::fs::PathString path;
  if (!OpenZipArchive(archivePath, file, path, error)) return false;
  zip::ArchiveView view(file);
  if (!view.IsOpen()) {
    error = archivePath + " is no ZIP archive";
    return false;
  }
  unzFile archive = view.Handle();

  zip::EntryRules rules(zip::EntryScope::kArchiveAlone);
  std::string previous;
  int step = unzGoToFirstFile(archive);
  for (; step == UNZ_OK; step = unzGoToNextFile(archive)) {
    unz_file_info64 info;
    zip::EntryNameBuffer name;
    if (unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) break;
    const std::string_view stored(name, info.size_filename < sizeof name ? info.size_filename : sizeof name);
    zip::CheckedEntry entry;
    const zip::EntryVerdict verdict = rules.Check(info, name, entry);
    if (!verdict.Passed()) {
      error = archivePath + ": entry \"" + Printable(stored) + "\" " + zip::ToString(verdict) + "; not signed";
      return false;
    }
    previous.assign(stored);
  }
  // The extraction ends its walk quietly at a record it cannot read; what follows would
  // never be installed.
  if (step != UNZ_END_OF_LIST_OF_FILE) {
    error = archivePath + ": the central directory cannot be read " +
            (previous.empty() ? std::string("at its first entry") : "after entry \"" + Printable(previous) + "\"") +
            "; not signed";
    return false;
  }
  return true;
}

}  // namespace sign
