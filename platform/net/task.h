// One running download: its copied settings, its connections, its file and its event queue.
//
// Threading contract
// - Threads: one controller thread per task (RunController) and one transfer thread per
//   connection, started by the controller. The caller's thread (StartTask, StopTask,
//   GetBytesReceived) never runs task work.
// - Ownership: the task is held by shared_ptr: the controller holds it until the task is
//   released; StopTask holds a copy while it waits. Transfer threads use it by reference and
//   are joined by the controller before it lets go.
// - The Download object's member and Task::owner are guarded by the service-wide ObjectMutex():
//   StartTask and StopTask write them, the controller empties them at the release, and
//   GetBytesReceived reads member and count under it, so the task it names cannot go away
//   in between. After StopTask has set owner to null the task never writes the object again.
// - Task::mutex guards the queue, the end flags, the size and the segment plan.
//   Callbacks are never called with a lock held, so a callback may call StopTask,
//   GetBytesReceived or StartTask.
// - Delivery: transfer threads queue events and log lines (Raise, Log); the controller delivers
//   them one at a time in order. FileExists is asked directly on the transfer thread (Ask).
//   Once the end has begun, newly raised items are dropped; the controller then joins the
//   connections, delivers what was queued before, calls TaskEnded once, releases the object.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/file.h"
#include "net/task_config.h"
#include "net/task_param.h"
#include "net/url.h"

namespace net {

// Events and log lines waiting for the controller; a producer past this waits for room.
inline constexpr std::size_t kMaxQueuedItems = 1024;
// Connections of one task, whatever threadCount asks.
inline constexpr int kMaxConnections = 32;
// Files below this size are fetched over one connection.
inline constexpr std::int64_t kMinSplitSize = 20480;

std::mutex& ObjectMutex();

// Sizes and positions as the events carry them: signed 32-bit, never below 0.
inline std::int32_t EventValue(std::int64_t v) {
  return static_cast<std::int32_t>(v < 0 ? 0 : (v > 0x7FFFFFFF ? 0x7FFFFFFF : v));
}

struct Segment {
  std::int64_t start = 0;
  std::int64_t end = -1;  // one past the last byte; -1 until the size is known
};

struct Connection {
  int index = 0;
  Segment segment;
  std::int64_t received = 0;  // bytes of the segment received; its own thread only
  int retries = 0;
  std::vector<Segment> otherSegments;  // planned by the first connection, started after SizeKnown
  std::thread thread;

  std::uintptr_t Handle() const { return reinterpret_cast<std::uintptr_t>(this); }
  std::int64_t Position() const { return segment.start + received; }
};

struct Task : std::enable_shared_from_this<Task> {
  TaskConfig config;
  Url url;
  std::atomic<bool> stop{false};
  std::atomic<int> running{0};
  std::atomic<std::int32_t> bytesReceived{0};
  Download* owner = nullptr;  // ObjectMutex()

  std::mutex mutex;
  std::condition_variable changed;
  // Guarded by mutex:
  struct Item {
    bool isLog = false;
    std::int32_t code = 0;
    std::uintptr_t connection = 0;
    std::int32_t value = 0;
    std::int32_t extra = 0;
    std::int32_t level = 0;
    std::string text;
    std::string time;
  };
  std::deque<Item> queue;
  bool ending = false;
  bool endRequested = false;
  std::int64_t totalSize = -1;
  bool sizeAnnounced = false;
  std::vector<Segment> segmentsToStart;
  // Opened once by the first connection before it is published (fileReady); the handle is
  // safe for writes at disjoint places from several threads.
  File file;
  std::atomic<bool> fileReady{false};

  std::vector<std::unique_ptr<Connection>> connections;  // controller thread only

  std::uintptr_t Handle() const { return reinterpret_cast<std::uintptr_t>(this); }
  // Queues an event for the controller (dropped once the end has begun or without a callback).
  void Raise(std::int32_t code, const Connection& c, std::int32_t value, std::int32_t extra);
  // Calls the event callback on this thread and returns its answer (0 without a callback).
  std::int32_t Ask(std::int32_t code, const Connection& c, std::int32_t value, std::int32_t extra);
  // Queues a log line for the controller (dropped without a log callback).
  void Log(const Connection* c, std::int32_t level, std::string text);
  void AddReceived(std::int64_t delta);
  // Sleeps `ms` in steps; false when the stop flag cut it short.
  bool Sleep(int ms) const;
};

// Starts the controller thread of `task`. Throws std::system_error when no thread can be had.
void StartController(const std::shared_ptr<Task>& task);

}  // namespace net
