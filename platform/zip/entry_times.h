// The time stamps that an archive stores for an entry: the NTFS extra field (0x000a: modified,
// accessed, created, UTC) or the extended-timestamp field (0x5455: Unix seconds, UTC) when the
// entry has one, else the MS-DOS modification time, which ZIP keeps in local time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fs.h"

namespace zip {

// `extra` is the entry's central-directory extra field (outside input: every length checked).
// False only when no usable time is found (the file then keeps the time of its writing).
bool EntryTimes(const unsigned char* extra, std::size_t extraLength, std::uint32_t dosDateTime,
                fs::FileTimes& times);

}  // namespace zip
