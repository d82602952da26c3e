// The download tests' fixture: a recorder, a scratch directory and a Download object, retries
// 50 ms apart, and a run to the task's end that checks the end's invariants. With the request
// text the service sends, for comparing with what the loopback server received.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "net/task_param.h"
#include "recorder.h"

namespace nettest {

inline constexpr int kEndWaitMs = 30000;

// Waits (bounded) until the task has let go of the object (it does so right after TaskEnded returns).
bool WaitForRelease(net::Download& download);

// The HTTP request the service sends for `target` to `host`, line by line; `extra` goes before
// the Pragma line, a null referer leaves its line out.
std::string Request(const std::string& target, const std::string& host, const char* referer,
                    const std::string& extra = "", bool proxy = false);
// The loopback server's HTTP host and port, as a Host header names them.
std::string HostPort();

class DownloadFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Starts the task and waits for its end: TaskEnded came once, last, and the object is empty.
  void RunToEnd(Record& record) { RunToEnd(record, recorder); }
  void RunToEnd(Record& record, Recorder& r);

  Recorder recorder;
  ScratchDir dir;
  net::Download download{nullptr};
};

}  // namespace nettest
