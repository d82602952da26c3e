// The one primitive that file.cpp needs from file_posix.cpp / file_win.cpp.
#pragma once

#include <cstdint>

namespace net::sys {

inline constexpr std::intptr_t kNoFile = -1;  // also INVALID_HANDLE_VALUE
void CloseFile(std::intptr_t handle);

}  // namespace net::sys
