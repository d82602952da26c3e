/*
 * Checks RoundNumber with a table of inputs, decimal places and results, then with values it must
 * leave alone.
 */
#include "core/round_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct Case {
  double input;
  int places;
  double expected;
};

TEST(RoundNumber, HalvesAwayFromZeroAndTheNudge) {
  // The nudge lifts values just below a half: 14.499999999999998 gives 15, while 0.49 stays 0.
  // Negative places round left of the point: 1250 at -2 is 12.5 hundreds, so 1300.
  const Case cases[] = {
      {12.5, 0, 13.0},   {99.5, 0, 100.0}, {0.5, 0, 1.0},     {-2.5, 0, -3.0},
      {14.499999999999998, 0, 15.0},       {57.49999999999999, 0, 58.0},
      {12.4, 0, 12.0},   {-12.4, 0, -12.0}, {0.49, 0, 0.0},   {1.0 / 201.0 * 100.0, 0, 0.0},
      {33.333333333333336, 0, 33.0},       {66.66666666666667, 0, 67.0},
      {125.0, 0, 125.0}, {1.25, 1, 1.3},   {-1.25, 1, -1.3},  {1234.0, -2, 1200.0},
      {1250.0, -2, 1300.0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(core::RoundNumber(c.input, c.places), c.expected)
        << "RoundNumber(" << c.input << ", " << c.places << ")";
  }
}

TEST(RoundNumber, ZeroNanAndInfinitiesPassThrough) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(core::RoundNumber(inf, 0), inf);
  EXPECT_EQ(core::RoundNumber(-inf, 0), -inf);
  EXPECT_TRUE(std::isnan(core::RoundNumber(std::nan(""), 0)));
  EXPECT_EQ(core::RoundNumber(0.0, 0), 0.0);
  // 0.0 and -0.0 compare equal, so only the sign bit shows that the minus was kept.
  EXPECT_TRUE(std::signbit(core::RoundNumber(-0.0, 0)));
}

}  // namespace
