// Names of the local file: numbered alternatives for a file that exists, and the name chosen
// inside a target directory. Paths are bytes in the system's code page.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace net {

inline constexpr int kMaxNumberedName = 99;

// Where the file name begins in `path`: after its last "\" (or "/"), read in whole characters.
std::size_t FileNameStart(std::string_view path);

// True when `path` ends in a separator, and so names a directory.
bool NamesDirectory(std::string_view path);

// The first numbered name that `exists` says is free: the file name's part before its first
// "." + "(N)" + the rest, N from 1 to 99, counting on from an "(N)" of one or two digits that
// already ends that part. Empty when none is free or the path would not fit `fieldSize`
// (which includes the NUL).
std::string FreeNumberedName(const std::string& path, std::size_t fieldSize,
                             const std::function<bool(const std::string&)>& exists);

// The name a download saves under when its local file `path` exists and FileExists is answered
// 0: FreeNumberedName over the files there now, within the record's local-path field.
std::string NumberedLocalPath(const std::string& path);

// `candidate` (bytes in the system's code page) as a plain file name that opens a file inside
// a directory on Windows: empty when Windows would take it for anything else (".", "..", a
// separator, a drive or stream colon, a character it refuses, a stripped trailing dot or
// space, a device such as "CON.zip", an over-long name).
std::string SafeFileName(std::string_view candidate);

}  // namespace net
