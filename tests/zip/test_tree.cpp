/*
 * Gives the tests scratch directories, whole-file reading and writing, and pictures of a directory
 * tree to compare before and after an action. Snapshot() walks a root and records content, write
 * time and attributes under relative names; Difference() turns two such trees into text that is
 * empty when they match. Times are counts of 100 ns since 1601 on both platforms, while attributes
 * are Windows file attributes or Unix mode bits. Failed reads, writes and attribute changes throw,
 * but a failed time query gives 0 and a failed attribute query 0xffffffff.
 */
#include "test_tree.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif


namespace ziptest {
namespace {

// Tells apart the directories of one process; the process id in the name tells apart processes
// that run at the same time.
std::atomic<int> counter{0};

#ifdef _WIN32
std::int64_t FromFileTime(const FILETIME& time) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

bool FileTimes(const stdfs::path& path, FILETIME& access, FILETIME& write) {
  // FILE_FLAG_BACKUP_SEMANTICS is needed to open a directory, and asking for attributes alone
  // avoids clashes with handles held by others.
  HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = GetFileTime(file, nullptr, &access, &write);
  CloseHandle(file);
  return ok;
}
#else
// The seconds from 1601 to 1970 in ticks of 100 ns. A time 1 s and 250 ns after 1970 becomes this
// value plus 10,000,002.
constexpr std::int64_t kUnixEpochTicks = 11644473600LL * 10000000;
std::int64_t FromTimespec(const timespec& time) {
  return kUnixEpochTicks + static_cast<std::int64_t>(time.tv_sec) * 10000000 + time.tv_nsec / 100;
}
#endif

}  // namespace

TempDir::TempDir() {
#ifdef _WIN32
  auto pid = static_cast<unsigned long>(GetCurrentProcessId());
#else
  auto pid = static_cast<unsigned long>(getpid());
#endif
  path_ = stdfs::temp_directory_path() / ("vantrel-zip-" + std::to_string(pid) + "-" + std::to_string(counter++));
  // An earlier process with the same id may have left a directory of this name behind.
  stdfs::remove_all(path_);
  stdfs::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Read-only files would stop the removal on Windows, and closed directories on Unix. Each
  // directory is opened up before the iterator moves on into it. Errors are swallowed, as a
  // destructor must not throw.
  for (auto it = stdfs::recursive_directory_iterator(path_, ignored); it != stdfs::recursive_directory_iterator();
       it.increment(ignored)) {
#ifdef _WIN32
    SetFileAttributesW(it->path().c_str(), it->is_directory(ignored) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL);
#else
    chmod(it->path().c_str(), it->is_directory(ignored) ? 0755 : 0644);
#endif
  }
  stdfs::remove_all(path_, ignored);
}

std::string ReadFile(const stdfs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const stdfs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string SystemPath(const stdfs::path& path) {
#ifdef _WIN32
  const std::wstring& wide = path.native();
  // The first call only measures. Characters that the ANSI code page lacks are replaced without an
  // error, so test paths must be ones it can express.
  int length = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(wide.size()), out.data(), length, nullptr, nullptr);
  return out;
#else
  return path.native();
#endif
}

Tree Snapshot(const stdfs::path& root) {
  Tree tree;
  for (const auto& item : stdfs::recursive_directory_iterator(root)) {
    Node node;
    node.directory = item.is_directory();
    // Directories get no write time, because adding and then removing a file changes it even when
    // the tree ends up the same.
    if (!node.directory) {
      node.content = ReadFile(item.path());
      node.writeTime = WriteTime(item.path());
    }
    node.attributes = Attributes(item.path());
    // Forward slashes and UTF-8 give the same keys on both platforms.
    auto relative = stdfs::relative(item.path(), root).generic_u8string();
    tree[std::string(relative.begin(), relative.end())] = node;
  }
  return tree;
}

std::string Describe(const Tree& tree) {
  std::string text;
  for (const auto& [name, node] : tree) {
    text += name + (node.directory ? "/" : " (" + std::to_string(node.content.size()) + " bytes)") + " attr " +
            std::to_string(node.attributes) + "\n";
  }
  return text;
}

// Goes over both trees, so a.txt renamed to b.txt gives "gone: a.txt" and "new: b.txt".
std::string Difference(const Tree& before, const Tree& after) {
  std::string text;
  for (const auto& [name, node] : before) {
    auto it = after.find(name);
    if (it == after.end()) text += "gone: " + name + "\n";
    else if (!(it->second == node)) text += "changed: " + name + "\n";
  }
  for (const auto& [name, node] : after) {
    if (before.count(name) == 0) text += "new: " + name + "\n";
  }
  return text;
}

std::uint32_t Attributes(const stdfs::path& path) {
#ifdef _WIN32
  return GetFileAttributesW(path.c_str());
#else
  struct stat st;
  // The same value that GetFileAttributesW returns on failure; no mode masked with 07777 can equal
  // it.
  if (lstat(path.c_str(), &st) != 0) return 0xffffffffu;
  return static_cast<std::uint32_t>(st.st_mode & 07777);
#endif
}

void SetAttributes(const stdfs::path& path, std::uint32_t attributes) {
#ifdef _WIN32
  if (!SetFileAttributesW(path.c_str(), attributes)) throw std::runtime_error("SetFileAttributesW");
#else
  if (chmod(path.c_str(), static_cast<mode_t>(attributes)) != 0) throw std::runtime_error("chmod");
#endif
}

namespace {

// The last write (or, with `access`, the last access) time of a file.
std::int64_t FileTime(const stdfs::path& path, bool access) {
#ifdef _WIN32
  FILETIME accessTime, writeTime;
  if (!FileTimes(path, accessTime, writeTime)) return 0;
  return FromFileTime(access ? accessTime : writeTime);
#else
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return 0;
  return FromTimespec(access ? st.st_atim : st.st_mtim);
#endif
}

}  // namespace

std::int64_t WriteTime(const stdfs::path& path) { return FileTime(path, false); }
std::int64_t AccessTime(const stdfs::path& path) { return FileTime(path, true); }

std::string LocalTimeText(std::int64_t fileTime) {
  int fields[6] = {};
#ifdef _WIN32
  auto bits = static_cast<std::uint64_t>(fileTime);
  FILETIME universal{static_cast<DWORD>(bits & 0xffffffffu), static_cast<DWORD>(bits >> 32)};
  SYSTEMTIME utc, local;
  if (!FileTimeToSystemTime(&universal, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) return "?";
  int values[6] = {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
#else
  std::time_t seconds = static_cast<std::time_t>((fileTime - kUnixEpochTicks) / 10000000);
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return "?";
  // tm counts years from 1900 and months from 0, so 121 and 5 become 2021 and 6.
  int values[6] = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
#endif
  for (int i = 0; i < 6; ++i) fields[i] = values[i];
  // Six ints of up to 11 characters, five separators and the terminator take at most 72 bytes.
  char text[80];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", fields[0], fields[1], fields[2], fields[3],
                fields[4], fields[5]);
  return text;
}

}  // namespace ziptest
