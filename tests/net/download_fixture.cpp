#include "download_fixture.h"

#include <mutex>
#include <thread>
#include <vector>

#include "loopback_server.h"
#include "net/download.h"
#include "net/task.h"
#include "net/testing.h"

namespace nettest {

bool WaitForRelease(net::Download& download) {
  for (int i = 0; i < 1000; ++i) {
    {
      std::lock_guard<std::mutex> lock(net::ObjectMutex());
      if (download.task == nullptr) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

std::string Request(const std::string& target, const std::string& host, const char* referer,
                    const std::string& extra, bool proxy) {
  std::string r = "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\nAccept: */*\r\n";
  if (proxy) r += "Proxy-Connection: Keep-Alive\r\n";
  if (referer != nullptr) r += std::string("Referer: ") + referer + "\r\n";
  r += "User-Agent: Mozilla/4.0 (compatible; MSIE 5.00; Windows 98)\r\n";
  r += extra;
  r += "Pragma: no-cache\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n";
  return r;
}

std::string HostPort() { return "127.0.0.1:" + std::to_string(Ports().http); }

void DownloadFixture::SetUp() {
  net::testing::SetRetryDelayForTests(50);
  net::testing::SetMaxRetriesForTests(-1);
}

void DownloadFixture::TearDown() {
  net::StopTask(download);
  WaitForRelease(download);
  net::testing::SetRetryDelayForTests(-1);
  net::testing::SetMaxRetriesForTests(-1);
}

void DownloadFixture::RunToEnd(Record& record, Recorder& r) {
  ASSERT_TRUE(net::StartTask(download, record.param()));
  ASSERT_TRUE(r.WaitForEnd(kEndWaitMs)) << "TaskEnded never came";
  ASSERT_TRUE(WaitForRelease(download)) << "the object still holds the task after TaskEnded";
  const std::vector<std::int32_t> codes = r.Codes();
  EXPECT_EQ(codes.back(), net::kTaskEnded);
  EXPECT_EQ(r.Count(net::kTaskEnded), 1);
}

}  // namespace nettest
