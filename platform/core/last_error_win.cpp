// The system error of a Win32 call.
#include <windows.h>

#include "core/last_error.h"

namespace core {

bool SaveSystemError() { return SaveError(static_cast<int>(::GetLastError())); }

}  // namespace core
