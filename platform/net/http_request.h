// The HTTP request of a download, line by line, as the server receives it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace net {

// The request is built in a buffer of this size; a longer one is refused.
inline constexpr std::size_t kRequestBufferSize = 1024;
inline constexpr char kUserAgent[] = "Mozilla/4.0 (compatible; MSIE 5.00; Windows 98)";

struct HttpRequest {
  std::string target;                  // the path, or the whole URL through a proxy
  std::string host;                    // the Host line: host and port as the URL gives them
  bool viaProxy = false;               // "Proxy-Connection: Keep-Alive" in place of Referer
  std::optional<std::string> referer;  // direct only; empty is sent empty
  std::int64_t rangeFrom = -1;         // "Range: bytes=N-" when 0 or more
  std::string cookie;                  // "Cookie:" when not empty
};

// The request text, every line ending in CR LF; false when it would not fit kRequestBufferSize.
bool BuildHttpRequest(const HttpRequest& request, std::string& out);

}  // namespace net
