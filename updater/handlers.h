// The routines that the window definitions bind to events, and the download event callback.
// Window events run on the UI thread; DownloadEvent on the download task's threads.
#pragma once

#include <cstdint>

#include "core/runtime.h"

namespace updater {

int ProgramEntry();

// Start-up hand-off.
void StartupWindowCreated();
void StartupTimerTick();
void OpenProgressWindow();

// The progress window's created event: prepares and starts the download.
void ProgressWindowCreated();
// The progress window's timer, once a second: the bar shows the rounded percentage received.
void ProgressTimerTick();

// The download task's event callback; 0 for every code.
std::int32_t DownloadEvent(std::int32_t code, std::uintptr_t pointer, std::int32_t value, std::int32_t extra,
                           std::uintptr_t task);

// Verifies the archive; only a genuine one ends the editor and is installed. Removes the archive
// and the second executable, announces the outcome, starts the editor again if it was ended and
// ends the program. `installGuard` is held to the end of the sequence, so that an end on the UI
// thread can neither cut the installation in half nor leave the editor ended.
[[noreturn]] void InstallAndRelaunch(core::EndGuard installGuard);

}  // namespace updater
