#include "round_number.h"

#include <cmath>

namespace core {

namespace {

double PowerOfTen(int exponent) {
  double result = 1.0;
  for (int i = 0; i < exponent; ++i) result *= 10.0;
  return result;
}

// Rounds a magnitude (>= 0) to a whole number, halves up, after the 1e-12 nudge.
double RoundMagnitude(double magnitude) {
  const double nudged = magnitude + 1e-12;
  if (std::isinf(nudged)) return nudged;  // its fraction counts as 0
  const double whole = std::trunc(nudged);
  return (nudged - whole >= 0.5) ? whole + 1.0 : whole;
}

}  // namespace

double RoundNumber(double value, int places) {
  if (value == 0.0 || std::isnan(value)) return value;
  double magnitude = std::fabs(value);
  if (places > 0) {
    const double scale = PowerOfTen(places);
    magnitude = RoundMagnitude(magnitude * scale) / scale;
  } else if (places < 0) {
    const double scale = PowerOfTen(-places);
    magnitude = RoundMagnitude(magnitude / scale) * scale;
  } else {
    magnitude = RoundMagnitude(magnitude);
  }
  return std::copysign(magnitude, value);
}

}  // namespace core
