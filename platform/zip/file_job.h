// The writing of one file entry: its temporary file created, its data inflated into it, its
// time stamps set through the open handle. Decided on the walk's thread in archive order, run
// on any thread.
#pragma once

#include <unzip.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "archive_view.h"
#include "fs.h"
#include "staging.h"

namespace zip {

struct FileJob {
  // Set by the walk.
  unz64_file_pos position{};  // the entry in the central directory
  std::uint64_t size = 0;     // its uncompressed size, as the directory states it
  fs::PathString finalPath;
  std::size_t folderLength = 0;
  std::size_t stagedIndex = 0;  // the staging's record of the file
  std::uint64_t stagedNumber = 0;
  fs::FileTimes times;
  bool haveTimes = false;
  bool keepOpen = false;  // leave the written file open in `out`, for its rename

  // Set by the run: whether the temporary file exists (under stagedNumber), and whether it
  // holds the whole entry.
  bool created = false;
  bool written = false;
  fs::OutputFile out;
  // The pool's own mark, read through the pool: the job has run, or will never run.
  bool finished = false;
};

// Runs `job` through `view`, using `buffer` for the data; fills its results.
void RunFileJob(ArchiveView& view, std::vector<unsigned char>& buffer, Staging& staging, FileJob& job);

}  // namespace zip
