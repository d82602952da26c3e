// Windows side of the file-system seam: UTF-16 paths and the wide API throughout, so that
// names from either encoding reach the file system intact.
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#include "core/last_error.h"
#include "fs.h"
#include "fs_faults.h"

namespace zip::fs {
namespace {

using core::SaveError;
using core::SaveSystemError;

HANDLE AsHandle(std::intptr_t value) { return reinterpret_cast<HANDLE>(value); }
std::intptr_t FromHandle(HANDLE handle) { return reinterpret_cast<std::intptr_t>(handle); }
constexpr std::intptr_t kNoHandle = -1;  // INVALID_HANDLE_VALUE

// The first call, given no buffer, only counts the UTF-16 units; the second fills exactly that
// many. The two UTF-8 bytes C3 A9 count as 1 unit. MB_ERR_INVALID_CHARS makes bytes that are not
// valid in the code page fail instead of being replaced.
bool Widen(UINT codePage, std::string_view text, PathString& out) {
  out.clear();
  // A length of 0 is an error to MultiByteToWideChar, so empty text is answered here.
  if (text.empty()) return true;
  if (text.size() > 0x7fffffff) return false;
  int length = static_cast<int>(text.size());
  int wide = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
  if (wide <= 0) return SaveSystemError();
  out.resize(static_cast<std::size_t>(wide));
  if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), length, out.data(), wide) != wide)
    return SaveSystemError();
  return true;
}

// FILETIME is two 32-bit halves: 0x200000003 becomes low 3 and high 2.
FILETIME ToFileTime(std::int64_t value) {
  auto bits = static_cast<std::uint64_t>(value);
  return FILETIME{static_cast<DWORD>(bits & 0xffffffffu), static_cast<DWORD>(bits >> 32)};
}

// Errors that mean the path leads to nothing. Others, such as access denied, make Open report
// kUnreadable rather than kMissing.
bool IsMissingError(int error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME ||
         error == ERROR_INVALID_DRIVE || error == ERROR_BAD_NETPATH || error == ERROR_BAD_NET_NAME;
}

constexpr DWORD kNotNormal = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

}  // namespace

int LastError() { return core::SavedError(); }
bool IsAlreadyExists(int error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }

bool FromSystemPath(std::string_view systemPath, PathString& out) { return Widen(CP_ACP, systemPath, out); }

bool FromEntryName(std::string_view name, bool utf8, PathString& out) {
  return Widen(utf8 ? CP_UTF8 : CP_ACP, name, out);
}

// CharUpperBuffW changes the copy in place, unit for unit, so the length stays the same.
PathString FoldCase(const PathString& path) {
  PathString folded = path;
  if (!folded.empty()) CharUpperBuffW(folded.data(), static_cast<DWORD>(folded.size()));
  return folded;
}

Kind Probe(const PathString& path, bool followLinks) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    SaveSystemError();
    return Kind::kMissing;
  }
  // Must come before the directory test: a junction or directory link carries both attribute bits
  // and would otherwise pass as a plain directory.
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) && !followLinks) return Kind::kOther;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Kind::kDirectory;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return Kind::kOther;
  return Kind::kFile;
}

bool MakeDirectory(const PathString& path) {
  if (FaultFires(FaultPoint::kMakeDirectory)) return SaveError(ERROR_DISK_FULL);
  return CreateDirectoryW(path.c_str(), nullptr) || SaveSystemError();
}
bool RemoveEmptyDirectory(const PathString& path) { return RemoveDirectoryW(path.c_str()) || SaveSystemError(); }
bool RemoveFile(const PathString& path) {
  if (FaultFires(FaultPoint::kRemove)) return SaveError(ERROR_SHARING_VIOLATION);
  return DeleteFileW(path.c_str()) || SaveSystemError();
}

bool MoveNoReplace(const PathString& from, const PathString& to) {
  if (FaultFires(FaultPoint::kMove)) return SaveError(ERROR_SHARING_VIOLATION);
  // With no flags the call fails if `to` exists, and also if it lies on another volume, where it
  // would need leave to copy.
  return MoveFileExW(from.c_str(), to.c_str(), 0) || SaveSystemError();
}

bool TruncateFile(const PathString& path, std::uint64_t size) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return SaveSystemError();
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(size);
  // SetEndOfFile cuts or extends at the file pointer, so the pointer is moved first.
  bool ok = SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && SetEndOfFile(file);
  if (!ok) SaveSystemError();
  CloseHandle(file);
  return ok;
}

