#include "updater/task_settings.h"

#include "vantrel_settings.h"

namespace updater {

static_assert(sizeof(vantrel::settings::kFtpPassword) == 17 + 1, "the anonymous-FTP password has 17 characters");

TaskSettings StartingTaskSettings() {
  return TaskSettings{
      .mode = 1,
      .userName = "anonymous",
      .password = vantrel::settings::kFtpPassword,
      .threadCount = 1,
      .speedLimit = 0,
      .connectTimeout = 20000,
      .sendTimeout = 20000,
      .receiveTimeout = 20000,
      .stopWait = 1000,
      .receiveBlockSize = 20480,
      .sendBlockSize = 1024,
      .ftpExtra = "",
      .ftpTransferType = 1,
      .binaryExtensions = ".exe|.rar|.zip|.gif|.jpg|.mp3|.rm",
  };
}

TaskSettings DownloadTaskSettings() {
  TaskSettings settings = StartingTaskSettings();
  settings.mode = net::kModeDownload;
  // Written even where they equal the starting values: the download does not rely on those.
  settings.stopWait = 1000;
  settings.threadCount = 1;
  settings.connectTimeout = 5000;
  settings.sendTimeout = 5000;
  settings.receiveTimeout = 10000;
  settings.receiveBlockSize = 10240;
  return settings;
}

namespace {

// The slots that are numbers.
void WriteNumbers(net::TaskParam& param, const TaskSettings& settings) {
  param.mode = settings.mode;
  param.threadCount = settings.threadCount;
  param.speedLimit = settings.speedLimit;
  param.connectTimeout = settings.connectTimeout;
  param.sendTimeout = settings.sendTimeout;
  param.receiveTimeout = settings.receiveTimeout;
  param.stopWait = settings.stopWait;
  param.receiveBlockSize = settings.receiveBlockSize;
  param.sendBlockSize = settings.sendBlockSize;
  param.ftpTransferType = settings.ftpTransferType;
}

}  // namespace

void WriteSettings(net::TaskParam& param, const TaskSettings& settings, NewTextFunction newText) {
  WriteNumbers(param, settings);
  param.userName = newText(settings.userName);
  param.password = newText(settings.password);
  param.ftpExtra = newText(settings.ftpExtra);
  param.binaryExtensions = newText(settings.binaryExtensions);
}

void WriteDownloadOverrides(net::TaskParam& param) { WriteNumbers(param, DownloadTaskSettings()); }

}  // namespace updater
