#include "net/task_config.h"

#include <mutex>

#include "net/download.h"

namespace net {

namespace {

struct AnonymousLogin {
  std::mutex mutex;
  std::string password;
};

AnonymousLogin& Anonymous() {
  static AnonymousLogin login;
  return login;
}

std::string AnonymousPassword() {
  AnonymousLogin& login = Anonymous();
  std::lock_guard lock(login.mutex);
  return login.password;
}

std::optional<std::string> CopyText(const char* text) {
  if (text == nullptr) return std::nullopt;
  std::string out;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p != '\r' && *p != '\n') out.push_back(*p);
  }
  return out;
}

// `field` counts the NUL, hence the strict comparison: 259 bytes fit a field of 260, 260 do not.
bool Fits(const std::optional<std::string>& text, std::size_t field) { return !text || text->size() < field; }

}  // namespace

CopyResult CopyRecord(const TaskParam& param, TaskConfig& out) {
  TaskConfig c;
  c.mode = param.mode | kModeDownload;
  // Only downloads are served: any other direction bit beside 0x1000 is refused.
  if ((c.mode & kModeDirectionMask) != kModeDownload) return CopyResult::kNotADownload;
  c.url = CopyText(param.url);
  c.localFile = CopyText(param.localFile);
  c.userName = CopyText(param.userName);
  c.password = param.password != nullptr ? CopyText(param.password) : CopyText(AnonymousPassword().c_str());
  c.threadCount = param.threadCount;
  c.speedLimit = param.speedLimit;
  c.connectTimeout = param.connectTimeout;
  c.sendTimeout = param.sendTimeout;
  c.receiveTimeout = param.receiveTimeout;
  c.stopWait = param.stopWait;
  c.receiveBlockSize = param.receiveBlockSize;
  c.sendBlockSize = param.sendBlockSize;
  c.logCallback = param.logCallback;
  c.eventCallback = param.eventCallback;
  c.ftpExtra = CopyText(param.ftpExtra);
  c.ftpTransferType = param.ftpTransferType;
  c.binaryExtensions = CopyText(param.binaryExtensions);
  if (param.proxy != nullptr && param.proxy[0] != '\0') c.proxy = CopyText(param.proxy);
  if (c.proxy && c.proxy->empty()) c.proxy.reset();  // a proxy of CR and LF alone is none too
  c.referer = CopyText(param.referer);
  if (!Fits(c.localFile, kLocalPathField) || !Fits(c.userName, kFtpLoginField) ||
      !Fits(c.password, kFtpLoginField) || !Fits(c.ftpExtra, kFtpExtraField)) {
    return CopyResult::kTextTooLong;
  }
  out = std::move(c);
  return CopyResult::kOk;
}

std::size_t EffectiveBlockSize(const TaskConfig& config) {
  if (config.receiveBlockSize <= 0 || config.receiveBlockSize > kReceiveBufferSize) {
    return static_cast<std::size_t>(kReceiveBufferSize);
  }
  return static_cast<std::size_t>(config.receiveBlockSize);
}

void SetAnonymousPassword(std::string_view password) {
  AnonymousLogin& login = Anonymous();
  std::lock_guard lock(login.mutex);
  login.password.assign(password);
}

int EffectiveTimeout(std::int32_t ms) { return ms > 0 ? ms : 20000; }

}  // namespace net
