// Round trips of the download service against the loopback server: real sockets, real files.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <set>
#include <thread>

#include "loopback_server.h"
#include "net/download.h"
#include "net/task.h"
#include "net/testing.h"
#include "recorder.h"
#include "same_bytes.h"

namespace nettest {
namespace {

// Upper limit for the waits on TaskEnded in these tests. It sits far above the longest scripted
// pause below, a stall of 3000 ms, so running into it means the task hung rather than that it was
// slow.
constexpr int kEndWaitMs = 30000;

// Waits until the task has let go of the object (it does so right after TaskEnded returns).
bool WaitForRelease(net::Download& d) {
  // A thousand polls 10 ms apart, so it gives up after about ten seconds. The inner braces release
  // the mutex before the sleep; sleeping with it held would keep the task from clearing the
  // pointer this loop is waiting for.
  for (int i = 0; i < 1000; ++i) {
    {
      // The task's thread clears `d.task` under this mutex, so reading the pointer without it
      // would be a data race.
      std::lock_guard<std::mutex> lock(net::ObjectMutex());
      if (d.task == nullptr) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

std::string Request(const std::string& target, const std::string& host, const char* referer,
                    const std::string& extra = "", bool proxy = false) {
  std::string r = "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\nAccept: */*\r\n";
  if (proxy) r += "Proxy-Connection: Keep-Alive\r\n";
  // Null and empty differ here: null leaves the header out, while "" still gives a "Referer: "
  // line with nothing after the space.
  if (referer != nullptr) r += std::string("Referer: ") + referer + "\r\n";
  r += "User-Agent: Mozilla/4.0 (compatible; MSIE 5.00; Windows 98)\r\n";
  r += extra;
  r += "Pragma: no-cache\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n";
  return r;
}

// The server's address as it stands in a Host header. The same text also serves as the proxy
// setting, since the loopback server plays both parts.
std::string HostPort() { return "127.0.0.1:" + std::to_string(Ports().http); }

// Holds one download object with a recorder and a scratch directory. Tests that loop over a table
// reuse `download` but make a fresh Recorder and ScratchDir for each row, so events and files of
// one row can't satisfy the checks of the next.
class DownloadTest : public ::testing::Test {
 protected:
  // These settings take no object and so outlast a single test. Putting them back here and in
  // TearDown keeps a test that sets a retry limit of 2 from changing the ones that run after it.
  void SetUp() override {
    net::testing::SetRetryDelayForTests(50);
    net::testing::SetMaxRetriesForTests(-1);
  }
  // A test that leaves through a failed ASSERT may still have a task attached to `download`.
  // StopTask detaches it before the fixture's members are destroyed, and does nothing when the
  // object is already empty.
  void TearDown() override {
    net::StopTask(download);
    WaitForRelease(download);
    net::testing::SetRetryDelayForTests(-1);
    net::testing::SetMaxRetriesForTests(-1);
  }
  // Runs a task to its end and checks the end's invariants.
  void RunToEnd(Record& record) { RunToEnd(record, recorder); }
  // The ASSERTs return from this helper, not from the test that called it, so callers that go on
  // to use the results check HasFatalFailure() first. Waiting for the release matters as well:
  // StartTask refuses an object that still holds a task, so the next row of a table could not
  // start without it.
  void RunToEnd(Record& record, Recorder& r) {
    ASSERT_TRUE(net::StartTask(download, record.param()));
    ASSERT_TRUE(r.WaitForEnd(kEndWaitMs)) << "TaskEnded never came";
    ASSERT_TRUE(WaitForRelease(download)) << "the object still holds the task after TaskEnded";
    // Read after the release, so an event raised later than TaskEnded would show up as the last
    // code, and a doubled TaskEnded in the count.
    const std::vector<std::int32_t> codes = r.Codes();
    EXPECT_EQ(codes.back(), net::kTaskEnded);
    EXPECT_EQ(r.Count(net::kTaskEnded), 1);
  }

  Recorder recorder;
  ScratchDir dir;
  // Starts out null because StartTask takes a non-null `task` to mean that the object is busy.
  net::Download download{nullptr};
};

TEST_F(DownloadTest, CleanRunGivesTheExactFileTheEventsInOrderOnTheirThreads) {
  // The scripted server serves `size` bytes of a known pattern; Pattern(0, 50000) is the same run
  // of bytes from offset 0, so the comparison shows lost, repeated and shifted data alike.
  const std::string id = AddScenario(R"({"size": 50000})");
  Record record(ScenarioUrl(id, "vantrelclip.zip"), dir.Path("vantrelclip.zip"));
  RunToEnd(record);
  EXPECT_TRUE(SameBytes(ReadFile(dir.Path("vantrelclip.zip")), Pattern(0, 50000)));
  EXPECT_EQ(RequestCount(id), 1);

  const std::vector<Event> events = recorder.Events();
  const std::thread::id controller = events.back().thread;  // TaskEnded's
  EXPECT_NE(controller, std::this_thread::get_id());
  std::vector<std::int32_t> order;
  for (const Event& e : events) {
    EXPECT_EQ(e.thread, controller) << "code " << e.code << " not on the controller thread";
    EXPECT_EQ(e.task, events.front().task);
    // Runs of the same code collapse into one entry. 50000 bytes in blocks of at most 10240 need
    // at least five BytesReceived events, and the real number depends on how the socket delivers
    // them, so just the order of the phases is compared.
    if (order.empty() || order.back() != e.code) order.push_back(e.code);
  }
  const std::vector<std::int32_t> expected = {net::kConnectionStarted, net::kFirstSegment, net::kSizeKnown,
                                              net::kBytesReceived, net::kConnectionEnded, net::kTaskEnded};
  EXPECT_EQ(order, expected);
  EXPECT_EQ(recorder.BytesReported(), 50000);
  for (const Event& e : events) {
    switch (e.code) {
      case net::kSizeKnown: EXPECT_EQ(e.value, 50000); break;
      case net::kFirstSegment:
        EXPECT_EQ(e.value, 0) << "segment start";
        // The end is exclusive: a single segment over 50000 bytes runs from 0 to 50000.
        EXPECT_EQ(e.extra, 50000) << "segment end";
        break;
      case net::kBytesReceived: EXPECT_LE(e.value, 10240) << "block over receiveBlockSize"; break;
      case net::kConnectionEnded: EXPECT_EQ(e.value, 50000); break;
      case net::kTaskEnded:
        EXPECT_EQ(e.value, 50000);
        EXPECT_EQ(e.pointer, 0u);
        break;
      default: break;
    }
  }
}

TEST_F(DownloadTest, InsideTaskEndedTheFileIsCompleteAndFreeToDelete) {
  const std::string id = AddScenario(R"({"size": 150000})");
  const std::string path = dir.Path("vantrelclip.zip");
  bool complete = false;
  // Stays at -1 if the hook doesn't run, so a callback that was skipped fails the check below
  // instead of passing as a successful removal.
  int removed = -1;
  // The content has to be compared inside the hook, since the hook itself deletes the file and
  // nothing is left to read once RunToEnd returns.
  recorder.OnTaskEnded([&] {
    complete = SameBytes(ReadFile(path), Pattern(0, 150000));
    removed = std::remove(path.c_str());  // as the updater deletes the archive after extracting it
  });
  Record record(ScenarioUrl(id, "vantrelclip.zip"), path);
  RunToEnd(record);
  EXPECT_TRUE(complete);
  EXPECT_EQ(removed, 0);
  EXPECT_FALSE(FileExists(path));
}

TEST_F(DownloadTest, RequestBytesForEachRefererAndProxyForm) {
  struct Case {
    const char* name;
    const char* referer;  // the record's slot
    const char* proxy;
    bool viaProxy;
    const char* sentReferer;  // nullptr: none
  };
  const std::string id = AddScenario(R"({"size": 100})");
  const std::string url = ScenarioUrl(id, "vantrelclip.zip");
  // What the client sends when the record's referer is null: the URL cut before its last slash.
  // For ".../s/ID/vantrelclip.zip" that is ".../s/ID", without a slash at the end.
  const std::string derived = url.substr(0, url.rfind('/'));
  const std::string proxy = HostPort();
  // The table keeps raw pointers into `derived` and `proxy`, so both strings must outlive it. Null
  // and empty proxy both mean a direct connection, whereas a null referer is derived from the URL
  // and an empty one is sent as an empty header.
  const Case cases[] = {
      {"null referer", nullptr, nullptr, false, derived.c_str()},
      {"empty referer", "", nullptr, false, ""},
      {"set referer", "http://example.invalid/page", nullptr, false, "http://example.invalid/page"},
      {"empty proxy", nullptr, "", false, derived.c_str()},
      {"proxy", "http://example.invalid/page", proxy.c_str(), true, nullptr},
  };
  // The rows share one scenario, so its recorded requests run on from row to row and `n` picks out
  // the one this row sent. That works as long as a row sends exactly one request; a retry would
  // shift the rows after it.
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
    // A failed ASSERT in RunToEnd ends just that helper. Without this return the loop would go on
    // to compare a request that may not have been sent.
    if (HasFatalFailure()) return;
    // Through a proxy the request line carries the whole URL, Host names the far server with its
    // port, Proxy-Connection is added, and the referer set in the record is left out.
    const std::string expected = c.viaProxy ? Request(target, "files.invalid:8080", nullptr, "", true)
                                            : Request("/s/" + id + "/vantrelclip.zip", HostPort(), c.sentReferer);
    EXPECT_EQ(RecordedRequest(id, n++), expected) << c.name;
    EXPECT_TRUE(SameBytes(ReadFile(d.Path("f.zip")), Pattern(0, 100))) << c.name;
  }
}

TEST_F(DownloadTest, ErrorStatusAndMissingLengthFailAtOnceWithoutFile) {
  struct Case {
    const char* name;
    const char* scenario;
  };
  // Replies that a plain first request can't use: an error status, a body whose length isn't given
  // by Content-Length, or a partial answer to a request that named no range.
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
    // Unlike a dropped connection, a reply that was read and turned down is final, so the server
    // must have seen one request and no more.
    EXPECT_EQ(RequestCount(id), 1) << c.name << ": retried";
    EXPECT_FALSE(FileExists(d.Path("a.zip"))) << c.name << ": a file was created";
    // SizeKnown and FirstSegment don't appear: the reply is turned down before its size is
    // accepted, which is also why no file has been created by then.
    const std::vector<std::int32_t> expected = {net::kConnectionStarted, net::kConnectionFailed, net::kTaskEnded};
    EXPECT_EQ(r.Codes(), expected) << c.name;
  }
}

TEST_F(DownloadTest, DropMidBodyResumesWithRangeAndGivesTheExactFile) {
  // The steps answer successive requests: the first connection is cut after 25000 bytes of the
  // body, and the empty second step serves the rest normally.
  const std::string id = AddScenario(R"({"size": 60000, "steps": [{"drop_after": 25000}, {}]})");
  Record record(ScenarioUrl(id, "vantrelclip.zip"), dir.Path("vantrelclip.zip"));
  RunToEnd(record);
  EXPECT_TRUE(SameBytes(ReadFile(dir.Path("vantrelclip.zip")), Pattern(0, 60000)));
  ASSERT_EQ(RequestCount(id), 2);
  // The resumed request must equal the first apart from its Range line. ScenarioUrl(id, "") ends
  // in a slash; dropping that last character gives the referer the client derives from the file's
  // URL.
  EXPECT_EQ(RecordedRequest(id, 1), Request("/s/" + id + "/vantrelclip.zip", HostPort(),
                                            ScenarioUrl(id, "").substr(0, ScenarioUrl(id, "").size() - 1).c_str(),
                                            "Range: bytes=25000-\r\n"));
  // FirstSegment again at the resume, from where the data continues.
  std::vector<std::int32_t> firstSegments;
  for (const Event& e : recorder.Events()) {
    if (e.code == net::kFirstSegment) firstSegments.push_back(e.value);
  }
  EXPECT_EQ(firstSegments, (std::vector<std::int32_t>{0, 25000}));
  // The second reply carries a length too, but the size is announced once per task.
  EXPECT_EQ(recorder.Count(net::kSizeKnown), 1);
  // 25000 bytes before the drop plus 35000 after it. A larger sum would mean that bytes from
  // before the drop were fetched and counted again.
  EXPECT_EQ(recorder.BytesReported(), 60000);
}

TEST_F(DownloadTest, StallLongerThanTheReceiveTimeoutRetriesWithRange) {
  const std::string id =
      AddScenario(R"({"size": 30000, "steps": [{"stall_after": 12000, "stall_ms": 3000}, {}]})");
  Record record(ScenarioUrl(id, "f.zip"), dir.Path("f.zip"));
  // A tenth of the scripted 3000 ms stall, so the client gives up on the silent connection long
  // before the server would go on sending. The 12000 bytes already received are kept, hence the
  // range starting there.
  record.param().receiveTimeout = 300;
  RunToEnd(record);
  EXPECT_TRUE(SameBytes(ReadFile(dir.Path("f.zip")), Pattern(0, 30000)));
  ASSERT_EQ(RequestCount(id), 2);
  EXPECT_NE(RecordedRequest(id, 1).find("\r\nRange: bytes=12000-\r\n"), std::string::npos) << RecordedRequest(id, 1);
}

}  // namespace
}  // namespace nettest

namespace nettest {
namespace {

// Nothing listens on tcpmux's port on this machine: a connect there is refused at once.
constexpr std::uint16_t kClosedPort = 1;

TEST_F(DownloadTest, RedirectIsFollowedOverANewConnectionWithItsCookie) {
  const std::string target = AddScenario(R"({"size": 3000})");
  // The redirecting scenario has a size of its own, 10, so a client that saved the wrong body
  // would fail the comparison with the target's 3000 bytes.
  const std::string first = AddScenario(R"({"size": 10, "steps": [{"location": ")" + ScenarioUrl(target, "real.zip") +
                                        R"(", "headers": ["Set-Cookie: sid=42; Path=/"]}]})");
  Record record(ScenarioUrl(first, "vantrelclip.zip"), dir.Path("vantrelclip.zip"));
  RunToEnd(record);
  EXPECT_TRUE(SameBytes(ReadFile(dir.Path("vantrelclip.zip")), Pattern(0, 3000)));
  const std::string base = ScenarioUrl(first, "vantrelclip.zip");
  // After the redirect the referer still comes from the URL the task was started with, not from
  // the one in Location.
  const std::string referer = base.substr(0, base.rfind('/'));
  // Just the cookie's name and value go back to the server; the "Path=/" attribute is not repeated
  // in the request.
  EXPECT_EQ(RecordedRequest(target, 0),
            Request("/s/" + target + "/real.zip", HostPort(), referer.c_str(), "Cookie: sid=42\r\n"));
}

