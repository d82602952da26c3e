#include "entry_name.h"

#include <type_traits>
#include <utility>

namespace zip {
namespace {

template <typename Char>
bool IsSeparator(Char c) {
  return c == Char('/') || c == Char('\\');
}

// Characters that Windows does not allow in a name; refused on every platform so that an
// archive behaves the same everywhere.
template <typename Char>
bool IsForbidden(Char c) {
  auto code = static_cast<unsigned long>(static_cast<std::make_unsigned_t<Char>>(c));
  if (code < 0x20) return true;
  switch (code) {
    case '<': case '>': case '"': case '|': case '?': case '*':
      return true;
    default:
      return false;
  }
}

template <typename Char>
Char Upper(Char c) {
  return (c >= Char('a') && c <= Char('z')) ? static_cast<Char>(c - Char('a') + Char('A')) : c;
}

template <typename Char>
bool EqualsAscii(const std::basic_string<Char>& text, std::size_t begin, std::size_t end, const char* word) {
  std::size_t i = begin;
  for (; *word != '\0'; ++word, ++i) {
    if (i >= end || Upper(text[i]) != Char(*word)) return false;
  }
  return i == end;
}

// The digit of COMn / LPTn: 1-9, and the superscripts ¹ ² ³ that Windows also counts.
template <typename Char>
bool IsDeviceDigit(const std::basic_string<Char>& text, std::size_t begin, std::size_t end) {
  if (end - begin == 1 && text[begin] >= Char('1') && text[begin] <= Char('9')) return true;
  if constexpr (sizeof(Char) == 1) {
    // UTF-8 C2 B9 / C2 B2 / C2 B3.
    if (end - begin != 2 || static_cast<unsigned char>(text[begin]) != 0xC2) return false;
    auto second = static_cast<unsigned char>(text[begin + 1]);
    return second == 0xB9 || second == 0xB2 || second == 0xB3;
  } else {
    if (end - begin != 1) return false;
    auto code = static_cast<unsigned long>(text[begin]);
    return code == 0xB9 || code == 0xB2 || code == 0xB3;
  }
}

// Windows takes the part before the first dot, less trailing spaces, as the device name.
template <typename Char>
bool IsReservedDevice(const std::basic_string<Char>& component) {
  std::size_t end = component.find(Char('.'));
  if (end == std::basic_string<Char>::npos) end = component.size();
  while (end > 0 && component[end - 1] == Char(' ')) --end;
  if (EqualsAscii(component, 0, end, "CON") || EqualsAscii(component, 0, end, "PRN") ||
      EqualsAscii(component, 0, end, "AUX") || EqualsAscii(component, 0, end, "NUL") ||
      EqualsAscii(component, 0, end, "CONIN$") || EqualsAscii(component, 0, end, "CONOUT$"))
    return true;
  if (end < 4) return false;
  return (EqualsAscii(component, 0, 3, "COM") || EqualsAscii(component, 0, 3, "LPT")) &&
         IsDeviceDigit(component, 3, end);
}

template <typename Char>
NameVerdict CheckComponent(const std::basic_string<Char>& component) {
  if (component == std::basic_string<Char>(2, Char('.'))) return NameVerdict::kParent;
  if (component.empty()) return NameVerdict::kBadComponent;
  // "." and names ending in a dot or a space: Windows would strip the tail and open another
  // name than the one checked ("..." and ".. " among them).
  Char last = component.back();
  if (last == Char('.') || last == Char(' ')) return NameVerdict::kBadComponent;
  for (Char c : component) {
    if (IsForbidden(c)) return NameVerdict::kBadComponent;
  }
  if (IsReservedDevice(component)) return NameVerdict::kReservedDevice;
  return NameVerdict::kOk;
}

}  // namespace

template <typename Char>
NameVerdict SplitEntryName(const std::basic_string<Char>& name, bool folder,
                           std::vector<std::basic_string<Char>>& components) {
  components.clear();
  if (name.empty()) return NameVerdict::kEmpty;
  if (name.size() > kMaxEntryNameBytes) return NameVerdict::kTooLong;
  if (IsSeparator(name.front())) return NameVerdict::kAbsolute;
  if (name.find(Char(':')) != std::basic_string<Char>::npos) return NameVerdict::kDriveOrStream;

  std::size_t end = name.size();
  if (folder && IsSeparator(name[end - 1])) --end;
  std::vector<std::basic_string<Char>> parts;
  std::size_t begin = 0;
  while (true) {
    std::size_t stop = begin;
    while (stop < end && !IsSeparator(name[stop])) ++stop;
    parts.emplace_back(name, begin, stop - begin);
    if (stop >= end) break;
    begin = stop + 1;
  }
  // Report a ".." anywhere before any lesser fault, so that escapes are named as such.
  for (const auto& part : parts) {
    if (part == std::basic_string<Char>(2, Char('.'))) return NameVerdict::kParent;
  }
  for (const auto& part : parts) {
    NameVerdict verdict = CheckComponent(part);
    if (verdict != NameVerdict::kOk) return verdict;
  }
  components = std::move(parts);
  return NameVerdict::kOk;
}

template NameVerdict SplitEntryName<char>(const std::string&, bool, std::vector<std::string>&);
template NameVerdict SplitEntryName<wchar_t>(const std::wstring&, bool, std::vector<std::wstring>&);

const char* ToString(NameVerdict verdict) {
  switch (verdict) {
    case NameVerdict::kOk: return "ok";
    case NameVerdict::kEmpty: return "empty";
    case NameVerdict::kTooLong: return "too long";
    case NameVerdict::kAbsolute: return "absolute";
    case NameVerdict::kDriveOrStream: return "drive or stream";
    case NameVerdict::kParent: return "parent component";
    case NameVerdict::kBadComponent: return "bad component";
    case NameVerdict::kReservedDevice: return "reserved device";
  }
  return "?";
}

}  // namespace zip
