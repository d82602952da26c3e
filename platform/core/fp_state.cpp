#include <cfenv>

#include "core/runtime.h"

namespace core {

void ResetFloatingPointState() {
  // The default environment masks every exception and rounds to nearest (x87 and SSE alike on
  // x86), so 0/0 gives NaN and n/0 an infinity instead of a trap.
  std::fesetenv(FE_DFL_ENV);
  std::feclearexcept(FE_ALL_EXCEPT);
}

}  // namespace core
