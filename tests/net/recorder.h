// Records what a download task reports: every event with its thread, and the log lines.
// Callbacks are plain functions, so one Recorder is current at a time (tests run one by one):
// the newest, until it goes and the one before it is current again.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/download.h"
#include "net/task_param.h"

namespace nettest {

struct Event {
  std::int32_t code;
  std::uintptr_t pointer;
  std::int32_t value;
  std::int32_t extra;
  std::uintptr_t task;
  std::thread::id thread;
};

struct LogLine {
  std::uintptr_t connection;
  std::string time;
  std::string text;
  std::int32_t level;
  std::thread::id thread;
};

class Recorder {
 public:
  Recorder();
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // The answer to FileExists (and code 2); the hook runs first, on the asking thread.
  void AnswerFileExists(std::int32_t answer, std::function<void()> hook = nullptr);
  // Runs inside the TaskEnded callback, on the controller thread.
  void OnTaskEnded(std::function<void()> hook);
  // Waits (bounded) for TaskEnded; false if it has not come within `ms`.
  bool WaitForEnd(int ms);
  std::vector<Event> Events() const;
  std::vector<std::int32_t> Codes() const;
  std::vector<LogLine> Logs() const;
  int Count(std::int32_t code) const;
  // Sum of the values of every BytesReceived.
  std::int64_t BytesReported() const;

  static std::int32_t OnEvent(std::int32_t code, std::uintptr_t pointer, std::int32_t value, std::int32_t extra,
                              std::uintptr_t task);
  static void OnLog(std::uintptr_t connection, const char* time, const char* text, std::int32_t level,
                    std::uintptr_t task);

 private:
  mutable std::mutex mutex_;
  std::condition_variable ended_;
  std::vector<Event> events_;
  std::vector<LogLine> logs_;
  std::int32_t answer_ = 0;
  std::function<void()> hook_;
  std::function<void()> endHook_;
  Recorder* previous_ = nullptr;
};

// A record with the updater's download settings and the recorder's callbacks; owns its texts.
class Record {
 public:
  explicit Record(const std::string& url, const std::string& localFile);
  ~Record();
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;
  net::TaskParam& param() { return param_; }
  // Replaces a text slot (nullptr: null).
  void Set(char* net::TaskParam::*slot, const char* text);

 private:
  net::TaskParam param_{};
};

// A scratch directory for one test, removed with its files at the end.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  // The directory with a trailing separator, or the path of `name` in it.
  std::string Path(const std::string& name = "") const;

 private:
  std::string dir_;
};

std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
void WriteFile(const std::string& path, const std::string& data);

}  // namespace nettest