bool GetAttributes(const PathString& path, std::uint32_t& attributes) {
  DWORD value = GetFileAttributesW(path.c_str());
  if (value == INVALID_FILE_ATTRIBUTES) return SaveSystemError();
  attributes = value;
  return true;
}

bool SetAttributes(const PathString& path, std::uint32_t attributes) {
  if (FaultFires(FaultPoint::kAttributes)) return SaveError(ERROR_ACCESS_DENIED);
  return SetFileAttributesW(path.c_str(), attributes) || SaveSystemError();
}

bool SetNormalAttributes(const PathString& path, std::uint32_t current) {
  if ((current & kNotNormal) == 0) return true;
  // The remaining attributes are kept: 0x21, read-only and archive, becomes 0x20. 0x01 leaves
  // nothing, and FILE_ATTRIBUTE_NORMAL is the value for a file with no other attribute. The
  // directory bit cannot be set by this call, so it is dropped.
  DWORD normal = current & ~kNotNormal & ~static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY);
  return SetAttributes(path, normal == 0 ? FILE_ATTRIBUTE_NORMAL : normal);
}

bool CanReplace(const PathString& path) {
  // Share mode 0 makes the open fail while another handle has the file open for reading or
  // writing. A read-only file fails too, since write access is asked for. The handle is closed at
  // once, so the answer holds only for that moment.
  HANDLE probe = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe == INVALID_HANDLE_VALUE) return SaveSystemError();
  CloseHandle(probe);
  return true;
}

bool DosTimeToFileTime(std::uint32_t dosDateTime, std::int64_t& fileTime) {
  FILETIME local;
  // The date is in the upper word and the time in the lower; the call refuses impossible values
  // such as month 0.
  if (!DosDateTimeToFileTime(static_cast<WORD>(dosDateTime >> 16), static_cast<WORD>(dosDateTime & 0xffff), &local))
    return SaveSystemError();
  SYSTEMTIME localTime;
  SYSTEMTIME universalTime;
  FILETIME universal;
  // The zone's rule for that date, not today's offset.
  if (!FileTimeToSystemTime(&local, &localTime) ||
      !TzSpecificLocalTimeToSystemTime(nullptr, &localTime, &universalTime) ||
      !SystemTimeToFileTime(&universalTime, &universal))
    return SaveSystemError();
  // The high half is widened before the shift; as a 32-bit value it could not be shifted by 32.
  fileTime = static_cast<std::int64_t>((static_cast<std::uint64_t>(universal.dwHighDateTime) << 32) |
                                       universal.dwLowDateTime);
  return true;
}

ArchiveFile::~ArchiveFile() { Close(); }
ArchiveFile::ArchiveFile(ArchiveFile&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)), size_(std::exchange(other.size_, 0)) {}
ArchiveFile& ArchiveFile::operator=(ArchiveFile&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, kNoHandle);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

void ArchiveFile::Close() {
  if (handle_ != kNoHandle) CloseHandle(AsHandle(handle_));
  handle_ = kNoHandle;
}

bool ArchiveFile::IsOpen() const { return handle_ != kNoHandle; }

ArchiveFile::OpenStatus ArchiveFile::Open(const PathString& path) {
  Close();
  if (path.empty()) return OpenStatus::kMissing;
  // Asked before opening: CreateFileW without backup semantics refuses a directory with access
  // denied, which would come out as kUnreadable.
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    SaveSystemError();
    return IsMissingError(core::SavedError()) ? OpenStatus::kMissing : OpenStatus::kUnreadable;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return OpenStatus::kMissing;
  // Read sharing only: nobody may change the bytes between the verification and the extraction.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    SaveSystemError();
    return IsMissingError(core::SavedError()) ? OpenStatus::kMissing : OpenStatus::kUnreadable;
  }
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file, &size)) {
    SaveSystemError();
    CloseHandle(file);
    return OpenStatus::kUnreadable;
  }
  handle_ = FromHandle(file);
  size_ = static_cast<std::uint64_t>(size.QuadPart);
  return OpenStatus::kOpened;
}

