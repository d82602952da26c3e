#include "minizip_io.h"

#include <cstdio>
#include <cstring>

namespace zip {
namespace {

ArchiveStream* Stream(voidpf stream) { return static_cast<ArchiveStream*>(stream); }

voidpf ZCALLBACK Open(voidpf, const void* path, int mode) {
  // Read only: the archive is never written through minizip.
  if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
  return const_cast<void*>(path);
}

bool Holds(const ArchiveStream::Window& window, std::uint64_t position, uLong size) {
  return position >= window.offset && position - window.offset + size <= window.length;
}

uLong ZCALLBACK Read(voidpf, voidpf stream, void* buffer, uLong size) {
  ArchiveStream* s = Stream(stream);
  std::size_t got = 0;
  if (size >= ArchiveStream::kWindowBytes) {
    if (!s->file->ReadAt(s->position, buffer, size, got)) {
      s->failed = true;
      return 0;
    }
  } else {
    std::size_t use = Holds(s->windows[0], s->position, size) ? 0 : Holds(s->windows[1], s->position, size) ? 1 : 2;
    if (use == 2) {
      use = 1 - s->lastUsed;
      ArchiveStream::Window& window = s->windows[use];
      // Near the end the window ends with the file: minizip looks for the end records by
      // stepping backwards from there, which then stays in one window.
      std::uint64_t size64 = s->file->Size();
      std::uint64_t tail = size64 > window.bytes.size() ? size64 - window.bytes.size() : 0;
      std::uint64_t start = s->position < tail ? s->position : tail;
      std::size_t length = window.bytes.size();
      if (size64 > start && size64 - start < length) length = static_cast<std::size_t>(size64 - start);
      window.length = 0;
      if (!s->file->ReadAt(start, window.bytes.data(), length, window.length)) {
        s->failed = true;
        return 0;
      }
      window.offset = start;
    }
    s->lastUsed = use;
    const ArchiveStream::Window& window = s->windows[use];
    std::uint64_t skip = s->position - window.offset;
    std::size_t available = skip < window.length ? window.length - static_cast<std::size_t>(skip) : 0;
    got = available < size ? available : static_cast<std::size_t>(size);
    std::memcpy(buffer, window.bytes.data() + skip, got);
  }
  s->position += got;
  return static_cast<uLong>(got);
}

uLong ZCALLBACK Write(voidpf, voidpf stream, const void*, uLong) {
  Stream(stream)->failed = true;
  return 0;
}

ZPOS64_T ZCALLBACK Tell(voidpf, voidpf stream) { return Stream(stream)->position; }

long ZCALLBACK Seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  ArchiveStream* s = Stream(stream);
  if (origin == ZLIB_FILEFUNC_SEEK_SET) {
    s->position = offset;
    return 0;
  }
  std::uint64_t base = 0;
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) {
    base = s->position;
  } else if (origin == ZLIB_FILEFUNC_SEEK_END) {
    base = s->file->Size();
  } else {
    return -1;
  }
  // minizip moves back with a negative offset in this unsigned type (it steps back over an
  // extra field): read it as signed, and refuse a move before the start or past 2^63.
  auto delta = static_cast<std::int64_t>(offset);
  // -(delta + 1) + 1 gets the magnitude without overflow even for INT64_MIN. From base 100, -4
  // passes and the wrapping addition below gives 96; -101 is refused.
  if (delta < 0 && static_cast<std::uint64_t>(-(delta + 1)) + 1 > base) return -1;
  if (delta > 0 && static_cast<std::uint64_t>(delta) > static_cast<std::uint64_t>(INT64_MAX) - base) return -1;
  s->position = base + static_cast<std::uint64_t>(delta);
  return 0;
}

int ZCALLBACK Close(voidpf, voidpf) { return 0; }  // the owner of the file closes it

// No callback clears the flag, so an earlier failed read still shows here.
int ZCALLBACK Error(voidpf, voidpf stream) { return Stream(stream)->failed ? 1 : 0; }

}  // namespace

zlib_filefunc64_def ArchiveFileFunctions() {
  zlib_filefunc64_def functions{};
  functions.zopen64_file = Open;
  functions.zread_file = Read;
  functions.zwrite_file = Write;
  functions.ztell64_file = Tell;
  functions.zseek64_file = Seek;
  functions.zclose_file = Close;
  functions.zerror_file = Error;
  // Unused by the callbacks, since all state is in the stream; one table can serve several
  // archives.
  functions.opaque = nullptr;
  return functions;
}

}  // namespace zip
