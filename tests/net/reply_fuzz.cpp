// libFuzzer target: server replies and names are outside input; none may crash or overrun.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "net/ftp_reply.h"
#include "net/http_reply.h"
#include "net/local_name.h"
#include "net/url.h"

// Each input goes through the parsers one after another, with fresh state, and the results are
// thrown away: nothing is compared, so a finding is a crash, a hang or a sanitizer report.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  net::HttpReply reply;
  const std::size_t end = net::FindHeadEnd(input);
  (void)net::ParseReplyHead(end > 0 ? input.substr(0, end) : input, reply);
  if (!reply.dispositionName.empty()) (void)net::SafeFileName(reply.dispositionName);
  net::FtpReplyReader reader;
  std::size_t at = 0;
  while (at < input.size()) {
    const std::size_t nl = input.find('\n', at);
    // The line goes in without its '\n', but a '\r' before it stays: "220 a\r\n331 b" is fed as
    // "220 a\r" and then "331 b". When Feed returns true the reader is reset before the next line.
    if (reader.Feed(input.substr(at, nl == std::string_view::npos ? std::string_view::npos : nl - at))) reader.Reset();
    if (nl == std::string_view::npos) break;
    at = nl + 1;
  }
  std::uint16_t port = 0;
  (void)net::ParsePassivePort(input, port);
  std::int64_t fileSize = 0;
  (void)net::ParseSizeReply(input, fileSize);
  net::Url url;
  const std::string text(input);
  if (net::ParseUrl(text, url)) (void)net::SafeFileName(net::PercentDecode(net::LastPathSegment(url.path), true));
  (void)net::FreeNumberedName(text, 260, [](const std::string&) { return false; });
  return 0;
}
