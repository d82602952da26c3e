// StartTask, GetBytesReceived and StopTask: the object's member and the task's registration.
// See task.h for the threading contract.
#include "net/download.h"

#include <memory>
#include <new>
#include <system_error>
#include <thread>

#include "net/clock.h"
#include "net/task.h"
#ifdef VANTREL_TEST_SEAMS
#include "net/seams.h"
#endif

namespace net {

namespace {
constexpr int kStopStepMs = 20;
}  // namespace

bool StartTask(Download& download, const TaskParam& param) {
  try {
    std::lock_guard<std::mutex> lock(ObjectMutex());
    if (download.task != nullptr) return false;
    auto task = std::make_shared<Task>();
    if (CopyRecord(param, task->config) != CopyResult::kOk) return false;
    if (!task->config.url || !ParseUrl(*task->config.url, task->url)) return false;
    // In the object before any of its threads can end it: the controller's release takes
    // the same lock.
    download.task = task.get();
    task->owner = &download;
    try {
      StartController(task);
    } catch (const std::system_error&) {
      download.task = nullptr;
      task->owner = nullptr;
      return false;
    }
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

std::int32_t GetBytesReceived(Download& download) {
  std::lock_guard<std::mutex> lock(ObjectMutex());
  return download.task != nullptr ? download.task->bytesReceived.load() : 0;
}

void StopTask(Download& download) {
  std::shared_ptr<Task> task;
  {
    std::lock_guard<std::mutex> lock(ObjectMutex());
    if (download.task == nullptr) return;
    task = download.task->shared_from_this();  // keeps it alive while this waits
  }
  task->stop.store(true);
  task->changed.notify_all();
  int steps = 0;
  for (const int most = task->config.stopWait / kStopStepMs; steps < most;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kStopStepMs));
    ++steps;
    if (task->running.load() == 0) break;
  }
#ifdef VANTREL_TEST_SEAMS
  seams::NoteStopWaitSteps(steps);
#endif
  {
    std::lock_guard<std::mutex> lock(task->mutex);
    task->endRequested = true;
  }
  task->changed.notify_all();
  std::lock_guard<std::mutex> lock(ObjectMutex());
  if (download.task == task.get()) download.task = nullptr;
  task->owner = nullptr;
}

}  // namespace net
