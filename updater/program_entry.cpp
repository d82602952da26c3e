// The updater's main routine, on the UI thread: start the runtime, create the globals, show the
// start-up window and serve the message loop until no window is left.
#include "core/runtime.h"
#include "core/window.h"
#include "updater/forms/forms.h"
#include "updater/globals.h"
#include "updater/handlers.h"
#include "updater/ids.h"

namespace updater {

int ProgramEntry() {
  core::StartRuntime(forms::FormData());
  // The progress display divides by a size that is 0 until known: NaN and infinity, no trap.
  core::ResetFloatingPointState();
  InitGlobals();
  core::AddExitRoutine(&FreeGlobals);
  core::LoadStartupWindow(ids::kStartupForm);
  core::RunMessageLoop();
  return 0;
}

}  // namespace updater
