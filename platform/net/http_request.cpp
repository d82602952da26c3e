/*
 * Writes the text of one GET request, header by header, into a local string and moves it to `out`
 * when it fits. A text that reaches kRequestBufferSize gives false and leaves `out` as it was.
 */
#include "net/http_request.h"

namespace net {

bool BuildHttpRequest(const HttpRequest& request, std::string& out) {
  std::string text;
  const auto line = [&text](const std::string& name, const std::string& value) {
    text += name;
    text += value;
    text += "\r\n";
  };
  line("GET ", request.target + " HTTP/1.1");
  line("Host: ", request.host);
  line("Accept: ", "*/*");
  if (request.viaProxy) {
    line("Proxy-Connection: ", "Keep-Alive");
  } else if (request.referer) {
    line("Referer: ", *request.referer);
  }
  line("User-Agent: ", kUserAgent);
  // A negative rangeFrom asks for the whole file; 500 sends "bytes=500-", from there to the end.
  if (request.rangeFrom >= 0) line("Range: bytes=", std::to_string(request.rangeFrom) + "-");
  if (!request.cookie.empty()) line("Cookie: ", request.cookie);
  line("Pragma: ", "no-cache");
  line("Cache-Control: ", "no-cache");
  line("Connection: ", "close");
  text += "\r\n";
  // The buffer also holds the terminating NUL.
  if (text.size() >= kRequestBufferSize) return false;
  out = std::move(text);
  return true;
}

}  // namespace net
