#include "core/last_error.h"

namespace core {
namespace {
thread_local int savedError = 0;
}  // namespace

bool SaveError(int error) {
  savedError = error;
  return false;
}

int SavedError() { return savedError; }

}  // namespace core
