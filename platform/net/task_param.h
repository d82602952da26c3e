// The download task record and the download object, as the caller fills and holds them.
// Both are C-layout records of 32-bit slots on the 32-bit Windows build.
#pragma once

#include <cstdint>

namespace net {

// Event callback: code, connection, value, extra, task. Called on the task's own threads,
// never on the thread that started the task. Only the results of FileExists (18) and code 2 are read.
using EventCallback = std::int32_t (*)(std::int32_t code, std::uintptr_t pointer, std::int32_t value,
                                       std::int32_t extra, std::uintptr_t task);
// Log callback: connection, date-and-time text, message text, level (0 info, 1 sent, 2 received,
// 3 error), task. Called on the task's controller thread; its result is ignored.
using LogCallback = void (*)(std::uintptr_t connection, const char* dateTime, const char* message,
                             std::int32_t level, std::uintptr_t task);

// Twenty slots, in this order and nothing else. Text slots are NUL-terminated GBK texts in heap
// blocks owned by the record (null and empty differ, see each slot), or null.
struct TaskParam {
  std::int32_t mode;              // 1: bit set; 0xFF00 is the direction, 0x1000 a download
  char* url;                      // 2
  char* localFile;                // 3: at most 259 bytes; ending in "\" names a directory
  char* userName;                 // 4: FTP; null stands for "anonymous"
  char* password;                 // 5: FTP; null stands for the anonymous-FTP password
  std::int32_t threadCount;       // 6
  std::int32_t speedLimit;        // 7: bytes per second for the whole task, 0 none
  std::int32_t connectTimeout;    // 8: ms
  std::int32_t sendTimeout;       // 9: ms
  std::int32_t receiveTimeout;    // 10: ms
  std::int32_t stopWait;          // 11: ms, in steps of 20
  std::int32_t receiveBlockSize;  // 12: bytes, at most 20480 take effect
  std::int32_t sendBlockSize;     // 13: FTP upload only
  LogCallback logCallback;        // 14
  EventCallback eventCallback;    // 15
  char* ftpExtra;                 // 16: FTP upload only
  std::int32_t ftpTransferType;   // 17: 1 image, 3 by binaryExtensions, else text
  char* binaryExtensions;         // 18
  char* proxy;                    // 19: null or empty: direct
  char* referer;                  // 20: null: derived from the URL; empty: sent empty
};

struct Task;

// The download object: its one member is the task that runs for it, or null. The caller owns
// the storage; the service writes the member (StartTask, StopTask, and the task when it ends).
struct Download {
  Task* task;
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(TaskParam) == 20 * 4, "TaskParam is twenty 32-bit slots");
static_assert(sizeof(Download) == 4, "Download is one 32-bit member");
#endif

// Event codes.
inline constexpr std::int32_t kUploadFileExists = 2;
inline constexpr std::int32_t kSizeKnown = 3;
inline constexpr std::int32_t kTaskEnded = 4;
inline constexpr std::int32_t kConnectionStarted = 5;
inline constexpr std::int32_t kFirstSegment = 6;
inline constexpr std::int32_t kNextSegment = 7;
inline constexpr std::int32_t kConnectionEnded = 8;
inline constexpr std::int32_t kConnectionFailed = 9;
inline constexpr std::int32_t kBytesReceived = 16;
inline constexpr std::int32_t kBytesSent = 17;
inline constexpr std::int32_t kFileExists = 18;

// Mode bits.
inline constexpr std::int32_t kModeDirectionMask = 0xFF00;
inline constexpr std::int32_t kModeDownload = 0x1000;

}  // namespace net
