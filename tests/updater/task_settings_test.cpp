#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/task_config.h"
#include "updater/task_settings.h"

namespace {

std::vector<std::unique_ptr<char[]>> g_blocks;

char* NewText(std::string_view text) {
  auto block = std::make_unique<char[]>(text.size() + 1);
  text.copy(block.get(), text.size());
  return g_blocks.emplace_back(std::move(block)).get();
}

net::TaskParam Written(const updater::TaskSettings& settings) {
  net::TaskParam param{};
  updater::WriteSettings(param, settings, &NewText);
  return param;
}

// The slots that are numbers, in record order.
std::vector<std::int32_t> Numbers(const net::TaskParam& p) {
  return {p.mode,        p.threadCount, p.speedLimit,       p.connectTimeout, p.sendTimeout,
          p.receiveTimeout, p.stopWait, p.receiveBlockSize, p.sendBlockSize,  p.ftpTransferType};
}

TEST(TaskSettings, TheDownloadOverridesTurnTheStartingRecordIntoTheDownloadOne) {
  net::TaskParam record = Written(updater::StartingTaskSettings());
  const net::TaskParam texts = record;
  updater::WriteDownloadOverrides(record);
  EXPECT_EQ(Numbers(record), Numbers(Written(updater::DownloadTaskSettings())));
  for (char* net::TaskParam::*slot : {&net::TaskParam::userName, &net::TaskParam::password, &net::TaskParam::ftpExtra,
                                      &net::TaskParam::binaryExtensions}) {
    EXPECT_EQ(record.*slot, texts.*slot) << "the overrides leave the texts alone";
  }
}

TEST(TaskSettings, EachTextIsACopyOfItsOwn) {
  const updater::TaskSettings settings = updater::StartingTaskSettings();
  const net::TaskParam p = Written(settings);
  const std::pair<const char*, const char*> texts[] = {{p.userName, settings.userName},
                                                       {p.password, settings.password},
                                                       {p.ftpExtra, settings.ftpExtra},
                                                       {p.binaryExtensions, settings.binaryExtensions}};
  for (const auto& [copy, builtIn] : texts) {
    EXPECT_NE(copy, builtIn);
    EXPECT_STREQ(copy, builtIn);
  }
  EXPECT_EQ(p.url, nullptr) << "the inputs of one download are not settings";
  EXPECT_EQ(p.eventCallback, nullptr);
}

TEST(TaskSettings, TheServiceTakesBothRecordsAsTheyAre) {
  for (const updater::TaskSettings& settings : {updater::StartingTaskSettings(), updater::DownloadTaskSettings()}) {
    net::TaskParam p = Written(settings);
    net::TaskConfig config;
    ASSERT_EQ(net::CopyRecord(p, config), net::CopyResult::kOk);
    // The receive block and the time-outs take effect as set, not as the service's fall-backs.
    EXPECT_EQ(net::EffectiveBlockSize(config), static_cast<std::size_t>(settings.receiveBlockSize));
    for (std::int32_t timeout : {settings.connectTimeout, settings.sendTimeout, settings.receiveTimeout}) {
      EXPECT_EQ(net::EffectiveTimeout(timeout), timeout);
    }
  }
  const updater::TaskSettings download = updater::DownloadTaskSettings();
  EXPECT_EQ(download.mode & net::kModeDirectionMask, net::kModeDownload);
}

TEST(TaskSettings, TheAnonymousPasswordIsAnEmailShapedTextOf17Characters) {
  const std::string password = updater::StartingTaskSettings().password;
  EXPECT_EQ(password.size(), 17u);
  const std::size_t at = password.find('@');
  ASSERT_NE(at, std::string::npos);
  EXPECT_GT(at, 0u);
  EXPECT_LT(at + 1, password.size());
  EXPECT_EQ(password.find('@', at + 1), std::string::npos);
}

}  // namespace
