// The editor's process, as the installation ends it and starts it again. Once ended, the
// editor is owed a start: the installation's last step pays it, and so does an end of the
// program that gives up on an installation that hangs.
#pragma once

namespace updater {

// Ends every "Vantrel.exe" (taskkill /f, hidden, awaited) and waits, at most a few seconds,
// until none is left. From the call on, the editor is owed a start. Any thread.
void EndEditor();

// Starts the program directory's "Vantrel.exe" (its path quoted) when EndEditor has been called
// and the editor has not been started since; otherwise does nothing. Any thread, any number of
// times: one start at most.
void StartEditorIfEnded();

}  // namespace updater