bool ArchiveFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t length, std::size_t& got) const {
  got = 0;
  auto* out = static_cast<unsigned char*>(buffer);
  while (got < length) {
    std::uint64_t at = offset + got;
    // The offset travels with the call, so threads sharing the handle do not depend on its file
    // pointer. An offset of 0x100000005 is split into Offset 5 and OffsetHigh 1.
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(at & 0xffffffffu);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    // ReadFile counts in a DWORD, too small for a large size_t; at most 1 GiB is asked for at a
    // time, so 2.5 GiB takes at least three rounds.
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(length - got, 1u << 30));
    DWORD read = 0;
    if (!ReadFile(AsHandle(handle_), out + got, chunk, &read, &where)) {
      // With an OVERLAPPED, a read starting at the end fails with this code instead of returning 0
      // bytes; it is the end of the file, not a failure, and `got` stays short.
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      return SaveSystemError();
    }
    if (read == 0) break;
    got += read;
  }
  return true;
}

OutputFile::~OutputFile() {
  if (handle_ != kNoHandle) CloseHandle(AsHandle(handle_));
}
OutputFile::OutputFile(OutputFile&& other) noexcept : handle_(std::exchange(other.handle_, kNoHandle)) {}
OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    if (handle_ != kNoHandle) CloseHandle(AsHandle(handle_));
    handle_ = std::exchange(other.handle_, kNoHandle);
  }
  return *this;
}

bool OutputFile::CreateNew(const PathString& path) {
  if (FaultFires(FaultPoint::kCreateFile)) return SaveError(ERROR_DISK_FULL);
  // DELETE access: the file may be renamed through this handle.
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return SaveSystemError();
  handle_ = FromHandle(file);
  return true;
}

bool OutputFile::Write(const void* data, std::size_t length) {
  if (FaultFires(FaultPoint::kWrite)) return SaveError(ERROR_DISK_FULL);
  const auto* in = static_cast<const unsigned char*>(data);
  while (length > 0) {
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(length, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(AsHandle(handle_), in, chunk, &written, nullptr)) return SaveSystemError();
    // A write that succeeds without taking a byte would keep this loop running for good, so it
    // counts as a full disk.
    if (written == 0) {
      return SaveError(ERROR_DISK_FULL);
    }
    in += written;
    length -= written;
  }
  return true;
}

bool OutputFile::SetTimes(const FileTimes& times) {
  FILETIME creation = ToFileTime(times.creation);
  FILETIME access = ToFileTime(times.access);
  FILETIME write = ToFileTime(times.write);
  // A null pointer tells SetFileTime to leave that stamp as it is, which is how 0 is carried
  // through.
  return SetFileTime(AsHandle(handle_), times.creation ? &creation : nullptr, times.access ? &access : nullptr,
                     times.write ? &write : nullptr) ||
         SaveSystemError();
}

bool OutputFile::IsOpen() const { return handle_ != kNoHandle; }

// The handle already identifies the file, so `from` is not needed; CreateNew asked for the DELETE
// access this rename requires.
bool OutputFile::MoveNoReplace(const PathString&, const PathString& to) {
  if (FaultFires(FaultPoint::kMove)) return SaveError(ERROR_SHARING_VIOLATION);
  // 32767 units is the longest path Windows takes; the bound also keeps the byte counts below well
  // inside a DWORD.
  if (to.size() > 0x7fff) return SaveError(ERROR_FILENAME_EXCED_RANGE);
  // FILE_RENAME_INFO ends with the new name, of variable length.
  std::size_t bytes = offsetof(FILE_RENAME_INFO, FileName) + (to.size() + 1) * sizeof(wchar_t);
  std::vector<unsigned char> buffer(bytes);
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->ReplaceIfExists = FALSE;
  info->RootDirectory = nullptr;
  // Counted in bytes and without the final null: a name of 4 units gives 8 here, while 10 bytes
  // are copied.
  info->FileNameLength = static_cast<DWORD>(to.size() * sizeof(wchar_t));
  std::memcpy(info->FileName, to.c_str(), (to.size() + 1) * sizeof(wchar_t));
  return SetFileInformationByHandle(AsHandle(handle_), FileRenameInfo, info, static_cast<DWORD>(bytes)) ||
         SaveSystemError();
}

bool OutputFile::Close() {
  if (handle_ == kNoHandle) return true;
  // Cleared before the call, so whatever CloseHandle answers, the destructor does not close the
  // handle a second time.
  HANDLE file = AsHandle(std::exchange(handle_, kNoHandle));
  return CloseHandle(file) || SaveSystemError();
}

}  // namespace zip::fs