TEST_F(DownloadTest, RelativeRedirectAndRedirectLoop) {
  const std::string target = AddScenario(R"({"size": 500})");
  // Location holds a path without scheme or host, to be resolved against the server that sent it.
  // The status is 301 here, so following isn't tied to one redirect code.
  const std::string relative = AddScenario(R"({"steps": [{"location": "/s/)" + target + R"(/x.zip", "status": 301}]})");
  {
    Recorder r;
    Record record(ScenarioUrl(relative, "a.zip"), dir.Path("a.zip"));
    RunToEnd(record, r);
    EXPECT_TRUE(SameBytes(ReadFile(dir.Path("a.zip")), Pattern(0, 500)));
  }
  // "again.zip" has no leading slash and resolves beside "b.zip", inside the same scenario. Its
  // one step answers the later requests too, so each hop leads back to another redirect.
  const std::string loop = AddScenario(R"({"steps": [{"location": "again.zip"}]})");
  Recorder r;
  Record record(ScenarioUrl(loop, "b.zip"), dir.Path("b.zip"));
  RunToEnd(record, r);
  EXPECT_EQ(RequestCount(loop), 6) << "the first request and five redirects";
  EXPECT_EQ(r.Count(net::kConnectionFailed), 1);
  EXPECT_FALSE(FileExists(dir.Path("b.zip")));
}

