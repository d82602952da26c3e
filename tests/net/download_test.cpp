// StartTask, GetBytesReceived and StopTask on a Download object, against the loopback server.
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

using DownloadTest = DownloadFixture;

TEST_F(DownloadTest, StopTaskEmptiesTheObjectAndTaskEndedCarriesTheBytesReceived) {
  const std::string id = AddScenario(R"({"size": 400000, "steps": [{"drip": [2000, 20]}]})");
  Record record(ScenarioUrl(id, "slow.zip"), dir.Path("slow.zip"));
  ASSERT_TRUE(net::StartTask(download, record.param()));
  std::int32_t seen = 0;
  for (int i = 0; i < 2000 && seen == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    seen = net::GetBytesReceived(download);
  }
  ASSERT_GT(seen, 0);
  net::StopTask(download);
  EXPECT_EQ(download.task, nullptr);
  EXPECT_EQ(net::GetBytesReceived(download), 0);
  EXPECT_LE(net::testing::LastStopWaitSteps(), 1000 / 20);
  ASSERT_TRUE(recorder.WaitForEnd(kEndWaitMs));
  const Event ended = recorder.Events().back();
  EXPECT_EQ(ended.code, net::kTaskEnded);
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
      cv.wait_for(lock, std::chrono::seconds(30), [&] { return release; });
    });
    auto object = std::make_unique<net::Download>();
    object->task = nullptr;
    Record record(ScenarioUrl(id, "held.zip"), d.Path("held.zip"));
    record.param().stopWait = c.stopWait;
    ASSERT_TRUE(net::StartTask(*object, record.param()));
    {
      std::unique_lock<std::mutex> lock(m);
      ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(30), [&] { return asked; }));
    }
    net::StopTask(*object);
    EXPECT_EQ(net::testing::LastStopWaitSteps(), c.steps) << "stopWait " << c.stopWait;
    EXPECT_EQ(object->task, nullptr);
    object.reset();  // as the updater frees its object right after StopTask
    {
      std::lock_guard<std::mutex> lock(m);
      release = true;
    }
    cv.notify_all();
    ASSERT_TRUE(r.WaitForEnd(kEndWaitMs)) << "stopWait " << c.stopWait;
    EXPECT_EQ(r.Events().back().code, net::kTaskEnded);
  }
}

TEST_F(DownloadTest, StartTaskRefusesABusyObjectAndLeavesItsTaskRunning) {
  const std::string id = AddScenario(R"({"size": 80000, "steps": [{"drip": [8000, 20]}]})");
  Record record(ScenarioUrl(id, "one.zip"), dir.Path("one.zip"));
  ASSERT_TRUE(net::StartTask(download, record.param()));
  net::Task* const running = download.task;
  Record other(ScenarioUrl(id, "two.zip"), dir.Path("two.zip"));
  EXPECT_FALSE(net::StartTask(download, other.param()));
  EXPECT_EQ(download.task, running);
  ASSERT_TRUE(recorder.WaitForEnd(kEndWaitMs));
  ASSERT_TRUE(WaitForRelease(download));
  EXPECT_TRUE(SameBytes(ReadFile(dir.Path("one.zip")), Pattern(0, 80000)));
  EXPECT_FALSE(FileExists(dir.Path("two.zip")));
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
  Record nullUrl("", "f");
  nullUrl.Set(&net::TaskParam::url, nullptr);
  EXPECT_FALSE(net::StartTask(download, nullUrl.param()));
}

TEST_F(DownloadTest, TheRecordIsCopiedCleanedAndNeverReadAgain) {
  const std::string id = AddScenario(R"({"size": 7000, "steps": [{"hold_ms": 200}]})");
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

}  // namespace
}  // namespace nettest
