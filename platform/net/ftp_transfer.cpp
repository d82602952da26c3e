#include "net/transfer.h"

namespace net {

Outcome FtpAttempt(Task& t, Connection& c) {
  t.Log(&c, 3, "FTP is not served yet");
  return Outcome::kFailed;
}

}  // namespace net