TEST_F(DownloadTest, FileExistsResultsAndNumberedNames) {
  struct Case {
    const char* name;
    std::vector<std::string> existing;  // files there before the start; the first is localFile
    std::int32_t answer;
    bool deleteInHook;
    const char* savedAs;  // nullptr: given up
  };
  // With answer 0 the number goes in before the first dot, so "a.tar.gz" becomes "a(1).tar.gz",
  // and a name that already ends in "(7)" continues with "(8)". Answer 2 tries the same name again
  // and succeeds if the file has gone by then. Answers 1 and 5 both give up, so values outside the
  // known ones count as a refusal.
  const Case cases[] = {
      {"0: first number", {"vantrelclip.zip"}, 0, false, "vantrelclip(1).zip"},
      {"0: next free number", {"vantrelclip.zip", "vantrelclip(1).zip", "vantrelclip(2).zip"}, 0, false,
       "vantrelclip(3).zip"},
      {"0: counts on from (N)", {"vantrelclip(7).zip"}, 0, false, "vantrelclip(8).zip"},
      {"0: no dot", {"archive"}, 0, false, "archive(1)"},
      {"0: before the first dot", {"a.tar.gz"}, 0, false, "a(1).tar.gz"},
      {"1: given up", {"vantrelclip.zip"}, 1, false, nullptr},
      {"other: given up", {"vantrelclip.zip"}, 5, false, nullptr},
      {"2: goes on once the file is gone", {"vantrelclip.zip"}, 2, true, "vantrelclip.zip"},
      {"2: never over an existing file", {"vantrelclip.zip"}, 2, false, nullptr},
  };
  const std::string id = AddScenario(R"({"size": 4000})");
  for (const Case& c : cases) {
    Recorder r;
    ScratchDir d;
    // Each file contains its own name, so an overwritten or swapped file is noticed, and its
    // length gives the old size expected in the event.
    for (const std::string& f : c.existing) WriteFile(d.Path(f), "old " + f);
    const std::string local = d.Path(c.existing.front());
    std::thread::id askedOn;
    // The hook runs while the task waits for the answer. Deleting the file there imitates a
    // callback that clears the way before answering 2.
    r.AnswerFileExists(c.answer, [&] {
      askedOn = std::this_thread::get_id();
      if (c.deleteInHook) std::remove(local.c_str());
    });
    Record record(ScenarioUrl(id, "x.zip"), local);
    {
      SCOPED_TRACE(c.name);
      RunToEnd(record, r);
    }
    if (HasFatalFailure()) return;
    for (const std::string& f : c.existing) {
      // When the hook deletes the old file, the download takes over its name, so the old content
      // is rightly gone.
      if (!c.deleteInHook) {
        EXPECT_EQ(ReadFile(d.Path(f)), "old " + f) << c.name << ": " << f << " changed";
      }
    }
    if (c.savedAs != nullptr) {
      EXPECT_TRUE(SameBytes(ReadFile(d.Path(c.savedAs)), Pattern(0, 4000))) << c.name;
      EXPECT_EQ(r.Count(net::kConnectionEnded), 1) << c.name;
    } else {
      EXPECT_EQ(r.Count(net::kConnectionFailed), 1) << c.name;
      // The question about the existing file comes before the size is announced, so giving up
      // leaves no SizeKnown behind.
      EXPECT_EQ(r.Count(net::kSizeKnown), 0) << c.name;
    }
    const std::vector<Event> events = r.Events();
    // One question covers the whole search: with (1) and (2) taken as well, the client moves on to
    // (3) without asking again.
    ASSERT_EQ(r.Count(net::kFileExists), 1) << c.name;
    for (const Event& e : events) {
      if (e.code != net::kFileExists) continue;
      // The event carries the old file's size in `value` and the incoming size in `extra`. "old
      // vantrelclip.zip" is 4 + 15 = 19 bytes, against 4000 on the server.
      EXPECT_EQ(e.value, static_cast<std::int32_t>(("old " + c.existing.front()).size())) << c.name;
      EXPECT_EQ(e.extra, 4000) << c.name;
      EXPECT_EQ(e.thread, askedOn);
      // FileExists is raised directly on the transferring thread, because its answer is needed
      // there. A callback therefore has to expect this event on a different thread from TaskEnded.
      EXPECT_NE(e.thread, events.back().thread) << c.name << ": asked on the controller thread";
      EXPECT_NE(e.thread, std::this_thread::get_id()) << c.name;
    }
  }
}

