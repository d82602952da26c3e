/*
 * Checks the text of the fatal error box as exact strings: which lines appear for a given code,
 * message and location, and how the size of a failed allocation is written.
 */
#include "core/fatal_report.h"

#include <gtest/gtest.h>

namespace {

TEST(FatalReport, LinesForCodeMessageAndLocation) {
  struct Case {
    const char* name;
    std::optional<int> code;
    const char* message;
    const char* location;
    const char* expected;
  };
  // A missing code or an empty message drops its whole line, while -1 is a code like others. A
  // location follows after a blank line and gets no line break of its own.
  const Case cases[] = {
      {"message only", std::nullopt, "载入启动窗口失败", "", "运行时出错!\r\n错误信息：载入启动窗口失败\r\n"},
      {"code and message", 5, "坏了", "", "运行时出错!\r\n错误代码：5\r\n错误信息：坏了\r\n"},
      {"code only", -1, "", "", "运行时出错!\r\n错误代码：-1\r\n"},
      {"with location", std::nullopt, "x", "出错线程：7", "运行时出错!\r\n错误信息：x\r\n\r\n出错线程：7"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(core::FormatFatalReport(c.code, c.message, c.location), c.expected) << c.name;
  }
}

TEST(FatalReport, TheAllocationFailureNamesTheBytesAskedFor) {
  // Read as a signed 32-bit number, 4294963200 would come out as -4096.
  EXPECT_EQ(core::FormatAllocationFailure(80), "分配 80 字节内存失败!");
  EXPECT_EQ(core::FormatAllocationFailure(4294963200u), "分配 4294963200 字节内存失败!")
      << "a request over 2 GiB does not read as negative";
}

}  // namespace
