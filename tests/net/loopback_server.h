// The test side of tests/servers/loopback_server.py: its ports and its control interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace nettest {

struct ServerPorts {
  std::uint16_t http = 0;
  std::uint16_t ftp = 0;
};

// Reads the port file named by VANTREL_NET_SERVER (written by the ctest fixture).
ServerPorts Ports();

// One GET or POST to the control interface; the reply's body, or "" with `ok` false.
std::string Control(const std::string& method, const std::string& path, const std::string& body, bool& ok);

// Registers a scenario (JSON, see the server's help) and returns its id.
std::string AddScenario(const std::string& json);
// The URL of `name` under scenario `id`.
std::string ScenarioUrl(const std::string& id, const std::string& name);
int RequestCount(const std::string& id);
std::string RecordedRequest(const std::string& id, int n);
// Creates an FTP file of `size` pattern bytes; the FTP command log of the sessions naming it.
void AddFtpFile(const std::string& name, std::size_t size);
std::string FtpLog(const std::string& name);

// The server's body pattern.
unsigned char PatternByte(std::uint64_t i);
std::string Pattern(std::uint64_t start, std::size_t count);

}  // namespace nettest
