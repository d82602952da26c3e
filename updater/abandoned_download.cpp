#include "updater/abandoned_download.h"

#include <condition_variable>
#include <mutex>
#include <string>

#include "core/commands.h"
#include "core/owned_text.h"
#include "net/local_name.h"
#include "updater/globals.h"
#include "updater/program_paths.h"
#include "updater/texts.h"

namespace updater {

namespace {

// A stopped task ends within a few of its 20 ms steps; this only bounds one that does not.
constexpr auto kTaskEndWait = std::chrono::seconds(3);

struct RunDownload {
  std::mutex mutex;
  std::condition_variable ended;
  std::string numberedPath;  // empty: the archive's own name was used
  bool taskEnded = false;
};

RunDownload& State() {
  static RunDownload state;
  return state;
}

core::OwnedText ArchivePath() { return InProgramDirectory(texts::kSeparator, archiveName); }

}  // namespace

void NoteArchiveExists() {
  // The service's own rule for the name, asked a moment before the service asks it.
  std::string numbered = net::NumberedLocalPath(ArchivePath().get());
  RunDownload& state = State();
  std::lock_guard lock(state.mutex);
  state.numberedPath = std::move(numbered);
}

void NoteTaskEnded() {
  RunDownload& state = State();
  {
    std::lock_guard lock(state.mutex);
    state.taskEnded = true;
  }
  state.ended.notify_all();
}

void RemoveDownloadOfThisRun() {
  std::string numbered;
  {
    RunDownload& state = State();
    std::lock_guard lock(state.mutex);
    numbered = state.numberedPath;
  }
  core::RemoveFile(ArchivePath().get());
  if (!numbered.empty()) core::RemoveFile(numbered.c_str());
}

void RemoveAbandonedDownload() {
  // No archive name: the download was never prepared, so no task will end.
  if (archiveName == nullptr) return;
  {
    RunDownload& state = State();
    std::unique_lock lock(state.mutex);
    state.ended.wait_for(lock, kTaskEndWait, [&state] { return state.taskEnded; });
  }
  RemoveDownloadOfThisRun();
}

}  // namespace updater
