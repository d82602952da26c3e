// The service's pure parts: URL, record copy, request text, reply and FTP parsing, names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>

#include "net/file.h"
#include "net/ftp_reply.h"
#include "net/http_reply.h"
#include "net/http_request.h"
#include "net/local_name.h"
#include "net/retry_policy.h"
#include "net/task_config.h"
#include "net/url.h"
#include "net/write_buffer.h"

namespace {

// The scheme is matched without regard to case, while the host keeps its spelling ("H" stays "H").
// Without a port in the URL, the scheme supplies one, such as 21 for ftp. The original text is
// kept as well.
TEST(ParseUrl, SchemesPortsAndRefusals) {
  struct Case {
    const char* url;
    bool ok;
    net::Scheme scheme;
    const char* host;
    int port;
    const char* path;
  };
  // The refused rows each break one rule: a slash must follow the host, the host must not be
  // empty, and a port, once its colon is there, must be a number from 1 to 65535. An unsupported
  // scheme or a missing one is refused too.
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
    // After a refusal the result's fields are not looked at, so the expected values in those rows
    // are only fillers.
    if (!c.ok) continue;
    EXPECT_EQ(u.scheme, c.scheme) << c.url;
    EXPECT_EQ(u.host, c.host) << c.url;
    EXPECT_EQ(u.port, c.port) << c.url;
    EXPECT_EQ(u.path, c.path) << c.url;
    EXPECT_EQ(u.text, c.url) << c.url;
  }
}

// The login is split at its first literal colon and decoded afterwards. Decoding first would turn
// %3A into a colon and %40 into an @ and move the borders. Later colons belong to the password, so
// "p%3Ass:w" becomes "p:ss:w". The authority keeps the port but drops the login.
TEST(ParseUrl, FtpLoginInFrontOfTheHost) {
  net::Url u;
  ASSERT_TRUE(net::ParseUrl("ftp://us%40er:p%3Ass:w@host:2121/d/f.zip", u));
  EXPECT_TRUE(u.hasUser);
  EXPECT_EQ(u.user, "us@er");
  EXPECT_EQ(u.password, "p:ss:w");
  EXPECT_EQ(u.host, "host");
  EXPECT_EQ(u.authority, "host:2121");
  EXPECT_EQ(u.port, 2121);
}

TEST(UrlTexts, RefererLastSegmentAndDecoding) {
  // The referer is the URL up to its last slash, without that slash, so a file and its directory
  // give the same text.
  EXPECT_EQ(net::RefererFor("http://h/soft/vantrelclip.zip"), "http://h/soft");
  EXPECT_EQ(net::RefererFor("http://h/soft/"), "http://h/soft");
  // The query has to go before the last slash is sought, or "y" would be returned. The segment
  // stays percent-encoded.
  EXPECT_EQ(net::LastPathSegment("/a/b%20c.zip?x=/y#z"), "b%20c.zip");
  // The flag says whether a plus means a space. Broken escapes such as %zz or a cut-off %4 stay as
  // they are instead of failing.
  EXPECT_EQ(net::PercentDecode("a%20b+c%zz%4", true), "a b c%zz%4");
  EXPECT_EQ(net::PercentDecode("a+b%2Fc", false), "a+b/c");
}

