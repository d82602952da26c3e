// The work of one connection: the retry loop and the pieces that HTTP and FTP share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "net/socket.h"
#include "net/task.h"

namespace net {

enum class Outcome {
  kDone,     // the segment is complete
  kRetry,    // a network failure: close, wait, try again
  kFailed,   // refused or broken: the connection fails at once
  kStopped,  // the task was stopped
};

// The transfer thread's body: attempts until done, failed, stopped or out of retries, then
// raises ConnectionEnded or ConnectionFailed.
void RunConnection(Task& t, Connection& c);

// One attempt over each protocol.
Outcome HttpAttempt(Task& t, Connection& c);
Outcome FtpAttempt(Task& t, Connection& c);

// The first connection, once the size is known: picks the local path (asking FileExists),
// creates the file at full size and plans the segments. kFailed when the download is given up.
Outcome PrepareFile(Task& t, Connection& c, std::int64_t total, const std::string& suggestedName);
// Raises FirstSegment for the connection's position and, once per task, SizeKnown.
void BeginSegment(Task& t, Connection& c);
// Writes the body into the connection's segment: `already` holds its first bytes, which sit at
// file offset `bodyOffset`; bytes before the connection's position or past its segment are
// skipped. Reads until the segment is complete, each receive paced by `pacer`.
class ReceivePacer;
Outcome ReceiveBody(Task& t, Connection& c, Socket& socket, std::string_view already, std::int64_t bodyOffset,
                    ReceivePacer& pacer);

// The size of the next receive and the wait before it under the task's speed limit: one
// receive per second of at most the connection's share, counting every receive of a reply.
class ReceivePacer {
 public:
  explicit ReceivePacer(const Task& t);
  // Waits for this connection's next slot (once a second under a limit); false when stopped.
  bool Wait(const Task& t);
  std::size_t BlockSize(const Task& t) const;

 private:
  std::int64_t nextSlotMs_ = 0;
  std::size_t blockSize_;
};

}  // namespace net
