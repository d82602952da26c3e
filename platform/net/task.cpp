#include "net/task.h"

#include <algorithm>
#include <ctime>

#include "net/clock.h"
#include "net/socket.h"
#include "net/transfer.h"

namespace net {

namespace {

// The controller looks at its queue at least this often: BytesReceived does not wake it (one
// wake-up per receive would cost more than the receive), it is delivered within one step.
constexpr auto kControllerStep = std::chrono::milliseconds(20);
// A queue this long wakes the controller at once.
constexpr std::size_t kWakeBatch = 64;

std::string NowText() {
  static std::mutex clockMutex;  // std::localtime shares one buffer
  const std::time_t now = std::time(nullptr);
  char text[32] = {};
  std::lock_guard<std::mutex> lock(clockMutex);
  if (const std::tm* local = std::localtime(&now)) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", local);
  return text;
}

void Deliver(Task& t, const Task::Item& item) {
  if (item.isLog) {
    if (t.config.logCallback != nullptr) {
      t.config.logCallback(item.connection, item.time.c_str(), item.text.c_str(), item.level, t.Handle());
    }
  } else if (t.config.eventCallback != nullptr) {
    t.config.eventCallback(item.code, item.connection, item.value, item.extra, t.Handle());
  }
}

void StartConnection(Task& t, const Segment& segment) {
  auto c = std::make_unique<Connection>();
  c->index = static_cast<int>(t.connections.size());
  c->segment = segment;
  Connection& ref = *c;
  t.connections.push_back(std::move(c));
  t.running.fetch_add(1);
  try {
    ref.thread = std::thread([&t, &ref] { RunConnection(t, ref); });
  } catch (const std::system_error&) {
    t.running.fetch_sub(1);
    t.Log(&ref, 3, "no thread for the connection");
  }
}

void RunController(std::shared_ptr<Task> task) {
  Task& t = *task;
  StartConnection(t, Segment{});
  for (;;) {
    std::unique_lock<std::mutex> lock(t.mutex);
    t.changed.wait_for(lock, kControllerStep, [&t] {
      return !t.queue.empty() || !t.segmentsToStart.empty() || t.endRequested || t.running.load() == 0;
    });
    if (!t.segmentsToStart.empty()) {
      const std::vector<Segment> segments = std::move(t.segmentsToStart);
      t.segmentsToStart.clear();
      const bool stopping = t.endRequested || t.stop.load();
      lock.unlock();
      if (!stopping) {
        for (const Segment& s : segments) StartConnection(t, s);
      }
      continue;
    }
    if (!t.queue.empty()) {
      // Everything queued so far, delivered in order; producers find room again at once.
      std::deque<Task::Item> batch;
      batch.swap(t.queue);
      const bool wasFull = batch.size() >= kMaxQueuedItems;
      lock.unlock();
      if (wasFull) t.changed.notify_all();
      for (const Task::Item& item : batch) Deliver(t, item);
      continue;
    }
    if (t.endRequested || t.running.load() == 0) break;
  }

  // The end: nothing raised from now on is delivered.
  std::deque<Task::Item> left;
  {
    std::lock_guard<std::mutex> lock(t.mutex);
    t.ending = true;
    left.swap(t.queue);
  }
  t.changed.notify_all();
  for (auto& c : t.connections) {
    if (c->thread.joinable()) c->thread.join();
  }
  for (const Task::Item& item : left) Deliver(t, item);
  std::int32_t value = 0;
  {
    std::lock_guard<std::mutex> lock(t.mutex);
    value = t.stop.load() ? t.bytesReceived.load() : EventValue(t.totalSize);
  }
  // Closed first: TaskEnded may open, move or delete the file (a caller may unpack and delete
  // a downloaded archive from inside it).
  t.file.Close();
  if (t.config.eventCallback != nullptr) t.config.eventCallback(kTaskEnded, 0, value, 0, t.Handle());
  {
    std::lock_guard<std::mutex> lock(ObjectMutex());
    if (t.owner != nullptr) {
      t.owner->task = nullptr;
      t.owner = nullptr;
    }
  }
}

}  // namespace

std::mutex& ObjectMutex() {
  static std::mutex m;
  return m;
}

void Task::Raise(std::int32_t code, const Connection& c, std::int32_t value, std::int32_t extra) {
  if (config.eventCallback == nullptr) return;
  Item item;
  item.code = code;
  item.connection = c.Handle();
  item.value = value;
  item.extra = extra;
  std::unique_lock<std::mutex> lock(mutex);
  // Waits for room while the controller delivers; a stop or the end drops the event instead.
  while (!ending && queue.size() >= kMaxQueuedItems && !stop.load()) {
    changed.wait_for(lock, std::chrono::milliseconds(kWaitStepMs));
  }
  if (ending || queue.size() >= kMaxQueuedItems) return;
  const bool wake = code != kBytesReceived || queue.size() + 1 == kWakeBatch;
  queue.push_back(std::move(item));
  lock.unlock();
  // BytesReceived waits for the controller's next look unless a long run of them has built up.
  if (wake) changed.notify_all();
}

std::int32_t Task::Ask(std::int32_t code, const Connection& c, std::int32_t value, std::int32_t extra) {
  if (config.eventCallback == nullptr) return 0;
  return config.eventCallback(code, c.Handle(), value, extra, Handle());
}

void Task::Log(const Connection* c, std::int32_t level, std::string text) {
  if (config.logCallback == nullptr) return;
  Item item;
  item.isLog = true;
  item.connection = c != nullptr ? c->Handle() : 0;
  item.level = level;
  item.text = std::move(text);
  item.time = NowText();
  {
    std::lock_guard<std::mutex> lock(mutex);
    // Log lines are never worth holding a transfer up: past the cap they are dropped.
    if (ending || queue.size() >= kMaxQueuedItems) return;
    queue.push_back(std::move(item));
  }
  changed.notify_all();
}

void Task::AddReceived(std::int64_t delta) {
  // One atomic 32-bit count: GetBytesReceived reads it whole without the task's lock.
  bytesReceived.fetch_add(static_cast<std::int32_t>(delta));
}

bool Task::Sleep(int ms) const {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!stop.load()) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= until) return true;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(until - now,
                                                                                std::chrono::milliseconds(kWaitStepMs)));
  }
  return false;
}

void StartController(const std::shared_ptr<Task>& task) {
  std::thread controller(RunController, task);
  controller.detach();
}

}  // namespace net
