// One FTP attempt of a connection: login, type, size, passive data connection, REST and RETR.
#include <algorithm>
#include <cctype>
#include <memory>

#include "net/ftp_reply.h"
#include "net/transfer.h"

namespace net {

namespace {

bool HasLineBreakOrNul(std::string_view s) { return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos; }

// Image type for ftpTransferType 1; by the extension list for 3; text otherwise.
bool UsesImageType(const TaskConfig& cfg, const std::string& path) {
  if (cfg.ftpTransferType == 1) return true;
  if (cfg.ftpTransferType != 3) return false;
  const std::string name = LastPathSegment(path);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || !cfg.binaryExtensions) return false;
  std::string extension = name.substr(dot);
  std::string list = *cfg.binaryExtensions;
  for (std::string* s : {&extension, &list}) {
    std::transform(s->begin(), s->end(), s->begin(), [](char ch) {
      return static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    });
  }
  return list.find(extension) != std::string::npos;
}

class FtpSession {
 public:
  FtpSession(Task& t, Connection& c) : t_(t), c_(c) {}

  Outcome Open() {
    const NetStatus st = control_.Connect(t_.url.host, t_.url.port, EffectiveTimeout(t_.config.connectTimeout), t_.stop);
    if (st == NetStatus::kStopped) return Outcome::kStopped;
    if (st != NetStatus::kOk) {
      t_.Log(&c_, 3, std::string("connect: ") + NetStatusText(st));
      return Outcome::kRetry;
    }
    return Expect(ReadReply(), 2);
  }

  // Sends a command and reads its reply. `shown` is what the log gets in its place.
  Outcome Command(const std::string& line, const std::string& shown = {}) {
    t_.Log(&c_, 1, shown.empty() ? line : shown);
    const std::string text = line + "\r\n";
    const NetStatus st = control_.SendAll(text.data(), text.size(), EffectiveTimeout(t_.config.sendTimeout), t_.stop);
    if (st == NetStatus::kStopped) return Outcome::kStopped;
    if (st != NetStatus::kOk) {
      t_.Log(&c_, 3, std::string("send: ") + NetStatusText(st));
      return Outcome::kRetry;
    }
    return ReadReply();
  }

  // Reads one whole reply into code() and lastLine().
  Outcome ReadReply() {
    FtpReplyReader reader;
    for (;;) {
      std::string line;
      const Outcome got = ReadLine(line);
      if (got != Outcome::kDone) return got;
      t_.Log(&c_, 2, line);
      if (!reader.Feed(line)) continue;
      if (reader.broken()) {
        t_.Log(&c_, 3, "malformed FTP reply");
        return Outcome::kFailed;
      }
      code_ = reader.code();
      lastLine_ = line;
      return Outcome::kDone;
    }
  }

  // The reply's class must be `wanted` (2: done, 3: more needed, 1: started); 4xx is a
  // passing failure worth a retry, anything else refuses.
  Outcome Expect(Outcome read, int wanted) {
    if (read != Outcome::kDone) return read;
    if (code_ / 100 == wanted) return Outcome::kDone;
    if (code_ / 100 == 4) return Outcome::kRetry;
    return Outcome::kFailed;
  }

  int code() const { return code_; }
  const std::string& lastLine() const { return lastLine_; }
  Socket& control() { return control_; }

 private:
  Outcome ReadLine(std::string& line) {
    for (;;) {
      const std::size_t end = buffer_.find('\n');
      if (end != std::string::npos) {
        line = buffer_.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        buffer_.erase(0, end + 1);
        return Outcome::kDone;
      }
      if (buffer_.size() > kMaxFtpLine) {
        t_.Log(&c_, 3, "FTP reply line over its limit");
        return Outcome::kFailed;
      }
      char chunk[1024];
      std::size_t got = 0;
      const NetStatus st = control_.Receive(chunk, sizeof chunk, got, EffectiveTimeout(t_.config.receiveTimeout), t_.stop);
      if (st == NetStatus::kStopped) return Outcome::kStopped;
      if (st != NetStatus::kOk) {
        t_.Log(&c_, 3, std::string("reply: ") + NetStatusText(st));
        return Outcome::kRetry;
      }
      buffer_.append(chunk, got);
    }
  }

  Task& t_;
  Connection& c_;
  Socket control_;
  std::string buffer_;
  int code_ = 0;
  std::string lastLine_;
};

}  // namespace

