/*
 * Builds NUL-terminated texts in blocks from AllocateMemory, which does not return on failure, so
 * no result is checked here. The caller releases each text with FreeMemory.
 */
#include <cstring>

#include "core/runtime.h"

namespace core {

char* NewText(std::string_view text) {
  auto* block = static_cast<char*>(AllocateMemory(text.size() + 1));
  if (!text.empty()) std::memcpy(block, text.data(), text.size());
  block[text.size()] = '\0';
  return block;
}

// Measures first, then copies: "ab", null and "c" give length 3 and a block of 4 bytes.
char* JoinTexts(std::initializer_list<const char*> parts) {
  std::size_t length = 0;
  for (const char* part : parts) {
    if (part != nullptr) length += std::strlen(part);
  }
  auto* block = static_cast<char*>(AllocateMemory(length + 1));
  std::size_t at = 0;
  for (const char* part : parts) {
    if (part == nullptr) continue;
    const std::size_t size = std::strlen(part);
    std::memcpy(block + at, part, size);
    at += size;
  }
  block[at] = '\0';
  return block;
}

}  // namespace core
