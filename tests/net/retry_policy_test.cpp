// The retry policy in force.
#include <gtest/gtest.h>

#include "net/retry_policy.h"

namespace {

TEST(RetryPolicy, TheProductsConstants) {
  EXPECT_EQ(net::RetryDelayMs(), 5000);
  EXPECT_EQ(net::MaxRetries(), 999);
}

}  // namespace
