// The progress bar's position for a received count and a total size. Pure; any thread.
#pragma once

#include <cstdint>

namespace updater {

// The rounded percentage of received / totalBytes (quotient first, then times 100, halves away
// from zero), truncated to 64 bits and cut to its low 32 bits; 0 when it is not finite (the size
// not yet known) or outside the 64-bit range.
std::int32_t ProgressPosition(std::int32_t received, double totalBytes);

// The 64-bit value slot of the property call: the position as its low half, the high half 0.
std::int64_t PositionValueSlot(std::int32_t position);

}  // namespace updater
