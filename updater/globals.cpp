// The updater's four globals and their creation and release (see globals.h for who touches what).
#include "updater/globals.h"

#include <cstddef>

#include "core/runtime.h"
#include "net/download.h"
#include "updater/abandoned_download.h"
#include "updater/task_settings.h"

namespace updater {

net::Download* download = nullptr;
std::atomic<double> totalBytes{0.0};
const char* archiveName = nullptr;
net::TaskParam* taskParam = nullptr;

namespace {

#if defined(_WIN32) && !defined(_WIN64)
// The record's slots in their order, 32 bits each (the service reads it by position).
static_assert(offsetof(net::TaskParam, url) == 1 * 4 && offsetof(net::TaskParam, threadCount) == 5 * 4 &&
              offsetof(net::TaskParam, logCallback) == 13 * 4 && offsetof(net::TaskParam, ftpExtra) == 15 * 4 &&
              offsetof(net::TaskParam, binaryExtensions) == 17 * 4 && offsetof(net::TaskParam, referer) == 19 * 4,
              "TaskParam slots in order");
#endif

}  // namespace

void InitGlobals() {
  // The runtime's blocks come zeroed: the object empty, every slot of the record 0.
  download = static_cast<net::Download*>(core::AllocateMemory(sizeof(net::Download)));
  download->task = nullptr;
  taskParam = static_cast<net::TaskParam*>(core::AllocateMemory(sizeof(net::TaskParam)));
  *taskParam = net::TaskParam{};

  // Each text a block of its own; logCallback, eventCallback, proxy and referer stay 0.
  const TaskSettings settings = StartingTaskSettings();
  net::TaskParam& param = *taskParam;
  param.url = core::NewText("");
  param.localFile = core::NewText("");
  WriteSettings(param, settings, &core::NewText);
  // A null password slot stands for the starting one.
  net::SetAnonymousPassword(settings.password);
}

void FreeGlobals() {
  net::StopTask(*download);
  RemoveAbandonedDownload();
  core::FreeMemory(download);
  // archiveName is none or the built-in "vantrelclip.zip", never a block: nothing to release.
  net::TaskParam& param = *taskParam;
  for (char* text : {param.url, param.localFile, param.userName, param.password, param.ftpExtra,
                     param.binaryExtensions, param.proxy, param.referer}) {
    core::FreeMemory(text);
  }
  core::FreeMemory(taskParam);
}

}  // namespace updater
