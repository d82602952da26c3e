/*
 * Calls DownloadEvent directly, without a download, and checks its answer and what it leaves in
 * updater::totalBytes. That total is shared by the whole program, so each step sets it to a known
 * value before the call.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "net/task_param.h"
#include "updater/globals.h"
#include "updater/handlers.h"

namespace {

TEST(DownloadEvent, SizeKnownStoresTheSignedSizeExactly) {
  struct Case {
    std::int32_t value;
    double stored;
  };
  // The value is signed: -1 must arrive as -1.0 and not as 4294967295.0. A double holds every
  // 32-bit integer exactly, so comparing for equality is sound.
  const Case cases[] = {{512, 512.0}, {std::numeric_limits<std::int32_t>::max(), 2147483647.0}, {-1, -1.0}};
  for (const Case& c : cases) {
    updater::totalBytes = 0.0;
    EXPECT_EQ(updater::DownloadEvent(net::kSizeKnown, 0x1234, c.value, 0, 0x5678), 0);
    EXPECT_EQ(updater::totalBytes.load(), c.stored) << "SizeKnown " << c.value;
  }
}

// Every code but SizeKnown and TaskEnded, and codes the service never raises: answered 0 (for
// FileExists: save under a numbered name), the size left alone.
TEST(DownloadEvent, EveryOtherCodeChangesNothingAndAnswersZero) {
  const std::int32_t codes[] = {net::kUploadFileExists, net::kConnectionStarted, net::kFirstSegment,
                                net::kNextSegment,      net::kConnectionEnded,   net::kConnectionFailed,
                                net::kBytesReceived,    net::kBytesSent,         net::kFileExists,
                                99,                     0,                       -1};
  for (std::int32_t code : codes) {
    // 4096 differs from 0, 777 and 888, so both a reset and a stored argument would show.
    updater::totalBytes = 4096.0;
    EXPECT_EQ(updater::DownloadEvent(code, 0x1234, 777, 888, 0x5678), 0) << "code " << code;
    EXPECT_EQ(updater::totalBytes.load(), 4096.0) << "code " << code;
  }
}

}  // namespace