TEST(CopyRecord, TextsCleanedProxyAndModeAndFieldLimits) {
  // The record takes pointers to writable characters, hence the local arrays instead of literals.
  char url[] = "ht\rtp://h/\na.zip";
  char empty[] = "";
  char referer[] = "r\r\n";
  net::TaskParam p{};
  p.mode = 1;
  p.url = url;
  p.proxy = empty;
  p.referer = referer;
  net::TaskConfig c;
  ASSERT_EQ(net::CopyRecord(p, c), net::CopyResult::kOk);
  // The copy adds 0x1000 to the mode given, so 1 becomes 0x1001.
  EXPECT_EQ(c.mode, 0x1001);
  EXPECT_EQ(*c.url, "http://h/a.zip");
  EXPECT_FALSE(c.proxy.has_value()) << "an empty proxy is none";
  EXPECT_FALSE(c.localFile.has_value()) << "null stays null";
  EXPECT_EQ(*c.referer, "r");
  // Line breaks are removed before the test for emptiness; in the other order this proxy would
  // count as set but hold no text.
  char crlf[] = "\r\n";
  p.proxy = crlf;
  ASSERT_EQ(net::CopyRecord(p, c), net::CopyResult::kOk);
  EXPECT_FALSE(c.proxy.has_value()) << "a proxy of line breaks alone is none";

  p.mode = 0x2000;
  EXPECT_EQ(net::CopyRecord(p, c), net::CopyResult::kNotADownload);
  p.mode = 0x10 | 0x1000;  // low byte: upload options, ignored by a download
  EXPECT_EQ(net::CopyRecord(p, c), net::CopyResult::kOk);

  // The limits differ by field and leave room for a closing NUL: a local file of 259 characters
  // passes and 260 fails, while a user name already fails at 256.
  std::string longest(259, 'x');
  std::string over(260, 'x');
  std::string longName(256, 'u');
  p.localFile = longest.data();
  EXPECT_EQ(net::CopyRecord(p, c), net::CopyResult::kOk);
  p.localFile = over.data();
  EXPECT_EQ(net::CopyRecord(p, c), net::CopyResult::kTextTooLong);
  // Cleared so that the user name is the only text left that can be too long.
  p.localFile = nullptr;
  p.userName = longName.data();
  EXPECT_EQ(net::CopyRecord(p, c), net::CopyResult::kTextTooLong);
}

TEST(CopyRecord, BlockSizeAndTimeouts) {
  net::TaskConfig c;
  // Sizes from 1 to 20480 are used as asked. Anything larger, zero or negative gives 20480, so
  // 40000 is not merely refused and -5 never turns into a huge unsigned size.
  for (const auto& [asked, used] : {std::pair{10240, 10240u}, {20480, 20480u}, {40000, 20480u}, {0, 20480u}, {-5, 20480u}, {1, 1u}}) {
    c.receiveBlockSize = asked;
    EXPECT_EQ(net::EffectiveBlockSize(c), used) << asked;
  }
  EXPECT_EQ(net::EffectiveTimeout(5000), 5000);
  EXPECT_EQ(net::EffectiveTimeout(0), 20000);
}

// Pins both defaults, because a change alters how long a download keeps trying: 999 waits of 5
// seconds are 4995 seconds, about 83 minutes.
TEST(RetryPolicy, TheProductsConstants) {
  EXPECT_EQ(net::RetryDelayMs(), 5000);
  EXPECT_EQ(net::MaxRetries(), 999);
}

// Compares the whole text, so the order of the header lines counts as well as their content. The
// range is left open at the end: it asks for everything from byte 25000 on.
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
  // A target of 1025 characters does not fit, and the builder has to report that instead of
  // sending a shortened request.
  r.target = "/" + std::string(1024, 'a');
  EXPECT_FALSE(net::BuildHttpRequest(r, text));
}

struct HeadCase {
  const char* name;
  std::string head;
  net::HeadStatus status;
};

// The parser judges form, not success: a 404 without a reason text is fine. Text that breaks the
// grammar is malformed, while well-formed text that exceeds a cap is too large, and the two
// results must not be mixed up.
TEST(ParseReplyHead, HostileHeadsAreRefused) {
  const std::string big(5000, 'x');
  // The length row uses 2147483648, one more than a signed 32-bit number can hold. Two lengths are
  // refused because nothing tells which one is right. Each over-long value is otherwise well
  // formed, so only its cap can be the cause.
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
  // 120 lines of six bytes are only 720 bytes, so it is the number of lines that trips the limit
  // and not the size.
  std::string many = "HTTP/1.1 200 OK\r\n";
  for (int i = 0; i < 120; ++i) many += "X: y\r\n";
  net::HttpReply reply;
  EXPECT_EQ(net::ParseReplyHead(many + "\r\n", reply), net::HeadStatus::kTooLarge) << "too many lines";
}

