/*
 * Checks that ResetFloatingPointState brings back rounding to nearest and lets a division by zero
 * give infinity or NaN.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>

#include "core/runtime.h"

namespace {

// Through volatile, so that the compiler cannot fold the division.
double Divide(double numerator, double denominator) {
  volatile double n = numerator;
  volatile double d = denominator;
  return n / d;
}

TEST(FloatingPointState, ResetRoundsToNearestAndDividesByZeroWithoutATrap) {
  // Gives the reset something to undo: rounding upward, nearbyint(2.5) would be 3.0.
  std::fesetround(FE_UPWARD);
  core::ResetFloatingPointState();
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);
  EXPECT_TRUE(std::isinf(Divide(5000.0, 0.0)));
  EXPECT_TRUE(std::isnan(Divide(0.0, 0.0)));
  EXPECT_EQ(std::nearbyint(2.5), 2.0) << "to nearest, ties to even";
}

}  // namespace
