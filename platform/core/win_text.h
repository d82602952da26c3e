// GBK program texts shown through the wide API, so that they read right whatever the system's
// code page is. Windows only.
#pragma once

#include <string>

namespace core {

// The text decoded from code page 936; null gives an empty text.
std::wstring WideFromGbk(const char* text);

}  // namespace core
