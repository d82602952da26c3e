// One HTTP attempt of a connection: request, reply head, redirects, then the body.
#include <algorithm>
#include <memory>

#include "net/http_reply.h"
#include "net/http_request.h"
#include "net/retry_policy.h"
#include "net/transfer.h"

namespace net {

namespace {

// Location: an absolute http URL, a path from the host's root, or a path relative to the
// current one. Other schemes are not followed.
bool ResolveLocation(const Url& base, const std::string& location, Url& out) {
  // A location that comes in relative to the current address is completed into a full URL, so
  // ParseUrl does all the splitting and the scheme check at the end covers each form.
  std::string text;
  if (location.find("://") != std::string::npos) {
    text = location;
  } else if (location.rfind("//", 0) == 0) {
    text = "http:" + location;
  } else if (location.front() == '/') {
    text = "http://" + base.authority + location;
  } else {
    // The query is cut off first, because a "/" inside it would be taken for a directory. With
    // base path "/a/b/c.zip?x=/1" and location "d.zip", bare is "/a/b/c.zip", the part kept is
    // "/a/b/", and the result ends in "/a/b/d.zip".
    const std::string bare = base.path.substr(0, base.path.find_first_of("?#"));
    text = "http://" + base.authority + bare.substr(0, bare.rfind('/') + 1) + location;
  }
  return ParseUrl(text, out) && out.scheme == Scheme::kHttp;
}

bool ProxyAddress(const std::string& proxy, std::string& host, std::uint16_t& port) {
  Url url;
  if (!ParseUrl("http://" + proxy + (proxy.find('/') == std::string::npos ? "/" : ""), url)) return false;
  host = url.host;
  port = url.port;
  return true;
}

struct Head {
  HttpReply reply;
  std::string rest;  // body bytes read with the head
};

// Reads the reply head within kMaxReplyHead. Retry on a lost connection, failed on a broken head.
Outcome ReadHead(Task& t, Connection& c, Socket& socket, ReceivePacer& pacer, Head& head) {
  std::string buffer;
  const auto chunk = std::make_unique<char[]>(kReceiveBufferSize);
  const int timeout = EffectiveTimeout(t.config.receiveTimeout);
  for (;;) {
    // Going round again requires a buffer shorter than kMaxReplyHead, so this stays above
    // kReceiveBufferSize and the unsigned subtraction cannot wrap.
    const std::size_t room = kMaxReplyHead + kReceiveBufferSize - buffer.size();
    if (!pacer.Wait(t)) return Outcome::kStopped;
    std::size_t got = 0;
    const NetStatus status =
        socket.Receive(chunk.get(), std::min(room, pacer.BlockSize(t)), got, timeout, t.stop);
    if (status == NetStatus::kStopped) return Outcome::kStopped;
    // A peer that closes before the head is complete lands here too, and counts as a lost
    // connection.
    if (status != NetStatus::kOk) {
      t.Log(&c, 3, std::string("reply: ") + NetStatusText(status));
      return Outcome::kRetry;
    }
    buffer.append(chunk.get(), got);
    const std::size_t end = FindHeadEnd(buffer);
    if (end == 0 && buffer.size() < kMaxReplyHead) continue;
    // A head can also end beyond the limit within the last block received, so finding its end is
    // not enough.
    if (end == 0 || end > kMaxReplyHead) {
      t.Log(&c, 3, "reply head too large");
      return Outcome::kFailed;
    }
    const HeadStatus parsed = ParseReplyHead(std::string_view(buffer).substr(0, end), head.reply);
    // Logged before the parse result is looked at, so a refused head still leaves its parsed lines
    // in the log.
    for (const std::string& line : head.reply.lines) t.Log(&c, 2, line);
    if (parsed != HeadStatus::kOk) {
      t.Log(&c, 3, parsed == HeadStatus::kTooLarge ? "reply header over its limit" : "malformed reply");
      return Outcome::kFailed;
    }
    // These bytes have already left the socket; ReceiveBody must get them first or the file would
    // have a hole.
    head.rest = buffer.substr(end);
    return Outcome::kDone;
  }
}

// A reply to a request with a Range line: 206 from the offset asked, or 200 with the whole
// file (the segment starts again from its own start). `bodyOffset` gets the body's place.
Outcome CheckResumedReply(Task& t, Connection& c, const HttpReply& reply, std::int64_t& bodyOffset) {
  std::int64_t total = 0;
  {
    // Held just for the copy: Task::Log takes the same mutex, so logging inside this scope would
    // deadlock.
    std::lock_guard<std::mutex> lock(t.mutex);
    total = t.totalSize;
  }
  if (reply.status == 206) {
    // With Position() at 500 and a total of 1000, "bytes 500-999/1000" passes; a range from 0, or
    // a total of 1200, is retried.
    if (!reply.rangeValid || reply.rangeFirst != c.Position() || reply.rangeTotal != total) {
      t.Log(&c, 3, "Content-Range does not match the part asked for");
      return Outcome::kRetry;
    }
    bodyOffset = reply.rangeFirst;
    return Outcome::kDone;
  }
  if (reply.status == 200) {
    if (!reply.hasLength || reply.chunked || reply.length != total) {
      t.Log(&c, 3, "whole-file reply of another size");
      return Outcome::kRetry;
    }
    // Takes this connection's bytes back out of the task's count before its own count is cleared;
    // in the other order the amount to subtract would be lost.
    t.AddReceived(-c.received);
    c.received = 0;
    bodyOffset = 0;
    return Outcome::kDone;
  }
  if (reply.status == 416) return Outcome::kRetry;
  t.Log(&c, 3, "status " + std::to_string(reply.status));
  return Outcome::kFailed;
}

}  // namespace

// Network trouble gives kRetry, while a bad setting or an unusable first reply gives kFailed. Each
// call starts from t.url again, with no cookie and no redirects counted.
Outcome HttpAttempt(Task& t, Connection& c) {
  const TaskConfig& cfg = t.config;
  Url target = t.url;
  std::string cookie;
  // One round is one request. With kMaxRedirects at 5, rounds 0 to 4 may each follow a redirect;
  // another one in round 5 fails.
  for (int redirects = 0;; ++redirects) {
    std::string host = target.host;
    std::uint16_t port = target.port;
    // Replaces the address to connect to; the request below still names the target's own host.
    if (cfg.proxy && !ProxyAddress(*cfg.proxy, host, port)) {
      t.Log(&c, 3, "bad proxy");
      return Outcome::kFailed;
    }
    // Read once per round, so that the Range line sent and the way the reply is judged agree even
    // if another connection makes the file ready in between.
    const bool resume = t.fileReady.load();
    HttpRequest request;
    request.target = cfg.proxy ? target.text : target.path;
    request.host = target.authority;
    request.viaProxy = cfg.proxy.has_value();
    // Derived from the task's first URL, so it stays the same across redirects.
    request.referer = cfg.referer ? *cfg.referer : RefererFor(t.url.text);
    request.rangeFrom = resume ? c.Position() : -1;
    request.cookie = cookie;
    std::string text;
    // Done before connecting, so a request over the limit costs no network traffic.
    if (!BuildHttpRequest(request, text)) {
      t.Log(&c, 3, "request too long");
      return Outcome::kFailed;
    }

    t.Log(&c, 0, "connecting to " + host + ":" + std::to_string(port));
    // Belongs to this round: following a redirect destroys it, which closes the connection before
    // the next one opens.
    Socket socket;
    NetStatus status = socket.Connect(host, port, EffectiveTimeout(cfg.connectTimeout), t.stop);
    if (status == NetStatus::kStopped) return Outcome::kStopped;
    if (status != NetStatus::kOk) {
      t.Log(&c, 3, std::string("connect: ") + NetStatusText(status) + " (error " + std::to_string(socket.LastError()) + ")");
      return Outcome::kRetry;
    }
    // Stops at the closing blank line. For "A\r\nB\r\n\r\n", 8 bytes, at goes 0, 3, 6, and 6 + 2
    // is not below 8, so just A and B are logged.
    for (std::size_t at = 0; at + 2 < text.size();) {
      const std::size_t end = text.find("\r\n", at);
      t.Log(&c, 1, text.substr(at, end - at));
      at = end + 2;
    }
    status = socket.SendAll(text.data(), text.size(), EffectiveTimeout(cfg.sendTimeout), t.stop);
    if (status == NetStatus::kStopped) return Outcome::kStopped;
    if (status != NetStatus::kOk) {
      t.Log(&c, 3, std::string("send: ") + NetStatusText(status));
      return Outcome::kRetry;
    }

    ReceivePacer pacer(t);
    Head head;
    const Outcome read = ReadHead(t, c, socket, pacer, head);
    if (read != Outcome::kDone) return read;
    const HttpReply& reply = head.reply;

    if (reply.status == 301 || reply.status == 302) {
      if (redirects >= kMaxRedirects) {
        t.Log(&c, 3, "too many redirects");
        return Outcome::kFailed;
      }
      Url next;
      // The empty test must come first, since ResolveLocation reads the first character. A
      // relative location is taken from the current hop, not from the task's URL.
      if (reply.location.empty() || !ResolveLocation(target, reply.location, next)) {
        t.Log(&c, 3, "redirect to an address that is not followed");
        return Outcome::kFailed;
      }
      target = std::move(next);
      // A redirect that sets no cookie leaves the one from an earlier hop in place.
      if (!reply.cookie.empty()) cookie = reply.cookie;
      continue;
    }

    std::int64_t bodyOffset = 0;
    // Without a prepared file the reply must be the whole file with a known length, as PrepareFile
    // is given that length.
    if (!resume) {
      if (reply.status != 200) {
        t.Log(&c, 3, "status " + std::to_string(reply.status));
        return Outcome::kFailed;
      }
      if (!reply.hasLength || reply.chunked) {
        t.Log(&c, 3, "the reply gives no length");
        return Outcome::kFailed;
      }
      const Outcome prepared = PrepareFile(t, c, reply.length, reply.dispositionName);
      if (prepared != Outcome::kDone) return prepared;
    } else {
      const Outcome checked = CheckResumedReply(t, c, reply, bodyOffset);
      if (checked != Outcome::kDone) return checked;
    }
    // Reached once the reply has been accepted, and after CheckResumedReply has had its chance to
    // reset c.received.
    BeginSegment(t, c);
    return ReceiveBody(t, c, socket, head.rest, bodyOffset, pacer);
  }
}

}  // namespace net
