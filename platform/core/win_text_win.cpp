/*
 * Decodes GBK bytes to UTF-16 in two passes, the first measuring and the second filling; empty or
 * undecodable input gives an empty string.
 */
#include "core/win_text.h"

#include <windows.h>

#include <cstring>

namespace core {

std::wstring WideFromGbk(const char* text) {
  if (text == nullptr || *text == '\0') return {};
  const int length = static_cast<int>(std::strlen(text));
  const int size = MultiByteToWideChar(936, 0, text, length, nullptr, 0);
  if (size <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(936, 0, text, length, wide.data(), size);
  return wide;
}

}  // namespace core