// Header names match in any case. Several cookies are joined with "; " after their attributes are
// cut, so "a=1; Path=/" adds just "a=1". The range 5-104 covers 100 bytes, the same as the length
// given.
TEST(ParseReplyHead, TheValuesKept) {
  net::HttpReply r;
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
  EXPECT_EQ(r.cookie, "a=1; b=2");
  EXPECT_EQ(r.location, "/x");
  EXPECT_EQ(r.dispositionName, "u p.zip");
  // A bad range does not spoil the head, it only leaves rangeValid false, so callers must test
  // that flag before they use the numbers. The rows are a reversed range, a last byte outside 0 to
  // 299, no range at all, another unit and a missing total.
  for (const char* bad : {"bytes 9-3/300", "bytes 5-300/300", "bytes */300", "items 5-6/300", "bytes 5-6/"}) {
    net::HttpReply b;
    ASSERT_EQ(net::ParseReplyHead(std::string("HTTP/1.1 206 P\r\nContent-Range: ") + bad + "\r\n\r\n", b),
              net::HeadStatus::kOk);
    EXPECT_FALSE(b.rangeValid) << bad;
  }
  // The file name may also come without quotes and without a space after the semicolon.
  net::HttpReply token;
  ASSERT_EQ(net::ParseReplyHead("HTTP/1.1 200 OK\r\nContent-Disposition: attachment;filename=plain.zip\r\n\r\n", token),
            net::HeadStatus::kOk);
  EXPECT_EQ(token.dispositionName, "plain.zip");
  // The result is the offset of the first body byte: 17 for the status line, 6 for the header and
  // 2 for the blank line make 25. Zero means the head is not complete yet.
  EXPECT_EQ(net::FindHeadEnd("HTTP/1.1 200 OK\r\nA: b\r\n\r\nbody"), 25u);
  EXPECT_EQ(net::FindHeadEnd("HTTP/1.1 200 OK\r\nA: b\r\n"), 0u);
}

// The number goes before the first dot of the file name, so "a.b.c" becomes "a(1).b.c", and dots
// in a directory name do not count. Both kinds of slash end the directory part.
TEST(FreeNumberedName, NumbersAndLimits) {
  struct Case {
    const char* path;
    std::set<std::string> taken;
    const char* expected;  // "" : none
  };
  // A number of one or two digits at the end of the stem is counted up, not doubled: (3) leads to
  // (4). After (99) there is no further name. Three digits or letters in the brackets are taken as
  // part of the name, so (123) gets its own (1).
  const Case cases[] = {
      {"d/vantrelclip.zip", {}, "d/vantrelclip(1).zip"},
      {"d/vantrelclip.zip", {"d/vantrelclip(1).zip", "d/vantrelclip(2).zip"}, "d/vantrelclip(3).zip"},
      {"d/vantrelclip(3).zip", {}, "d/vantrelclip(4).zip"},
      {"d/vantrelclip(99).zip", {}, ""},
      {"d/vantrelclip(123).zip", {}, "d/vantrelclip(123)(1).zip"},
      {"d/v(x).zip", {}, "d/v(x)(1).zip"},
      {"d/a.b.c", {}, "d/a(1).b.c"},
      {"d/noext", {}, "d/noext(1)"},
      {"d.x/noext", {}, "d.x/noext(1)"},
      {"c:\\dir.v\\file", {}, "c:\\dir.v\\file(1)"},
  };
  for (const Case& c : cases) {
    // The function asks this callback whether a name is in use, so the test needs no files on
    // disk.
    const auto taken = [&](const std::string& p) { return c.taken.count(p) > 0; };
    EXPECT_EQ(net::FreeNumberedName(c.path, 260, taken), c.expected) << c.path;
  }
  // Every number taken, or a name that would not fit its field.
  EXPECT_EQ(net::FreeNumberedName("d/v.zip", 260, [](const std::string&) { return true; }), "");
  const std::string longest = "d/" + std::string(251, 'n') + ".zip";  // 257 + "(1)": no room for the NUL
  EXPECT_EQ(net::FreeNumberedName(longest, 260, [](const std::string&) { return false; }), "");
  // 258 characters and the NUL take 259 of the 260 places.
  const std::string fits = "d/" + std::string(249, 'n') + ".zip";  // 255 + "(1)" = 258
  EXPECT_EQ(net::FreeNumberedName(fits, 260, [](const std::string&) { return false; }).size(), 258u);
}

