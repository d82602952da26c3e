// minizip's file functions over an archive that is already open, so that minizip reads the
// very handle that was verified (it never opens the path itself).
#pragma once

#include <cstdint>
#include <vector>

#include <ioapi.h>

#include "fs.h"

namespace zip {

// The read position minizip moves, and a window of the file read ahead: minizip reads its
// records a byte or two at a time. Belongs to one unzFile at a time.
struct ArchiveStream {
  explicit ArchiveStream(const fs::ArchiveFile& archive) : file(&archive) {}

  const fs::ArchiveFile* file;
  std::uint64_t position = 0;
  bool failed = false;
  std::vector<unsigned char> window = std::vector<unsigned char>(kWindowBytes);
  std::uint64_t windowOffset = 0;
  std::size_t windowLength = 0;

  static constexpr std::size_t kWindowBytes = 64 * 1024;
};

// Functions for unzOpen2_64(&stream, &functions): the "path" passed must be `&stream`.
zlib_filefunc64_def ArchiveFileFunctions();

}  // namespace zip
