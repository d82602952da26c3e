// The final sequence, on the download task's controller thread: end the editor, install the
// verified archive, remove the archive and the second executable, announce, restart, end.
// No step's failure stops the sequence; only the verification decides whether anything is
// installed, and the box tells the user which way it went.
#include <utility>

#include "core/commands.h"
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

bool Install(const char* archivePath) {
  const core::OwnedText targetDirectory = InProgramDirectory(texts::kSeparator);
  const zip::InstallResult result =
      zip::VerifyAndUnzip(core::UnitProgressSink(ids::kProgressForm, ids::kZipUnit), archivePath, targetDirectory.get(),
                          vantrel::settings::kUpdatePublicKey);
  return result == zip::InstallResult::kExtracted;
}

}  // namespace

void InstallAndRelaunch(core::EndGuard installGuard) {
  core::RunCommand(texts::kEndApplication, true, core::kShowHidden);
  core::WaitUntilNoProcess(texts::kApplicationImage, kApplicationEndWaitMs);

  const core::OwnedText archivePath = InProgramDirectory(texts::kSeparator, archiveName);
  const bool installed = Install(archivePath.get());
  // The installation is whole (or untouched) from here: an end on the UI thread may go on.
  installGuard.Release();

  core::RemoveFile(archivePath.get());
  core::RemoveFile(InProgramDirectory(texts::kSecondExecutable).get());

  if (installed) {
    core::ShowMessageBox(texts::kSuccessText, 0, texts::kSuccessTitle);
  } else {
    core::ShowMessageBox(texts::kFailureText, core::kBoxIconWarning, texts::kFailureTitle);
  }

  // Quoted, so that a directory with spaces starts this file and no other program.
  char* directory = core::GetProgramDirectory();
  char* commandLine = core::JoinTexts({texts::kQuote, directory, texts::kApplication, texts::kQuote});
  core::FreeMemory(directory);
  core::RunCommand(commandLine, false, std::nullopt);
  core::FreeMemory(commandLine);

  core::EndProgram(0);
}

}  // namespace updater
