// The settings of the updater's download task, in one place: the values every new task record
// starts with, and the update download's own. Used by the updater, by the download service's
// tests and by its benchmark; portable (no Win32), so that each of them runs these very values.
#pragma once

#include <cstdint>
#include <string_view>

#include "net/task_param.h"

namespace updater {

// The record's slots that are settings rather than inputs of one download (url, localFile,
// callbacks, proxy and referer). Texts are built-in constants; a record holds copies of them.
struct TaskSettings {
  std::int32_t mode;
  const char* userName;
  const char* password;  // the anonymous-FTP password, an e-mail-shaped text of 17 characters
  std::int32_t threadCount;
  std::int32_t speedLimit;
  std::int32_t connectTimeout;
  std::int32_t sendTimeout;
  std::int32_t receiveTimeout;
  std::int32_t stopWait;
  std::int32_t receiveBlockSize;
  std::int32_t sendBlockSize;
  const char* ftpExtra;
  std::int32_t ftpTransferType;
  const char* binaryExtensions;
};

// The values a new record starts with.
TaskSettings StartingTaskSettings();
// The update download's: the starting values with its mode, stop wait, connection count,
// time-outs and receive block.
TaskSettings DownloadTaskSettings();

// Makes a new text block that a record then owns.
using NewTextFunction = char* (*)(std::string_view text);
// Writes `settings` into a record whose text slots hold nothing yet: the numbers, and each text
// as a block of its own made by `newText`. The other slots are left as they are.
void WriteSettings(net::TaskParam& param, const TaskSettings& settings, NewTextFunction newText);
// Writes the update download's numbers into a record written with the starting settings, so
// that it differs where DownloadTaskSettings() does; texts are left as they are.
void WriteDownloadOverrides(net::TaskParam& param);

}  // namespace updater
