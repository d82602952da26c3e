// URL parsing and the names and texts derived from a URL.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace net {

enum class Scheme { kHttp, kFtp, kMms, kMmst, kRtsp };

struct Url {
  Scheme scheme = Scheme::kHttp;
  std::string text;       // the whole URL as given
  std::string authority;  // host and ":port" as the URL gives them, without a user part
  std::string host;
  std::uint16_t port = 0;
  std::string path;  // from the first "/" after the host on
  bool hasUser = false;
  std::string user;      // decoded, from "user:password@" in front of the host
  std::string password;  // decoded
};

// Scheme in any case (HTTP 80, FTP 21, MMS and MMST 1755, RTSP 554), "://", host with an
// optional ":port" (1 to 65535), then the path starting with "/". False for any other scheme,
// no "/" after the host, an empty host or a bad port.
bool ParseUrl(const std::string& text, Url& out);

// Percent escapes decoded (a broken escape stays as it is); '+' becomes a space when asked.
std::string PercentDecode(std::string_view text, bool plusIsSpace);

// The default Referer: the URL up to, and not including, its last "/".
std::string RefererFor(const std::string& url);

// The last segment of a URL path, without query or fragment, still encoded.
std::string LastPathSegment(const std::string& path);

}  // namespace net
