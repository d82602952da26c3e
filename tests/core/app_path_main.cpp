// The main of the runtime's Windows test programs: GoogleTest, then the path of core_test_app.exe.
#include <gtest/gtest.h>

#include "app_path.h"

namespace core_test {
namespace {
std::string g_appPath;
}  // namespace

const std::string& AppPath() { return g_appPath; }

}  // namespace core_test

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc > 1) core_test::g_appPath = argv[1];
  return RUN_ALL_TESTS();
}
