// The value of a hex digit, as percent escapes and the maker's public key write them.
#include "core/hex_digit.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace core {
namespace {

TEST(HexDigit, EveryDigitAndTheNeighboursOfEachRange) {
  const std::string digits = "0123456789abcdef";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    EXPECT_EQ(HexValue(digits[i]), static_cast<int>(i)) << digits[i];
    EXPECT_EQ(HexValue(static_cast<char>(std::toupper(digits[i]))), static_cast<int>(i)) << digits[i];
  }
  for (char c : {'/', ':', '@', 'G', '`', 'g', ' ', '\0'}) EXPECT_EQ(HexValue(c), -1) << c;
}

}  // namespace
}  // namespace core
