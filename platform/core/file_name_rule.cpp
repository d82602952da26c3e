#include "file_name_rule.h"

#include <type_traits>

namespace core {
namespace {

template <typename Char>
unsigned long Code(Char c) {
  return static_cast<unsigned long>(static_cast<std::make_unsigned_t<Char>>(c));
}

template <typename Char>
bool EqualsAsciiNoCase(std::basic_string_view<Char> text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    unsigned long c = Code(text[i]);
    if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    if (c != static_cast<unsigned char>(word[i])) return false;
  }
  return true;
}

// The digit of COMn / LPTn: 1-9, and the superscripts that Windows counts too, as UTF-16, as
// UTF-8, or as the one byte of a Latin code page.
template <typename Char>
bool IsDeviceDigit(std::basic_string_view<Char> digit) {
  auto superscript = [](unsigned long c) { return c == 0xB9 || c == 0xB2 || c == 0xB3; };
  if (digit.size() == 1) return (Code(digit[0]) >= '1' && Code(digit[0]) <= '9') || superscript(Code(digit[0]));
  if constexpr (sizeof(Char) == 1) {
    return digit.size() == 2 && Code(digit[0]) == 0xC2 && superscript(Code(digit[1]));
  }
  return false;
}

// Windows takes the part before the first dot, less trailing spaces, as the device name.
template <typename Char>
bool IsReservedDevice(std::basic_string_view<Char> name) {
  std::basic_string_view<Char> base = name.substr(0, name.find(Char('.')));
  while (!base.empty() && base.back() == Char(' ')) base.remove_suffix(1);
  for (std::string_view device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (EqualsAsciiNoCase(base, device)) return true;
  }
  if (base.size() < 4) return false;
  return (EqualsAsciiNoCase(base.substr(0, 3), "COM") || EqualsAsciiNoCase(base.substr(0, 3), "LPT")) &&
         IsDeviceDigit(base.substr(3));
}

template <typename Char>
FileNameFault CheckCharacter(Char c) {
  const unsigned long code = Code(c);
  if (IsPathSeparator(c)) return FileNameFault::kSeparator;
  if (code == ':') return FileNameFault::kColon;
  if (code < 0x20) return FileNameFault::kForbiddenCharacter;
  switch (code) {
    case '<': case '>': case '"': case '|': case '?': case '*':
      return FileNameFault::kForbiddenCharacter;
    default:
      return FileNameFault::kNone;
  }
}

// Length in UTF-16 units of a byte name: one per character, two for UTF-8's four-byte ones.
std::size_t Utf16Units(std::string_view name, LeadByteTest isLeadByte) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (isLeadByte != nullptr) {
      if (isLeadByte(c) && i + 1 < name.size()) ++i;
      ++units;
    } else if (c < 0x80 || c > 0xBF) {
      units += c >= 0xF0 ? 2 : 1;
    }
  }
  return units;
}

template <typename Char>
FileNameFault CheckName(std::basic_string_view<Char> name, LeadByteTest isLeadByte, std::size_t units) {
  if (name.empty()) return FileNameFault::kEmpty;
  if (name.size() == 1 && name[0] == Char('.')) return FileNameFault::kDot;
  if (name.size() == 2 && name[0] == Char('.') && name[1] == Char('.')) return FileNameFault::kDotDot;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if constexpr (sizeof(Char) == 1) {
      // The second byte of a double-byte character may look like "\" or "|"; it is neither.
      if (isLeadByte != nullptr && isLeadByte(static_cast<unsigned char>(name[i])) && i + 1 < name.size()) {
        ++i;
        continue;
      }
    }
    FileNameFault fault = CheckCharacter(name[i]);
    if (fault != FileNameFault::kNone) return fault;
  }
  // A trail byte is never a dot or a space in the double-byte code pages, so the last byte
  // tells. "..." and ".. " end here too.
  if (name.back() == Char('.') || name.back() == Char(' ')) return FileNameFault::kTrailingDotOrSpace;
  if (units > kMaxFileNameUnits) return FileNameFault::kTooLong;
  if (IsReservedDevice(name)) return FileNameFault::kReservedDevice;
  return FileNameFault::kNone;
}

// Simple upper case of the letters that differ only in case in Latin, Greek, Cyrillic and the
// full-width forms; everything else is its own upper case.
char32_t UpperLikeWindows(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 0x20 : c;
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;
  if (c == 0xFF) return 0x178;
  // Latin Extended-A: upper and lower case alternate, in two runs of different parity.
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return (c & 1) ? c - 1 : c;
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c : c - 1;
  if (c == 0x3C2) return 0x3A3;  // final sigma
  if ((c >= 0x3B1 && c <= 0x3CB)) return c - 0x20;
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  if (c >= 0xFF41 && c <= 0xFF5A) return c - 0x20;
  return c;
}

// One UTF-8 sequence at `at` of two or three bytes (the letters folded here need no more);
// 0 when there is none there, an overlong form included (it is no UTF-8).
std::size_t Utf8Sequence(std::string_view text, std::size_t at, char32_t& code) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 0;
  if (length == 0 || at + length > text.size()) return 0;
  code = lead & (length == 2 ? 0x1F : 0x0F);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  return code < (length == 2 ? 0x80u : 0x800u) ? 0 : length;
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  }
  out += static_cast<char>(0x80 | (code & 0x3F));
}

}  // namespace

FileNameFault CheckFileName(std::string_view name, LeadByteTest isLeadByte) {
  return CheckName(name, isLeadByte, Utf16Units(name, isLeadByte));
}

FileNameFault CheckFileName(std::wstring_view name) { return CheckName(name, nullptr, name.size()); }

const char* Describe(FileNameFault fault) {
  switch (fault) {
    case FileNameFault::kNone: return "a plain name";
    case FileNameFault::kEmpty: return "is empty";
    case FileNameFault::kDot: return "is \".\"";
    case FileNameFault::kDotDot: return "is \"..\", the parent folder";
    case FileNameFault::kSeparator: return "holds a separator";
    case FileNameFault::kColon: return "holds \":\" (a drive or a stream)";
    case FileNameFault::kForbiddenCharacter: return "holds a character Windows refuses in names";
    case FileNameFault::kTrailingDotOrSpace: return "ends in a dot or a space, which Windows strips";
    case FileNameFault::kTooLong: return "is longer than Windows allows";
    case FileNameFault::kReservedDevice: return "names a device (CON, PRN, AUX, NUL, COM1, LPT1, ...)";
  }
  return "?";
}

std::string FoldCaseLikeWindows(std::string_view name) {
  std::string folded;
  folded.reserve(name.size());
  for (std::size_t i = 0; i < name.size();) {
    const auto byte = static_cast<unsigned char>(name[i]);
    char32_t code = 0;
    std::size_t length = byte < 0x80 ? 0 : Utf8Sequence(name, i, code);
    if (length == 0) {
      folded += byte < 0x80 ? static_cast<char>(UpperLikeWindows(byte)) : name[i];
      ++i;
      continue;
    }
    const char32_t upper = UpperLikeWindows(code);
    if (upper == code) {
      folded.append(name, i, length);
    } else {
      AppendUtf8(folded, upper);
    }
    i += length;
  }
  return folded;
}

std::wstring FoldCaseLikeWindows(std::wstring_view name) {
  std::wstring folded;
  folded.reserve(name.size());
  for (wchar_t c : name) {
    const char32_t code = static_cast<char32_t>(Code(c));
    folded += code > 0xFFFF ? c : static_cast<wchar_t>(UpperLikeWindows(code));
  }
  return folded;
}

}  // namespace core
