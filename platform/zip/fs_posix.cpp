// POSIX side of the file-system seam: paths are bytes, attributes are mode bits.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <utility>

#include "core/last_error.h"
#include "fs.h"
#include "fs_faults.h"

namespace zip::fs {
namespace {

using core::SaveError;
using core::SaveSystemError;

constexpr mode_t kNormalMode = 0644;
// Seconds between 1601-01-01 and 1970-01-01.
constexpr std::int64_t kEpochDifference = 11644473600;
constexpr std::int64_t kTicksPerSecond = 10000000;

// Zero turns into UTIME_OMIT, which tells futimens to leave that stamp alone. Otherwise
// 116444736015000000 gives 11644473601 whole seconds, less the epoch difference 1, and 5000000
// ticks left over, so the result is 1 s and 500000000 ns after the start of 1970.
timespec ToTimespec(std::int64_t fileTime) {
  if (fileTime == 0) return timespec{0, UTIME_OMIT};
  std::int64_t seconds = fileTime / kTicksPerSecond - kEpochDifference;
  std::int64_t ticks = fileTime % kTicksPerSecond;
  // Division rounds toward zero, so a time before 1601 leaves a negative remainder, while tv_nsec
  // must lie in 0 to 999999999. One second is borrowed: -1 becomes 9999999 ticks of the second
  // before.
  if (ticks < 0) {
    ticks += kTicksPerSecond;
    --seconds;
  }
  return timespec{static_cast<time_t>(seconds), static_cast<long>(ticks * 100)};
}

// Whether the process's umask leaves rw-r--r-- whole, so that a new file needs no chmod. Read
// once from /proc (umask(2) cannot be read without changing it for every thread).
bool UmaskKeepsNormalMode() {
  static const bool keeps = [] {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return false;
    char line[256];
    unsigned mask = 07777;
    while (std::fgets(line, sizeof line, status) != nullptr) {
      if (std::sscanf(line, "Umask: %o", &mask) == 1) break;
    }
    std::fclose(status);
    // A umask of 022 shares no bit with 0644 and gives true; 077 leaves 044 and gives false, so
    // CreateNew then calls fchmod.
    return (mask & kNormalMode) == 0;
  }();
  return keeps;
}

}  // namespace

int LastError() { return core::SavedError(); }
bool IsAlreadyExists(int error) { return error == EEXIST; }

bool FromSystemPath(std::string_view systemPath, PathString& out) {
  out.assign(systemPath);
  return true;
}

bool FromEntryName(std::string_view name, bool, PathString& out) {
  out.assign(name);
  return true;
}

PathString FoldCase(const PathString& path) { return path; }

Kind Probe(const PathString& path, bool followLinks) {
  struct stat st;
  // lstat describes a link itself, which ends as kOther below; stat describes what it leads to.
  // Any failure counts as kMissing, with the reason kept in LastError().
  if ((followLinks ? stat(path.c_str(), &st) : lstat(path.c_str(), &st)) != 0) {
    SaveSystemError();
    return Kind::kMissing;
  }
  if (S_ISREG(st.st_mode)) return Kind::kFile;
  if (S_ISDIR(st.st_mode)) return Kind::kDirectory;
  return Kind::kOther;
}

bool MakeDirectory(const PathString& path) {
  if (FaultFires(FaultPoint::kMakeDirectory)) return SaveError(ENOSPC);
  return mkdir(path.c_str(), 0755) == 0 || SaveSystemError();
}
bool RemoveEmptyDirectory(const PathString& path) { return rmdir(path.c_str()) == 0 || SaveSystemError(); }
bool RemoveFile(const PathString& path) {
  if (FaultFires(FaultPoint::kRemove)) return SaveError(EBUSY);
  return unlink(path.c_str()) == 0 || SaveSystemError();
}

bool MoveNoReplace(const PathString& from, const PathString& to) {
  if (FaultFires(FaultPoint::kMove)) return SaveError(EBUSY);
#ifdef RENAME_NOREPLACE
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // EINVAL is what a file system without the flag returns, ENOSYS a kernel without the call; only
  // these two go on to the fallback. EEXIST, for one, is a final answer.
  if (errno != EINVAL && errno != ENOSYS) return SaveSystemError();
#endif
  // link + unlink where the file system cannot rename without replacing: rename would
  // replace an existing `to` silently.
  if (link(from.c_str(), to.c_str()) != 0) return SaveSystemError();
  // For a moment the file has both names. If the old one cannot go, the new one is taken back, so
  // that a failed move leaves the file under `from`; the error is saved first because the second
  // unlink may change errno.
  if (unlink(from.c_str()) != 0) {
    SaveSystemError();
    unlink(to.c_str());
    return false;
  }
  return true;
}

bool TruncateFile(const PathString& path, std::uint64_t size) {
  return truncate(path.c_str(), static_cast<off_t>(size)) == 0 || SaveSystemError();
}

bool GetAttributes(const PathString& path, std::uint32_t& attributes) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return SaveSystemError();
  attributes = static_cast<std::uint32_t>(st.st_mode & 07777);
  return true;
}

bool SetAttributes(const PathString& path, std::uint32_t attributes) {
  if (FaultFires(FaultPoint::kAttributes)) return SaveError(EPERM);
  return chmod(path.c_str(), static_cast<mode_t>(attributes & 07777)) == 0 || SaveSystemError();
}

bool SetNormalAttributes(const PathString& path, std::uint32_t current) {
  return (current & 07777) == kNormalMode || SetAttributes(path, kNormalMode);
}

bool CanReplace(const PathString&) { return true; }

