/*
 * Links the tests to the loopback server: where it listens, how to set it up and question it over
 * HTTP, and which bytes its files hold. The ports come from a file named by an environment
 * variable, read on first use and then kept for the whole process. Set-up and queries both go
 * through Control, which opens a new connection for every call. Set-up calls throw when refused,
 * while queries return -1, a marker or empty text and leave the verdict to the test. The byte
 * pattern is computed here without asking the server.
 */
#include "loopback_server.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "net/http_reply.h"
#include "net/socket.h"

namespace nettest {

namespace {

// On Windows "/tmp/p" becomes "Z:\tmp\p"; on other systems the path comes back unchanged.
std::string PathForThisSystem(std::string path) {
#ifdef _WIN32
  // Under Wine the Linux root is drive Z:.
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
#endif
  return path;
}

}  // namespace

ServerPorts Ports() {
  // A throw leaves the static unset, so the next call tries again.
  static const ServerPorts ports = [] {
    const char* file = std::getenv("VANTREL_NET_SERVER");
    if (file == nullptr) throw std::runtime_error("VANTREL_NET_SERVER names no port file: run the tests through ctest");
    std::ifstream in(PathForThisSystem(file));
    ServerPorts p;
    std::string line;
    // Lines with other keys are skipped; "http=8080" yields 8080 from position 5 on.
    while (std::getline(in, line)) {
      if (line.rfind("http=", 0) == 0) p.http = static_cast<std::uint16_t>(std::stoi(line.substr(5)));
      if (line.rfind("ftp=", 0) == 0) p.ftp = static_cast<std::uint16_t>(std::stoi(line.substr(4)));
    }
    if (p.http == 0) throw std::runtime_error(std::string("no ports in ") + file);
    return p;
  }();
  return ports;
}

std::string Control(const std::string& method, const std::string& path, const std::string& body, bool& ok) {
  // Set first, so every early return reports failure.
  ok = false;
  const std::atomic<bool> never{false};
  net::Socket s;
  if (s.Connect("127.0.0.1", Ports().http, 5000, never) != net::NetStatus::kOk) return {};
  const std::string request = method + " " + path + " HTTP/1.1\r\nHost: control\r\nContent-Length: " +
                              std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  if (s.SendAll(request.data(), request.size(), 5000, never) != net::NetStatus::kOk) return {};
  std::string reply;
  char buffer[8192];
  for (;;) {
    std::size_t got = 0;
    const net::NetStatus st = s.Receive(buffer, sizeof buffer, got, 10000, never);
    // The request asks for Connection: close, so the server's closing marks the end of the reply
    // and no length has to be parsed.
    if (st == net::NetStatus::kClosed) break;
    if (st != net::NetStatus::kOk) return {};
    reply.append(buffer, got);
  }
  const std::size_t end = net::FindHeadEnd(reply);
  if (end == 0) return {};
  // The body is returned for other statuses too, so callers must look at ok.
  ok = reply.compare(0, 12, "HTTP/1.1 200") == 0;
  return reply.substr(end);
}

std::string AddScenario(const std::string& json) {
  bool ok = false;
  std::string id = Control("POST", "/_control/scenario", json, ok);
  if (!ok || id.empty()) throw std::runtime_error("scenario refused: " + json);
  return id;
}

std::string ScenarioUrl(const std::string& id, const std::string& name) {
  return "http://127.0.0.1:" + std::to_string(Ports().http) + "/s/" + id + "/" + name;
}

int RequestCount(const std::string& id) {
  bool ok = false;
  const std::string text = Control("GET", "/_control/count/" + id, "", ok);
  // -1 keeps a failed query apart from a true count of 0.
  return ok ? std::stoi(text) : -1;
}

std::string RecordedRequest(const std::string& id, int n) {
  bool ok = false;
  std::string text = Control("GET", "/_control/request/" + id + "/" + std::to_string(n), "", ok);
  return ok ? text : std::string("<no request ") + std::to_string(n) + ">";
}

void AddFtpFile(const std::string& name, std::size_t size) {
  bool ok = false;
  Control("POST", "/_control/ftp-file/" + name + "?size=" + std::to_string(size), "", ok);
  if (!ok) throw std::runtime_error("cannot create FTP file " + name);
}

std::string FtpLog(const std::string& name) {
  bool ok = false;
  return Control("GET", "/_control/ftp-log/" + name, "", ok);
}

// The product is cut to 32 bits, then bits 13 to 20 are taken. Byte 0 is 0; for byte 1, 2654435761
// >> 13 is 324027, whose low byte is 187.
unsigned char PatternByte(std::uint64_t i) {
  return static_cast<unsigned char>((static_cast<std::uint32_t>(i * 2654435761u) >> 13) & 0xFFu);
}

// Start is an offset in the file, so any segment can be compared alone.
std::string Pattern(std::uint64_t start, std::size_t count) {
  std::string out(count, '\0');
  for (std::size_t k = 0; k < count; ++k) out[k] = static_cast<char>(PatternByte(start + k));
  return out;
}

}  // namespace nettest