Outcome FtpAttempt(Task& t, Connection& c) {
  const TaskConfig& cfg = t.config;
  const std::string user = t.url.hasUser ? t.url.user : cfg.userName.value_or("anonymous");
  // A null password slot was given the caller's anonymous password when the record was copied.
  const std::string password = t.url.hasUser ? t.url.password : cfg.password.value_or("");
  const std::string path = PercentDecode(t.url.path, false);
  if (user.size() >= kFtpLoginField || password.size() >= kFtpLoginField) {
    t.Log(&c, 3, "FTP user name or password too long");
    return Outcome::kFailed;
  }
  // Decoded escapes must not smuggle a second command onto the control connection.
  if (HasLineBreakOrNul(user) || HasLineBreakOrNul(password) || HasLineBreakOrNul(path)) {
    t.Log(&c, 3, "line break in the FTP login or path");
    return Outcome::kFailed;
  }

  t.Log(&c, 0, "connecting to " + t.url.host + ":" + std::to_string(t.url.port));
  FtpSession s(t, c);
  Outcome o = s.Open();
  if (o != Outcome::kDone) return o;
  o = s.Command("USER " + user);
  if (o != Outcome::kDone) return o;
  if (s.code() == 331 || s.code() == 332) {
    o = s.Expect(s.Command("PASS " + password, "PASS ******"), 2);
    if (o != Outcome::kDone) return o;
  } else if (s.code() / 100 != 2) {
    return s.Expect(Outcome::kDone, 2);
  }
  // SIZE is asked in image type: servers refuse it, or count differently, in text type.
  o = s.Expect(s.Command("TYPE I"), 2);
  if (o != Outcome::kDone) return o;
  o = s.Command("SIZE " + path);
  if (o != Outcome::kDone) return o;
  std::int64_t size = 0;
  if (!ParseSizeReply(s.lastLine(), size)) {
    if (s.code() / 100 == 4) return Outcome::kRetry;
    t.Log(&c, 3, "the server gives no size");
    return Outcome::kFailed;
  }

  if (!t.fileReady.load()) {
    o = PrepareFile(t, c, size, std::string());
    if (o != Outcome::kDone) return o;
  } else {
    std::lock_guard<std::mutex> lock(t.mutex);
    if (size != t.totalSize) {
      t.Log(&c, 3, "the file's size changed");
      return Outcome::kRetry;
    }
  }

  const bool image = UsesImageType(cfg, path);
  if (!image) {
    o = s.Expect(s.Command("TYPE A"), 2);
    if (o != Outcome::kDone) return o;
  }
  o = s.Expect(s.Command("PASV"), 2);
  if (o != Outcome::kDone) return o;
  std::uint16_t dataPort = 0;
  if (s.code() != 227 || !ParsePassivePort(s.lastLine(), dataPort)) {
    t.Log(&c, 3, "malformed passive reply");
    return Outcome::kFailed;
  }
  Socket data;
  const std::string peer = s.control().PeerAddress();
  const NetStatus st = data.Connect(peer.empty() ? t.url.host : peer, dataPort, EffectiveTimeout(cfg.connectTimeout), t.stop);
  if (st == NetStatus::kStopped) return Outcome::kStopped;
  if (st != NetStatus::kOk) {
    t.Log(&c, 3, std::string("data connection: ") + NetStatusText(st));
    return Outcome::kRetry;
  }
  std::int64_t dataOffset = 0;
  if (c.Position() > 0) {
    o = s.Command("REST " + std::to_string(c.Position()));
    if (o != Outcome::kDone) return o;
    if (s.code() == 350) {
      dataOffset = c.Position();
    } else {
      // No resume on this server: the data comes from the file's start and is skipped up to here.
      t.Log(&c, 0, "REST refused: reading from the start");
    }
  }
  o = s.Expect(s.Command("RETR " + path), 1);
  if (o != Outcome::kDone) return o;
  BeginSegment(t, c);
  ReceivePacer pacer(t);
  o = ReceiveBody(t, c, data, std::string_view(), dataOffset, pacer);
  data.Close();
  if (o == Outcome::kRetry && !image && s.ReadReply() == Outcome::kDone && s.code() == 226) {
    // Text type may carry fewer bytes than the size: the server says the transfer is complete.
    t.Log(&c, 0, "text transfer ended before the size");
    s.Command("QUIT");
    return Outcome::kDone;
  }
  if (o == Outcome::kDone) {
    // The end of the transfer ("226"), or "426" when a segment was cut short on purpose.
    s.ReadReply();
    s.Command("QUIT");
  }
  return o;
}

}  // namespace net
