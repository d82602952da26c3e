/*
 * Turns the raw head of a reply into an HttpReply. FindHeadEnd() tells when the buffered bytes
 * hold a whole head; ParseReplyHead() then walks it line by line, status line first, and passes
 * the headers it knows to the small helpers. These work on views into the caller's buffer, and
 * what is kept is copied into the reply's own strings. The result grows in a local object and is
 * moved to `out` at the end, so a refused head leaves `out` unchanged.
 */
#include "net/http_reply.h"

#include <cctype>

namespace net {

namespace {

constexpr std::int64_t kMaxSize = 0x7FFFFFFF;  // sizes are signed 32-bit quantities

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    // tolower is undefined for negative values, which a plain char above 0x7F may be, hence the
    // casts.
    if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

// Tab is let through, and so are bytes from 0x80 up, since the test is made on the unsigned value.
bool HasControlByte(std::string_view s) {
  for (const char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && u != '\t') || u == 0x7F) return true;
  }
  return false;
}

// Digits only, no sign, at most kMaxSize.
bool ParseSize(std::string_view s, std::int64_t& out) {
  // The length cap keeps the sum far from overflowing 64 bits; the value itself is checked after
  // the loop.
  if (s.empty() || s.size() > 10) return false;
  std::int64_t value = 0;
  for (const char c : s) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value > kMaxSize) return false;
  out = value;
  return true;
}

void ParseContentRange(std::string_view value, HttpReply& reply) {
  reply.hasRange = true;
  // Cleared first, so an unusable header cancels an earlier good one, while hasRange still records
  // that one was sent.
  reply.rangeValid = false;
  if (!StartsWithNoCase(value, "bytes ")) return;
  value.remove_prefix(6);
  const std::size_t dash = value.find('-');
  const std::size_t slash = value.find('/');
  if (dash == std::string_view::npos || slash == std::string_view::npos || slash < dash) return;
  if (!ParseSize(Trim(value.substr(0, dash)), reply.rangeFirst) ||
      !ParseSize(Trim(value.substr(dash + 1, slash - dash - 1)), reply.rangeLast) ||
      !ParseSize(Trim(value.substr(slash + 1)), reply.rangeTotal)) {
    return;
  }
  // "bytes 500-999/1000" is valid; with a total of 999 it is not, because the last position counts
  // from 0.
  reply.rangeValid = reply.rangeFirst <= reply.rangeLast && reply.rangeLast < reply.rangeTotal;
}

// filename="x" or filename=x; false when there is one but it is over its cap.
bool ParseDispositionName(std::string_view value, std::string& out) {
  std::size_t at = 0;
  for (;;) {
    at = value.find('=', at);
    // No filename parameter is not an error: `out` stays as it was.
    if (at == std::string_view::npos) return true;
    std::string_view name = value.substr(0, at);
    const std::size_t start = name.find_last_of("; \t");
    // The parameter's name is the word just before this '=', after the last separator.
    name = start == std::string_view::npos ? name : name.substr(start + 1);
    ++at;
    // The exact length keeps "filename*" from matching; the search then goes on after its '='.
    if (name.size() == 8 && StartsWithNoCase(name, "filename")) break;
  }
  std::string_view rest = value.substr(at);
  if (!rest.empty() && rest.front() == '"') {
    rest.remove_prefix(1);
    // A missing closing quote takes the rest of the value. A ';' inside quotes belongs to the
    // name.
    rest = rest.substr(0, rest.find('"'));
  } else {
    rest = Trim(rest.substr(0, rest.find(';')));
  }
  if (rest.size() > kMaxDispositionName) return false;
  out.assign(rest);
  return true;
}

}  // namespace

std::size_t FindHeadEnd(std::string_view buffer) {
  for (std::size_t i = 0; i < buffer.size(); ++i) {
    if (buffer[i] != '\n') continue;
    // Two line ends in a row close the head, with or without CR. For "A\r\n\r\n" the first LF is
    // at index 2 and the result is 5.
    if (i + 1 < buffer.size() && buffer[i + 1] == '\n') return i + 2;
    if (i + 2 < buffer.size() && buffer[i + 1] == '\r' && buffer[i + 2] == '\n') return i + 3;
  }
  return 0;
}