bool DosTimeToFileTime(std::uint32_t dosDateTime, std::int64_t& fileTime) {
  std::tm local{};
  // The date fills the upper 16 bits and the time the lower. 0x5A2F6C50 holds year 45, month 1,
  // day 15, 13 h, 34 min and 16 two-second units, so tm_year is 125, tm_mon 0 and tm_sec 32. DOS
  // counts years from 1980 and tm_year from 1900, hence the 80.
  local.tm_year = static_cast<int>((dosDateTime >> 25) & 0x7f) + 80;
  local.tm_mon = static_cast<int>((dosDateTime >> 21) & 0x0f) - 1;
  local.tm_mday = static_cast<int>((dosDateTime >> 16) & 0x1f);
  local.tm_hour = static_cast<int>((dosDateTime >> 11) & 0x1f);
  local.tm_min = static_cast<int>((dosDateTime >> 5) & 0x3f);
  local.tm_sec = static_cast<int>(dosDateTime & 0x1f) * 2;
  local.tm_isdst = -1;
  // mktime would carry such fields over into a neighbouring month or day instead of failing, so
  // month 0 and day 0, as in an all-zero word, are refused here.
  if (local.tm_mon < 0 || local.tm_mon > 11 || local.tm_mday < 1 || local.tm_hour > 23 || local.tm_min > 59 ||
      local.tm_sec > 59)
    return false;
  std::time_t seconds = std::mktime(&local);
  // -1 cannot be a real result: DOS years start at 1980, well after that second.
  if (seconds == static_cast<std::time_t>(-1)) return false;
  fileTime = (static_cast<std::int64_t>(seconds) + kEpochDifference) * kTicksPerSecond;
  return true;
}

ArchiveFile::~ArchiveFile() { Close(); }
ArchiveFile::ArchiveFile(ArchiveFile&& other) noexcept
    : handle_(std::exchange(other.handle_, -1)), size_(std::exchange(other.size_, 0)) {}
ArchiveFile& ArchiveFile::operator=(ArchiveFile&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, -1);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

void ArchiveFile::Close() {
  if (handle_ >= 0) close(static_cast<int>(handle_));
  handle_ = -1;
}

bool ArchiveFile::IsOpen() const { return handle_ >= 0; }

ArchiveFile::OpenStatus ArchiveFile::Open(const PathString& path) {
  Close();
  if (path.empty()) return OpenStatus::kMissing;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    SaveSystemError();
    const int error = core::SavedError();
    return (error == ENOENT || error == ENOTDIR) ? OpenStatus::kMissing : OpenStatus::kUnreadable;
  }
  struct stat st;
  // Asked of the descriptor, not the path, so type and size belong to the very file that was
  // opened.
  if (fstat(fd, &st) != 0) {
    SaveSystemError();
    close(fd);
    return OpenStatus::kUnreadable;
  }
  if (!S_ISREG(st.st_mode)) {
    close(fd);
    return S_ISDIR(st.st_mode) ? OpenStatus::kMissing : OpenStatus::kUnreadable;
  }
  handle_ = fd;
  size_ = static_cast<std::uint64_t>(st.st_size);
  return OpenStatus::kOpened;
}

bool ArchiveFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t length, std::size_t& got) const {
  got = 0;
  auto* out = static_cast<unsigned char*>(buffer);
  while (got < length) {
    // pread takes its own offset and leaves the shared file position alone, so several threads can
    // read through one descriptor. Short reads go round again; zero bytes mean the end of the
    // file, and `got` then tells how much there was.
    ssize_t n = pread(static_cast<int>(handle_), out + got, length - got, static_cast<off_t>(offset + got));
    if (n < 0) {
      if (errno == EINTR) continue;
      return SaveSystemError();
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

OutputFile::~OutputFile() {
  if (handle_ >= 0) close(static_cast<int>(handle_));
}
OutputFile::OutputFile(OutputFile&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}
OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    if (handle_ >= 0) close(static_cast<int>(handle_));
    handle_ = std::exchange(other.handle_, -1);
  }
  return *this;
}

bool OutputFile::CreateNew(const PathString& path) {
  if (FaultFires(FaultPoint::kCreateFile)) return SaveError(ENOSPC);
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, kNormalMode);
  if (fd < 0) return SaveSystemError();
  // Stored before the mode is set: if fchmod fails, the destructor still closes the descriptor.
  handle_ = fd;
  return UmaskKeepsNormalMode() || fchmod(fd, kNormalMode) == 0 || SaveSystemError();
}

bool OutputFile::Write(const void* data, std::size_t length) {
  if (FaultFires(FaultPoint::kWrite)) return SaveError(ENOSPC);
  const auto* in = static_cast<const unsigned char*>(data);
  // write may take fewer bytes than asked, so the rest is offered again; a call broken off by a
  // signal is simply repeated.
  while (length > 0) {
    ssize_t n = write(static_cast<int>(handle_), in, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      return SaveSystemError();
    }
    in += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

bool OutputFile::SetTimes(const FileTimes& times) {
  // futimens wants access first, then modification. POSIX has no call to set a creation time, so
  // that field is not used.
  timespec both[2] = {ToTimespec(times.access), ToTimespec(times.write)};
  return futimens(static_cast<int>(handle_), both) == 0 || SaveSystemError();
}

bool OutputFile::IsOpen() const { return handle_ >= 0; }

bool OutputFile::MoveNoReplace(const PathString& from, const PathString& to) { return fs::MoveNoReplace(from, to); }

bool OutputFile::Close() {
  if (handle_ < 0) return true;
  // Forgotten before closing, so that the destructor does not close the number again, which
  // another thread may have been given by then.
  int fd = static_cast<int>(std::exchange(handle_, -1));
  return close(fd) == 0 || SaveSystemError();
}

}  // namespace zip::fs
