/*
 * Keeps one system handle with one owner: a move leaves the source at kNoFile, so its destructor
 * closes nothing.
 */
#include "net/file.h"

#include <utility>

#include "net/file_sys.h"

namespace net {

File::~File() { Close(); }

File::File(File&& other) noexcept
    : handle_(std::exchange(other.handle_, sys::kNoFile)), lastError_(other.lastError_) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, sys::kNoFile);
    lastError_ = other.lastError_;
  }
  return *this;
}

bool File::IsOpen() const { return handle_ != sys::kNoFile; }

void File::Close() {
  // The member is cleared before the call, so a second Close() does nothing.
  if (handle_ != sys::kNoFile) sys::CloseFile(std::exchange(handle_, sys::kNoFile));
}

}  // namespace net
