// The write buffer: blocks land at their place in the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "net/file.h"
#include "net/write_buffer.h"

namespace {

TEST(WriteBuffer, BlocksLandAtTheirPlaceWhateverTheAlignment) {
  const auto path = std::filesystem::temp_directory_path() / ("vantrel-wb-" + std::to_string(std::random_device()()));
  constexpr std::int64_t kSize = 300000;
  net::File file;
  ASSERT_TRUE(file.CreateNew(path.string(), kSize));
  std::string expected(kSize, '\0');
  // The pattern repeats only every 256 bytes, so a block that lands a few bytes off its place is
  // noticed.
  for (std::int64_t i = 0; i < kSize; ++i) expected[static_cast<std::size_t>(i)] = static_cast<char>(i * 7 + 3);
  {
    // The inner scope ends the writer before the file it was given is closed.
    net::WriteBuffer writer(file);
    // A segment from an odd offset in receive-sized blocks, then a jump elsewhere.
    for (std::int64_t at = 20001; at < 250000; at += 10240) {
      // The 229999 bytes make 22 full blocks and a last one of 4719, starting at 245281.
      const auto n = static_cast<std::size_t>(std::min<std::int64_t>(10240, 250000 - at));
      ASSERT_TRUE(writer.Add(at, expected.data() + at, n));
    }
    ASSERT_TRUE(writer.Add(5, expected.data() + 5, 100));
    ASSERT_TRUE(writer.Flush());
  }
  file.Close();
  std::ifstream in(path, std::ios::binary);
  const std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  std::filesystem::remove(path);
  // A fatal check, because substr throws when its start lies past the end of a short file.
  ASSERT_EQ(got.size(), static_cast<std::size_t>(kSize));
  EXPECT_EQ(got.substr(20001, 250000 - 20001), expected.substr(20001, 250000 - 20001));
  EXPECT_EQ(got.substr(5, 100), expected.substr(5, 100));
  // Bytes 105 to 20000 lie between the two written ranges, so a buffer that joined them into one
  // write would show here.
  EXPECT_EQ(got.substr(105, 20001 - 105), std::string(20001 - 105, '\0')) << "bytes never added stay zero";
  EXPECT_EQ(got.substr(250000), std::string(kSize - 250000, '\0'));
}

}  // namespace