TEST_F(DownloadTest, AllNinetyNineNumbersTakenGivesUp) {
  WriteFile(dir.Path("v.zip"), "old");
  // Together with the plain name this fills every candidate from (1) to (99); the search ends
  // there and the connection fails instead of trying (100).
  for (int n = 1; n <= 99; ++n) WriteFile(dir.Path("v(" + std::to_string(n) + ").zip"), "old");
  const std::string id = AddScenario(R"({"size": 100})");
  Record record(ScenarioUrl(id, "v.zip"), dir.Path("v.zip"));
  RunToEnd(record);
  EXPECT_EQ(recorder.Count(net::kConnectionFailed), 1);
  EXPECT_FALSE(FileExists(dir.Path("v(100).zip")));
}

TEST_F(DownloadTest, ThreeSegmentsWithTheRemainderOnTheLast) {
  // 60001 / 3 is 20000 with 1 left over, so the last segment runs from 40000 to 60001 and is one
  // byte longer than the others.
  const std::string id = AddScenario(R"({"size": 60001})");
  Record record(ScenarioUrl(id, "s.zip"), dir.Path("s.zip"));
  record.param().threadCount = 3;
  RunToEnd(record);
  EXPECT_TRUE(SameBytes(ReadFile(dir.Path("s.zip")), Pattern(0, 60001)));
  ASSERT_EQ(RequestCount(id), 3);
  // The three connections reach the server in no fixed order, so the ranges are compared without
  // regard to it. A multiset rather than a set keeps a range that was asked for twice visible.
  std::multiset<std::string> ranges;
  for (int n = 0; n < 3; ++n) {
    const std::string req = RecordedRequest(id, n);
    const std::size_t at = req.find("Range: ");
    // The request without a Range belongs to the first connection: the file can't be divided until
    // its reply has told the size.
    ranges.insert(at == std::string::npos ? "none" : req.substr(at, req.find("\r\n", at) - at));
  }
  EXPECT_EQ(ranges, (std::multiset<std::string>{"none", "Range: bytes=20000-", "Range: bytes=40000-"}));
  std::set<std::pair<std::int32_t, std::int32_t>> segments;
  std::set<std::uintptr_t> connections;
  for (const Event& e : recorder.Events()) {
    if (e.code == net::kFirstSegment) segments.insert({e.value, e.extra});
    if (e.code == net::kConnectionStarted) connections.insert(e.pointer);
  }
  EXPECT_EQ(segments, (std::set<std::pair<std::int32_t, std::int32_t>>{{0, 20000}, {20000, 40000}, {40000, 60001}}));
  // The event's pointer tells the connections apart, so three different values mean three
  // connections rather than one started three times.
  EXPECT_EQ(connections.size(), 3u);
  EXPECT_EQ(recorder.Count(net::kSizeKnown), 1);
  EXPECT_EQ(recorder.BytesReported(), 60001);
}

