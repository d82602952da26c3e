// A TCP connection behind one small seam: BSD sockets natively, Winsock on Windows.
// Every wait is bounded by its time-out and cut short by the caller's stop flag, checked in
// steps of kWaitStepMs, so a stopped task never sits in a socket call for long.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace net {

inline constexpr int kWaitStepMs = 20;

enum class NetStatus {
  kOk,
  kResolveFailed,  // the host name gave no address
  kConnectFailed,  // every address refused or failed
  kTimedOut,       // the operation's time-out ran out
  kClosed,         // the peer closed the connection (receive only)
  kFailed,         // any other socket error
  kStopped,        // the stop flag was seen
};

const char* NetStatusText(NetStatus status);

class Socket {
 public:
  Socket() = default;
  ~Socket();
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  Socket(Socket&& other) noexcept;
  Socket& operator=(Socket&& other) noexcept;

  // Resolves `host` and connects to `port`, trying each address, within `timeoutMs` in all.
  NetStatus Connect(const std::string& host, std::uint16_t port, int timeoutMs, const std::atomic<bool>& stop);
  // Sends all `size` bytes within `timeoutMs`.
  NetStatus SendAll(const char* data, std::size_t size, int timeoutMs, const std::atomic<bool>& stop);
  // Waits at most `timeoutMs` for data and receives up to `capacity` bytes into `buffer`;
  // `received` is set on kOk (never 0 then). kClosed when the peer has closed.
  NetStatus Receive(char* buffer, std::size_t capacity, std::size_t& received, int timeoutMs,
                    const std::atomic<bool>& stop);
  // The numeric address of the connected peer (for FTP's data connection), empty if unknown.
  std::string PeerAddress() const;
  // The system's error code saved at the last failure, for the log.
  int LastError() const { return lastError_; }
  bool IsOpen() const;
  void Close();

 private:
  std::intptr_t handle_ = -1;
  int lastError_ = 0;
};

}  // namespace net