HeadStatus ParseReplyHead(std::string_view head, HttpReply& out) {
  HttpReply reply;
  if (head.size() > kMaxReplyHead) return HeadStatus::kTooLarge;
  bool first = true;
  while (!head.empty()) {
    const std::size_t end = head.find('\n');
    std::string_view line = head.substr(0, end);
    head.remove_prefix(end == std::string_view::npos ? head.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The empty line ends the head; bytes after it are not looked at.
    if (line.empty()) break;
    if (line.size() > kMaxHeaderLine) return HeadStatus::kTooLarge;
    if (reply.lines.size() >= kMaxHeaderLines) return HeadStatus::kTooLarge;
    reply.lines.emplace_back(line);
    if (first) {
      first = false;
      // "HTTP/1.x NNN reason"
      if (!StartsWithNoCase(line, "HTTP/") || line.size() < 12) return HeadStatus::kMalformed;
      const std::size_t space = line.find(' ');
      // Three digits must follow the space: in "HTTP/1.1 200" it is at 8, and 8 + 4 = 12 is just
      // the line's size.
      if (space == std::string_view::npos || space + 4 > line.size()) return HeadStatus::kMalformed;
      const std::string_view code = line.substr(space + 1, 3);
      if (space + 4 < line.size() && line[space + 4] != ' ') return HeadStatus::kMalformed;
      for (const char c : code) {
        if (c < '0' || c > '9') return HeadStatus::kMalformed;
      }
      reply.status = (code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0');
      continue;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return HeadStatus::kMalformed;
    const std::string_view name = Trim(line.substr(0, colon));
    const std::string_view value = Trim(line.substr(colon + 1));
    // Equal length plus a matching prefix makes this a whole-name comparison without regard to
    // case.
    const auto is = [&name](std::string_view n) { return name.size() == n.size() && StartsWithNoCase(name, n); };
    if (is("Content-Length")) {
      std::int64_t length = 0;
      if (!ParseSize(value, length)) return HeadStatus::kMalformed;
      // A repeated length is accepted when it says the same; two different ones would leave the
      // body's end unclear.
      if (reply.hasLength && length != reply.length) return HeadStatus::kMalformed;
      reply.hasLength = true;
      reply.length = length;
    } else if (is("Transfer-Encoding")) {
      if (!(value.size() == 8 && StartsWithNoCase(value, "identity"))) reply.chunked = true;
    } else if (is("Content-Range")) {
      ParseContentRange(value, reply);
    } else if (is("Location")) {
      if (value.size() > kMaxLocation) return HeadStatus::kTooLarge;
      // A space or control byte would break the request line if this text were sent in one.
      if (value.empty() || HasControlByte(value) || value.find(' ') != std::string_view::npos) {
        return HeadStatus::kMalformed;
      }
      reply.location.assign(value);
    } else if (is("Set-Cookie")) {
      const std::string_view pair = Trim(value.substr(0, value.find(';')));
      if (HasControlByte(pair)) return HeadStatus::kMalformed;
      if (pair.empty()) continue;
      // The 2 stands for "; " and is counted for the first pair too, so a single cookie can have
      // at most 510 bytes.
      if (reply.cookie.size() + 2 + pair.size() > kMaxCookie) return HeadStatus::kTooLarge;
      if (!reply.cookie.empty()) reply.cookie += "; ";
      reply.cookie += pair;
    } else if (is("Content-Disposition")) {
      if (!ParseDispositionName(value, reply.dispositionName)) return HeadStatus::kTooLarge;
    }
  }
  // Catches a head with no status line at all, and the code "000".
  if (reply.status == 0) return HeadStatus::kMalformed;
  out = std::move(reply);
  return HeadStatus::kOk;
}

}  // namespace net
