// BSD sockets for the native build.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "net/socket_sys.h"

namespace net::sys {

// BSD sockets need no start-up call; this exists so that socket.cpp can be the same on both
// systems.
bool EnsureStarted() { return true; }

std::intptr_t StartConnect(const Address& address, bool& pending, int& error) {
  // Non-blocking from creation, so connect returns at once; close-on-exec keeps the descriptor out
  // of programs the process starts.
  const int fd = ::socket(address.family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_TCP);
  if (fd < 0) {
    error = errno;
    return kNoSocket;
  }
  // Turns off Nagle's algorithm, so a small request is not held back waiting for an
  // acknowledgement.
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  const int rc = ::connect(fd, reinterpret_cast<const sockaddr*>(address.bytes.data()),
                           static_cast<socklen_t>(address.bytes.size()));
  // A connect may finish at once, for example to the local machine; the caller then skips the wait
  // and ConnectResult.
  if (rc == 0) {
    pending = false;
    return fd;
  }
  error = errno;
  if (error == EINPROGRESS) {
    pending = true;
    return fd;
  }
  ::close(fd);
  return kNoSocket;
}

int ConnectResult(std::intptr_t handle) {
  int value = 0;
  socklen_t size = sizeof value;
  // Reading SO_ERROR also clears it, so the result of a connect should be fetched once.
  if (::getsockopt(static_cast<int>(handle), SOL_SOCKET, SO_ERROR, &value, &size) != 0) return errno;
  return value;
}

int WaitReady(std::intptr_t handle, bool forWrite, int ms, int& error) {
  pollfd p{};
  p.fd = static_cast<int>(handle);
  p.events = forWrite ? POLLOUT : POLLIN;
  // poll reports errors and hang-ups even when not asked for, so a failed connect also counts as
  // ready and ConnectResult tells why.
  const int rc = ::poll(&p, 1, ms);
  if (rc < 0) {
    error = errno;
    // A signal is no failure: 0 sends WaitStepwise round again with the time that is left.
    return error == EINTR ? 0 : -1;
  }
  return rc > 0 ? 1 : 0;
}

long SendSome(std::intptr_t handle, const char* data, std::size_t size, bool& wouldBlock, int& error) {
  // Without this flag, sending to a peer that has closed would raise SIGPIPE, which by default
  // ends the process.
  const ssize_t n = ::send(static_cast<int>(handle), data, size, MSG_NOSIGNAL);
  if (n >= 0) return static_cast<long>(n);
  error = errno;
  // An interrupted call moved no data, so it is treated like a full buffer and tried again after a
  // wait.
  wouldBlock = error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
  return -1;
}

long ReceiveSome(std::intptr_t handle, char* buffer, std::size_t size, bool& wouldBlock, int& error) {
  const ssize_t n = ::recv(static_cast<int>(handle), buffer, size, 0);
  if (n >= 0) return static_cast<long>(n);
  error = errno;
  wouldBlock = error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
  return -1;
}

std::string PeerAddress(std::intptr_t handle) {
  // Large enough for either address family; the family is known only after the call.
  sockaddr_storage storage{};
  socklen_t size = sizeof storage;
  if (::getpeername(static_cast<int>(handle), reinterpret_cast<sockaddr*>(&storage), &size) != 0) return {};
  char text[INET6_ADDRSTRLEN] = {};
  const void* where = nullptr;
  if (storage.ss_family == AF_INET) where = &reinterpret_cast<sockaddr_in*>(&storage)->sin_addr;
  if (storage.ss_family == AF_INET6) where = &reinterpret_cast<sockaddr_in6*>(&storage)->sin6_addr;
  // Another family leaves where null, and the result is empty.
  if (where == nullptr || ::inet_ntop(storage.ss_family, where, text, sizeof text) == nullptr) return {};
  return text;
}

void CloseSocket(std::intptr_t handle) { ::close(static_cast<int>(handle)); }

}  // namespace net::sys
