/*
 * Keeps one countdown per kind of operation: after ArmFault(kWrite, 3) the counter goes 3, 2, 1
 * and the third FaultFires(kWrite) returns true, then rests at 0, so a fault fires once per
 * arming.
 */
#include "fs_faults.h"

#include <atomic>

namespace zip::fs {
namespace {

constexpr int kPoints = 5;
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
  auto& value = countdown[static_cast<int>(point)];
  int left = value.load();
  if (left <= 0) return false;
  value = left - 1;
  return left == 1;
}

}  // namespace zip::fs
