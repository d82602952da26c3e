// Fuzzes the whole extraction with archive bytes: no crash, and nothing written outside the
// target directory, whatever the entries say.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "zip/unzip.h"

namespace {

namespace stdfs = std::filesystem;

const stdfs::path& Sandbox() {
  static const stdfs::path sandbox = [] {
    stdfs::path path = stdfs::temp_directory_path() / ("vantrel-unzip-fuzz-" + std::to_string(getpid()));
    stdfs::remove_all(path);
    stdfs::create_directories(path);
    return path;
  }();
  return sandbox;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const stdfs::path& sandbox = Sandbox();
  stdfs::path archive = sandbox / "archive.zip";
  stdfs::path target = sandbox / "program";
  {
    std::ofstream out(archive, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  int result = zip::UnzipToDirectory({}, archive.c_str(), target.c_str());
  if (result != 0 && result != 1) std::abort();
  for (const auto& item : stdfs::directory_iterator(sandbox)) {
    if (item.path() != archive && item.path() != target) std::abort();  // written beside the target
  }
  // All or nothing: a failed extraction leaves no target directory (it did not exist).
  if (result == 0 && stdfs::exists(target)) std::abort();
  stdfs::remove_all(target);
  return 0;
}
