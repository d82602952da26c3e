// minizip's file functions over an archive that is already open, so that minizip reads the
// very handle that was verified (it never opens the path itself).
#pragma once

#include <cstdint>

#include <ioapi.h>

#include "fs.h"

namespace zip {

// The read position minizip moves; belongs to one unzFile at a time.
struct ArchiveStream {
  const fs::ArchiveFile* file = nullptr;
  std::uint64_t position = 0;
  bool failed = false;
};

// Functions for unzOpen2_64(&stream, &functions): the "path" passed must be `&stream`.
zlib_filefunc64_def ArchiveFileFunctions();

}  // namespace zip
