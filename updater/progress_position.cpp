#include "updater/progress_position.h"

#include <cmath>

#include "core/round_number.h"

namespace updater {

std::int32_t ProgressPosition(std::int32_t received, double totalBytes) {
  // Floating-point exceptions are masked on the UI thread: 0 / 0 and n / 0 give NaN and infinity.
  const double quotient = static_cast<double>(received) / totalBytes;
  const double percent = quotient * 100.0;
  const double rounded = core::RoundNumber(percent, 0);
  // 2^63 is exact as a double; anything at or beyond it (or not finite) is out of range.
  constexpr double kLimit = 9223372036854775808.0;
  if (!std::isfinite(rounded) || rounded >= kLimit || rounded < -kLimit) return 0;
  const auto whole = static_cast<std::int64_t>(rounded);  // truncates toward zero
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(whole)));
}

std::int64_t PositionValueSlot(std::int32_t position) {
  return static_cast<std::int64_t>(static_cast<std::uint32_t>(position));
}

}  // namespace updater