TEST(SafeFileName, OnlyPlainNamesStayInTheirDirectory) {
  const std::string longName(256, 'n');
  for (const char* good : {"vantrelclip.zip", "my file (2).zip", "\xD6\xD0\xCE\xC4.zip", ".hidden"}) {
    EXPECT_EQ(net::SafeFileName(good), good) << good;
  }
  for (const char* bad : {"", ".", "..", "../x.zip", "..\\x.zip", "a/b", "a\\b", "c:x.zip", "C:\\x", "a\tb", "a*b",
                          "a?b", "x.zip.", "x.zip ", "con|x", "a\"b", "CON.zip", "nul", "com1.zip", "LPT9.zip.txt",
                          "conin$.zip", longName.c_str()}) {
    EXPECT_EQ(net::SafeFileName(bad), "") << bad;
  }
  EXPECT_TRUE(net::NamesDirectory("d\\"));
  EXPECT_TRUE(net::NamesDirectory("d/"));
  EXPECT_FALSE(net::NamesDirectory("d\\f"));
  EXPECT_FALSE(net::NamesDirectory(""));
}

// Feed takes one line at a time and returns true once the reply is complete. "220-" opens a reply
// of several lines that ends only at the same code followed by a space, so the line with 221 is
// just text inside it.
TEST(FtpReply, ReaderPassiveAndSize) {
  net::FtpReplyReader r;
  EXPECT_FALSE(r.Feed("220-Welcome"));
  EXPECT_FALSE(r.Feed("  more text"));
  EXPECT_FALSE(r.Feed("221 other code inside"));
  EXPECT_TRUE(r.Feed("220 ready"));
  EXPECT_EQ(r.code(), 220);
  EXPECT_FALSE(r.broken());
  r.Reset();
  // A broken reply counts as complete too, otherwise a caller feeding lines until true would wait
  // forever. Broken must therefore be checked before the code is used.
  EXPECT_TRUE(r.Feed("garbage"));
  EXPECT_TRUE(r.broken());
  r.Reset();
  EXPECT_TRUE(r.Feed("200 " + std::string(5000, 'x')));
  EXPECT_TRUE(r.broken()) << "line over its cap";
  r.Reset();
  bool done = r.Feed("220-start");
  // The closing line never comes, so the reader has to give up by itself. The bound of 200 keeps
  // the test finite if it does not.
  for (int i = 0; i < 200 && !done; ++i) done = r.Feed("filler");
  EXPECT_TRUE(done);
  EXPECT_TRUE(r.broken()) << "reply of too many lines";

  std::uint16_t port = 0;
  EXPECT_TRUE(net::ParsePassivePort("227 Entering Passive Mode (10,1,2,3,195,80).", port));
  // The last two numbers are the high and low byte of the port: 195 * 256 + 80 = 50000.
  EXPECT_EQ(port, 195 * 256 + 80);
  // Six numbers are needed, each at most 255, and together the last two must not give port 0.
  for (const char* bad : {"227 (1,2,3,4,5)", "227 (1,2,3,4,256,1)", "227 (1,2,3,4,0,0)", "227 nothing", "227 (a,b,c,d,e,f)"}) {
    EXPECT_FALSE(net::ParsePassivePort(bad, port)) << bad;
  }
  std::int64_t size = 0;
  EXPECT_TRUE(net::ParseSizeReply("213 30000", size));
  EXPECT_EQ(size, 30000);
  // The size has the same upper limit as an HTTP length, 2147483647, and both the 213 code and a
  // purely numeric rest are required.
  for (const char* bad : {"213 ", "213 -1", "213 2147483648", "550 no", "213 12x"}) {
    EXPECT_FALSE(net::ParseSizeReply(bad, size)) << bad;
  }
}

