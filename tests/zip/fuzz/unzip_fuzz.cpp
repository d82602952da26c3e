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

// The fuzzer's own folder in the temporary directory. It lives for one input only, so that no
// way the run ends (libFuzzer's time limit included) leaves it behind.
const stdfs::path& Sandbox() {
  static const stdfs::path sandbox =
      stdfs::temp_directory_path() / ("vantrel-unzip-fuzz-" + std::to_string(getpid()));
  return sandbox;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const stdfs::path& sandbox = Sandbox();
  stdfs::remove_all(sandbox);
  stdfs::create_directories(sandbox);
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
  stdfs::remove_all(sandbox);
  return 0;
}
