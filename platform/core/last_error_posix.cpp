// The system error of a POSIX call.
#include <cerrno>

#include "core/last_error.h"

namespace core {

bool SaveSystemError() { return SaveError(errno); }

}  // namespace core
