/*
 * Reads FTP control replies line by line and takes the numbers out of two kinds of them.
 * FtpReplyReader keeps the opening code and the multi-line state between calls of Feed(), so it
 * has to be fresh or Reset() for each reply. The two parsers keep no state and set their output on
 * success.
 */
#include "net/ftp_reply.h"

namespace net {

namespace {

bool ReadCode(std::string_view line, int& code) {
  if (line.size() < 3) return false;
  code = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    if (line[i] < '0' || line[i] > '9') return false;
    code = code * 10 + (line[i] - '0');
  }
  return line.size() == 3 || line[3] == ' ' || line[3] == '-';
}

}  // namespace

bool FtpReplyReader::Feed(std::string_view line) {
  // Breaking a limit also returns true: it means "stop reading", so broken() has to be checked
  // before code().
  if (++lines_ > kMaxFtpReplyLines || line.size() > kMaxFtpLine) {
    broken_ = true;
    return true;
  }
  int code = 0;
  const bool coded = ReadCode(line, code);
  if (!multi_) {
    if (!coded) {
      broken_ = true;
      return true;
    }
    code_ = code;
    multi_ = line.size() > 3 && line[3] == '-';
    return !multi_;
  }
  // Inside a multi-line reply: it ends at "NNN " with the opening code.
  return coded && code == code_ && (line.size() == 3 || line[3] == ' ');
}

bool ParsePassivePort(std::string_view reply, std::uint16_t& port) {
  const std::size_t open = reply.find('(');
  // Without a parenthesis the numbers are expected right after the code and its space, as in "227
  // 10,0,0,1,19,137".
  std::string_view rest = open == std::string_view::npos ? reply.substr(reply.size() < 4 ? 0 : 4) : reply.substr(open + 1);
  int numbers[6] = {};
  for (int i = 0; i < 6; ++i) {
    std::size_t digits = 0;
    int value = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9' && digits < 3) {
      value = value * 10 + (rest[digits] - '0');
      ++digits;
    }
    if (digits == 0 || value > 255) return false;
    numbers[i] = value;
    rest.remove_prefix(digits);
    if (i < 5) {
      if (rest.empty() || rest.front() != ',') return false;
      rest.remove_prefix(1);
    }
  }
  // High byte first: 19,137 gives 19 * 256 + 137 = 5001.
  const int value = numbers[4] * 256 + numbers[5];
  if (value == 0) return false;
  port = static_cast<std::uint16_t>(value);
  return true;
}

bool ParseSizeReply(std::string_view line, std::int64_t& size) {
  if (line.size() < 5 || line.substr(0, 4) != "213 ") return false;
  std::string_view digits = line.substr(4);
  while (!digits.empty() && digits.back() == ' ') digits.remove_suffix(1);
  // Ten digits are enough for 2147483647 and cannot overflow the 64-bit sum; the exact limit is
  // checked below.
  if (digits.empty() || digits.size() > 10) return false;
  std::int64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value > 0x7FFFFFFF) return false;
  size = value;
  return true;
}

}  // namespace net
