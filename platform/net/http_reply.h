// The head of an HTTP reply: outside input, so every part of it has a cap and a check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace net {

inline constexpr std::size_t kMaxReplyHead = 16384;  // status line, headers and the empty line
inline constexpr std::size_t kMaxHeaderLine = 4096;
inline constexpr std::size_t kMaxHeaderLines = 100;
inline constexpr std::size_t kMaxLocation = 1000;  // must still fit a request line
inline constexpr std::size_t kMaxCookie = 512;
inline constexpr std::size_t kMaxDispositionName = 259;

struct HttpReply {
  int status = 0;
  std::vector<std::string> lines;  // every line of the head, for the log
  bool hasLength = false;
  std::int64_t length = 0;  // Content-Length, at most 2^31 - 1
  bool chunked = false;     // a Transfer-Encoding other than identity: no usable length
  bool hasRange = false;
  bool rangeValid = false;  // "bytes FIRST-LAST/TOTAL" with FIRST <= LAST < TOTAL
  std::int64_t rangeFirst = 0;
  std::int64_t rangeLast = 0;
  std::int64_t rangeTotal = 0;
  std::string location;
  std::string cookie;           // "name=value" of each Set-Cookie, joined with "; "
  std::string dispositionName;  // Content-Disposition's filename=, as sent
};

enum class HeadStatus { kOk, kMalformed, kTooLarge };

// The length of the head in `buffer` including its empty line (CR LF or LF endings), or 0
// when it is not complete yet.
std::size_t FindHeadEnd(std::string_view buffer);

// Parses a complete head. kMalformed: no HTTP status line, a bad or repeated length, a control
// byte in a kept value; kTooLarge: a line or a value over its cap.
HeadStatus ParseReplyHead(std::string_view head, HttpReply& out);

}  // namespace net
