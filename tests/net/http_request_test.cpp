// The HTTP request text.
#include <gtest/gtest.h>

#include <string>

#include "net/http_request.h"

namespace {

// Compares the whole request text at once, so that a header moved, added or lost fails the test,
// then checks that an overlong request is refused.
TEST(BuildHttpRequest, LinesInOrderAndTheBufferLimit) {
  net::HttpRequest r;
  r.target = "/soft/vantrelclip.zip";
  r.host = "h:81";
  r.referer = "http://h:81/soft";
  r.rangeFrom = 25000;
  r.cookie = "sid=42";
  std::string text;
  ASSERT_TRUE(net::BuildHttpRequest(r, text));
  EXPECT_EQ(text,
            "GET /soft/vantrelclip.zip HTTP/1.1\r\nHost: h:81\r\nAccept: */*\r\nReferer: http://h:81/soft\r\n"
            "User-Agent: Mozilla/4.0 (compatible; MSIE 5.00; Windows 98)\r\nRange: bytes=25000-\r\n"
            "Cookie: sid=42\r\nPragma: no-cache\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n");
  // The target grows to 1025 characters while the other fields stay as they were, so its length
  // alone causes the refusal.
  r.target = "/" + std::string(1024, 'a');
  EXPECT_FALSE(net::BuildHttpRequest(r, text));
}

}  // namespace