TEST_F(DownloadTest, SmallFileUsesOneConnectionWhateverTheCount) {
  // Too small to be worth dividing: the request for three threads is an upper limit, and 10000
  // bytes stay on one connection, while the 60001 bytes of the previous test are split.
  const std::string id = AddScenario(R"({"size": 10000})");
  Record record(ScenarioUrl(id, "s.zip"), dir.Path("s.zip"));
  record.param().threadCount = 3;
  RunToEnd(record);
  EXPECT_TRUE(SameBytes(ReadFile(dir.Path("s.zip")), Pattern(0, 10000)));
  EXPECT_EQ(RequestCount(id), 1);
  EXPECT_EQ(recorder.Count(net::kConnectionStarted), 1);
}

TEST_F(DownloadTest, StopTaskEmptiesTheObjectAndTaskEndedCarriesTheBytesReceived) {
  // 2000 bytes every 20 ms make 200 pieces over about four seconds, which leaves ample time to
  // stop the task in mid-transfer.
  const std::string id = AddScenario(R"({"size": 400000, "steps": [{"drip": [2000, 20]}]})");
  Record record(ScenarioUrl(id, "slow.zip"), dir.Path("slow.zip"));
  ASSERT_TRUE(net::StartTask(download, record.param()));
  std::int32_t seen = 0;
  // Waits for the first bytes, for about ten seconds at the least, so that the stop falls inside
  // the body and not before the reply.
  for (int i = 0; i < 2000 && seen == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    seen = net::GetBytesReceived(download);
  }
  ASSERT_GT(seen, 0);
  net::StopTask(download);
  EXPECT_EQ(download.task, nullptr);
  EXPECT_EQ(net::GetBytesReceived(download), 0);
  // StopTask waits in steps of 20, so a stopWait of 1000 allows at most fifty.
  EXPECT_LE(net::testing::LastStopWaitSteps(), 1000 / 20);
  ASSERT_TRUE(recorder.WaitForEnd(kEndWaitMs));
  const Event ended = recorder.Events().back();
  EXPECT_EQ(ended.code, net::kTaskEnded);
  // More data may arrive between reading `seen` and the stop, so the final count can be higher,
  // though it must stay below the full size.
  EXPECT_GE(ended.value, seen);
  EXPECT_LT(ended.value, 400000);
  // The file keeps its full length; what was received is in place.
  const std::string file = ReadFile(dir.Path("slow.zip"));
  ASSERT_EQ(file.size(), 400000u);
  EXPECT_TRUE(SameBytes(file.substr(0, static_cast<std::size_t>(seen)), Pattern(0, static_cast<std::size_t>(seen))));
  net::StopTask(download);  // on an empty object: nothing
}

TEST_F(DownloadTest, StopTaskWaitsAtMostStopWaitStepsAndNeverTouchesTheObjectAgain) {
  struct Case {
    std::int32_t stopWait;
    int steps;
  };
  const std::string id = AddScenario(R"({"size": 1000})");
  // The number of steps is stopWait / 20 rounded down: 100 gives 5, while 19 and 0 give no wait at
  // all.
  for (const Case c : {Case{100, 5}, Case{19, 0}, Case{0, 0}}) {
    Recorder r;
    ScratchDir d;
    WriteFile(d.Path("held.zip"), "old");
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    bool asked = false;
    // The transfer thread sits in FileExists until released, so its connection keeps running.
    r.AnswerFileExists(1, [&] {
      std::unique_lock<std::mutex> lock(m);
      asked = true;
      cv.notify_all();
      // The limit keeps the transfer thread from staying here for good if the test ends before it
      // sets `release`.
      cv.wait_for(lock, std::chrono::seconds(30), [&] { return release; });
    });
    // On the heap so that it can be freed while the task is still running, which a fixture member
    // would not allow.
    auto object = std::make_unique<net::Download>();
    object->task = nullptr;
    Record record(ScenarioUrl(id, "held.zip"), d.Path("held.zip"));
    record.param().stopWait = c.stopWait;
    ASSERT_TRUE(net::StartTask(*object, record.param()));
    {
      // Stopping before the hook has been entered could find the connection already finished and
      // use fewer steps. Once `asked` is set the connection is held, and StopTask has to use up
      // its full wait.
      std::unique_lock<std::mutex> lock(m);
      ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(30), [&] { return asked; }));
    }
    net::StopTask(*object);
    EXPECT_EQ(net::testing::LastStopWaitSteps(), c.steps) << "stopWait " << c.stopWait;
    EXPECT_EQ(object->task, nullptr);
    object.reset();  // as the updater frees its object right after StopTask
    {
      // Set under the mutex so that the change can't fall between the hook's check of `release`
      // and its going to sleep, where the notification would be lost.
      std::lock_guard<std::mutex> lock(m);
      release = true;
    }
    cv.notify_all();
    // TaskEnded still arrives although the object is gone, so the end of a stopped task must be
    // reported without going through the object.
    ASSERT_TRUE(r.WaitForEnd(kEndWaitMs)) << "stopWait " << c.stopWait;
    EXPECT_EQ(r.Events().back().code, net::kTaskEnded);
  }
}

