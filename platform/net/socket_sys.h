// The primitives that socket.cpp builds on, one set per system (socket_posix.cpp, socket_win.cpp).
// Handles are non-blocking sockets; every call returns at once except WaitReady.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace net::sys {

inline constexpr std::intptr_t kNoSocket = -1;

struct Address {
  std::vector<unsigned char> bytes;  // a sockaddr as the system gives it
  int family = 0;
};

// Starts the socket layer once per process (Winsock); true when usable.
bool EnsureStarted();
// Numeric or named host to addresses; false (and `error` set) when there is none.
bool Resolve(const std::string& host, std::uint16_t port, std::vector<Address>& out, int& error);
// A new non-blocking stream socket with its connect begun. `pending` true: finish with WaitReady
// for writing, then ConnectResult.
std::intptr_t StartConnect(const Address& address, bool& pending, int& error);
// 0 when the begun connect succeeded, else the system error.
int ConnectResult(std::intptr_t handle);
// Waits at most `ms` until the socket can be read (or written). 1 ready, 0 not yet, -1 error.
int WaitReady(std::intptr_t handle, bool forWrite, int ms, int& error);
// One send or receive. >0 bytes moved; 0 would block (send) or peer closed (receive); -1 error,
// with `wouldBlock` telling a harmless retry apart.
long SendSome(std::intptr_t handle, const char* data, std::size_t size, bool& wouldBlock, int& error);
long ReceiveSome(std::intptr_t handle, char* buffer, std::size_t size, bool& wouldBlock, int& error);
std::string PeerAddress(std::intptr_t handle);
void CloseSocket(std::intptr_t handle);

}  // namespace net::sys
