// Fuzzes the entry-name checks: whatever passes must make a path inside the target directory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/file_name_rule.h"
#include "zip/entry_name.h"

namespace {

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
    Char last = part.back();
    if (last == Char('.') || last == Char(' ')) std::abort();
    // Every component that passes is a plain Windows file name by the shared rule.
    if (core::CheckFileName(std::basic_string_view<Char>(part)) != core::FileNameFault::kNone) std::abort();
  }
}

bool GbkLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  bool folder = (data[0] & 1) != 0;
  std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  Check(bytes, folder);
  // The rule on code-page bytes stays inside the name; folding never drops a byte.
  (void)core::CheckFileName(bytes, GbkLeadByte);
  if (core::FoldCaseLikeWindows(bytes).size() < bytes.size()) std::abort();
  std::wstring wide;
  for (std::size_t i = 1; i + 1 < size; i += 2) wide += static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
  Check(wide, folder);
  return 0;
}
