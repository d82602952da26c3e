// The download task's event callback, on the task's threads (never the UI thread). It keeps no
// state of its own: SizeKnown hands the size to the progress display, TaskEnded runs the
// installation, and FileExists and TaskEnded tell the abandoned-download clean-up what the task
// wrote and when it has stopped.
#include "net/task_param.h"
#include "updater/abandoned_download.h"
#include "updater/editor.h"
#include "updater/globals.h"
#include "updater/handlers.h"

namespace updater {

std::int32_t DownloadEvent(std::int32_t code, std::uintptr_t /*pointer*/, std::int32_t value,
                           std::int32_t /*extra*/, std::uintptr_t /*task*/) {
  if (code == net::kSizeKnown) {
    totalBytes.store(static_cast<double>(value));
    return 0;
  }
  if (code == net::kTaskEnded) {
    NoteTaskEnded();
    // Once the program has begun to end (both windows closed, say), a late TaskEnded installs nothing.
    // An end that gives up on a hanging installation still starts the editor it may have ended.
    if (core::EndGuard installGuard = core::EndGuard::TryEnter(&StartEditorIfEnded)) {
      InstallAndRelaunch(std::move(installGuard));
    }
    return 0;
  }
  // FileExists is answered 0: the service then saves under a numbered name.
  if (code == net::kFileExists) NoteArchiveExists();
  // Every other code: nothing.
  return 0;
}

}  // namespace updater
