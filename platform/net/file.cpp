#include "net/file.h"

#include <utility>

#include "core/last_error.h"
#include "net/file_sys.h"

namespace net {

File::~File() { Close(); }

File::File(File&& other) noexcept
    : handle_(std::exchange(other.handle_, sys::kNoFile)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, sys::kNoFile);
  }
  return *this;
}

int File::LastError() { return core::SavedError(); }

bool File::IsOpen() const { return handle_ != sys::kNoFile; }

void File::Close() {
  // The member is cleared before the call, so a second Close() does nothing.
  if (handle_ != sys::kNoFile) sys::CloseFile(std::exchange(handle_, sys::kNoFile));
}

}  // namespace net