TEST_F(DownloadTest, StartTaskRefusesABusyObjectAndLeavesItsTaskRunning) {
  // Ten pieces 20 ms apart keep the first task busy while the second start is tried.
  const std::string id = AddScenario(R"({"size": 80000, "steps": [{"drip": [8000, 20]}]})");
  Record record(ScenarioUrl(id, "one.zip"), dir.Path("one.zip"));
  ASSERT_TRUE(net::StartTask(download, record.param()));
  // Kept just to compare addresses; the task may be gone by the end of the test, so this pointer
  // must not be followed.
  net::Task* const running = download.task;
  Record other(ScenarioUrl(id, "two.zip"), dir.Path("two.zip"));
  EXPECT_FALSE(net::StartTask(download, other.param()));
  EXPECT_EQ(download.task, running);
  ASSERT_TRUE(recorder.WaitForEnd(kEndWaitMs));
  ASSERT_TRUE(WaitForRelease(download));
  EXPECT_TRUE(SameBytes(ReadFile(dir.Path("one.zip")), Pattern(0, 80000)));
  EXPECT_FALSE(FileExists(dir.Path("two.zip")));
  // The refused start must not have reached the server either: the single request is the first
  // task's.
  EXPECT_EQ(RequestCount(id), 1);
}

TEST_F(DownloadTest, StartTaskRefusesBadRecordsWithoutAnyEvent) {
  const std::string port = std::to_string(Ports().http);
  const std::string longPath = dir.Path(std::string(300, 'a'));
  struct Case {
    const char* name;
    std::string url;
    std::int32_t mode;
    std::string local;
  };
  // Each row breaks one rule and leaves the other fields valid, so a refusal points to that rule.
  // The port rows probe both ends of the range, 0 and 65536, and "8o" has a letter after a valid
  // digit, which a parser that stops at the first non-digit would take for port 8.
  const Case cases[] = {
      {"empty url", "", 0x1000, "f"},
      {"no scheme", "127.0.0.1/x", 0x1000, "f"},
      {"unknown scheme", "gopher://127.0.0.1/x", 0x1000, "f"},
      {"no slash after the host", "http://127.0.0.1:" + port, 0x1000, "f"},
      {"empty host", "http:///x.zip", 0x1000, "f"},
      {"empty host with port", "http://:80/x.zip", 0x1000, "f"},
      {"port not a number", "http://127.0.0.1:8o/x", 0x1000, "f"},
      {"port 0", "http://127.0.0.1:0/x", 0x1000, "f"},
      {"port over 65535", "http://127.0.0.1:65536/x", 0x1000, "f"},
      {"an upload", "http://127.0.0.1/x", 0x2000, "f"},
      {"local path over 259 bytes", "http://127.0.0.1/x", 0x1000, longPath},
  };
  for (const Case& c : cases) {
    Record record(c.url, c.local);
    record.param().mode = c.mode;
    EXPECT_FALSE(net::StartTask(download, record.param())) << c.name;
    EXPECT_EQ(download.task, nullptr) << c.name;
  }
  EXPECT_TRUE(recorder.Events().empty()) << "a refused task raised an event";
  // A std::string can't hold a null pointer, so the record is built with an empty URL and its slot
  // is then overwritten.
  Record nullUrl("", "f");
  nullUrl.Set(&net::TaskParam::url, nullptr);
  EXPECT_FALSE(net::StartTask(download, nullUrl.param()));
}

TEST_F(DownloadTest, TheRecordIsCopiedCleanedAndNeverReadAgain) {
  // The held reply keeps the task running while the record is changed below.
  const std::string id = AddScenario(R"({"size": 7000, "steps": [{"hold_ms": 200}]})");
  // Line breaks are removed from the copied strings: the name becomes "vantrelclip.zip", ":/\n/"
  // becomes "://", and the local "a\r.zip" becomes "a.zip". Left in, a CRLF in the URL would split
  // the request line into extra headers. "HtTp" checks that the scheme is matched in any letter
  // case.
  std::string url = ScenarioUrl(id, "vantrel\r\nclip.zip");
  url.replace(url.find("://"), 3, ":/\n/");
  url.replace(0, 4, "HtTp");
  Record record(url, dir.Path("a\r.zip"));
  record.param().mode = 1;  // not yet a download: StartTask sets 0x1000 in its copy
  ASSERT_TRUE(net::StartTask(download, record.param()));
  // Everything changed or freed after the start reaches nothing.
  record.Set(&net::TaskParam::url, "http://127.0.0.1:1/elsewhere.zip");
  record.Set(&net::TaskParam::localFile, dir.Path("elsewhere.zip").c_str());
  record.Set(&net::TaskParam::referer, "changed");
  record.param().receiveBlockSize = 1;
  // If the task read the record again, it would find no callback here and the wait for TaskEnded
  // below would run out.
  record.param().eventCallback = nullptr;
  ASSERT_TRUE(recorder.WaitForEnd(kEndWaitMs));
  ASSERT_TRUE(WaitForRelease(download));
  EXPECT_TRUE(SameBytes(ReadFile(dir.Path("a.zip")), Pattern(0, 7000)));
  EXPECT_FALSE(FileExists(dir.Path("elsewhere.zip")));
  const std::string sent = RecordedRequest(id, 0);
  EXPECT_EQ(sent.substr(0, sent.find("\r\n")), "GET /s/" + id + "/vantrelclip.zip HTTP/1.1");
  EXPECT_EQ(recorder.BytesReported(), 7000);
  for (const Event& e : recorder.Events()) {
    if (e.code == net::kBytesReceived) {
      EXPECT_LE(e.value, 10240);
    }
  }
}

