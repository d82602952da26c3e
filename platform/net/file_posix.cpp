// POSIX file calls for the native build.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/last_error.h"
#include "net/file.h"
#include "net/file_sys.h"

namespace net {

void sys::CloseFile(std::intptr_t handle) { ::close(static_cast<int>(handle)); }

bool File::Exists(const std::string& path, std::int64_t& size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  // A file that opens but cannot be measured still counts as existing, with size 0.
  size = ::fstat(fd, &info) == 0 ? static_cast<std::int64_t>(info.st_size) : 0;
  ::close(fd);
  return true;
}

bool File::CreateNew(const std::string& path, std::int64_t size) {
  Close();
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return core::SaveSystemError();
  if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
    core::SaveSystemError();
    ::close(fd);  // the new file stays: the service never deletes a file
    return false;
  }
  handle_ = fd;
  return true;
}

bool File::WriteAt(std::int64_t offset, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::pwrite(static_cast<int>(handle_), data, size, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      return core::SaveSystemError();
    }
    if (n == 0) return core::SaveError(ENOSPC);  // nothing written, no error: a full disk
    data += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
  return true;
}

bool IsPathLeadByte(unsigned char) { return false; }

}  // namespace net
