// The Windows test programs of the runtime take the path of core_test_app.exe as their first
// argument (app_path_main.cpp holds their main).
#pragma once

#include <string>

namespace core_test {

// core_test_app.exe, from the command line; empty when none was given.
const std::string& AppPath();

}  // namespace core_test
