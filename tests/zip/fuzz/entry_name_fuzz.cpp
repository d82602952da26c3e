// Fuzzes the entry-name checks: whatever passes must make a path inside the target directory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "zip/entry_name.h"

namespace {

// One set of checks serves narrow and wide names. A rejected name must leave no components behind,
// and an accepted one must give at least one.
template <typename Char>
void Check(const std::basic_string<Char>& name, bool folder) {
  std::vector<std::basic_string<Char>> components;
  if (zip::SplitEntryName(name, folder, components) != zip::NameVerdict::kOk) {
    if (!components.empty()) std::abort();
    return;
  }
  if (components.empty()) std::abort();
  for (const auto& part : components) {
    if (part.empty() || part == std::basic_string<Char>(1, Char('.')) ||
        part == std::basic_string<Char>(2, Char('.')))
      std::abort();
    for (Char c : part) {
      if (c == Char('/') || c == Char('\\') || c == Char(':') || c == Char('\0')) std::abort();
    }
    // Windows drops trailing dots and spaces, so "a." would reach the same file as "a".
    Char last = part.back();
    if (last == Char('.') || last == Char(' ')) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The lowest bit of the first byte picks folder or file; the remaining bytes are the name.
  bool folder = (data[0] & 1) != 0;
  std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  Check(bytes, folder);
  std::wstring wide;
  // Each pair is one little-endian unit, so 61 00 gives "a"; an odd last byte is dropped.
  for (std::size_t i = 1; i + 1 < size; i += 2) wide += static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
  Check(wide, folder);
  return 0;
}
