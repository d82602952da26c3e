/*
 * Takes a fresh process snapshot on each round, since a snapshot does not follow later changes,
 * and sleeps between rounds until the name is gone or the deadline has passed.
 */
#include "core/process_wait.h"

#include <windows.h>
#include <tlhelp32.h>

namespace core {

namespace {

constexpr DWORD kPollMs = 50;

class Snapshot {
 public:
  Snapshot() : handle_(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0)) {}
  ~Snapshot() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  Snapshot(const Snapshot&) = delete;
  Snapshot& operator=(const Snapshot&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

bool AnyProcessNamed(const char* imageName) {
  Snapshot snapshot;
  if (snapshot.get() == INVALID_HANDLE_VALUE) return false;
  PROCESSENTRY32 entry{};
  // Process32First fails unless the size is set beforehand.
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32First(snapshot.get(), &entry); more; more = Process32Next(snapshot.get(), &entry)) {
    if (lstrcmpiA(entry.szExeFile, imageName) == 0) return true;
  }
  return false;
}

}  // namespace

bool WaitUntilNoProcess(const char* imageName, int timeoutMs) {
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    if (!AnyProcessNamed(imageName)) return true;
    // Checked after the search, so a zero or negative timeout still gets one look. The last sleep
    // may run past the deadline by about one poll interval.
    if (GetTickCount64() >= deadline) return false;
    Sleep(kPollMs);
  }
}

}  // namespace core
