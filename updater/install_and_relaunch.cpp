// The final sequence, on the download task's controller thread: verify the archive; only when it
// is genuine end the editor and extract it over the program directory; remove the archive and
// the second executable (and any numbered download of this run), announce, start the editor
// again if it was ended, end.
// An archive that is missing, unreadable or not genuine ends nothing and installs nothing: the
// editor keeps running with the user's work, and the box says that the update failed.
// The end guard is held to the last step: once the editor has been ended, an end on the UI thread
// (both windows closed) waits for the box to be answered and the editor to be started again.
#include <utility>

#include "core/commands.h"
#include "core/owned_text.h"
#include "core/runtime.h"
#include "core/window.h"
#include "updater/abandoned_download.h"
#include "updater/editor.h"
#include "updater/globals.h"
#include "updater/handlers.h"
#include "updater/ids.h"
#include "updater/program_paths.h"
#include "updater/texts.h"
#include "vantrel_settings.h"
#include "zip/install.h"

namespace updater {

void InstallAndRelaunch(core::EndGuard installGuard) {
  const core::OwnedText archivePath = InProgramDirectory(texts::kSeparator, archiveName);
  const core::OwnedText targetDirectory = InProgramDirectory(texts::kSeparator);
  const zip::InstallResult result =
      zip::VerifyAndUnzip(core::UnitProgressSink(ids::kProgressForm, ids::kZipUnit), archivePath.get(),
                          targetDirectory.get(), vantrel::settings::kUpdatePublicKey, &EndEditor);

  // The archive, and a numbered download that a stale archive made the service use.
  RemoveDownloadOfThisRun();
  core::RemoveFile(InProgramDirectory(texts::kSecondExecutable).get());

  // The box waits for the user as long as it takes, and so does an end on the UI thread.
  installGuard.AwaitUser([result] {
    if (result == zip::InstallResult::kExtracted) {
      core::ShowMessageBox(texts::kSuccessText, 0, texts::kSuccessTitle);
    } else {
      core::ShowMessageBox(texts::kFailureText, core::kBoxIconWarning, texts::kFailureTitle);
    }
  });

  StartEditorIfEnded();
  // Released before the end: the end on the UI thread waits for no guard of a thread inside it.
  installGuard.Release();
  core::EndProgram(0);
}

}  // namespace updater
