// One reader's view of the open archive through minizip: its own read position and read-ahead
// window over the shared handle (positional reads only), so that several threads can each
// read entries at once. The archive file must outlive the view and stay unchanged.
#pragma once

#include <unzip.h>

#include <cstdint>
#include <vector>

#include "fs.h"
#include "minizip_io.h"

namespace zip {

// True when `archive` begins with a local header, as an update archive must (no data before
// its first entry, such as a self-extracting stub).
bool BeginsWithLocalHeader(const fs::ArchiveFile& archive);

class ArchiveView {
 public:
  // Opens minizip over `archive`; IsOpen() says whether it found a ZIP directory there.
  explicit ArchiveView(const fs::ArchiveFile& archive);
  ~ArchiveView();
  ArchiveView(const ArchiveView&) = delete;
  ArchiveView& operator=(const ArchiveView&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  unzFile Handle() const { return file_; }

  // Writes the data of the entry at `position` to `out` through `buffer`, checking that it
  // is exactly `size` bytes long and matches its CRC. False on damage or a failed write.
  bool CopyEntry(const unz64_file_pos& position, std::uint64_t size, std::vector<unsigned char>& buffer,
                 fs::OutputFile& out);

 private:
  ArchiveStream stream_;
  unzFile file_ = nullptr;
};

}  // namespace zip
