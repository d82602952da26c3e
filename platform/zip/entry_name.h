// The checks on an archive entry's name, which is outside input: a name passes only if the
// path it makes lies inside the target directory and names an ordinary file or folder there.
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
  kAbsolute,        // "\…", "\\server\share\…", "\\?\…", "/…"
  kDriveOrStream,   // holds ":" ("C:\…", "C:…", "name:stream")
  kParent,          // a ".." component
  kBadComponent,    // empty, ".", ending in "." or " ", or holding a character Windows refuses
  kReservedDevice,  // CON, PRN, AUX, NUL, COM1-9, LPT1-9, CONIN$, CONOUT$ (any extension)
};

// Splits an entry name (either separator) into its components and checks each. A folder
// entry's name may end with one separator; a file entry's may not. `components` is filled
// only on kOk.
template <typename Char>
NameVerdict SplitEntryName(const std::basic_string<Char>& name, bool folder,
                           std::vector<std::basic_string<Char>>& components);

const char* ToString(NameVerdict verdict);

}  // namespace zip
