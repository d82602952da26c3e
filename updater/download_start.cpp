// The progress window's created event: fixes the archive name, removes an archive left by an
// earlier run, fills the task record and starts the download. UI thread, inside the window's load.
#include "core/commands.h"
#include "core/owned_text.h"
#include "core/runtime.h"
#include "net/download.h"
#include "updater/globals.h"
#include "updater/handlers.h"
#include "updater/program_paths.h"
#include "updater/task_settings.h"
#include "updater/texts.h"
#include "vantrel_settings.h"

namespace updater {

namespace {

// The record owns its texts: the new one is built first, then the old one released.
void ReplaceText(char*& slot, core::OwnedText text) {
  core::FreeMemory(slot);
  slot = text.release();
}

}  // namespace

void ProgressWindowCreated() {
  // The built-in text, constant storage: nothing to release before or after.
  archiveName = texts::kArchiveName;

  core::RemoveFile(InProgramDirectory(texts::kSeparator, archiveName).get());

  net::TaskParam& param = *taskParam;
  ReplaceText(param.url, core::OwnedText(core::JoinTexts({vantrel::settings::kDownloadBaseUrl, archiveName})));
  ReplaceText(param.localFile, InProgramDirectory(texts::kSeparator, archiveName));
  WriteDownloadOverrides(param);
  param.eventCallback = &DownloadEvent;

  // A refused start leaves nothing running: no event comes and the bar stays at 0.
  net::StartTask(*download, param);
}

}  // namespace updater
