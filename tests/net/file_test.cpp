// The local file: created new only, never over an existing one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "net/file.h"

namespace {

// Puts a three-byte file at a random temporary path, then checks that CreateNew fails on that
// path, that LastError is non-zero afterwards, and that the old bytes are still there.
TEST(File, NeverCreatedOverAnExistingFile) {
  const auto path = std::filesystem::temp_directory_path() / ("vantrel-f-" + std::to_string(std::random_device()()));
  { std::ofstream(path, std::ios::binary) << "old"; }
  std::int64_t size = 0;
  EXPECT_TRUE(net::File::Exists(path.string(), size));
  EXPECT_EQ(size, 3);
  net::File file;
  EXPECT_FALSE(file.CreateNew(path.string(), 10));
  EXPECT_NE(net::File::LastError(), 0);
  std::ifstream in(path, std::ios::binary);
  const std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The stream is closed before the remove, since Windows refuses to delete a file that is still
  // open this way.
  in.close();
  EXPECT_EQ(got, "old");
  std::filesystem::remove(path);
  EXPECT_FALSE(net::File::Exists(path.string(), size));
}

}  // namespace
