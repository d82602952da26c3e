// The checks on an archive entry's name, which is outside input: a name passes only if the
// path it makes lies inside the target directory and names an ordinary file or folder there.
// Each component is judged by the one rule for Windows file names (core/file_name_rule.h).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zip {

// Longest entry name accepted, in bytes as stored in the archive.
inline constexpr std::size_t kMaxEntryNameBytes = 1024;

enum class NameVerdict {
  kOk,
  kEmpty,
  kTooLong,
  kAbsolute,             // "\…", "\\server\share\…", "\\?\…", "/…"
  kDriveOrStream,        // holds ":" ("C:\…", "C:…", "name:stream")
  kParent,               // a ".." component
  kEmptyComponent,       // "a//b", or a file entry ending in a separator
  kDotComponent,         // "."
  kTrailingDotOrSpace,   // a component ending in "." or " ", which Windows strips
  kForbiddenCharacter,   // a control character or one of < > " | ? *
  kComponentTooLong,     // a component over Windows' limit
  kReservedDevice,       // CON, PRN, AUX, NUL, COM1-9, LPT1-9, CONIN$, CONOUT$ (any extension)
};

// Splits an entry name (either separator) into its components and checks each. A folder
// entry's name may end with one separator; a file entry's may not. `components` is filled
// only on kOk. Pure; any thread.
template <typename Char>
NameVerdict SplitEntryName(const std::basic_string<Char>& name, bool folder,
                           std::vector<std::basic_string<Char>>& components);

// What the verdict means, as a phrase for messages ("holds a component that names a device").
std::string ToString(NameVerdict verdict);

}  // namespace zip
