#include "updater/program_paths.h"

#include "core/commands.h"
#include "core/runtime.h"

namespace updater {

core::OwnedText InProgramDirectory(const char* part, const char* more) {
  const core::OwnedText directory(core::GetProgramDirectory());
  return core::OwnedText(core::JoinTexts({directory.get(), part, more}));
}

}  // namespace updater
