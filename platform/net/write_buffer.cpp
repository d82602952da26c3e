#include "net/write_buffer.h"

#include <algorithm>
#include <cstring>

namespace net {

bool WriteBuffer::Add(std::int64_t offset, const char* data, std::size_t size) {
  if (size_ > 0 && offset != start_ + static_cast<std::int64_t>(size_) && !Flush()) return false;
  if (size_ == 0) start_ = offset;
  while (size > 0) {
    // Up to the next chunk boundary of the file, so that later writes cover whole pages.
    const auto end = static_cast<std::uint64_t>(start_) + size_;
    const std::size_t room = kWriteChunk - static_cast<std::size_t>(end % kWriteChunk);
    const std::size_t take = std::min(room, size);
    std::memcpy(data_.get() + size_, data, take);
    size_ += take;
    data += take;
    size -= take;
    if (take == room && !Flush()) return false;
  }
  return true;
}

bool WriteBuffer::Flush() {
  if (size_ == 0) return true;
  const bool ok = file_.WriteAt(start_, data_.get(), size_);
  start_ += static_cast<std::int64_t>(size_);
  size_ = 0;
  return ok;
}

}  // namespace net
