// File-system seam of the extraction: the few operations the walk and its undo need, on the
// platform's own path strings (UTF-16 on Windows, bytes natively). fs_win.cpp / fs_posix.cpp.
// Every failing call keeps the system's error code (GetLastError / errno) in `LastError()`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zip::fs {

#ifdef _WIN32
using PathChar = wchar_t;
inline constexpr PathChar kSeparator = L'\\';
#else
using PathChar = char;
inline constexpr PathChar kSeparator = '/';
#endif
using PathString = std::basic_string<PathChar>;

// True for a character that ends a path component: "\" or "/" on Windows, "/" natively.
constexpr bool IsSeparator(PathChar c) { return c == kSeparator || c == PathChar('/'); }

// `path` without the separators that end it; a path of one character stays as it is (a root).
inline PathString WithoutTrailingSeparators(PathString path) {
  while (path.size() > 1 && IsSeparator(path.back())) path.pop_back();
  return path;
}

// The error code of the last failing file call on the calling thread; read it right after the
// call (the seam's functions run on several threads at once, each reading its own).
int LastError();

// A path given by the program in the system's ANSI code page (bytes natively). False when it
// cannot be converted.
bool FromSystemPath(std::string_view systemPath, PathString& out);

// An entry name as stored in the archive: UTF-8 when `utf8` is set, else the system's ANSI
// code page (bytes natively). False on bytes that are not valid in that encoding.
bool FromEntryName(std::string_view name, bool utf8, PathString& out);

// The same path in one case, for comparing names the way the file system does.
PathString FoldCase(const PathString& path);

// What is at `path`. A symbolic link or junction is kOther unless `followLinks`, so that the
// walk never writes through one; the target directory itself may be reached through links.
enum class Kind { kMissing, kFile, kDirectory, kOther };
Kind Probe(const PathString& path, bool followLinks = false);

// Creates one directory level; false if it exists already or cannot be made.
bool MakeDirectory(const PathString& path);
bool RemoveEmptyDirectory(const PathString& path);
bool RemoveFile(const PathString& path);

// Cuts a file to `size` bytes (the maker's tool, when a signature replaces a longer comment).
bool TruncateFile(const PathString& path, std::uint64_t size);

// Renames a file; fails if `to` exists.
bool MoveNoReplace(const PathString& from, const PathString& to);

// Whether OutputFile::MoveNoReplace saves calls over the path's (Windows renames through the
// open handle, which spares the system a second opening of the file).
#ifdef _WIN32
inline constexpr bool kRenamesThroughHandle = true;
#else
inline constexpr bool kRenamesThroughHandle = false;
#endif

// The platform's attribute word of a file (Windows attributes, POSIX mode bits).
bool GetAttributes(const PathString& path, std::uint32_t& attributes);
bool SetAttributes(const PathString& path, std::uint32_t attributes);
// Clears read-only, hidden and system (POSIX: rw-r--r--) of a file whose attribute word is
// `current`; makes no call when they are clear already.
bool SetNormalAttributes(const PathString& path, std::uint32_t current);

// True when nobody else holds the file open, so it may be replaced: Windows opens it for
// writing without sharing (and closes it again); POSIX has no such lock and says yes.
bool CanReplace(const PathString& path);

// Time stamps in 100-ns units since 1601-01-01 UTC (the Windows file time); 0 = leave as is.
struct FileTimes {
  std::int64_t creation = 0;
  std::int64_t access = 0;
  std::int64_t write = 0;
};

// An MS-DOS date and time, which ZIP stores in local time, as a file time (UTC).
bool DosTimeToFileTime(std::uint32_t dosDateTime, std::int64_t& fileTime);

// The archive, opened once for reading with write sharing denied, read at explicit offsets.
class ArchiveFile {
 public:
  enum class OpenStatus { kOpened, kMissing, kUnreadable };

  ArchiveFile() = default;
  ~ArchiveFile();
  ArchiveFile(const ArchiveFile&) = delete;
  ArchiveFile& operator=(const ArchiveFile&) = delete;
  ArchiveFile(ArchiveFile&& other) noexcept;
  ArchiveFile& operator=(ArchiveFile&& other) noexcept;

  // kMissing: no file at the path (an empty path, or a directory, included).
  OpenStatus Open(const PathString& path);
  bool IsOpen() const;
  std::uint64_t Size() const { return size_; }
  // Reads up to `length` bytes at `offset`; `got` < `length` only at the end of the file.
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t length, std::size_t& got) const;

 private:
  void Close();
  std::intptr_t handle_ = -1;
  std::uint64_t size_ = 0;
};

// A new file, created exclusively with normal attributes (POSIX: rw-r--r--) and opened for
// writing without sharing.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;

  // False when the path exists already (then `IsAlreadyExists(LastError())`) or on failure.
  bool CreateNew(const PathString& path);
  bool Write(const void* data, std::size_t length);
  // Through the open handle; a time that is 0 stays as it is.
  bool SetTimes(const FileTimes& times);
  bool IsOpen() const;
  // Renames the open file from `from` to `to`, failing if `to` exists (as MoveNoReplace).
  bool MoveNoReplace(const PathString& from, const PathString& to);
  // Closes and reports whether everything written reached the file.
  bool Close();

 private:
  std::intptr_t handle_ = -1;
};

// `LastError()` of a creation that failed because the name is taken.
bool IsAlreadyExists(int error);

}  // namespace zip::fs
