#include "zip_builder.h"

#include <zlib.h>

#include <stdexcept>

namespace ziptest {
namespace {

// Writes the low byte first whatever the host's byte order, so 0x031e becomes 1e 03. Higher bits
// are dropped, so names, extra fields, comments and entry counts must stay below 65536.
void Put16(std::string& out, std::uint32_t value) {
  out += static_cast<char>(value & 0xff);
  out += static_cast<char>((value >> 8) & 0xff);
}

void Put32(std::string& out, std::uint32_t value) {
  Put16(out, value & 0xffff);
  Put16(out, value >> 16);
}

void Put64(std::string& out, std::uint64_t value) {
  Put32(out, static_cast<std::uint32_t>(value & 0xffffffffu));
  Put32(out, static_cast<std::uint32_t>(value >> 32));
}

std::string Deflate(const std::string& data) {
  z_stream stream{};
  // Negative window bits make zlib emit a raw deflate stream without its own header and checksum,
  // which is what ZIP method 8 holds.
  if (deflateInit2(&stream, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("deflateInit2");
  // With `deflateBound` bytes of room, one call with `Z_FINISH` can complete the stream, so any
  // result but `Z_STREAM_END` is an error.
  std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  int result = deflate(&stream, Z_FINISH);
  // Runs before the result is checked, so the state is freed even when the function throws.
  // `total_out` lies in `stream` itself and stays readable.
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::runtime_error("deflate");
  out.resize(stream.total_out);
  return out;
}

}  // namespace

std::string Noise(std::size_t size, unsigned seed) {
  std::string data(size, '\0');
  unsigned value = seed;
  for (char& c : data) {
    value = value * 1103515245u + 12345u;
    c = static_cast<char>(value >> 16);
  }
  return data;
}

Entry File(std::string name, std::string data) {
  Entry entry;
  entry.name = std::move(name);
  entry.data = std::move(data);
  return entry;
}

Entry Folder(std::string name) {
  Entry entry;
  entry.name = std::move(name);
  entry.externalAttributes = kDosDirectory;
  // Deflating no data would still give a few bytes; storing keeps the folder's size at 0.
  entry.deflate = false;
  return entry;
}

Entry Utf8File(const char8_t* name, std::string data) {
  Entry entry = File(std::string(reinterpret_cast<const char*>(name)), std::move(data));
  entry.utf8 = true;
  return entry;
}

std::string NtfsTimes(std::int64_t write, std::int64_t access, std::int64_t creation) {
  std::string field;
  Put16(field, 0x000a);
  // The bytes that follow: 4 reserved, 4 for the tag and its size, and 24 for three times of 8
  // bytes.
  Put16(field, 32);
  Put32(field, 0);
  Put16(field, 0x0001);
  Put16(field, 24);
  Put64(field, static_cast<std::uint64_t>(write));
  Put64(field, static_cast<std::uint64_t>(access));
  Put64(field, static_cast<std::uint64_t>(creation));
  return field;
}

std::string BuildZip(const std::vector<Entry>& entries, const std::string& comment) {
  std::string archive;
  std::string directory;
  for (const Entry& entry : entries) {
    std::string stored = entry.deflate ? Deflate(entry.data) : entry.data;
    // The CRC covers the data before compression, as the format requires.
    std::uint32_t crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()), static_cast<uInt>(entry.data.size())));
    // Flipping one bit is sure to give a wrong value, and both the local header and the central
    // record receive it.
    if (entry.damageCrc) crc ^= 1;
    std::uint32_t flags = (entry.utf8 ? 1u << 11 : 0) | (entry.encrypted ? 1u : 0);
    std::uint32_t method = entry.deflate ? 8 : 0;
    // Taken before the local header is appended, because the central record must point at that
    // header's first byte.
    auto offset = static_cast<std::uint32_t>(archive.size());

    // The fields that the local header and the central record share, from "version needed".
    auto shared = [&](std::string& out) {
      Put16(out, 20);
      Put16(out, flags);
      Put16(out, method);
      Put32(out, entry.dosTime);
      Put32(out, crc);
      Put32(out, static_cast<std::uint32_t>(stored.size()));
      Put32(out, static_cast<std::uint32_t>(entry.data.size()));
      Put16(out, static_cast<std::uint32_t>(entry.name.size()));
      Put16(out, static_cast<std::uint32_t>(entry.extra.size()));
    };
    archive += "PK\3\4";
    shared(archive);
    archive += entry.name;
    archive += entry.extra;
    archive += stored;

    directory += "PK\1\2";
    // Made by Unix (3) when the attributes carry a Unix mode, else MS-DOS (0).
    Put16(directory, (entry.externalAttributes >> 16) != 0 ? 0x031e : 0x0014);
    shared(directory);
    Put16(directory, 0);  // comment
    Put16(directory, 0);  // disk
    Put16(directory, 0);  // internal attributes
    Put32(directory, entry.externalAttributes);
    Put32(directory, offset);
    directory += entry.name;
    directory += entry.extra;
  }
  // Must be read before the directory is appended, or it would point past the directory.
  auto directoryOffset = static_cast<std::uint32_t>(archive.size());
  archive += directory;
  archive += "PK\5\6";
  Put16(archive, 0);
  Put16(archive, 0);
  // The count is written twice: entries on this disk and entries in total.
  Put16(archive, static_cast<std::uint32_t>(entries.size()));
  Put16(archive, static_cast<std::uint32_t>(entries.size()));
  Put32(archive, static_cast<std::uint32_t>(directory.size()));
  Put32(archive, directoryOffset);
  Put16(archive, static_cast<std::uint32_t>(comment.size()));
  archive += comment;
  return archive;
}

}  // namespace ziptest
