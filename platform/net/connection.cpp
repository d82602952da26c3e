#include <algorithm>
#include <memory>

#include "net/clock.h"
#include "net/local_name.h"
#include "net/retry_policy.h"
#include "net/transfer.h"
#include "net/write_buffer.h"

namespace net {

namespace {

// The target path for a localFile that names a directory: the reply's name, else the URL's.
std::string PathInDirectory(const Task& t, const std::string& directory, const std::string& suggestedName) {
  // Both the reply and the URL are outside input, so either name goes through SafeFileName before
  // it becomes part of a path.
  std::string name = SafeFileName(suggestedName);
  if (name.empty()) name = SafeFileName(PercentDecode(LastPathSegment(t.url.path), true));
  if (name.empty()) return {};
  // The last character is replaced by the native separator, so `directory` must end in a
  // separator.
  std::string path = directory.substr(0, directory.size() - 1);
  path += kNativeSeparator;
  path += name;
  return path.size() < kLocalPathField ? path : std::string();
}

// Segments run from their start up to, not including, their end. The last takes the remainder: if
// large enough to split, 10000003 bytes over 4 connections give three segments of 2500000 and one
// of 2500003.
void PlanSegments(const Task& t, Connection& c, std::int64_t total) {
  const int count = std::clamp(t.config.threadCount, 1, kMaxConnections);
  if (count == 1 || total < kMinSplitSize) {
    c.segment = Segment{0, total};
    return;
  }
  const std::int64_t length = total / count;
  c.segment = Segment{0, length};
  for (int i = 1; i < count; ++i) {
    c.otherSegments.push_back(Segment{i * length, i == count - 1 ? total : (i + 1) * length});
  }
}

}  // namespace

void RunConnection(Task& t, Connection& c) {
  t.Raise(kConnectionStarted, c, 0, 0);
  Outcome outcome = Outcome::kFailed;
  for (;;) {
    switch (t.url.scheme) {
      case Scheme::kHttp: outcome = HttpAttempt(t, c); break;
      case Scheme::kFtp: outcome = FtpAttempt(t, c); break;
      default:
        t.Log(&c, 3, "MMS, MMST and RTSP are not served");
        outcome = Outcome::kFailed;
        break;
    }
    // A stop overrides whatever the attempt returned, so it is never retried.
    if (t.stop.load()) outcome = Outcome::kStopped;
    if (outcome != Outcome::kRetry) break;
    // The first attempt is not a retry: with MaxRetries() at 2 and a count starting at 0, up to
    // three attempts run, provided they leave the count alone.
    if (c.retries >= MaxRetries()) {
      t.Log(&c, 3, "no retries left");
      outcome = Outcome::kFailed;
      break;
    }
    ++c.retries;
    t.Log(&c, 0, "retry " + std::to_string(c.retries) + " in " + std::to_string(RetryDelayMs()) + " ms");
    if (!t.Sleep(RetryDelayMs())) {
      outcome = Outcome::kStopped;
      break;
    }
  }
  const std::int32_t reached = EventValue(c.Position());
  // Raised before `running` goes down, so whoever sees the count reach 0 has this connection's
  // last event behind it.
  t.Raise(outcome == Outcome::kFailed ? kConnectionFailed : kConnectionEnded, c, reached, 0);
  {
    // Changing the count under the mutex keeps a waiter from testing it and then missing the
    // notification.
    std::lock_guard<std::mutex> lock(t.mutex);
    t.running.fetch_sub(1);
  }
  t.changed.notify_all();
}

Outcome PrepareFile(Task& t, Connection& c, std::int64_t total, const std::string& suggestedName) {
  std::string path = t.config.localFile.value_or(std::string());
  if (NamesDirectory(path)) {
    path = PathInDirectory(t, path, suggestedName);
    if (path.empty()) {
      t.Log(&c, 3, "no safe file name for the target directory");
      return Outcome::kFailed;
    }
  }
  std::int64_t existing = 0;
  if (File::Exists(path, existing)) {
    const std::int32_t answer = t.Ask(kFileExists, c, EventValue(existing), EventValue(total));
    if (answer == 0) {
      path = NumberedLocalPath(path);
      if (path.empty()) {
        t.Log(&c, 3, "the local file exists and no numbered name is free");
        return Outcome::kFailed;
      }
    } else if (answer != 2) {
      t.Log(&c, 3, "the local file exists: download given up");
      return Outcome::kFailed;
    }
  }
  if (!t.file.CreateNew(path, total)) {
    t.Log(&c, 3, "cannot create the local file (error " + std::to_string(File::LastError()) + ")");
    return Outcome::kFailed;
  }
  {
    std::lock_guard<std::mutex> lock(t.mutex);
    t.totalSize = total;
  }
  PlanSegments(t, c, total);
  t.fileReady.store(true);
  t.changed.notify_all();
  t.Log(&c, 0, "saving to " + path);
  return Outcome::kDone;
}

void BeginSegment(Task& t, Connection& c) {
  t.Raise(kFirstSegment, c, EventValue(c.Position()), EventValue(c.segment.end));
  bool announce = false;
  std::int64_t total = 0;
  {
    // Testing and setting the flag under one lock lets just one connection announce the size. The
    // event is raised after the lock is released.
    std::lock_guard<std::mutex> lock(t.mutex);
    announce = !t.sizeAnnounced;
    t.sizeAnnounced = true;
    total = t.totalSize;
  }
  if (announce) t.Raise(kSizeKnown, c, EventValue(total), 0);
  if (!c.otherSegments.empty()) {
    // The other connections start only now, so SizeKnown comes before any of their events.
    {
      std::lock_guard<std::mutex> lock(t.mutex);
      t.segmentsToStart = std::move(c.otherSegments);
    }
    // A moved-from vector has unspecified contents; clearing it ensures that a later call does not
    // hand the segments over again.
    c.otherSegments.clear();
    t.changed.notify_all();
  }
}

ReceivePacer::ReceivePacer(const Task& t) : blockSize_(EffectiveBlockSize(t.config)) {}

std::size_t ReceivePacer::BlockSize(const Task& t) const {
  if (t.config.speedLimit <= 0) return blockSize_;
  // The limit is shared evenly among the connections running now.
  const std::int64_t share = t.config.speedLimit / std::max(1, t.running.load());
  return static_cast<std::size_t>(std::clamp<std::int64_t>(share, 1, kReceiveBufferSize));
}

// Grants one block per 1000 ms. A first call at 5000 sets the next slot to 6000; a call at 5200
// sleeps 800 ms and sets it to 7000. Idle time earns no extra blocks.
bool ReceivePacer::Wait(const Task& t) {
  if (t.config.speedLimit <= 0) return !t.stop.load();
  const std::int64_t now = NowMs();
  if (nextSlotMs_ > now && !t.Sleep(static_cast<int>(nextSlotMs_ - now))) return false;
  nextSlotMs_ = std::max(now, nextSlotMs_) + 1000;
  return !t.stop.load();
}

Outcome ReceiveBody(Task& t, Connection& c, Socket& socket, std::string_view already, std::int64_t bodyOffset,
                    ReceivePacer& pacer) {
  WriteBuffer writer(t.file);
  const auto consume = [&](const char* data, std::size_t size) -> bool {
    const std::int64_t start = bodyOffset;
    bodyOffset += static_cast<std::int64_t>(size);
    const std::int64_t from = std::max(start, c.Position());
    const std::int64_t to = std::min(bodyOffset, c.segment.end);
    if (to <= from) return true;
    if (!writer.Add(from, data + (from - start), static_cast<std::size_t>(to - from))) return false;
    c.received += to - from;
    t.AddReceived(to - from);
    t.Raise(kBytesReceived, c, EventValue(to - from), 0);
    return true;
  };
  // Whatever the way out, what was received is in the file before the attempt ends.
  const auto leave = [&](Outcome outcome) {
    if (!writer.Flush() || outcome == Outcome::kFailed) {
      t.Log(&c, 3, "cannot write the local file (error " + std::to_string(File::LastError()) + ")");
      return Outcome::kFailed;
    }
    return outcome;
  };
  if (!consume(already.data(), already.size())) return leave(Outcome::kFailed);
  const auto buffer = std::make_unique<char[]>(kReceiveBufferSize);
  const int timeout = EffectiveTimeout(t.config.receiveTimeout);
  while (c.Position() < c.segment.end) {
    if (!pacer.Wait(t)) return leave(Outcome::kStopped);
    std::size_t got = 0;
    const NetStatus status = socket.Receive(buffer.get(), pacer.BlockSize(t), got, timeout, t.stop);
    if (status == NetStatus::kStopped) return leave(Outcome::kStopped);
    if (status != NetStatus::kOk) {
      t.Log(&c, 3, std::string("receive: ") + NetStatusText(status) + " at " + std::to_string(c.Position()));
      return leave(Outcome::kRetry);
    }
    if (!consume(buffer.get(), got)) return leave(Outcome::kFailed);
  }
  return leave(Outcome::kDone);
}

}  // namespace net
