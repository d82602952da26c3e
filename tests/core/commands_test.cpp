// The commands: the program directory, file removal and running a command line.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "core/commands.h"
#include "core/runtime.h"
#include "driver.h"
#include "runtime_fixture.h"

namespace {

using CommandsTest = core_test::RuntimeTest;

TEST_F(CommandsTest, ProgramDirectoryFilesAndCommands) {
  char* directory = core::GetProgramDirectory();
  char module[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, module, MAX_PATH);
  std::string expected(module);
  expected.resize(expected.find_last_of('\\'));
  EXPECT_EQ(std::string(directory), expected);
  char current[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, current);
  EXPECT_EQ(std::string(current), expected) << "the program directory is made current at start";

  const std::string file = expected + "\\remove-me.txt";
  HANDLE created = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(created, INVALID_HANDLE_VALUE);
  CloseHandle(created);
  EXPECT_TRUE(core::RemoveFile(file.c_str()));
  EXPECT_FALSE(core::RemoveFile(file.c_str()));
  core::FreeMemory(directory);

  // The test app without arguments ends at once with code 2: awaited to its end.
  std::string command = driver::Utf8(driver::WindowsPath(core_test::AppPath()));
  command.insert(command.begin(), '"');
  command.push_back('"');
  EXPECT_TRUE(core::RunCommand(command.c_str(), true, core::kShowHidden));
  EXPECT_FALSE(core::RunCommand("\"Z:\\no\\such\\program.exe\"", true, std::nullopt));
}

}  // namespace
