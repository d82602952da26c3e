// Seams that only tests use: a look inside the loaded windows and units. Built only into the
// runtime's test variant (vantrel_core_testing). UI thread only.
#pragma once

#include <cstdint>

namespace core::testing {

// The HWND (as void*) of a loaded window, or of one of its units; null when not loaded.
void* FormWindowHandle(std::uint32_t formId);
void* UnitWindowHandle(std::uint32_t formId, std::uint32_t unitId);

struct TimerState {
  std::int32_t interval;
  bool running;
  int starts;  // system timers started since the unit's creation
};
bool ReadTimer(std::uint32_t formId, std::uint32_t unitId, TimerState& state);

struct LinkState {
  bool hover;
  bool visited;
};
bool ReadLink(std::uint32_t formId, std::uint32_t unitId, LinkState& state);

}  // namespace core::testing
