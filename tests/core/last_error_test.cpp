// The last error of a failing file call: saved from the system or given, read back on the
// thread that saved it and on no other.
#include "core/last_error.h"

#include <gtest/gtest.h>

#include <latch>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#endif

namespace core {
namespace {

#ifdef _WIN32
constexpr int kBusy = ERROR_SHARING_VIOLATION;
constexpr int kFull = ERROR_DISK_FULL;
void SetSystemError(int error) { ::SetLastError(static_cast<DWORD>(error)); }
#else
constexpr int kBusy = EBUSY;
constexpr int kFull = ENOSPC;
void SetSystemError(int error) { errno = error; }
#endif

TEST(LastError, SavesTheSystemErrorAndKeepsItAfterTheSystemsChanges) {
  SetSystemError(kBusy);
  EXPECT_FALSE(SaveSystemError());
  SetSystemError(0);  // a later call that succeeds clears the system's own
  EXPECT_EQ(SavedError(), kBusy);
}

TEST(LastError, SavesAnErrorOfTheCallersOwn) {
  SetSystemError(kBusy);
  EXPECT_FALSE(SaveError(kFull));
  EXPECT_EQ(SavedError(), kFull);
  EXPECT_FALSE(SaveSystemError());
  EXPECT_EQ(SavedError(), kBusy);
}

TEST(LastError, EachThreadReadsOnlyWhatItSaved) {
  SaveError(kFull);
  std::latch bothSaved(2);
  int seenByFirst = -1;
  int seenBySecond = -1;
  int seenByFresh = -1;
  std::thread first([&] {
    SetSystemError(kBusy);
    SaveSystemError();
    bothSaved.arrive_and_wait();  // the other thread has saved its own by now
    seenByFirst = SavedError();
  });
  std::thread second([&] {
    SaveError(kFull + 1);
    bothSaved.arrive_and_wait();
    seenBySecond = SavedError();
  });
  first.join();
  second.join();
  std::thread fresh([&] { seenByFresh = SavedError(); });
  fresh.join();
  EXPECT_EQ(seenByFirst, kBusy);
  EXPECT_EQ(seenBySecond, kFull + 1);
  EXPECT_EQ(seenByFresh, 0);
  EXPECT_EQ(SavedError(), kFull);
}

}  // namespace
}  // namespace core
