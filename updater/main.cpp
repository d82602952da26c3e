// The process's entry: the runtime's instance runs ProgramEntry and returns the quit code.
#include <windows.h>

#include "core/runtime.h"
#include "updater/handlers.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return core::RunInstance(&updater::ProgramEntry); }
