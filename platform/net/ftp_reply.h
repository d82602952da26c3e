// FTP control replies and the passive-mode address: outside input, bounded and checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace net {

inline constexpr std::size_t kMaxFtpLine = 4096;
inline constexpr std::size_t kMaxFtpReplyLines = 100;

// Feeds one received line (without CR LF) into a reply being read. Returns true once the
// reply is complete: a line "NNN text" (or "NNN-" opening a multi-line reply, which ends at
// "NNN " with the same code). `code` is then set; a line that breaks the form sets `broken`.
class FtpReplyReader {
 public:
  bool Feed(std::string_view line);
  int code() const { return code_; }
  bool broken() const { return broken_; }
  void Reset() { *this = FtpReplyReader(); }

 private:
  int code_ = 0;
  bool multi_ = false;
  bool broken_ = false;
  std::size_t lines_ = 0;
};

// The port of a 227 reply, "(h1,h2,h3,h4,p1,p2)". False when there are not six numbers of
// 0 to 255. The address part is read and ignored: the data connection goes to the control
// connection's peer, so a reply cannot send it elsewhere.
bool ParsePassivePort(std::string_view reply, std::uint16_t& port);

// The size of a "213 N" reply to SIZE, at most 2^31 - 1.
bool ParseSizeReply(std::string_view line, std::int64_t& size);

}  // namespace net
