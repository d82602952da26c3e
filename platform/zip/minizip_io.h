// minizip's file functions over an archive that is already open, so that minizip reads the
// very handle that was verified (it never opens the path itself).
#pragma once

#include <cstdint>
#include <vector>

#include <ioapi.h>

#include "fs.h"

namespace zip {

// The read position minizip moves, and two windows of the file read ahead: minizip reads its
// records a byte or two at a time, and an entry's reader goes back and forth between the
// central directory and the entry's data. Belongs to one unzFile at a time.
struct ArchiveStream {
  explicit ArchiveStream(const fs::ArchiveFile& archive) : file(&archive) {}

  struct Window {
    std::vector<unsigned char> bytes = std::vector<unsigned char>(kWindowBytes);
    std::uint64_t offset = 0;
    std::size_t length = 0;
  };

  const fs::ArchiveFile* file;
  std::uint64_t position = 0;
  bool failed = false;
  Window windows[2];
  std::size_t lastUsed = 0;  // the window refilled last keeps its bytes at the next refill

  static constexpr std::size_t kWindowBytes = 64 * 1024;
};

// Functions for unzOpen2_64(&stream, &functions): the "path" passed must be `&stream`.
zlib_filefunc64_def ArchiveFileFunctions();

}  // namespace zip
