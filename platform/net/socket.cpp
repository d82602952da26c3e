/*
 * Turns the non-blocking primitives of net/socket_sys.h into calls that block for a limited time.
 * Connect, SendAll and Receive each fix a deadline at the start, try the operation, and fall back
 * on WaitStepwise when it cannot proceed yet. Socket owns one handle, closed on destruction or
 * before a new Connect, and lastError_ keeps the system code for the caller's log.
 */
#include "net/socket.h"

#include <algorithm>
#include "net/clock.h"
#include <utility>
#include <vector>

#include "net/socket_sys.h"

namespace net {

namespace {

using Clock = std::chrono::steady_clock;

// With 50 ms left it gives 20, with 15 left 15. Less than a whole millisecond rounds down to 0,
// which WaitStepwise takes as expired.
int RemainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, kWaitStepMs));
}

// Waits in steps until the socket is ready, the deadline passes or the stop flag is seen.
NetStatus WaitStepwise(std::intptr_t handle, bool forWrite, Clock::time_point deadline,
                       const std::atomic<bool>& stop, int& error) {
  for (;;) {
    // Checked before the deadline, so a stop wins over a time-out.
    if (stop.load()) return NetStatus::kStopped;
    const int step = RemainingMs(deadline);
    if (step == 0) return NetStatus::kTimedOut;
    const int rc = sys::WaitReady(handle, forWrite, step, error);
    if (rc < 0) return NetStatus::kFailed;
    if (rc > 0) return NetStatus::kOk;
  }
}

}  // namespace

const char* NetStatusText(NetStatus status) {
  switch (status) {
    case NetStatus::kOk: return "ok";
    case NetStatus::kResolveFailed: return "host not found";
    case NetStatus::kConnectFailed: return "connection refused";
    case NetStatus::kTimedOut: return "timed out";
    case NetStatus::kClosed: return "connection closed";
    case NetStatus::kFailed: return "socket error";
    case NetStatus::kStopped: return "stopped";
  }
  return "?";
}

Socket::~Socket() { Close(); }

Socket::Socket(Socket&& other) noexcept
    : handle_(std::exchange(other.handle_, sys::kNoSocket)), lastError_(other.lastError_) {}

Socket& Socket::operator=(Socket&& other) noexcept {
  if (this != &other) {
    Close();
    // The source is left with kNoSocket, so its destructor does not close the handle taken over.
    handle_ = std::exchange(other.handle_, sys::kNoSocket);
    lastError_ = other.lastError_;
  }
  return *this;
}

bool Socket::IsOpen() const { return handle_ != sys::kNoSocket; }

void Socket::Close() {
  if (handle_ != sys::kNoSocket) sys::CloseSocket(std::exchange(handle_, sys::kNoSocket));
}

std::string Socket::PeerAddress() const { return IsOpen() ? sys::PeerAddress(handle_) : std::string(); }

NetStatus Socket::Connect(const std::string& host, std::uint16_t port, int timeoutMs, const std::atomic<bool>& stop) {
  Close();
  if (!sys::EnsureStarted()) return NetStatus::kFailed;
  // Set once, ahead of the lookup: resolving and all the addresses share this time rather than
  // getting it anew.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::vector<sys::Address> addresses;
  if (!sys::Resolve(host, port, addresses, lastError_)) return NetStatus::kResolveFailed;
  NetStatus status = NetStatus::kConnectFailed;
  for (const sys::Address& address : addresses) {
    if (stop.load()) return NetStatus::kStopped;
    bool pending = false;
    const std::intptr_t handle = sys::StartConnect(address, pending, lastError_);
    if (handle == sys::kNoSocket) continue;
    if (pending) {
      status = WaitStepwise(handle, true, deadline, stop, lastError_);
      if (status == NetStatus::kOk) {
        // Being ready means just that the connect has finished, not that it worked. A success also
        // clears the "in progress" code that StartConnect left in lastError_.
        lastError_ = sys::ConnectResult(handle);
        if (lastError_ != 0) status = NetStatus::kConnectFailed;
      }
      if (status != NetStatus::kOk) {
        // The handle is still local here and not in handle_, so Close() would not release it.
        sys::CloseSocket(handle);
        // These two end the whole call: the deadline is shared, so a further address would have no
        // time left.
        if (status == NetStatus::kStopped || status == NetStatus::kTimedOut) return status;
        continue;
      }
    }
    handle_ = handle;
    return NetStatus::kOk;
  }
  // A wait that broke with a socket error is reported as a failed connect, since no address
  // worked.
  return status == NetStatus::kFailed ? NetStatus::kConnectFailed : status;
}

NetStatus Socket::SendAll(const char* data, std::size_t size, int timeoutMs, const std::atomic<bool>& stop) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (size > 0) {
    bool wouldBlock = false;
    const long n = sys::SendSome(handle_, data, size, wouldBlock, lastError_);
    if (n > 0) {
      // The system may take part of the data; the rest goes in the next round under the same
      // deadline.
      data += n;
      size -= static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && !wouldBlock) return NetStatus::kFailed;
    const NetStatus status = WaitStepwise(handle_, true, deadline, stop, lastError_);
    if (status != NetStatus::kOk) return status;
  }
  return NetStatus::kOk;
}

NetStatus Socket::Receive(char* buffer, std::size_t capacity, std::size_t& received, int timeoutMs,
                          const std::atomic<bool>& stop) {
  received = 0;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (stop.load()) return NetStatus::kStopped;
    bool wouldBlock = false;
    // Tried before any wait, so data that has already arrived is returned without a poll.
    const long n = sys::ReceiveSome(handle_, buffer, capacity, wouldBlock, lastError_);
    if (n > 0) {
      received = static_cast<std::size_t>(n);
      return NetStatus::kOk;
    }
    if (n == 0) return NetStatus::kClosed;
    if (!wouldBlock) return NetStatus::kFailed;
    const NetStatus status = WaitStepwise(handle_, false, deadline, stop, lastError_);
    if (status != NetStatus::kOk) return status;
  }
}

}  // namespace net
