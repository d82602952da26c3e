#include "recorder.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string_view>

#include "updater/task_settings.h"

namespace nettest {

namespace {
std::atomic<Recorder*> current{nullptr};

char* NewBlock(std::string_view text) {
  auto* block = new char[text.size() + 1];
  std::memcpy(block, text.data(), text.size());
  block[text.size()] = '\0';
  return block;
}

char* Duplicate(const char* text) { return text == nullptr ? nullptr : NewBlock(text); }
}  // namespace

// The exchange installs this recorder and remembers the one before it in a single step. The
// destructor puts that one back, so nested recorders must go in the reverse order of their making.
Recorder::Recorder() : previous_(current.exchange(this)) {}
Recorder::~Recorder() { current.store(previous_); }

void Recorder::AnswerFileExists(std::int32_t answer, std::function<void()> hook) {
  std::lock_guard<std::mutex> lock(mutex_);
  answer_ = answer;
  hook_ = std::move(hook);
}

void Recorder::OnTaskEnded(std::function<void()> hook) {
  std::lock_guard<std::mutex> lock(mutex_);
  endHook_ = std::move(hook);
}

bool Recorder::WaitForEnd(int ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The predicate searches the stored events, so an end that came before this call returns true at
  // once, and a spurious wake-up just goes on waiting.
  return ended_.wait_for(lock, std::chrono::milliseconds(ms), [this] {
    for (const Event& e : events_) {
      if (e.code == net::kTaskEnded) return true;
    }
    return false;
  });
}

std::vector<Event> Recorder::Events() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return events_;
}

std::vector<std::int32_t> Recorder::Codes() const {
  std::vector<std::int32_t> codes;
  // Events() locks and returns a copy. Don't hold mutex_ around it: the mutex is not recursive.
  for (const Event& e : Events()) codes.push_back(e.code);
  return codes;
}

std::vector<LogLine> Recorder::Logs() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return logs_;
}

int Recorder::Count(std::int32_t code) const {
  int n = 0;
  for (const Event& e : Events()) n += e.code == code ? 1 : 0;
  return n;
}

std::int64_t Recorder::BytesReported() const {
  std::int64_t sum = 0;
  for (const Event& e : Events()) sum += e.code == net::kBytesReceived ? e.value : 0;
  return sum;
}

std::int32_t Recorder::OnEvent(std::int32_t code, std::uintptr_t pointer, std::int32_t value, std::int32_t extra,
                               std::uintptr_t task) {
  Recorder* r = current.load();
  if (r == nullptr) return 1;
  std::function<void()> hook;
  std::int32_t answer = 0;
  if (code == net::kTaskEnded) {
    std::function<void()> endHook;
    {
      std::lock_guard<std::mutex> lock(r->mutex_);
      endHook = r->endHook_;
    }
    // Runs with the mutex released, so the hook may call the recorder's own methods. The event is
    // stored only afterwards, so WaitForEnd cannot see this end until the hook has returned.
    if (endHook) endHook();
  }
  {
    std::lock_guard<std::mutex> lock(r->mutex_);
    r->events_.push_back(Event{code, pointer, value, extra, task, std::this_thread::get_id()});
    // Both are copied to locals because after the lock is released `r` may be gone; the code below
    // must not touch it.
    hook = r->hook_;
    answer = r->answer_;
    // Under the lock: the waiter may destroy the recorder as soon as it sees the end.
    if (code == net::kTaskEnded) r->ended_.notify_all();
  }
  if (code == net::kFileExists || code == net::kUploadFileExists) {
    if (hook) hook();
    return answer;
  }
  return 0;
}

void Recorder::OnLog(std::uintptr_t connection, const char* time, const char* text, std::int32_t level,
                     std::uintptr_t) {
  Recorder* r = current.load();
  if (r == nullptr) return;
  std::lock_guard<std::mutex> lock(r->mutex_);
  r->logs_.push_back(LogLine{connection, time, text, level, std::this_thread::get_id()});
}

Record::Record(const std::string& url, const std::string& localFile) {
  updater::WriteSettings(param_, updater::DownloadTaskSettings(), &NewBlock);
  param_.url = NewBlock(url);
  param_.localFile = NewBlock(localFile);
  param_.logCallback = &Recorder::OnLog;
  param_.eventCallback = &Recorder::OnEvent;
}

Record::~Record() {
  // Each slot listed must hold null or a block from new[]. A literal assigned through param()
  // would be wrongly deleted here; use Set instead.
  for (char* net::TaskParam::*slot : {&net::TaskParam::url, &net::TaskParam::localFile, &net::TaskParam::userName,
                                      &net::TaskParam::password, &net::TaskParam::ftpExtra,
                                      &net::TaskParam::binaryExtensions, &net::TaskParam::proxy,
                                      &net::TaskParam::referer}) {
    delete[] (param_.*slot);
  }
}

void Record::Set(char* net::TaskParam::*slot, const char* text) {
  // The copy is made before the old block is freed, so `text` may point into the slot's present
  // value.
  char* fresh = Duplicate(text);
  delete[] (param_.*slot);
  param_.*slot = fresh;
}

ScratchDir::ScratchDir() {
  std::random_device rd;
  const auto base = std::filesystem::temp_directory_path();
  for (int i = 0; i < 100 && dir_.empty(); ++i) {
    const auto candidate = base / ("vantrel-net-" + std::to_string(rd()));
    // create_directory returns false for a directory that exists already, so only one made by this
    // call is taken; otherwise the next random number is tried.
    if (std::filesystem::create_directory(candidate)) dir_ = candidate.string();
  }
  if (dir_.empty()) throw std::runtime_error("no scratch directory");
}

ScratchDir::~ScratchDir() {
  // With an error_code, remove_all reports a failed deletion there instead of throwing out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

std::string ScratchDir::Path(const std::string& name) const {
#ifdef _WIN32
  return dir_ + "\\" + name;
#else
  return dir_ + "/" + name;
#endif
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

void WriteFile(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary);
  out << data;
}

}  // namespace nettest
