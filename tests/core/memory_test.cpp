// The runtime's heap blocks and texts, and its release rule for built-in constant texts.
#include <gtest/gtest.h>

#include "core/runtime.h"
#include "runtime_fixture.h"

namespace {

using MemoryTest = core_test::RuntimeTest;

TEST_F(MemoryTest, MemoryBlocksTextsAndTheConstantTextRule) {
  auto* block = static_cast<unsigned char*>(core::AllocateMemory(64));
  for (int i = 0; i < 64; ++i) ASSERT_EQ(block[i], 0) << "byte " << i;
  core::FreeMemory(block);
  core::FreeMemory(nullptr);
  core::FreeMemory("a built-in constant text");  // ignored, not a heap block
  char* text = core::JoinTexts({"C:\\dir", nullptr, "\\", "文件.zip"});
  EXPECT_STREQ(text, "C:\\dir\\文件.zip");
  core::FreeMemory(text);
  char* empty = core::NewText("");
  EXPECT_STREQ(empty, "");
  core::FreeMemory(empty);
}

}  // namespace
