#include "updater/editor.h"

#include <atomic>
#include <optional>

#include "core/commands.h"
#include "core/owned_text.h"
#include "core/process_wait.h"
#include "updater/program_paths.h"
#include "updater/texts.h"

namespace updater {

namespace {

// taskkill /f returns once the end is requested; the files of an ended process may stay held a
// moment longer, so the extraction waits (bounded) until no process of that image is left.
constexpr int kApplicationEndWaitMs = 5000;

// Set before the end command runs: an editor that may have been ended is owed its start.
std::atomic<bool> startOwed{false};

}  // namespace

void EndEditor() {
  startOwed.store(true);
  core::RunCommand(texts::kEndApplication, true, core::kShowHidden);
  core::WaitUntilNoProcess(texts::kApplicationImage, kApplicationEndWaitMs);
}

void StartEditorIfEnded() {
  if (!startOwed.exchange(false)) return;
  // Quoted, so that a directory with spaces starts this file and no other program.
  const core::OwnedText application = InProgramDirectory(texts::kApplication);
  const core::OwnedText commandLine(core::JoinTexts({texts::kQuote, application.get(), texts::kQuote}));
  core::RunCommand(commandLine.get(), false, std::nullopt);
}

}  // namespace updater