TEST_F(DownloadTest, UnservedSchemesEndWithConnectionFailed) {
  // These schemes pass StartTask, unlike "gopher", which is refused with no event. The failure
  // comes later, as a connection that starts and then fails, so callers have to watch the events
  // as well as the return value.
  for (const char* url : {"mms://127.0.0.1/a.wmv", "MMST://127.0.0.1:1755/a.wmv", "rtsp://127.0.0.1/a.rm"}) {
    Recorder r;
    Record record(url, dir.Path("m.bin"));
    ASSERT_TRUE(net::StartTask(download, record.param())) << url;
    ASSERT_TRUE(r.WaitForEnd(kEndWaitMs)) << url;
    ASSERT_TRUE(WaitForRelease(download)) << url;
    EXPECT_EQ(r.Codes(), (std::vector<std::int32_t>{net::kConnectionStarted, net::kConnectionFailed, net::kTaskEnded}))
        << url;
  }
}

TEST_F(DownloadTest, RetriesRunOutAgainstAPortNobodyServes) {
  net::testing::SetMaxRetriesForTests(2);
  Record record("http://127.0.0.1:" + std::to_string(kClosedPort) + "/x.zip", dir.Path("x.zip"));
  RunToEnd(record);
  // Three attempts are made, yet ConnectionStarted and ConnectionFailed come once: they frame the
  // connection as a whole, and the retries in between show up just in the log.
  EXPECT_EQ(recorder.Codes(), (std::vector<std::int32_t>{net::kConnectionStarted, net::kConnectionFailed, net::kTaskEnded}));
  int retries = 0;
  // rfind with position 0 can match at the very start alone, so this counts lines beginning with
  // "retry ".
  for (const LogLine& l : recorder.Logs()) retries += l.text.rfind("retry ", 0) == 0 ? 1 : 0;
  EXPECT_EQ(retries, 2);
}

TEST_F(DownloadTest, ResumedRepliesThatDoNotMatchFailTheAttemptLikeALostConnection) {
  struct Case {
    const char* name;
    const char* resume;
    bool completes;
  };
  // Each row is the server's answer to the request that resumes at 10000. A 200 sends the whole
  // file from the start and can still complete; the partial replies don't fit what is already on
  // disk and must not be written.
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
    // The file gets its full length at the start and keeps it after a failure, so its size says
    // nothing about whether the download finished.
    ASSERT_EQ(file.size(), 30000u) << c.name << ": the file lost its full length";
    EXPECT_TRUE(SameBytes(file.substr(0, 10000), Pattern(0, 10000))) << c.name;
    if (c.completes) {
      EXPECT_TRUE(SameBytes(file, Pattern(0, 30000))) << c.name;
      // The restarted transfer counts from zero again: the total is 30000, not 40000 with the
      // first 10000 bytes added.
      EXPECT_EQ(r.Events().back().value, 30000) << c.name;
    } else {
      EXPECT_EQ(r.Count(net::kConnectionFailed), 1) << c.name;
      // The part that wasn't received is still zero, which shows that nothing from the mismatched
      // replies reached the file.
      EXPECT_TRUE(SameBytes(file.substr(10000), std::string(20000, '\0'))) << c.name;
    }
    // The row is recognised by its name, so renaming the 404 case would change the count expected
    // below.
    const bool fatal = std::string(c.name).find("404") != std::string::npos;
    // One request plus the two allowed retries makes 3. The 404 is final at the first retry and
    // the 200 succeeds there, so both of those stop at 2.
    EXPECT_EQ(RequestCount(id), c.completes ? 2 : (fatal ? 2 : 3)) << c.name;
  }
}

}  // namespace
}  // namespace nettest

