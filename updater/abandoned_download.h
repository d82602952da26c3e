// What this run's download wrote into the program directory, and its removal when nothing will
// use it. The download service sizes its file to the reply's length at once and never deletes
// it, and a stale archive that could not be deleted makes it save under a numbered name
// ("vantrelclip(1).zip"): left behind, either could hold up to 2 GiB, mostly zero bytes.
//
// Threading: NoteArchiveExists runs on the transfer thread (FileExists), NoteTaskEnded on the
// controller thread (TaskEnded), RemoveAbandonedDownload on the UI thread (the exit routine);
// RemoveDownloadOfThisRun on any of them. One mutex guards the numbered name and the end flag.
#pragma once

namespace updater {

// FileExists: the archive's file is there, so the service saves under the first free numbered
// name, which this records as the run's download. Call before answering.
void NoteArchiveExists();

// TaskEnded, accepted or not: the task has stopped and closed its file.
void NoteTaskEnded();

// Deletes the archive and the numbered download this run used, if any. Missing files are no error.
void RemoveDownloadOfThisRun();

// For the end of the program, after the task was told to stop: waits (bounded) for its TaskEnded
// when a download was prepared, then removes what the run downloaded. An installation removes
// the same earlier, so this finds nothing left after one.
void RemoveAbandonedDownload();

}  // namespace updater
