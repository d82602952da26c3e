// One connection's HTTP exchange against the loopback server: the request bytes, the replies
// accepted and refused, redirects, retries and resumed replies.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <set>
#include <thread>

#include "download_fixture.h"
#include "loopback_server.h"
#include "net/download.h"
#include "net/task.h"
#include "net/testing.h"
#include "recorder.h"
#include "same_bytes.h"

namespace nettest {
namespace {

using HttpTransferTest = DownloadFixture;

// Nothing listens on tcpmux's port on this machine: a connect there is refused at once.
constexpr std::uint16_t kClosedPort = 1;

std::string Json(const std::string& text) {
  std::string out = "\"";
  for (const char ch : text) {
    // Where plain char is signed, 0xE9 would be negative without this cast and print as ffffffe9,
    // too long for esc.
    const auto u = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (u < 0x20 || u >= 0x7F) {
      // An escape is 6 characters, since u is at most 0xFF, and the NUL makes 7.
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", u);
      out += esc;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

// All cases download the same 100 bytes from one scenario, and the request the server recorded is
// compared in full with the text built by Request. A header sent in excess therefore fails as
// surely as one left out.
TEST_F(HttpTransferTest, RequestBytesForEachRefererAndProxyForm) {
  struct Case {
    const char* name;
    const char* referer;  // the record's slot
    const char* proxy;
    bool viaProxy;
    const char* sentReferer;  // nullptr: none
  };
  const std::string id = AddScenario(R"({"size": 100})");
  const std::string url = ScenarioUrl(id, "vantrelclip.zip");
  // The URL up to its last slash, without the slash, is the Referer expected for a null slot. An
  // empty slot is not replaced by it.
  const std::string derived = url.substr(0, url.rfind('/'));
  // Both derived and proxy must outlive the table below, which keeps pointers into them.
  const std::string proxy = HostPort();
  const Case cases[] = {
      {"null referer", nullptr, nullptr, false, derived.c_str()},
      {"empty referer", "", nullptr, false, ""},
      {"set referer", "http://example.invalid/page", nullptr, false, "http://example.invalid/page"},
      {"empty proxy", nullptr, "", false, derived.c_str()},
      {"proxy", "http://example.invalid/page", proxy.c_str(), true, nullptr},
  };
  int n = 0;
  for (const Case& c : cases) {
    Recorder r;
    ScratchDir d;
    // Through the proxy the URL names a host that only the proxy (the same server) knows.
    const std::string target = c.viaProxy ? "http://files.invalid:8080/s/" + id + "/vantrelclip.zip" : url;
    Record record(target, d.Path("f.zip"));
    record.Set(&net::TaskParam::referer, c.referer);
    record.Set(&net::TaskParam::proxy, c.proxy);
    {
      SCOPED_TRACE(c.name);
      RunToEnd(record, r);
    }
    // A fatal assertion inside a helper ends only that helper, so the test has to ask and leave by
    // itself.
    if (HasFatalFailure()) return;
    // The proxied request carries the whole URL as its target and the URL's own host and port in
    // Host. No Referer is expected there, although the record sets one.
    const std::string expected = c.viaProxy ? Request(target, "files.invalid:8080", nullptr, "", true)
                                            : Request("/s/" + id + "/vantrelclip.zip", HostPort(), c.sentReferer);
    // n runs on across the cases because they share one scenario, whose requests are numbered from
    // 0.
    EXPECT_EQ(RecordedRequest(id, n++), expected) << c.name;
    EXPECT_TRUE(SameBytes(ReadFile(d.Path("f.zip")), Pattern(0, 100))) << c.name;
  }
}

// A refused reply must leave three traces: a single request, no local file, and an event list with
// no kSizeKnown in it. The 206 row is refused because the request had no Range, so a part of the
// file was never asked for.
TEST_F(HttpTransferTest, ErrorStatusAndMissingLengthFailAtOnceWithoutFile) {
  struct Case {
    const char* name;
    const char* scenario;
  };
  const Case cases[] = {
      {"404", R"({"size": 100, "steps": [{"status": 404}]})"},
      {"500", R"({"size": 100, "steps": [{"status": 500}]})"},
      {"no length", R"({"size": 100, "steps": [{"no_length": true}]})"},
      {"206 to a plain request", R"({"size": 100, "steps": [{"status": 206}]})"},
      {"chunked", R"({"size": 100, "steps": [{"headers": ["Transfer-Encoding: chunked"]}]})"},
  };
  for (const Case& c : cases) {
    Recorder r;
    ScratchDir d;
    const std::string id = AddScenario(c.scenario);
    Record record(ScenarioUrl(id, "a.zip"), d.Path("a.zip"));
    {
      SCOPED_TRACE(c.name);
      RunToEnd(record, r);
    }
    if (HasFatalFailure()) return;
    EXPECT_EQ(RequestCount(id), 1) << c.name << ": retried";
    EXPECT_FALSE(FileExists(d.Path("a.zip"))) << c.name << ": a file was created";
    const std::vector<std::int32_t> expected = {net::kConnectionStarted, net::kConnectionFailed, net::kTaskEnded};
    EXPECT_EQ(r.Codes(), expected) << c.name;
  }
}

TEST_F(HttpTransferTest, DropMidBodyResumesWithRangeAndGivesTheExactFile) {
  // Steps answer the requests in order: the first sends 25000 bytes and drops the connection, the
  // empty one serves the resume normally.
  const std::string id = AddScenario(R"({"size": 60000, "steps": [{"drop_after": 25000}, {}]})");
  Record record(ScenarioUrl(id, "vantrelclip.zip"), dir.Path("vantrelclip.zip"));
  RunToEnd(record);
  EXPECT_TRUE(SameBytes(ReadFile(dir.Path("vantrelclip.zip")), Pattern(0, 60000)));
  ASSERT_EQ(RequestCount(id), 2);
  // With an empty name the scenario URL ends in a slash; cutting that last character gives the
  // same referer that is derived from the file's URL.
  EXPECT_EQ(RecordedRequest(id, 1), Request("/s/" + id + "/vantrelclip.zip", HostPort(),
                                            ScenarioUrl(id, "").substr(0, ScenarioUrl(id, "").size() - 1).c_str(),
                                            "Range: bytes=25000-\r\n"));
  // FirstSegment again at the resume, from where the data continues.
  std::vector<std::int32_t> firstSegments;
  for (const Event& e : recorder.Events()) {
    if (e.code == net::kFirstSegment) firstSegments.push_back(e.value);
  }
  EXPECT_EQ(firstSegments, (std::vector<std::int32_t>{0, 25000}));
  EXPECT_EQ(recorder.Count(net::kSizeKnown), 1);
  // 25000 bytes before the drop and 35000 after it: nothing is reported twice.
  EXPECT_EQ(recorder.BytesReported(), 60000);
}

TEST_F(HttpTransferTest, StallLongerThanTheReceiveTimeoutRetriesWithRange) {
  const std::string id =
      AddScenario(R"({"size": 30000, "steps": [{"stall_after": 12000, "stall_ms": 3000}, {}]})");
  Record record(ScenarioUrl(id, "f.zip"), dir.Path("f.zip"));
  // This must stay well below the stall of 3000 ms. Otherwise the rest would arrive on the first
  // connection and there would be no second request to check. The 12000 bytes received before the
  // timeout are kept, so the retry asks from there.
  record.param().receiveTimeout = 300;
  RunToEnd(record);
  EXPECT_TRUE(SameBytes(ReadFile(dir.Path("f.zip")), Pattern(0, 30000)));
  ASSERT_EQ(RequestCount(id), 2);
  EXPECT_NE(RecordedRequest(id, 1).find("\r\nRange: bytes=12000-\r\n"), std::string::npos) << RecordedRequest(id, 1);
}

TEST_F(HttpTransferTest, RedirectIsFollowedOverANewConnectionWithItsCookie) {
  const std::string target = AddScenario(R"({"size": 3000})");
  // The sizes differ so that the file shows which scenario it came from: 3000 bytes from the
  // target, not 10 from here.
  const std::string first = AddScenario(R"({"size": 10, "steps": [{"location": ")" + ScenarioUrl(target, "real.zip") +
                                        R"(", "headers": ["Set-Cookie: sid=42; Path=/"]}]})");
  Record record(ScenarioUrl(first, "vantrelclip.zip"), dir.Path("vantrelclip.zip"));
  RunToEnd(record);
  EXPECT_TRUE(SameBytes(ReadFile(dir.Path("vantrelclip.zip")), Pattern(0, 3000)));
  const std::string base = ScenarioUrl(first, "vantrelclip.zip");
  const std::string referer = base.substr(0, base.rfind('/'));
  // The Referer is still derived from the first URL, not from the redirect's, and the cookie goes
  // out without its Path attribute.
  EXPECT_EQ(RecordedRequest(target, 0),
            Request("/s/" + target + "/real.zip", HostPort(), referer.c_str(), "Cookie: sid=42\r\n"));
}

TEST_F(HttpTransferTest, RelativeRedirectAndRedirectLoop) {
  const std::string target = AddScenario(R"({"size": 500})");
  // This Location has a path but no host, so it has to be resolved against the server that sent
  // it.
  const std::string relative = AddScenario(R"({"steps": [{"location": "/s/)" + target + R"(/x.zip", "status": 301}]})");
  {
    Recorder r;
    Record record(ScenarioUrl(relative, "a.zip"), dir.Path("a.zip"));
    RunToEnd(record, r);
    EXPECT_TRUE(SameBytes(ReadFile(dir.Path("a.zip")), Pattern(0, 500)));
  }
  // The one step answers each request, and again.zip resolves to a name in the same scenario, so
  // the redirect leads back to itself until the client stops.
  const std::string loop = AddScenario(R"({"steps": [{"location": "again.zip"}]})");
  Recorder r;
  Record record(ScenarioUrl(loop, "b.zip"), dir.Path("b.zip"));
  RunToEnd(record, r);
  EXPECT_EQ(RequestCount(loop), 6) << "the first request and five redirects";
  EXPECT_EQ(r.Count(net::kConnectionFailed), 1);
  EXPECT_FALSE(FileExists(dir.Path("b.zip")));
}

TEST_F(HttpTransferTest, RetriesRunOutAgainstAPortNobodyServes) {
  net::testing::SetMaxRetriesForTests(2);
  Record record("http://127.0.0.1:" + std::to_string(kClosedPort) + "/x.zip", dir.Path("x.zip"));
  RunToEnd(record);
  // There are three attempts, yet one kConnectionStarted and one kConnectionFailed: the retries
  // show only in the log.
  EXPECT_EQ(recorder.Codes(), (std::vector<std::int32_t>{net::kConnectionStarted, net::kConnectionFailed, net::kTaskEnded}));
  int retries = 0;
  for (const LogLine& l : recorder.Logs()) retries += l.text.rfind("retry ", 0) == 0 ? 1 : 0;
  EXPECT_EQ(retries, 2);
}

// Each resume follows a drop at 10000 of 30000 bytes. A 206 or 416 that does not fit costs one
// attempt, as a lost connection does, while a 404 ends the task without a further try.
TEST_F(HttpTransferTest, ResumedRepliesThatDoNotMatchFailTheAttemptLikeALostConnection) {
  struct Case {
    const char* name;
    const char* resume;
    // True if the file ends up whole; otherwise everything from offset 10000 on must still be
    // zero.
    bool completes;
  };
  const Case cases[] = {
      {"200 to a Range request starts again", R"({"range": "ignore"})", true},
      {"206 from another offset", R"({"range": "wrong_start"})", false},
      {"206 naming another total", R"({"range": "wrong_total"})", false},
      {"416", R"({"range": "416"})", false},
      {"404 on the resume", R"({"status": 404})", false},
  };
  net::testing::SetMaxRetriesForTests(2);
  for (const Case& c : cases) {
    Recorder r;
    ScratchDir d;
    const std::string id =
        AddScenario(std::string(R"({"size": 30000, "steps": [{"drop_after": 10000}, )") + c.resume + "]}");
    Record record(ScenarioUrl(id, "r.zip"), d.Path("r.zip"));
    {
      SCOPED_TRACE(c.name);
      RunToEnd(record, r);
    }
    if (HasFatalFailure()) return;
    const std::string file = ReadFile(d.Path("r.zip"));
    // The full length is there even when only 10000 bytes arrived, so the size of the file does
    // not tell whether the download completed.
    ASSERT_EQ(file.size(), 30000u) << c.name << ": the file lost its full length";
    EXPECT_TRUE(SameBytes(file.substr(0, 10000), Pattern(0, 10000))) << c.name;
    if (c.completes) {
      EXPECT_TRUE(SameBytes(file, Pattern(0, 30000))) << c.name;
      // The server sent 10000 bytes and then all 30000 again, but the last event gives 30000, not
      // 40000.
      EXPECT_EQ(r.Events().back().value, 30000) << c.name;
    } else {
      EXPECT_EQ(r.Count(net::kConnectionFailed), 1) << c.name;
      EXPECT_TRUE(SameBytes(file.substr(10000), std::string(20000, '\0'))) << c.name;
    }
    // The row's name decides this: a row whose name contains "404" is expected not to be retried,
    // so renaming a row can change the count below.
    const bool fatal = std::string(c.name).find("404") != std::string::npos;
    // Two retries allow three requests: the dropped one and two resumes that do not fit. A resume
    // that completes, or a 404, stops at the second.
    EXPECT_EQ(RequestCount(id), c.completes ? 2 : (fatal ? 2 : 3)) << c.name;
  }
}

TEST_F(HttpTransferTest, HostileRepliesFailTheConnectionWithoutRetryOrFile) {
  struct Case {
    const char* name;
    std::string raw;
  };
  // Each line is short and well formed, but the blank line that would end the head never comes.
  std::string endless = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n";
  while (endless.size() < 20000) endless += "X-Filler: yyyyyyyyyyyyyyyyyyyyyy\r\n";
  const Case cases[] = {
      {"header line over its cap", "HTTP/1.1 200 OK\r\nX: " + std::string(5000, 'x') + "\r\n\r\n"},
      {"head that never ends", endless},
      {"status with letters", "HTTP/1.1 2x0 OK\r\nContent-Length: 10\r\n\r\n0123456789"},
      {"not HTTP at all", "SSH-2.0-OpenSSH\r\n\r\n"},
      {"negative length", "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\n"},
      {"length over 2 GiB", "HTTP/1.1 200 OK\r\nContent-Length: 3000000000\r\n\r\n"},
      {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nContent-Length: 99\r\n\r\n0123456789"},
      {"redirect to ftp", "HTTP/1.1 302 Found\r\nLocation: ftp://127.0.0.1/x\r\n\r\n"},
      {"redirect without Location", "HTTP/1.1 302 Found\r\n\r\n"},
      {"cookie over its cap", "HTTP/1.1 302 Found\r\nLocation: /y\r\nSet-Cookie: a=" + std::string(700, 'c') + "\r\n\r\n"},
  };
  for (const Case& c : cases) {
    Recorder r;
    ScratchDir d;
    // CR and LF may not stand bare in a JSON string, so the raw reply goes through Json first.
    const std::string id = AddScenario(R"({"steps": [{"raw": )" + Json(c.raw) + "}]}");
    Record record(ScenarioUrl(id, "h.zip"), d.Path("h.zip"));
    RunToEnd(record, r);
    // A reply of this kind is final, unlike a lost connection; a retry would show here as a second
    // request.
    EXPECT_EQ(RequestCount(id), 1) << c.name;
    EXPECT_EQ(r.Codes(), (std::vector<std::int32_t>{net::kConnectionStarted, net::kConnectionFailed, net::kTaskEnded}))
        << c.name;
    EXPECT_FALSE(FileExists(d.Path("h.zip"))) << c.name;
  }
}

TEST_F(HttpTransferTest, BodyPastItsLengthIsNeverWritten) {
  // The reply carries 15 body bytes against a Content-Length of 10, and the 5 of "EXTRA" must not
  // reach the file.
  const std::string id =
      AddScenario(R"({"steps": [{"raw": )" + Json("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n0123456789EXTRA") + "}]}");
  Record record(ScenarioUrl(id, "b.zip"), dir.Path("b.zip"));
  RunToEnd(record);
  EXPECT_EQ(ReadFile(dir.Path("b.zip")), "0123456789");
}

}  // namespace
}  // namespace nettest
