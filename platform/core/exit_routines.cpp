/*
 * Keeps routines in order of adding, each at most once, and either runs them or discards them.
 */
#include "core/exit_routines.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "core/runtime.h"

namespace core {

namespace {

struct ExitRoutineList {
  std::mutex mutex;
  std::vector<ExitRoutine> routines;
};

ExitRoutineList& List() {
  static ExitRoutineList list;
  return list;
}

}  // namespace

void AddExitRoutine(ExitRoutine routine) {
  if (routine == nullptr) return;
  ExitRoutineList& list = List();
  std::lock_guard lock(list.mutex);
  if (std::find(list.routines.begin(), list.routines.end(), routine) == list.routines.end()) {
    list.routines.push_back(routine);
  }
}

namespace detail {

void RunExitRoutines() {
  std::vector<ExitRoutine> routines;
  {
    ExitRoutineList& list = List();
    std::lock_guard lock(list.mutex);
    // The swap empties the shared list before the first call, so a second run finds nothing to
    // repeat, and a routine may call AddExitRoutine without locking the mutex its own thread
    // already holds.
    routines.swap(list.routines);
  }
  for (ExitRoutine routine : routines) routine();
}

void DropExitRoutines() {
  ExitRoutineList& list = List();
  std::lock_guard lock(list.mutex);
  list.routines.clear();
}

}  // namespace detail

}  // namespace core
