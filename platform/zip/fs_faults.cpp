#include "fs_faults.h"

#include <atomic>

namespace zip::fs {
namespace {

constexpr int kPoints = 6;
std::atomic<int> countdown[kPoints];
std::atomic<bool> armed{false};

}  // namespace

void ArmFault(FaultPoint point, int nth) {
  countdown[static_cast<int>(point)] = nth;
  armed = true;
}

void DisarmFaults() {
  for (auto& value : countdown) value = 0;
  armed = false;
}

bool FaultFires(FaultPoint point) {
  if (!armed.load(std::memory_order_relaxed)) return false;
  // Each call takes one step of the count, whichever thread makes it; the one that takes the
  // last step fails.
  auto& value = countdown[static_cast<int>(point)];
  int left = value.load();
  while (left > 0) {
    if (value.compare_exchange_weak(left, left - 1)) return left == 1;
  }
  return false;
}

}  // namespace zip::fs
