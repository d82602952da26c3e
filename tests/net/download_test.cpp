// Round trips of the download service against the loopback server: real sockets, real files.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <set>
#include <thread>

#include "loopback_server.h"
#include "net/download.h"
#include "net/task.h"
#include "net/testing.h"
#include "recorder.h"

namespace nettest {
namespace {

constexpr int kEndWaitMs = 60000;

// Waits until the task has let go of the object (it does so right after TaskEnded returns).
bool WaitForRelease(net::Download& d) {
  for (int i = 0; i < 1000; ++i) {
    {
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
  if (referer != nullptr) r += std::string("Referer: ") + referer + "\r\n";
  r += "User-Agent: Mozilla/4.0 (compatible; MSIE 5.00; Windows 98)\r\n";
  r += extra;
  r += "Pragma: no-cache\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n";
  return r;
}

std::string HostPort() { return "127.0.0.1:" + std::to_string(Ports().http); }

class DownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    net::testing::SetRetryDelayForTests(50);
    net::testing::SetMaxRetriesForTests(-1);
  }
  void TearDown() override {
    net::StopTask(download);
    WaitForRelease(download);
    net::testing::SetRetryDelayForTests(-1);
    net::testing::SetMaxRetriesForTests(-1);
  }
  // Runs a task to its end and checks the end's invariants.
  void RunToEnd(Record& record) {
    ASSERT_TRUE(net::StartTask(download, record.param()));
    ASSERT_TRUE(recorder.WaitForEnd(kEndWaitMs)) << "TaskEnded never came";
    ASSERT_TRUE(WaitForRelease(download)) << "the object still holds the task after TaskEnded";
    const std::vector<std::int32_t> codes = recorder.Codes();
    EXPECT_EQ(codes.back(), net::kTaskEnded);
    EXPECT_EQ(recorder.Count(net::kTaskEnded), 1);
  }

  Recorder recorder;
  ScratchDir dir;
  net::Download download{nullptr};
};

TEST_F(DownloadTest, CleanRunGivesTheExactFileTheEventsInOrderOnTheirThreads) {
  const std::string id = AddScenario(R"({"size": 50000})");
  Record record(ScenarioUrl(id, "vantrelclip.zip"), dir.Path("vantrelclip.zip"));
  RunToEnd(record);
  EXPECT_EQ(ReadFile(dir.Path("vantrelclip.zip")), Pattern(0, 50000));
  EXPECT_EQ(RequestCount(id), 1);

  const std::vector<Event> events = recorder.Events();
  const std::thread::id controller = events.front().thread;
  EXPECT_NE(controller, std::this_thread::get_id());
  std::vector<std::int32_t> order;
  for (const Event& e : events) {
    EXPECT_EQ(e.thread, controller) << "code " << e.code << " not on the controller thread";
    EXPECT_EQ(e.task, events.front().task);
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
  const std::string derived = url.substr(0, url.rfind('/'));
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
    ASSERT_TRUE(net::StartTask(download, record.param())) << c.name;
    ASSERT_TRUE(r.WaitForEnd(kEndWaitMs)) << c.name;
    ASSERT_TRUE(WaitForRelease(download)) << c.name;
    const std::string expected = c.viaProxy ? Request(target, "files.invalid:8080", nullptr, "", true)
                                            : Request("/s/" + id + "/vantrelclip.zip", HostPort(), c.sentReferer);
    EXPECT_EQ(RecordedRequest(id, n++), expected) << c.name;
    EXPECT_EQ(ReadFile(d.Path("f.zip")), Pattern(0, 100)) << c.name;
  }
}

TEST_F(DownloadTest, ErrorStatusAndMissingLengthFailAtOnceWithoutFile) {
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
    ASSERT_TRUE(net::StartTask(download, record.param())) << c.name;
    ASSERT_TRUE(r.WaitForEnd(kEndWaitMs)) << c.name;
    ASSERT_TRUE(WaitForRelease(download)) << c.name;
    EXPECT_EQ(RequestCount(id), 1) << c.name << ": retried";
    EXPECT_FALSE(FileExists(d.Path("a.zip"))) << c.name << ": a file was created";
    const std::vector<std::int32_t> expected = {net::kConnectionStarted, net::kConnectionFailed, net::kTaskEnded};
    EXPECT_EQ(r.Codes(), expected) << c.name;
  }
}

TEST_F(DownloadTest, DropMidBodyResumesWithRangeAndGivesTheExactFile) {
  const std::string id = AddScenario(R"({"size": 60000, "steps": [{"drop_after": 25000}, {}]})");
  Record record(ScenarioUrl(id, "vantrelclip.zip"), dir.Path("vantrelclip.zip"));
  RunToEnd(record);
  EXPECT_EQ(ReadFile(dir.Path("vantrelclip.zip")), Pattern(0, 60000));
  ASSERT_EQ(RequestCount(id), 2);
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
  EXPECT_EQ(recorder.BytesReported(), 60000);
}

TEST_F(DownloadTest, StallLongerThanTheReceiveTimeoutRetriesWithRange) {
  const std::string id =
      AddScenario(R"({"size": 30000, "steps": [{"stall_after": 12000, "stall_ms": 3000}, {}]})");
  Record record(ScenarioUrl(id, "f.zip"), dir.Path("f.zip"));
  record.param().receiveTimeout = 300;
  RunToEnd(record);
  EXPECT_EQ(ReadFile(dir.Path("f.zip")), Pattern(0, 30000));
  ASSERT_EQ(RequestCount(id), 2);
  EXPECT_NE(RecordedRequest(id, 1).find("\r\nRange: bytes=12000-\r\n"), std::string::npos) << RecordedRequest(id, 1);
}

}  // namespace
}  // namespace nettest
