/*
 * Chooses one set of time stamps for an archive entry. EntryTimes walks the extra field record by
 * record: a usable NTFS record ends the search at once, while the first usable Unix record is held
 * back in case an NTFS one follows. The DOS time serves only when neither was found. Results are
 * in the 100-ns ticks of fs::FileTimes.
 */
#include "entry_times.h"

namespace zip {
namespace {

constexpr std::uint16_t kNtfsTag = 0x000a;
constexpr std::uint16_t kNtfsTimesAttribute = 0x0001;
constexpr std::uint16_t kUnixTimeTag = 0x5455;
constexpr std::int64_t kTicksPerSecond = 10000000;
constexpr std::int64_t kUnixEpochTicks = 11644473600LL * kTicksPerSecond;
// 9999-12-31: later values are damage, not dates.
constexpr std::int64_t kLatestFileTime = 2650467743990000000LL;

std::uint16_t Read16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t Read32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::int64_t Read64(const unsigned char* p) {
  return static_cast<std::int64_t>(Read32(p) | (static_cast<std::uint64_t>(Read32(p + 4)) << 32));
}

// Zero must fail here, since in FileTimes it means that the stamp is left as is.
bool Plausible(std::int64_t fileTime) { return fileTime > 0 && fileTime <= kLatestFileTime; }

// NTFS field: 4 reserved bytes, then attributes (tag, size); tag 1 holds mtime, atime, ctime.
bool ReadNtfs(const unsigned char* data, std::size_t size, fs::FileTimes& times) {
  if (size < 4) return false;
  std::size_t at = 4;
  // The subtraction cannot wrap, because at never passes size: with size 32, at goes from 4 to 8,
  // and a length of 24 just fits the 24 bytes left.
  while (size - at >= 4) {
    std::uint16_t tag = Read16(data + at);
    std::uint16_t length = Read16(data + at + 2);
    at += 4;
    if (length > size - at) return false;
    if (tag == kNtfsTimesAttribute && length >= 24) {
      std::int64_t write = Read64(data + at);
      std::int64_t access = Read64(data + at + 8);
      std::int64_t creation = Read64(data + at + 16);
      // Only the write time is required; a bad access time falls back to it and a bad creation
      // time to 0. Returning before the first assignment leaves times untouched for the later
      // fallbacks.
      if (!Plausible(write)) return false;
      times.write = write;
      times.access = Plausible(access) ? access : write;
      times.creation = Plausible(creation) ? creation : 0;
      return true;
    }
    at += length;
  }
  return false;
}

// Extended timestamp: flags, then the times the flags name (bit 0 mtime, bit 1 atime; the
// central copy holds the mtime only).
bool ReadUnixTime(const unsigned char* data, std::size_t size, fs::FileTimes& times) {
  if (size < 5 || (data[0] & 1) == 0) return false;
  // The seconds are signed, so 0xFFFFFFFF is -1, one second before 1970, and not a date in 2106.
  auto seconds = static_cast<std::int32_t>(Read32(data + 1));
  std::int64_t write = kUnixEpochTicks + static_cast<std::int64_t>(seconds) * kTicksPerSecond;
  if (!Plausible(write)) return false;
  times.write = write;
  times.access = write;
  // The flag alone does not prove that the access time is present, so the size must also cover 1 +
  // 4 + 4 = 9 bytes.
  if ((data[0] & 2) != 0 && size >= 9) {
    std::int64_t access = kUnixEpochTicks + static_cast<std::int64_t>(static_cast<std::int32_t>(Read32(data + 5))) *
                                                kTicksPerSecond;
    if (Plausible(access)) times.access = access;
  }
  return true;
}

}  // namespace

bool EntryTimes(const unsigned char* extra, std::size_t extraLength, std::uint32_t dosDateTime,
                fs::FileTimes& times) {
  times = fs::FileTimes{};
  fs::FileTimes unixTimes;
  bool haveUnix = false;
  std::size_t at = 0;
  while (extra != nullptr && extraLength - at >= 4) {
    std::uint16_t tag = Read16(extra + at);
    std::uint16_t size = Read16(extra + at + 2);
    at += 4;
    // A record that claims more than is left ends the walk, but a Unix time already held, or else
    // the DOS time, is still used.
    if (size > extraLength - at) break;
    if (tag == kNtfsTag && ReadNtfs(extra + at, size, times)) return true;
    if (tag == kUnixTimeTag && !haveUnix) haveUnix = ReadUnixTime(extra + at, size, unixTimes);
    at += size;
  }
  if (haveUnix) {
    times = unixTimes;
    return true;
  }
  std::int64_t write = 0;
  // Creation stays 0 on this path, as the DOS field has only a modification time.
  if (!fs::DosTimeToFileTime(dosDateTime, write)) return false;
  times.write = write;
  times.access = write;
  return true;
}

}  // namespace zip