TEST(WriteBuffer, BlocksLandAtTheirPlaceWhateverTheAlignment) {
  // The random suffix keeps parallel or repeated runs from meeting each other's file, which
  // CreateNew would refuse to open.
  const auto path = std::filesystem::temp_directory_path() / ("vantrel-wb-" + std::to_string(std::random_device()()));
  constexpr std::int64_t kSize = 300000;
  net::File file;
  ASSERT_TRUE(file.CreateNew(path.string(), kSize));
  std::string expected(kSize, '\0');
  for (std::int64_t i = 0; i < kSize; ++i) expected[static_cast<std::size_t>(i)] = static_cast<char>(i * 7 + 3);
  {
    // The writer refers to the file, so this scope ends its life before the file is closed.
    net::WriteBuffer writer(file);
    // A segment from an odd offset in receive-sized blocks, then a jump elsewhere.
    for (std::int64_t at = 20001; at < 250000; at += 10240) {
      const auto n = static_cast<std::size_t>(std::min<std::int64_t>(10240, 250000 - at));
      ASSERT_TRUE(writer.Add(at, expected.data() + at, n));
    }
    // Going back to offset 5 breaks the run of adjoining blocks, so what is still buffered must be
    // written at its old place and not behind the new bytes.
    ASSERT_TRUE(writer.Add(5, expected.data() + 5, 100));
    // A successful Add may only have buffered its bytes, so the writer is flushed while the file
    // is open and the result is checked.
    ASSERT_TRUE(writer.Flush());
  }
  file.Close();
  std::ifstream in(path, std::ios::binary);
  const std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  std::filesystem::remove(path);
  // Must stop the test on a mismatch, since substr throws when its start lies beyond the end of a
  // shorter file. The full size is expected although most of the two ends was never written,
  // because CreateNew was given it.
  ASSERT_EQ(got.size(), static_cast<std::size_t>(kSize));
  EXPECT_EQ(got.substr(20001, 250000 - 20001), expected.substr(20001, 250000 - 20001));
  EXPECT_EQ(got.substr(5, 100), expected.substr(5, 100));
  EXPECT_EQ(got.substr(105, 20001 - 105), std::string(20001 - 105, '\0')) << "bytes never added stay zero";
  EXPECT_EQ(got.substr(250000), std::string(kSize - 250000, '\0'));
}

TEST(File, NeverCreatedOverAnExistingFile) {
  const auto path = std::filesystem::temp_directory_path() / ("vantrel-f-" + std::to_string(std::random_device()()));
  { std::ofstream(path, std::ios::binary) << "old"; }
  std::int64_t size = 0;
  // Exists also hands back the size, here the three bytes of "old".
  EXPECT_TRUE(net::File::Exists(path.string(), size));
  EXPECT_EQ(size, 3);
  net::File file;
  EXPECT_FALSE(file.CreateNew(path.string(), 10));
  EXPECT_NE(file.LastError(), 0);
  // Reading the file again shows that the refused call neither emptied it nor stretched it to the
  // 10 bytes asked for.
  std::ifstream in(path, std::ios::binary);
  const std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  EXPECT_EQ(got, "old");
  std::filesystem::remove(path);
  EXPECT_FALSE(net::File::Exists(path.string(), size));
}

}  // namespace
