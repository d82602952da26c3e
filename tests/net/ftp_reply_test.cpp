// FTP replies: the reader, the passive port and the size.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "net/ftp_reply.h"

namespace {

// Feeds lines one at a time to a single FtpReplyReader, where a true result from Feed ends the
// reply, well formed or broken, and Reset comes before the next one. The passive port and size
// parsers are then tried on good and bad replies.
TEST(FtpReply, ReaderPassiveAndSize) {
  net::FtpReplyReader r;
  EXPECT_FALSE(r.Feed("220-Welcome"));
  EXPECT_FALSE(r.Feed("  more text"));
  EXPECT_FALSE(r.Feed("221 other code inside"));
  EXPECT_TRUE(r.Feed("220 ready"));
  EXPECT_EQ(r.code(), 220);
  EXPECT_FALSE(r.broken());
  r.Reset();
  EXPECT_TRUE(r.Feed("garbage"));
  EXPECT_TRUE(r.broken());
  r.Reset();
  EXPECT_TRUE(r.Feed("200 " + std::string(5000, 'x')));
  EXPECT_TRUE(r.broken()) << "line over its cap";
  r.Reset();
  bool done = r.Feed("220-start");
  for (int i = 0; i < 200 && !done; ++i) done = r.Feed("filler");
  EXPECT_TRUE(done);
  EXPECT_TRUE(r.broken()) << "reply of too many lines";

  std::uint16_t port = 0;
  EXPECT_TRUE(net::ParsePassivePort("227 Entering Passive Mode (10,1,2,3,195,80).", port));
  // The last two numbers are the port's high and low byte, so 195,80 gives 50000.
  EXPECT_EQ(port, 195 * 256 + 80);
  for (const char* bad : {"227 (1,2,3,4,5)", "227 (1,2,3,4,256,1)", "227 (1,2,3,4,0,0)", "227 nothing", "227 (a,b,c,d,e,f)"}) {
    EXPECT_FALSE(net::ParsePassivePort(bad, port)) << bad;
  }
  std::int64_t size = 0;
  EXPECT_TRUE(net::ParseSizeReply("213 30000", size));
  EXPECT_EQ(size, 30000);
  // 2147483648 is 2^31, one past the largest signed 32-bit value, and is refused although size is
  // 64 bits wide.
  for (const char* bad : {"213 ", "213 -1", "213 2147483648", "550 no", "213 12x"}) {
    EXPECT_FALSE(net::ParseSizeReply(bad, size)) << bad;
  }
}

}  // namespace
