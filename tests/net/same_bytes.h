// Compares file contents without dumping them: the sizes, or the first offset that differs.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace nettest {

inline ::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
  if (actual.size() != expected.size()) {
    return ::testing::AssertionFailure() << "size " << actual.size() << ", expected " << expected.size();
  }
  for (std::size_t i = 0; i < actual.size(); ++i) {
    if (actual[i] != expected[i]) return ::testing::AssertionFailure() << "first difference at offset " << i;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace nettest
