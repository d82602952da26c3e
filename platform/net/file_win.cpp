// Win32 file calls for the Windows build; paths are the system's ANSI text.
#include <windows.h>

#include "core/last_error.h"
#include "net/file.h"
#include "net/file_sys.h"

namespace net {

namespace {
HANDLE ToHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
}  // namespace

void sys::CloseFile(std::intptr_t handle) { ::CloseHandle(ToHandle(handle)); }

bool File::Exists(const std::string& path, std::int64_t& size) {
  // Sharing write access lets this open succeed while another handle is writing the file, such as
  // one from CreateNew().
  const HANDLE h = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER length{};
  // If the length cannot be read the file still counts as existing, with size 0.
  size = ::GetFileSizeEx(h, &length) ? static_cast<std::int64_t>(length.QuadPart) : 0;
  ::CloseHandle(h);
  return true;
}

bool File::CreateNew(const std::string& path, std::int64_t size) {
  Close();
  const HANDLE h = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return core::SaveSystemError();
  LARGE_INTEGER end{};
  end.QuadPart = size;
  if (!::SetFilePointerEx(h, end, nullptr, FILE_BEGIN) || !::SetEndOfFile(h)) {
    core::SaveSystemError();
    ::CloseHandle(h);  // the new file stays: the service never deletes a file
    return false;
  }
  handle_ = reinterpret_cast<std::intptr_t>(h);
  return true;
}

bool File::WriteAt(std::int64_t offset, const char* data, std::size_t size) {
  while (size > 0) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
    DWORD written = 0;
    if (!::WriteFile(ToHandle(handle_), data, static_cast<DWORD>(size), &written, &at))
      return core::SaveSystemError();
    if (written == 0) return core::SaveError(ERROR_DISK_FULL);  // nothing written, no error: a full disk
    data += written;
    size -= written;
    offset += written;
  }
  return true;
}

bool IsPathLeadByte(unsigned char c) { return ::IsDBCSLeadByte(c) != FALSE; }

}  // namespace net
