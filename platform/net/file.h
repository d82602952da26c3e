// The local file behind one small seam: CreateFileA & co. on Windows (paths are the system's
// ANSI text), POSIX calls natively (paths are bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace net {

class File {
 public:
  File() = default;
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;

  // True when `path` names a file that can be opened for reading; `size` gets its length.
  static bool Exists(const std::string& path, std::int64_t& size);
  // Creates `path` as a new file (never over an existing one) of `size` bytes. False with the
  // error saved for LastError(); nothing is left open then.
  bool CreateNew(const std::string& path, std::int64_t size);
  // Writes all of `data` at `offset`. Safe to call from several threads at once for
  // disjoint ranges. False with the error saved for LastError().
  bool WriteAt(std::int64_t offset, const char* data, std::size_t size);
  bool IsOpen() const;
  // The error code of the last failing file call on the calling thread; read it right after
  // the call (the writers of one file are several threads, each reading its own).
  static int LastError();
  void Close();

 private:
  std::intptr_t handle_ = -1;
};

// True when `c` starts a two-byte character of the system's path code page (GBK on Windows;
// natively paths are UTF-8 bytes, where no byte hides a separator).
bool IsPathLeadByte(unsigned char c);
// The separator this system puts between a directory and a name.
inline constexpr char kNativeSeparator =
#ifdef _WIN32
    '\\';
#else
    '/';
#endif

}  // namespace net
