// The start-up hand-off: a tenth of a second after the start-up window is built, the progress
// window opens, once. UI thread, from the window events.
#include <optional>

#include "core/window.h"
#include "updater/handlers.h"
#include "updater/ids.h"

namespace updater {

namespace {

constexpr std::int64_t kHandOffDelayMs = 100;

}  // namespace

void StartupWindowCreated() {
  core::SetUnitProperty(ids::kStartupForm, ids::kStartupTimer, ids::kTimerInterval, -1, kHandOffDelayMs);
}

void StartupTimerTick() {
  // Stopped first: a load that takes longer than the period must not open a second window.
  core::SetUnitProperty(ids::kStartupForm, ids::kStartupTimer, ids::kTimerInterval, -1, 0);
  OpenProgressWindow();
}

void OpenProgressWindow() {
  // Without parent and not as a dialog: an independent window with its own taskbar button.
  core::LoadWindow(ids::kProgressForm, ids::kProgressWindowItem, std::nullopt, false);
}

}  // namespace updater
