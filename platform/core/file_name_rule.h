// What Windows accepts as one component of a path (a file or folder name), judged the same way
// on every platform, so that a name that passes opens on Windows the file it names and no
// other: no device, no stream, no tail that Windows would strip. The download's local file
// name, the extraction's entry names and the maker's archive check all use this one rule.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace core {

// "\" and "/": Windows separates path components at either.
template <typename Char>
constexpr bool IsPathSeparator(Char c) {
  return c == Char('\\') || c == Char('/');
}

// Longest component in UTF-16 units, Windows' own limit.
inline constexpr std::size_t kMaxFileNameUnits = 255;

enum class FileNameFault {
  kNone,
  kEmpty,
  kDot,                 // "."
  kDotDot,              // "..", the parent folder
  kSeparator,           // "\" or "/"
  kColon,               // a drive ("C:") or a stream ("name:stream")
  kForbiddenCharacter,  // a control character or one of < > " | ? *
  kTrailingDotOrSpace,  // Windows strips it and would open another name ("a." is "a")
  kTooLong,             // over kMaxFileNameUnits
  kReservedDevice,      // CON PRN AUX NUL COM1-9 LPT1-9 (also ¹ ² ³) CONIN$ CONOUT$, any extension
};

// Function that says whether a byte begins a double-byte character of the code page in use.
using LeadByteTest = bool (*)(unsigned char);

// Judges `name` as one component. Byte names are UTF-8, or in a code page whose double-byte
// characters begin with a byte for which `isLeadByte` is true (their second byte belongs to the
// character and is never taken for "\" or "|"). Wide names are UTF-16. Pure; any thread.
FileNameFault CheckFileName(std::string_view name, LeadByteTest isLeadByte = nullptr);
FileNameFault CheckFileName(std::wstring_view name);

// A short phrase for messages, e.g. "names a device (CON, NUL, COM1, ...)".
const char* Describe(FileNameFault fault);

// `name` with every letter in the one case in which Windows compares file names (Latin,
// Greek, Cyrillic and full-width letters), so that two names equal after folding name one file
// there, whatever the platform doing the comparing. Byte names are read as UTF-8; bytes that
// are not UTF-8 stay as they are.
std::string FoldCaseLikeWindows(std::string_view name);
std::wstring FoldCaseLikeWindows(std::wstring_view name);

}  // namespace core
