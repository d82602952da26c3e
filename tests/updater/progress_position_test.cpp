#include "updater/progress_position.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

struct Case {
  std::int32_t received;
  double total;
  std::int32_t position;
};

TEST(ProgressPosition, RoundedPercentageOfTheReceivedCount) {
  const Case cases[] = {
      {25, 200, 13},   {199, 200, 100}, {1, 200, 1},      {1, 201, 0},    {29, 200, 15},
      {23, 40, 58},    {995, 1000, 100}, {1, 3, 33},      {2, 3, 67},     {250, 200, 125},
      {0, 200, 0},     {200, 200, 100}, {512, 512, 100},  {-5, 100, -5},
      // The size not yet known: NaN for 0 received, infinity for any other count.
      {0, 0.0, 0},     {5000, 0.0, 0},
      // A size of 2 GiB or more arrives negative; the percentage is then negative.
      {1000, static_cast<double>(static_cast<std::int32_t>(3000000000u)), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(updater::ProgressPosition(c.received, c.total), c.position)
        << c.received << " of " << c.total;
  }
}

TEST(ProgressPosition, OutOfRangeValuesKeepTheirLowHalf) {
  // 2147483647 of 1 byte: 214748364700 %, whose low 32 bits read as a signed integer.
  const std::int64_t whole = 214748364700LL;
  EXPECT_EQ(updater::ProgressPosition(std::numeric_limits<std::int32_t>::max(), 1.0),
            static_cast<std::int32_t>(static_cast<std::uint32_t>(whole)));
  // A negative size with a positive count: negative percentage, shown as 0 by the bar.
  EXPECT_EQ(updater::ProgressPosition(2000000000, -1294967296.0), -154);
  EXPECT_EQ(updater::ProgressPosition(1, std::numeric_limits<double>::denorm_min()), 0);  // beyond 2^63
}

TEST(ProgressPosition, ValueSlotCarriesThePositionInItsLowHalf) {
  EXPECT_EQ(updater::PositionValueSlot(58), 58);
  EXPECT_EQ(updater::PositionValueSlot(-1), 0xFFFFFFFFLL);
  EXPECT_EQ(static_cast<std::int32_t>(static_cast<std::uint32_t>(updater::PositionValueSlot(-5))), -5);
}

}  // namespace
