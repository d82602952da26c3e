// A task's run against the loopback server: its events and threads, its connections and
// segments, its local file and log, its speed limit.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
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

using TaskTest = DownloadFixture;

TEST_F(TaskTest, CleanRunGivesTheExactFileTheEventsInOrderOnTheirThreads) {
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

TEST_F(TaskTest, InsideTaskEndedTheFileIsCompleteAndFreeToDelete) {
  const std::string id = AddScenario(R"({"size": 150000})");
  const std::string path = dir.Path("vantrelclip.zip");
  bool complete = false;
  int removed = -1;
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

TEST_F(TaskTest, FileExistsResultsAndNumberedNames) {
  struct Case {
    const char* name;
    std::vector<std::string> existing;  // files there before the start; the first is localFile
    std::int32_t answer;
    bool deleteInHook;
    const char* savedAs;  // nullptr: given up
  };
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
    for (const std::string& f : c.existing) WriteFile(d.Path(f), "old " + f);
    const std::string local = d.Path(c.existing.front());
    std::thread::id askedOn;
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
      if (!c.deleteInHook) {
        EXPECT_EQ(ReadFile(d.Path(f)), "old " + f) << c.name << ": " << f << " changed";
      }
    }
    if (c.savedAs != nullptr) {
      EXPECT_TRUE(SameBytes(ReadFile(d.Path(c.savedAs)), Pattern(0, 4000))) << c.name;
      EXPECT_EQ(r.Count(net::kConnectionEnded), 1) << c.name;
    } else {
      EXPECT_EQ(r.Count(net::kConnectionFailed), 1) << c.name;
      EXPECT_EQ(r.Count(net::kSizeKnown), 0) << c.name;
    }
    const std::vector<Event> events = r.Events();
    ASSERT_EQ(r.Count(net::kFileExists), 1) << c.name;
    for (const Event& e : events) {
      if (e.code != net::kFileExists) continue;
      EXPECT_EQ(e.value, static_cast<std::int32_t>(("old " + c.existing.front()).size())) << c.name;
      EXPECT_EQ(e.extra, 4000) << c.name;
      EXPECT_EQ(e.thread, askedOn);
      EXPECT_NE(e.thread, events.back().thread) << c.name << ": asked on the controller thread";
      EXPECT_NE(e.thread, std::this_thread::get_id()) << c.name;
    }
  }
}

TEST_F(TaskTest, AllNinetyNineNumbersTakenGivesUp) {
  WriteFile(dir.Path("v.zip"), "old");
  for (int n = 1; n <= 99; ++n) WriteFile(dir.Path("v(" + std::to_string(n) + ").zip"), "old");
  const std::string id = AddScenario(R"({"size": 100})");
  Record record(ScenarioUrl(id, "v.zip"), dir.Path("v.zip"));
  RunToEnd(record);
  EXPECT_EQ(recorder.Count(net::kConnectionFailed), 1);
  EXPECT_FALSE(FileExists(dir.Path("v(100).zip")));
}

TEST_F(TaskTest, DirectoryTargetTakesASafeNameFromTheReplyOrTheUrl) {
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

TEST_F(TaskTest, ThreeSegmentsWithTheRemainderOnTheLast) {
  const std::string id = AddScenario(R"({"size": 60001})");
  Record record(ScenarioUrl(id, "s.zip"), dir.Path("s.zip"));
  record.param().threadCount = 3;
  RunToEnd(record);
  EXPECT_TRUE(SameBytes(ReadFile(dir.Path("s.zip")), Pattern(0, 60001)));
  ASSERT_EQ(RequestCount(id), 3);
  std::multiset<std::string> ranges;
  for (int n = 0; n < 3; ++n) {
    const std::string req = RecordedRequest(id, n);
    const std::size_t at = req.find("Range: ");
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
  EXPECT_EQ(connections.size(), 3u);
  EXPECT_EQ(recorder.Count(net::kSizeKnown), 1);
  EXPECT_EQ(recorder.BytesReported(), 60001);
}

TEST_F(TaskTest, SmallFileUsesOneConnectionWhateverTheCount) {
  const std::string id = AddScenario(R"({"size": 10000})");
  Record record(ScenarioUrl(id, "s.zip"), dir.Path("s.zip"));
  record.param().threadCount = 3;
  RunToEnd(record);
  EXPECT_TRUE(SameBytes(ReadFile(dir.Path("s.zip")), Pattern(0, 10000)));
  EXPECT_EQ(RequestCount(id), 1);
  EXPECT_EQ(recorder.Count(net::kConnectionStarted), 1);
}

TEST_F(TaskTest, LogLinesComeOnTheControllerWithTheRequestAndReply) {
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
    if (l.level == 1) sent += l.text + "\r\n";
    statusLogged = statusLogged || (l.level == 2 && l.text.rfind("HTTP/1.1 200", 0) == 0);
  }
  EXPECT_EQ(sent + "\r\n", RecordedRequest(id, 0));
  EXPECT_TRUE(statusLogged);
}

TEST_F(TaskTest, SpeedLimitMovesAtMostItsShareInOneReceive) {
  const std::string id = AddScenario(R"({"size": 7000})");
  Record record(ScenarioUrl(id, "v.zip"), dir.Path("v.zip"));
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
