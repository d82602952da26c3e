// The HTTP reply head: what is refused, and the values kept.
#include <gtest/gtest.h>

#include <string>

#include "net/http_reply.h"

namespace {

// Parses reply heads given as text, with no connection involved. One table pairs each head with
// the HeadStatus it must get, which tells a head that breaks the grammar from one that passes a
// size cap; the other test reads back the fields of accepted heads. Every parse fills a new
// HttpReply, so no value carries over from an earlier head.
struct HeadCase {
  const char* name;
  std::string head;
  net::HeadStatus status;
};

TEST(ParseReplyHead, HostileHeadsAreRefused) {
  const std::string big(5000, 'x');
  const HeadCase cases[] = {
      {"plain", "HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\n", net::HeadStatus::kOk},
      {"LF only", "HTTP/1.0 200 OK\nContent-Length: 12\n\n", net::HeadStatus::kOk},
      {"no reason", "HTTP/1.1 404\r\n\r\n", net::HeadStatus::kOk},
      {"not HTTP", "ICY 200 OK\r\n\r\n", net::HeadStatus::kMalformed},
      {"status letters", "HTTP/1.1 2x0 OK\r\n\r\n", net::HeadStatus::kMalformed},
      {"status of four digits", "HTTP/1.1 2000 OK\r\n\r\n", net::HeadStatus::kMalformed},
      {"negative length", "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\n", net::HeadStatus::kMalformed},
      {"length over 2^31-1", "HTTP/1.1 200 OK\r\nContent-Length: 2147483648\r\n\r\n", net::HeadStatus::kMalformed},
      {"length with junk", "HTTP/1.1 200 OK\r\nContent-Length: 12abc\r\n\r\n", net::HeadStatus::kMalformed},
      {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n", net::HeadStatus::kMalformed},
      {"header without colon", "HTTP/1.1 200 OK\r\nbogus\r\n\r\n", net::HeadStatus::kMalformed},
      {"line over its cap", "HTTP/1.1 200 OK\r\nX: " + big + "\r\n\r\n", net::HeadStatus::kTooLarge},
      {"location over its cap", "HTTP/1.1 302 F\r\nLocation: http://h/" + std::string(1000, 'a') + "\r\n\r\n",
       net::HeadStatus::kTooLarge},
      {"location with a space", "HTTP/1.1 302 F\r\nLocation: http://h/a b\r\n\r\n", net::HeadStatus::kMalformed},
      {"cookie over its cap", "HTTP/1.1 302 F\r\nSet-Cookie: a=" + std::string(600, 'c') + "\r\n\r\n",
       net::HeadStatus::kTooLarge},
      {"cookie with a control byte", std::string("HTTP/1.1 302 F\r\nSet-Cookie: a=\x01\r\n\r\n"), net::HeadStatus::kMalformed},
      {"disposition name over its cap",
       "HTTP/1.1 200 OK\r\nContent-Disposition: attachment; filename=\"" + std::string(300, 'n') + "\"\r\n\r\n",
       net::HeadStatus::kTooLarge},
  };
  for (const HeadCase& c : cases) {
    net::HttpReply reply;
    EXPECT_EQ(net::ParseReplyHead(c.head, reply), c.status) << c.name;
  }
  std::string many = "HTTP/1.1 200 OK\r\n";
  // Each line is a well-formed header of 6 bytes and together they make only 720, so it is their
  // number that is refused.
  for (int i = 0; i < 120; ++i) many += "X: y\r\n";
  net::HttpReply reply;
  EXPECT_EQ(net::ParseReplyHead(many + "\r\n", reply), net::HeadStatus::kTooLarge) << "too many lines";
}

TEST(ParseReplyHead, TheValuesKept) {
  net::HttpReply r;
  // Length and range agree here: bytes 5 to 104, both included, are 100 bytes. The lower-case
  // content-length also needs header names to match in any case.
  ASSERT_EQ(net::ParseReplyHead("HTTP/1.1 206 Partial\r\ncontent-length: 100\r\nContent-Range: bytes 5-104/300\r\n"
                                "Set-Cookie: a=1; Path=/\r\nSet-Cookie: b=2\r\nLocation: /x\r\n"
                                "Content-Disposition: attachment; filename=\"u p.zip\"; size=3\r\n\r\n",
                                r),
            net::HeadStatus::kOk);
  EXPECT_EQ(r.status, 206);
  EXPECT_TRUE(r.hasLength);
  EXPECT_EQ(r.length, 100);
  EXPECT_TRUE(r.rangeValid);
  EXPECT_EQ(r.rangeFirst, 5);
  EXPECT_EQ(r.rangeLast, 104);
  EXPECT_EQ(r.rangeTotal, 300);
  // Attributes such as Path=/ are dropped and the pairs joined with "; ", the form a Cookie
  // request header takes.
  EXPECT_EQ(r.cookie, "a=1; b=2");
  EXPECT_EQ(r.location, "/x");
  EXPECT_EQ(r.dispositionName, "u p.zip");
  // In turn: last before first, last equal to the total (299 is the highest possible), unknown
  // total, another unit, no total. None of these fails the head; only rangeValid turns false.
  for (const char* bad : {"bytes 9-3/300", "bytes 5-300/300", "bytes */300", "items 5-6/300", "bytes 5-6/"}) {
    net::HttpReply b;
    ASSERT_EQ(net::ParseReplyHead(std::string("HTTP/1.1 206 P\r\nContent-Range: ") + bad + "\r\n\r\n", b),
              net::HeadStatus::kOk);
    EXPECT_FALSE(b.rangeValid) << bad;
  }
  net::HttpReply token;
  ASSERT_EQ(net::ParseReplyHead("HTTP/1.1 200 OK\r\nContent-Disposition: attachment;filename=plain.zip\r\n\r\n", token),
            net::HeadStatus::kOk);
  EXPECT_EQ(token.dispositionName, "plain.zip");
  EXPECT_EQ(net::FindHeadEnd("HTTP/1.1 200 OK\r\nA: b\r\n\r\nbody"), 25u);
  EXPECT_EQ(net::FindHeadEnd("HTTP/1.1 200 OK\r\nA: b\r\n"), 0u);
}

}  // namespace
