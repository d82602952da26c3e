#include "net/url.h"

#include <cctype>

#include "core/hex_digit.h"

namespace net {

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The casts matter: tolower is undefined for negative values, which a plain char above 0x7F
    // can have.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

bool SchemeFromName(std::string_view name, Scheme& scheme, std::uint16_t& port) {
  struct Known {
    const char* name;
    Scheme scheme;
    std::uint16_t port;
  };
  static constexpr Known kKnown[] = {{"http", Scheme::kHttp, 80},
                                     {"ftp", Scheme::kFtp, 21},
                                     {"mms", Scheme::kMms, 1755},
                                     {"mmst", Scheme::kMmst, 1755},
                                     {"rtsp", Scheme::kRtsp, 554}};
  for (const Known& k : kKnown) {
    if (EqualsNoCase(name, k.name)) {
      scheme = k.scheme;
      port = k.port;
      return true;
    }
  }
  return false;
}

}  // namespace

bool ParseUrl(const std::string& text, Url& out) {
  const std::size_t marker = text.find("://");
  if (marker == std::string::npos) return false;
  Url url;
  if (!SchemeFromName(std::string_view(text).substr(0, marker), url.scheme, url.port)) return false;
  const std::size_t hostStart = marker + 3;
  const std::size_t slash = text.find('/', hostStart);
  if (slash == std::string::npos) return false;
  std::string authority = text.substr(hostStart, slash - hostStart);
  // The last "@" divides user part and host, but the first ":" divides user and password, so a
  // password may hold both characters: "a:b@c@host" gives user "a", password "b@c", host "host".
  const std::size_t at = authority.rfind('@');
  if (at != std::string::npos) {
    const std::string userPart = authority.substr(0, at);
    const std::size_t colon = userPart.find(':');
    url.hasUser = true;
    // Decoding comes after the split, so an escaped colon stays in the name: "a%3Ab:c" gives user
    // "a:b" and password "c".
    url.user = PercentDecode(userPart.substr(0, colon), false);
    if (colon != std::string::npos) url.password = PercentDecode(userPart.substr(colon + 1), false);
    authority.erase(0, at + 1);
  }
  // Taken before the port is cut off below, because authority keeps ":port" while host must not.
  url.authority = authority;
  const std::size_t colon = authority.rfind(':');
  if (colon != std::string::npos) {
    const std::string digits = authority.substr(colon + 1);
    // Five digits at most keep the sum at or below 99999, so it can't overflow before the range
    // check. Leading zeros pass: "00080" is port 80.
    if (digits.empty() || digits.size() > 5) return false;
    unsigned long port = 0;
    for (const char c : digits) {
      if (c < '0' || c > '9') return false;
      port = port * 10 + static_cast<unsigned long>(c - '0');
    }
    if (port == 0 || port > 65535) return false;
    url.port = static_cast<std::uint16_t>(port);
    authority.erase(colon);
  }
  if (authority.empty()) return false;
  url.host = authority;
  url.path = text.substr(slash);
  url.text = text;
  out = std::move(url);
  return true;
}

std::string PercentDecode(std::string_view text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%' && i + 2 < text.size()) {
      const int high = core::HexValue(text[i + 1]);
      const int low = core::HexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    out.push_back(plusIsSpace && c == '+' ? ' ' : c);
  }
  return out;
}

std::string RefererFor(const std::string& url) {
  const std::size_t slash = url.rfind('/');
  return slash == std::string::npos ? url : url.substr(0, slash);
}

std::string LastPathSegment(const std::string& path) {
  // The query goes first so that a "/" inside it is not taken for a path separator:
  // "/a/b.zip?x=/y" gives "b.zip". A path ending in "/" gives an empty name.
  const std::string bare = path.substr(0, path.find_first_of("?#"));
  const std::size_t slash = bare.rfind('/');
  return slash == std::string::npos ? bare : bare.substr(slash + 1);
}

}  // namespace net
