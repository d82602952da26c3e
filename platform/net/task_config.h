// The task's own copy of a TaskParam record, taken by StartTask; the record is never read again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "net/task_param.h"

namespace net {

// The task's fields for texts, each including its NUL.
inline constexpr std::size_t kLocalPathField = 260;
inline constexpr std::size_t kFtpLoginField = 256;
inline constexpr std::size_t kFtpExtraField = 260;
// The receive buffer of each connection; a larger receiveBlockSize acts as this.
inline constexpr std::int32_t kReceiveBufferSize = 20480;

struct TaskConfig {
  std::int32_t mode = 0;
  std::optional<std::string> url;
  std::optional<std::string> localFile;
  std::optional<std::string> userName;
  std::optional<std::string> password;
  std::int32_t threadCount = 1;
  std::int32_t speedLimit = 0;
  std::int32_t connectTimeout = 0;
  std::int32_t sendTimeout = 0;
  std::int32_t receiveTimeout = 0;
  std::int32_t stopWait = 0;
  std::int32_t receiveBlockSize = 0;
  std::int32_t sendBlockSize = 0;
  LogCallback logCallback = nullptr;
  EventCallback eventCallback = nullptr;
  std::optional<std::string> ftpExtra;
  std::int32_t ftpTransferType = 1;
  std::optional<std::string> binaryExtensions;
  std::optional<std::string> proxy;  // set only when the record's is neither null nor empty
  std::optional<std::string> referer;
};

enum class CopyResult { kOk, kNotADownload, kTextTooLong };

// Copies `param`: texts without any CR or LF byte, null staying null (but a null password
// becomes the anonymous password, see SetAnonymousPassword), `proxy` only when set and not
// empty, 0x1000 set in the mode. A direction other than download, or a text longer
// than its task field, is refused.
CopyResult CopyRecord(const TaskParam& param, TaskConfig& out);

// The block asked for in one receive: receiveBlockSize within 1..kReceiveBufferSize
// (0 or less: the whole buffer).
std::size_t EffectiveBlockSize(const TaskConfig& config);
// A time-out of 0 or less stands for the record's starting value, 20000 ms.
int EffectiveTimeout(std::int32_t ms);

}  // namespace net
