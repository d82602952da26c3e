/*
 * Streams single entries of an archive through minizip into an output file. CopyEntry seeks to a
 * saved directory position, opens the entry under a guard that closes it on every return, and
 * succeeds only if both the length and the CRC hold.
 */
#include "archive_view.h"

#include <cstring>

namespace zip {
namespace {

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
    // Cleared before closing, so that the destructor does not close the entry a second time, even
    // when this close reports an error.
    open_ = false;
    return unzCloseCurrentFile(file_) == UNZ_OK;
  }

 private:
  unzFile file_;
  bool open_;
};

}  // namespace

bool BeginsWithLocalHeader(const fs::ArchiveFile& archive) {
  unsigned char magic[4];
  std::size_t got = 0;
  return archive.ReadAt(0, magic, sizeof magic, got) && got == sizeof magic && std::memcmp(magic, "PK\3\4", 4) == 0;
}

ArchiveView::ArchiveView(const fs::ArchiveFile& archive) : stream_(archive) {
  zlib_filefunc64_def functions = ArchiveFileFunctions();
  file_ = unzOpen2_64(&stream_, &functions);
}

ArchiveView::~ArchiveView() {
  // Runs before stream_ is destroyed, as minizip still holds its address.
  if (file_ != nullptr) unzClose(file_);
}

bool ArchiveView::CopyEntry(const unz64_file_pos& position, std::uint64_t size, std::vector<unsigned char>& buffer,
                            fs::OutputFile& out) {
  if (file_ == nullptr || unzGoToFilePos64(file_, &position) != UNZ_OK) return false;
  OpenEntry entry(file_);
  if (!entry.IsOpen()) return false;
  std::uint64_t total = 0;
  while (true) {
    // The buffer must not be empty: a read of 0 bytes returns 0, which the loop takes for the end
    // of the data.
    int n = unzReadCurrentFile(file_, buffer.data(), static_cast<unsigned>(buffer.size()));
    if (n < 0) return false;
    if (n == 0) break;
    total += static_cast<unsigned>(n);
    if (!out.Write(buffer.data(), static_cast<std::size_t>(n))) return false;
  }
  // minizip stops at the stored size; a stream that ends short of it is damage.
  return total == size && entry.CloseChecked();
}

}  // namespace zip
