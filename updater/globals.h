// The updater's four globals, for the whole run.
//   download    created empty by InitGlobals; its member belongs to the download service.
//   totalBytes  written once by DownloadEvent (controller thread), read by the progress timer
//               (UI thread); atomic, so the reader never sees half of it.
//   archiveName set by ProgressWindowCreated to the built-in "vantrelclip.zip".
//   taskParam   created by InitGlobals with the service's defaults; touched on the UI thread only.
// FreeGlobals (the exit routine, UI thread, once) stops the task, removes what an abandoned
// download wrote, and releases them.
#pragma once

#include <atomic>

#include "net/task_param.h"

namespace updater {

extern net::Download* download;
extern std::atomic<double> totalBytes;
extern const char* archiveName;  // the built-in text, never written through
extern net::TaskParam* taskParam;

// Creates the empty Download object and the TaskParam record with its starting values.
void InitGlobals();
// Stops the download task, then releases download and taskParam's texts and record (archiveName
// only ever refers to the built-in text).
void FreeGlobals();

}  // namespace updater
