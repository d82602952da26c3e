#include "extract.h"

#include <unzip.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "entry_rules.h"
#include "entry_times.h"
#include "minizip_io.h"
#include "staging.h"

namespace zip {
namespace {

// One read of entry data; the whole of the walk's memory besides minizip's own.
constexpr std::size_t kDataBufferBytes = 256 * 1024;
// The format's own limit on an extra field.
constexpr std::size_t kMaxExtraBytes = 0xffff;

struct UnzCloser {
  void operator()(void* file) const { unzClose(file); }
};
using UnzHandle = std::unique_ptr<void, UnzCloser>;

// Closes the entry minizip opened; reports a CRC mismatch once the data was read whole.
class OpenEntry {
 public:
  explicit OpenEntry(unzFile file) : file_(file), open_(unzOpenCurrentFile(file) == UNZ_OK) {}
  ~OpenEntry() {
    if (open_) unzCloseCurrentFile(file_);
  }
  OpenEntry(const OpenEntry&) = delete;
  OpenEntry& operator=(const OpenEntry&) = delete;
  bool IsOpen() const { return open_; }
  bool CloseChecked() {
    open_ = false;
    return unzCloseCurrentFile(file_) == UNZ_OK;
  }

 private:
  unzFile file_;
  bool open_;
};

struct Walk {
  unzFile file;
  fs::PathString target;  // no trailing separator
  Staging staging;
  EntryRules rules{EntryScope::kOverTargetDirectory};
  std::vector<unsigned char> data = std::vector<unsigned char>(kDataBufferBytes);
  std::vector<unsigned char> extra = std::vector<unsigned char>(kMaxExtraBytes);
  fs::PathString checkedFolder;  // the folder last found to exist, as most entries share one
};

fs::PathString Join(const fs::PathString& base, const std::vector<fs::PathString>& components, std::size_t count) {
  fs::PathString path = base;
  for (std::size_t i = 0; i < count; ++i) {
    path += fs::kSeparator;
    path += components[i];
  }
  return path;
}

bool WriteData(Walk& walk, const unz_file_info64& info, fs::OutputFile& out) {
  OpenEntry entry(walk.file);
  if (!entry.IsOpen()) return false;
  std::uint64_t total = 0;
  while (true) {
    int n = unzReadCurrentFile(walk.file, walk.data.data(), static_cast<unsigned>(walk.data.size()));
    if (n < 0) return false;
    if (n == 0) break;
    total += static_cast<unsigned>(n);
    if (!out.Write(walk.data.data(), static_cast<std::size_t>(n))) return false;
  }
  // minizip stops at the stored size; a stream that ends short of it is damage.
  return total == info.uncompressed_size && entry.CloseChecked();
}

bool ExtractFile(Walk& walk, const unz_file_info64& info, const std::vector<fs::PathString>& components) {
  fs::PathString finalPath = Join(walk.target, components, components.size() - 1);
  std::size_t folderLength = finalPath.size();
  // A file entry makes no folder: it must be there already (and be no link, unless it is the
  // target directory itself).
  if (finalPath != walk.checkedFolder) {
    if (fs::Probe(finalPath, components.size() == 1) != fs::Kind::kDirectory) return false;
    walk.checkedFolder = finalPath;
  }
  finalPath += fs::kSeparator;
  finalPath += components.back();

  fs::FileTimes times;
  bool haveTimes = EntryTimes(walk.extra.data(), info.size_file_extra, static_cast<std::uint32_t>(info.dosDate), times);
  fs::OutputFile out;
  if (!walk.staging.Stage(finalPath, folderLength, out)) return false;
  if (!WriteData(walk, info, out)) return false;
  if (haveTimes && !out.SetTimes(times)) return false;
  return out.SetNormalAttributes() && out.Close();
}

bool ExtractEntry(Walk& walk) {
  unz_file_info64 info;
  EntryNameBuffer name;
  if (unzGetCurrentFileInfo64(walk.file, &info, name, sizeof name, walk.extra.data(),
                              static_cast<uLong>(walk.extra.size()), nullptr, 0) != UNZ_OK)
    return false;
  if (info.size_file_extra > walk.extra.size()) return false;
  CheckedEntry entry;
  if (!walk.rules.Check(info, name, entry).Passed()) return false;

  if (entry.folder) {
    walk.checkedFolder.clear();
    return walk.staging.MakeFolders(walk.target, entry.components);
  }
  return ExtractFile(walk, info, entry.components);
}

bool BeginsWithLocalHeader(const fs::ArchiveFile& archive) {
  unsigned char magic[4];
  std::size_t got = 0;
  return archive.ReadAt(0, magic, sizeof magic, got) && got == sizeof magic && std::memcmp(magic, "PK\3\4", 4) == 0;
}

}  // namespace

ExtractResult ExtractArchive(const fs::ArchiveFile& archive, const fs::PathString& targetDirectory,
                             const ProgressFn& progress) {
  if (!archive.IsOpen() || targetDirectory.empty()) return ExtractResult::kFailed;
  auto stream = std::make_unique<ArchiveStream>(archive);
  zlib_filefunc64_def functions = ArchiveFileFunctions();

  auto walk = std::make_unique<Walk>();
  walk->target = targetDirectory;
  while (walk->target.size() > 1 && (walk->target.back() == fs::kSeparator || walk->target.back() == '/'))
    walk->target.pop_back();
  if (!walk->staging.MakeDirectories(walk->target)) return ExtractResult::kFailed;
  if (!BeginsWithLocalHeader(archive)) return ExtractResult::kFailed;

  UnzHandle file(unzOpen2_64(stream.get(), &functions));
  if (!file) return ExtractResult::kFailed;
  walk->file = file.get();
  unz_global_info64 global;
  if (unzGetGlobalInfo64(walk->file, &global) != UNZ_OK) return ExtractResult::kFailed;

  std::uint64_t done = 0;
  // The walk ends after the last entry, or at an entry whose directory record cannot be read.
  for (int step = unzGoToFirstFile(walk->file); step == UNZ_OK; step = unzGoToNextFile(walk->file)) {
    if (!ExtractEntry(*walk)) return ExtractResult::kFailed;
    ++done;
    if (progress) {
      std::uint64_t count = global.number_entry > done ? global.number_entry : done;
      progress(static_cast<int>(done * 100 / count));
    }
  }
  return walk->staging.Commit() ? ExtractResult::kDone : ExtractResult::kFailed;
}

}  // namespace zip
