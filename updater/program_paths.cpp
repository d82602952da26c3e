/*
 * Builds a joined path and frees the intermediate directory text itself.
 */
#include "updater/program_paths.h"

#include "core/commands.h"
#include "core/runtime.h"

namespace updater {

char* InProgramDirectory(const char* part, const char* more) {
  char* directory = core::GetProgramDirectory();
  // No backslash is added here, so `part` must start with one.
  char* path = core::JoinTexts({directory, part, more});
  core::FreeMemory(directory);
  return path;
}

}  // namespace updater
