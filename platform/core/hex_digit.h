// Hex digits, as URLs' percent escapes and the maker's public key write them.
#pragma once

namespace core {

// The value of one hex digit in either case, or -1 for any other character. Pure.
constexpr int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace core
