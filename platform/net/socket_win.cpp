// Winsock for the Windows build. WSAStartup runs once per process and is never undone:
// the service's sockets may be used until the process ends.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <mutex>
#include <string>

#include "net/socket_sys.h"

namespace net::sys {

namespace {
// INVALID_SOCKET has all bits set, so as a signed handle it equals kNoSocket.
SOCKET ToSocket(std::intptr_t handle) { return static_cast<SOCKET>(handle); }
}  // namespace

bool EnsureStarted() {
  static std::once_flag once;
  static bool started = false;
  // Threads that arrive during the first call wait for it and then read the finished result. A
  // failed start is remembered too and is not tried again.
  std::call_once(once, [] {
    WSADATA data{};
    started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  });
  return started;
}

std::intptr_t StartConnect(const Address& address, bool& pending, int& error) {
  const SOCKET s = ::socket(address.family, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) {
    error = WSAGetLastError();
    return kNoSocket;
  }
  u_long nonBlocking = 1;
  // Winsock has no creation flag for this in socket(), so the mode is set before connect, which
  // would otherwise block.
  if (::ioctlsocket(s, FIONBIO, &nonBlocking) != 0) {
    // Saved before closesocket, which may set an error code of its own.
    error = WSAGetLastError();
    ::closesocket(s);
    return kNoSocket;
  }
  const BOOL one = TRUE;
  ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
  const int rc = ::connect(s, reinterpret_cast<const sockaddr*>(address.bytes.data()),
                           static_cast<int>(address.bytes.size()));
  if (rc == 0) {
    pending = false;
    return static_cast<std::intptr_t>(s);
  }
  error = WSAGetLastError();
  // This is how Winsock says that a connect is under way, where BSD sockets say EINPROGRESS.
  if (error == WSAEWOULDBLOCK) {
    pending = true;
    return static_cast<std::intptr_t>(s);
  }
  ::closesocket(s);
  return kNoSocket;
}

int ConnectResult(std::intptr_t handle) {
  int value = 0;
  int size = sizeof value;
  // SO_ERROR holds the outcome of the connect; if it cannot be read, that error is returned
  // instead, so 0 still means success.
  if (::getsockopt(ToSocket(handle), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&value), &size) != 0) {
    return WSAGetLastError();
  }
  return value;
}

int WaitReady(std::intptr_t handle, bool forWrite, int ms, int& error) {
  fd_set ready;
  fd_set failed;
  FD_ZERO(&ready);
  FD_ZERO(&failed);
  FD_SET(ToSocket(handle), &ready);
  FD_SET(ToSocket(handle), &failed);  // a failed connect shows here on Windows, not as writable
  timeval wait{};
  // select wants seconds and microseconds apart: 20 ms becomes 0 and 20000, 1500 ms becomes 1 and
  // 500000.
  wait.tv_sec = ms / 1000;
  wait.tv_usec = (ms % 1000) * 1000;
  // Winsock ignores the first argument. The unused direction is passed as null, because the wait
  // is for one direction at a time.
  const int rc = ::select(0, forWrite ? nullptr : &ready, forWrite ? &ready : nullptr, &failed, &wait);
  if (rc == SOCKET_ERROR) {
    error = WSAGetLastError();
    return -1;
  }
  // A socket in the failed set counts as ready as well, so the caller's next call on it picks up
  // the error instead of waiting out the deadline.
  return rc > 0 ? 1 : 0;
}

long SendSome(std::intptr_t handle, const char* data, std::size_t size, bool& wouldBlock, int& error) {
  const int n = ::send(ToSocket(handle), data, static_cast<int>(size), 0);
  if (n != SOCKET_ERROR) return n;
  error = WSAGetLastError();
  // Both mean that nothing was sent and the call can be repeated, which SendAll does after
  // waiting.
  wouldBlock = error == WSAEWOULDBLOCK || error == WSAEINTR;
  return -1;
}

long ReceiveSome(std::intptr_t handle, char* buffer, std::size_t size, bool& wouldBlock, int& error) {
  const int n = ::recv(ToSocket(handle), buffer, static_cast<int>(size), 0);
  // A result of 0 passes through here as the peer's orderly close, which Receive reports as
  // kClosed.
  if (n != SOCKET_ERROR) return n;
  error = WSAGetLastError();
  wouldBlock = error == WSAEWOULDBLOCK || error == WSAEINTR;
  return -1;
}

std::string PeerAddress(std::intptr_t handle) {
  sockaddr_storage storage{};
  int size = sizeof storage;
  if (::getpeername(ToSocket(handle), reinterpret_cast<sockaddr*>(&storage), &size) != 0) return {};
  char text[INET6_ADDRSTRLEN] = {};
  void* where = nullptr;
  if (storage.ss_family == AF_INET) where = &reinterpret_cast<sockaddr_in*>(&storage)->sin_addr;
  if (storage.ss_family == AF_INET6) where = &reinterpret_cast<sockaddr_in6*>(&storage)->sin6_addr;
  // Stays null for a family other than IPv4 or IPv6, giving an empty string.
  if (where == nullptr || ::inet_ntop(storage.ss_family, where, text, sizeof text) == nullptr) return {};
  return text;
}

void CloseSocket(std::intptr_t handle) { ::closesocket(ToSocket(handle)); }

}  // namespace net::sys
