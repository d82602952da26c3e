// The final sequence, on the download task's controller thread: verify the archive; only when it
// is genuine end the editor and extract it over the program directory; remove the archive and
// the second executable, announce, start the editor again if it was ended, end.
// An archive that is missing, unreadable or not genuine ends nothing and installs nothing: the
// editor keeps running with the user's work, and the box says that the update failed.
#include <utility>

#include "core/commands.h"
#include "core/owned_text.h"
#include "core/process_wait.h"
#include "core/runtime.h"
#include "core/window.h"
#include "updater/globals.h"
#include "updater/handlers.h"
#include "updater/ids.h"
#include "updater/program_paths.h"
#include "updater/texts.h"
#include "vantrel_settings.h"
#include "zip/install.h"

namespace updater {

namespace {

// taskkill /f returns once the end is requested; the files of an ended process may stay held a
// moment longer, so the extraction waits (bounded) until no process of that image is left.
constexpr int kApplicationEndWaitMs = 5000;

void EndEditor() {
  core::RunCommand(texts::kEndApplication, true, core::kShowHidden);
  core::WaitUntilNoProcess(texts::kApplicationImage, kApplicationEndWaitMs);
}

void StartEditor() {
  // Quoted, so that a directory with spaces starts this file and no other program.
  const core::OwnedText application(InProgramDirectory(texts::kApplication));
  const core::OwnedText commandLine(core::JoinTexts({texts::kQuote, application.get(), texts::kQuote}));
  core::RunCommand(commandLine.get(), false, std::nullopt);
}

}  // namespace

void InstallAndRelaunch(core::EndGuard installGuard) {
  const core::OwnedText archivePath(InProgramDirectory(texts::kSeparator, archiveName));
  const core::OwnedText targetDirectory(InProgramDirectory(texts::kSeparator));
  bool editorEnded = false;
  const zip::InstallResult result =
      zip::VerifyAndUnzip(core::UnitProgressSink(ids::kProgressForm, ids::kZipUnit), archivePath.get(),
                          targetDirectory.get(), vantrel::settings::kUpdatePublicKey, [&editorEnded] {
                            EndEditor();
                            editorEnded = true;
                          });
  // The installation is whole (or untouched) from here: an end on the UI thread may go on.
  installGuard.Release();

  core::RemoveFile(archivePath.get());
  core::RemoveFile(core::OwnedText(InProgramDirectory(texts::kSecondExecutable)).get());

  if (result == zip::InstallResult::kExtracted) {
    core::ShowMessageBox(texts::kSuccessText, 0, texts::kSuccessTitle);
  } else {
    core::ShowMessageBox(texts::kFailureText, core::kBoxIconWarning, texts::kFailureTitle);
  }

  if (editorEnded) StartEditor();
  core::EndProgram(0);
}

}  // namespace updater
