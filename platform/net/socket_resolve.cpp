// Name resolution: getaddrinfo has the same shape on both systems, only its headers differ.
#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

#include <string>

#include "net/socket_sys.h"

namespace net::sys {

bool Resolve(const std::string& host, std::uint16_t port, std::vector<Address>& out, int& error) {
  addrinfo hints{};
  // Asks for IPv4 and IPv6 alike; Socket::Connect tries the addresses in the order they are
  // listed.
  hints.ai_family = AF_UNSPEC;
  // Without a socket type, the same address could be listed once for each type.
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* list = nullptr;
  const std::string service = std::to_string(port);
  const int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
  if (rc != 0) {
    // This is getaddrinfo's own code, not an errno value.
    error = rc;
    return false;
  }
  for (addrinfo* a = list; a != nullptr; a = a->ai_next) {
    Address address;
    const auto* raw = reinterpret_cast<const unsigned char*>(a->ai_addr);
    // Copied because freeaddrinfo below releases the memory that ai_addr points to.
    address.bytes.assign(raw, raw + a->ai_addrlen);
    address.family = a->ai_family;
    out.push_back(std::move(address));
  }
  freeaddrinfo(list);
  return !out.empty();
}

}  // namespace net::sys
