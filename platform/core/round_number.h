// Rounding of the core runtime: halves away from zero, with a 1e-12 nudge that absorbs the
// rounding of a quotient formed just before (14.499999999999998 rounds to 15).
#pragma once

namespace core {

// Rounds value to `places` decimal places. 0 and NaN come back unchanged, and so do infinities.
// Pure; any thread.
double RoundNumber(double value, int places);

}  // namespace core
