// Temporary directories and snapshots of directory trees for the extraction tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace ziptest {

namespace stdfs = std::filesystem;

// A fresh directory under the system's temporary directory, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const stdfs::path& path() const { return path_; }

 private:
  stdfs::path path_;
};

std::string ReadFile(const stdfs::path& path);
void WriteFile(const stdfs::path& path, const std::string& bytes);

// The path as the program passes it to the extraction (system code page).
std::string SystemPath(const stdfs::path& path);

struct Node {
  bool directory = false;
  std::string content;
  std::uint32_t attributes = 0;  // Windows attributes / POSIX mode bits
  std::int64_t writeTime = 0;    // 100-ns units since 1601, UTC
  bool operator==(const Node&) const = default;
};
// Relative UTF-8 path -> node, for "exactly as before" comparisons.
using Tree = std::map<std::string, Node>;
Tree Snapshot(const stdfs::path& root);
std::string Describe(const Tree& tree);
// The names whose nodes differ between two trees, one a line.
std::string Difference(const Tree& before, const Tree& after);

std::uint32_t Attributes(const stdfs::path& path);
void SetAttributes(const stdfs::path& path, std::uint32_t attributes);
std::int64_t WriteTime(const stdfs::path& path);
std::int64_t AccessTime(const stdfs::path& path);

// A file time shown as local time "YYYY-MM-DD hh:mm:ss", by the system's own conversion.
std::string LocalTimeText(std::int64_t fileTime);

}  // namespace ziptest
