// The task's copy of a record and the values it takes effect with.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "net/task_config.h"

namespace {

TEST(CopyRecord, TextsCleanedProxyAndModeAndFieldLimits) {
  char url[] = "ht\rtp://h/\na.zip";
  char empty[] = "";
  char referer[] = "r\r\n";
  net::TaskParam p{};
  p.mode = 1;
  p.url = url;
  p.proxy = empty;
  p.referer = referer;
  net::TaskConfig c;
  ASSERT_EQ(net::CopyRecord(p, c), net::CopyResult::kOk);
  EXPECT_EQ(c.mode, 0x1001);
  EXPECT_EQ(*c.url, "http://h/a.zip");
  EXPECT_FALSE(c.proxy.has_value()) << "an empty proxy is none";
  EXPECT_FALSE(c.localFile.has_value()) << "null stays null";
  EXPECT_EQ(*c.referer, "r");
  char crlf[] = "\r\n";
  p.proxy = crlf;
  ASSERT_EQ(net::CopyRecord(p, c), net::CopyResult::kOk);
  EXPECT_FALSE(c.proxy.has_value()) << "a proxy of line breaks alone is none";

  p.mode = 0x2000;
  EXPECT_EQ(net::CopyRecord(p, c), net::CopyResult::kNotADownload);
  p.mode = 0x10 | 0x1000;  // low byte: upload options, ignored by a download
  EXPECT_EQ(net::CopyRecord(p, c), net::CopyResult::kOk);

  std::string longest(259, 'x');
  std::string over(260, 'x');
  std::string longName(256, 'u');
  p.localFile = longest.data();
  EXPECT_EQ(net::CopyRecord(p, c), net::CopyResult::kOk);
  p.localFile = over.data();
  EXPECT_EQ(net::CopyRecord(p, c), net::CopyResult::kTextTooLong);
  p.localFile = nullptr;
  p.userName = longName.data();
  EXPECT_EQ(net::CopyRecord(p, c), net::CopyResult::kTextTooLong);
}

TEST(CopyRecord, BlockSizeAndTimeouts) {
  net::TaskConfig c;
  for (const auto& [asked, used] : {std::pair{10240, 10240u}, {20480, 20480u}, {40000, 20480u}, {0, 20480u}, {-5, 20480u}, {1, 1u}}) {
    c.receiveBlockSize = asked;
    EXPECT_EQ(net::EffectiveBlockSize(c), used) << asked;
  }
  EXPECT_EQ(net::EffectiveTimeout(5000), 5000);
  EXPECT_EQ(net::EffectiveTimeout(0), 20000);
}

}  // namespace
