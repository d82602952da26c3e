// Writes ZIP archives for the tests, byte by byte, so that each test controls the names,
// flags, attributes, time stamps and damage of its entries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ziptest {

// 2021-06-15 10:20:30 as an MS-DOS date and time.
inline constexpr std::uint32_t kDefaultDosTime = (41u << 25) | (6u << 21) | (15u << 16) | (10u << 11) | (20u << 5) | 15u;
inline constexpr std::uint32_t kDosDirectory = 0x10;
inline constexpr std::uint32_t kDosArchive = 0x20;
inline constexpr std::uint32_t kUnixDirectory = 0x40000000u | (0755u << 16);
inline constexpr std::uint32_t kUnixSymlink = 0xA0000000u | (0777u << 16);

struct Entry {
  std::string name;  // stored bytes
  std::string data;
  std::uint32_t externalAttributes = kDosArchive;
  bool deflate = true;
  bool utf8 = false;  // general purpose bit 11
  bool encrypted = false;  // bit 0 (the data is left as it is)
  std::uint32_t dosTime = kDefaultDosTime;
  std::string extra;  // the same in the local header and the central directory
  bool damageCrc = false;
};

Entry File(std::string name, std::string data);
Entry Folder(std::string name);  // DOS directory bit
Entry Utf8File(const char8_t* name, std::string data);

// An NTFS extra field (0x000a) holding the three times (100-ns units since 1601, UTC).
std::string NtfsTimes(std::int64_t write, std::int64_t access, std::int64_t creation);

// `size` bytes that deflate cannot shrink, the same for the same seed.
std::string Noise(std::size_t size, unsigned seed);

// The archive bytes; `comment` is the end record's comment.
std::string BuildZip(const std::vector<Entry>& entries, const std::string& comment = "");

}  // namespace ziptest
