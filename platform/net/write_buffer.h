// Gathers a connection's received blocks and writes them to the file in whole, aligned
// chunks: receives come in blocks of at most 10240 bytes, and writing those one by one
// splits pages and costs three times as much as writing 64 KiB at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "net/file.h"

namespace net {

inline constexpr std::size_t kWriteChunk = 65536;

class WriteBuffer {
 public:
  explicit WriteBuffer(File& file) : file_(file), data_(std::make_unique<char[]>(kWriteChunk)) {}
  WriteBuffer(const WriteBuffer&) = delete;
  WriteBuffer& operator=(const WriteBuffer&) = delete;

  // Adds `size` bytes that belong at `offset`; writes whatever is complete. False when a write
  // failed (File::LastError tells why).
  bool Add(std::int64_t offset, const char* data, std::size_t size);
  // Writes what is held. Every path out of a receive loop calls it.
  bool Flush();

 private:
  File& file_;
  std::unique_ptr<char[]> data_;
  std::int64_t start_ = 0;  // file offset of data_[0]
  std::size_t size_ = 0;
};

}  // namespace net
