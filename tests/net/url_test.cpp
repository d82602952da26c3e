// URLs: parsing, the Referer, the last path segment and percent decoding.
#include <gtest/gtest.h>

#include "net/url.h"

namespace {

TEST(ParseUrl, SchemesPortsAndRefusals) {
  struct Case {
    const char* url;
    bool ok;
    net::Scheme scheme;
    const char* host;
    int port;
    const char* path;
  };
  const Case cases[] = {
      {"http://h/soft/a.zip", true, net::Scheme::kHttp, "h", 80, "/soft/a.zip"},
      {"HTTP://H:8080/", true, net::Scheme::kHttp, "H", 8080, "/"},
      {"ftp://h/a", true, net::Scheme::kFtp, "h", 21, "/a"},
      {"Mms://h/a", true, net::Scheme::kMms, "h", 1755, "/a"},
      {"mmst://h/a", true, net::Scheme::kMmst, "h", 1755, "/a"},
      {"rtsp://h/a", true, net::Scheme::kRtsp, "h", 554, "/a"},
      {"http://h:65535/x?q=/y", true, net::Scheme::kHttp, "h", 65535, "/x?q=/y"},
      {"http://h", false, {}, "", 0, ""},
      {"http://h:80", false, {}, "", 0, ""},
      {"http:///a", false, {}, "", 0, ""},
      {"http://:8/a", false, {}, "", 0, ""},
      {"http://h:/a", false, {}, "", 0, ""},
      {"http://h:x1/a", false, {}, "", 0, ""},
      {"http://h:0/a", false, {}, "", 0, ""},
      {"http://h:99999/a", false, {}, "", 0, ""},
      {"https://h/a", false, {}, "", 0, ""},
      {"h/a", false, {}, "", 0, ""},
      {"", false, {}, "", 0, ""},
  };
  for (const Case& c : cases) {
    net::Url u;
    ASSERT_EQ(net::ParseUrl(c.url, u), c.ok) << c.url;
    if (!c.ok) continue;
    EXPECT_EQ(u.scheme, c.scheme) << c.url;
    EXPECT_EQ(u.host, c.host) << c.url;
    EXPECT_EQ(u.port, c.port) << c.url;
    EXPECT_EQ(u.path, c.path) << c.url;
    EXPECT_EQ(u.text, c.url) << c.url;
  }
}

TEST(ParseUrl, FtpLoginInFrontOfTheHost) {
  net::Url u;
  // The login divides at its first plain colon, so the later one belongs to the password: p%3Ass:w
  // becomes p:ss:w. The authority drops the login but keeps the port.
  ASSERT_TRUE(net::ParseUrl("ftp://us%40er:p%3Ass:w@host:2121/d/f.zip", u));
  EXPECT_TRUE(u.hasUser);
  EXPECT_EQ(u.user, "us@er");
  EXPECT_EQ(u.password, "p:ss:w");
  EXPECT_EQ(u.host, "host");
  EXPECT_EQ(u.authority, "host:2121");
  EXPECT_EQ(u.port, 2121);
}

TEST(UrlTexts, RefererLastSegmentAndDecoding) {
  EXPECT_EQ(net::RefererFor("http://h/soft/vantrelclip.zip"), "http://h/soft");
  EXPECT_EQ(net::RefererFor("http://h/soft/"), "http://h/soft");
  // The slash inside ?x=/y does not start a new segment, and the result stays percent-encoded.
  EXPECT_EQ(net::LastPathSegment("/a/b%20c.zip?x=/y#z"), "b%20c.zip");
  // With true a plus becomes a space, with false it stays. Malformed %zz and the cut-off %4 pass
  // through unchanged.
  EXPECT_EQ(net::PercentDecode("a%20b+c%zz%4", true), "a b c%zz%4");
  EXPECT_EQ(net::PercentDecode("a+b%2Fc", false), "a+b/c");
}

}  // namespace