namespace nettest {
namespace {

std::string Json(const std::string& text) {
  std::string out = "\"";
  for (const char ch : text) {
    // Where char is signed, bytes from 0x80 up would be negative and print as eight hex digits.
    // The cast keeps them to four, so an escape is six characters plus the terminator and fits in
    // `esc`.
    const auto u = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (u < 0x20 || u >= 0x7F) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", u);
      out += esc;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

TEST_F(DownloadTest, HostileRepliesFailTheConnectionWithoutRetryOrFile) {
  struct Case {
    const char* name;
    std::string raw;
  };
  // Grows past 20000 bytes without a blank line. Its lines are short, so it tests the limit on the
  // head as a whole, while the 5000-character header tests the limit on one line.
  std::string endless = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n";
  while (endless.size() < 20000) endless += "X-Filler: yyyyyyyyyyyyyyyyyyyyyy\r\n";
  // Each reply must be turned down while its head is being read. 3000000000 doesn't fit a signed
  // 32-bit count, and the two differing lengths are refused even though the body agrees with the
  // first.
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
    const std::string id = AddScenario(R"({"steps": [{"raw": )" + Json(c.raw) + "}]}");
    Record record(ScenarioUrl(id, "h.zip"), d.Path("h.zip"));
    RunToEnd(record, r);
    EXPECT_EQ(RequestCount(id), 1) << c.name;
    EXPECT_EQ(r.Codes(), (std::vector<std::int32_t>{net::kConnectionStarted, net::kConnectionFailed, net::kTaskEnded}))
        << c.name;
    EXPECT_FALSE(FileExists(d.Path("h.zip"))) << c.name;
  }
}

TEST_F(DownloadTest, BodyPastItsLengthIsNeverWritten) {
  // The reply announces 10 bytes and sends 15; the file must end at the announced length even when
  // the surplus arrives in the same read.
  const std::string id =
      AddScenario(R"({"steps": [{"raw": )" + Json("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n0123456789EXTRA") + "}]}");
  Record record(ScenarioUrl(id, "b.zip"), dir.Path("b.zip"));
  RunToEnd(record);
  EXPECT_EQ(ReadFile(dir.Path("b.zip")), "0123456789");
}

TEST_F(DownloadTest, DirectoryTargetTakesASafeNameFromTheReplyOrTheUrl) {
  struct Case {
    const char* name;
    const char* disposition;  // nullptr: none
    const char* urlName;
    const char* savedAs;  // nullptr: given up
  };
  const Case cases[] = {
      {"reply's name", "update.zip", "ignored.zip", "update.zip"},
      {"URL's name decoded", nullptr, "my%20file+1.zip", "my file 1.zip"},
      {"reply's name leading out", "../evil-dir-test.zip", "safe.zip", "safe.zip"},
      {"reply's name with backslashes", "..\\\\evil-dir-test.zip", "safe.zip", "safe.zip"},
      {"reply's absolute name", "/tmp/evil-dir-test.zip", "safe.zip", "safe.zip"},
      {"URL's name is a parent", nullptr, "%2e%2e", nullptr},
      {"URL's name has a slash", nullptr, "a%2fb.zip", nullptr},
      {"reply's name is a device", "CON.zip", "safe.zip", "safe.zip"},
      {"URL's name is a device", nullptr, "nul.zip", nullptr},
  };
  for (const Case& c : cases) {
    Recorder r;
    ScratchDir d;
    const std::string step =
        c.disposition ? std::string(R"({"disposition": ")") + c.disposition + "\"}" : std::string("{}");
    const std::string id = AddScenario(R"({"size": 900, "steps": [)" + step + "]}");
    Record record(ScenarioUrl(id, c.urlName), d.Path(""));
    RunToEnd(record, r);
    if (c.savedAs != nullptr) {
      EXPECT_TRUE(SameBytes(ReadFile(d.Path(c.savedAs)), Pattern(0, 900))) << c.name;
    } else {
      EXPECT_EQ(r.Count(net::kConnectionFailed), 1) << c.name;
    }
    EXPECT_FALSE(FileExists(d.Path("../evil-dir-test.zip"))) << c.name;
    EXPECT_FALSE(FileExists("/tmp/evil-dir-test.zip")) << c.name;
    // Nothing else there: no device name made a file natively, where it could.
    const auto held = std::distance(std::filesystem::directory_iterator(d.Path("")), std::filesystem::directory_iterator());
    EXPECT_EQ(held, c.savedAs != nullptr ? 1 : 0) << c.name;
  }
}

TEST_F(DownloadTest, LogLinesComeOnTheControllerWithTheRequestAndReply) {
  const std::string id = AddScenario(R"({"size": 1000})");
  Record record(ScenarioUrl(id, "l.zip"), dir.Path("l.zip"));
  RunToEnd(record);
  const std::vector<Event> events = recorder.Events();
  std::string sent;
  bool statusLogged = false;
  for (const LogLine& l : recorder.Logs()) {
    EXPECT_EQ(l.thread, events.back().thread) << l.text;
    EXPECT_EQ(l.connection, events.front().pointer) << l.text;
    EXPECT_EQ(l.time.size(), 19u) << l.time;
    EXPECT_TRUE(l.level >= 0 && l.level <= 3) << l.level;
    // Level 1 carries the request one line at a time without line ends. Adding CRLF to each line,
    // and once more for the closing blank line, must give back exactly what the server received.
    if (l.level == 1) sent += l.text + "\r\n";
    // Level 2 carries the reply's head; finding its status line once is enough.
    statusLogged = statusLogged || (l.level == 2 && l.text.rfind("HTTP/1.1 200", 0) == 0);
  }
  EXPECT_EQ(sent + "\r\n", RecordedRequest(id, 0));
  EXPECT_TRUE(statusLogged);
}

TEST_F(DownloadTest, SpeedLimitMovesAtMostItsShareInOneReceive) {
  const std::string id = AddScenario(R"({"size": 7000})");
  Record record(ScenarioUrl(id, "v.zip"), dir.Path("v.zip"));
  // With one connection its share is the whole limit, so 7000 bytes take at least three receives,
  // such as 3000, 3000 and 1000. The limit is below the usual block of 10240, so it is what
  // decides the size here.
  record.param().speedLimit = 3000;
  RunToEnd(record);
  EXPECT_TRUE(SameBytes(ReadFile(dir.Path("v.zip")), Pattern(0, 7000)));
  for (const Event& e : recorder.Events()) {
    if (e.code == net::kBytesReceived) {
      EXPECT_LE(e.value, 3000);
    }
  }
  EXPECT_GE(recorder.Count(net::kBytesReceived), 3);
}

}  // namespace
}  // namespace nettest
