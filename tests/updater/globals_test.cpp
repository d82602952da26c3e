#include <gtest/gtest.h>

#include <set>
#include <string>

#include "net/task_param.h"
#include "updater/globals.h"
#include "updater/task_settings.h"

namespace {

// Turns C strings into std::string so that EXPECT_EQ compares contents, not addresses. Null gets a
// marker, which keeps it apart from "" and avoids building a string from null.
std::string Text(const char* text) { return text ? std::string(text) : std::string("<null>"); }

TEST(Globals, InitGlobalsMakesAnEmptyObjectAndARecordOfTheStartingSettings) {
  updater::InitGlobals();
  ASSERT_NE(updater::download, nullptr);
  EXPECT_EQ(updater::download->task, nullptr);
  ASSERT_NE(updater::taskParam, nullptr);
  const net::TaskParam& p = *updater::taskParam;
  const updater::TaskSettings s = updater::StartingTaskSettings();
  EXPECT_EQ(p.mode, s.mode);
  EXPECT_EQ(p.threadCount, s.threadCount);
  EXPECT_EQ(p.speedLimit, s.speedLimit);
  EXPECT_EQ(p.connectTimeout, s.connectTimeout);
  EXPECT_EQ(p.sendTimeout, s.sendTimeout);
  EXPECT_EQ(p.receiveTimeout, s.receiveTimeout);
  EXPECT_EQ(p.stopWait, s.stopWait);
  EXPECT_EQ(p.receiveBlockSize, s.receiveBlockSize);
  EXPECT_EQ(p.sendBlockSize, s.sendBlockSize);
  EXPECT_EQ(p.ftpTransferType, s.ftpTransferType);
  EXPECT_EQ(Text(p.userName), s.userName);
  EXPECT_EQ(Text(p.password), s.password);
  EXPECT_EQ(Text(p.ftpExtra), s.ftpExtra);
  EXPECT_EQ(Text(p.binaryExtensions), s.binaryExtensions);
  // url and localFile are empty texts, not null; no routine, no proxy, no referer.
  EXPECT_EQ(Text(p.url), "");
  EXPECT_EQ(Text(p.localFile), "");
  EXPECT_EQ(p.logCallback, nullptr);
  EXPECT_EQ(p.eventCallback, nullptr);
  EXPECT_EQ(p.proxy, nullptr);
  EXPECT_EQ(p.referer, nullptr);
  // Every text is a block of its own (the three empty ones too), none the built-in constant.
  const std::set<const char*> blocks = {p.url, p.localFile, p.userName, p.password, p.ftpExtra, p.binaryExtensions};
  EXPECT_EQ(blocks.size(), 6u);
  for (const char* builtIn : {s.userName, s.password, s.ftpExtra, s.binaryExtensions}) {
    EXPECT_EQ(blocks.count(builtIn), 0u) << "a slot refers to the built-in " << builtIn;
  }
  EXPECT_EQ(updater::archiveName, nullptr);
  EXPECT_EQ(updater::totalBytes.load(), 0.0);
  // With no task and archiveName unset, the release only releases.
  updater::FreeGlobals();
}

}  // namespace
