/*
 * Pins the state that InitGlobals leaves behind: an empty download, a parameter block with its
 * starting texts and numbers, and no archive name or size. The test works on the process-wide
 * globals, so it pairs InitGlobals with FreeGlobals at its end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "net/task_param.h"
#include "updater/globals.h"
#include "vantrel_settings.h"

namespace {

// Turns C strings into std::string so that EXPECT_EQ compares contents, not addresses. Null gets a
// marker, which keeps it apart from "" and avoids building a string from null.
std::string Text(const char* text) { return text ? std::string(text) : std::string("<null>"); }

TEST(Globals, ANewRecordHoldsTheStartingValues) {
  updater::InitGlobals();
  // ASSERT rather than EXPECT, because the next line dereferences the pointer.
  ASSERT_NE(updater::download, nullptr);
  EXPECT_EQ(updater::download->task, nullptr);
  ASSERT_NE(updater::taskParam, nullptr);
  const net::TaskParam& p = *updater::taskParam;
  EXPECT_EQ(p.mode, 1);
  EXPECT_EQ(Text(p.url), "");
  EXPECT_EQ(Text(p.localFile), "");
  EXPECT_EQ(Text(p.userName), "anonymous");
  EXPECT_EQ(Text(p.password), vantrel::settings::kFtpPassword);
  EXPECT_EQ(std::strlen(p.password), 17u);
  EXPECT_EQ(p.threadCount, 1);
  EXPECT_EQ(p.speedLimit, 0);
  EXPECT_EQ(p.connectTimeout, 20000);
  EXPECT_EQ(p.sendTimeout, 20000);
  EXPECT_EQ(p.receiveTimeout, 20000);
  EXPECT_EQ(p.stopWait, 1000);
  EXPECT_EQ(p.receiveBlockSize, 20480);
  EXPECT_EQ(p.sendBlockSize, 1024);
  EXPECT_EQ(p.logCallback, nullptr);
  EXPECT_EQ(p.eventCallback, nullptr);
  EXPECT_EQ(Text(p.ftpExtra), "");
  EXPECT_EQ(p.ftpTransferType, 1);
  EXPECT_EQ(Text(p.binaryExtensions), ".exe|.rar|.zip|.gif|.jpg|.mp3|.rm");
  EXPECT_EQ(p.proxy, nullptr);
  EXPECT_EQ(p.referer, nullptr);
  // The three empty texts are three blocks of their own.
  EXPECT_NE(p.url, p.localFile);
  EXPECT_NE(p.localFile, p.ftpExtra);
  EXPECT_NE(p.url, p.ftpExtra);
  EXPECT_EQ(updater::archiveName, nullptr);
  EXPECT_EQ(updater::totalBytes.load(), 0.0);
  // With no task and archiveName unset, the release only releases.
  updater::FreeGlobals();
}

}  // namespace
