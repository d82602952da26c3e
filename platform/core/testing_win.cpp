// The tests' look inside the loaded windows and units (core/testing.h). Built only into the
// runtime's test variant.
#include "core/testing.h"

#include "core/hidden_units_win.h"
#include "core/hyperlinker_win.h"
#include "core/runtime_internal_win.h"
#include "core/unit_win.h"

namespace core::testing {

void* FormWindowHandle(std::uint32_t formId) { return detail::LoadedWindowHandle(formId); }

void* UnitWindowHandle(std::uint32_t formId, std::uint32_t unitId) {
  detail::Unit* unit = detail::LoadedUnit(formId, unitId);
  return unit == nullptr ? nullptr : unit->window();
}

bool ReadTimer(std::uint32_t formId, std::uint32_t unitId, TimerState& state) {
  const auto* timer = dynamic_cast<const detail::TimerUnit*>(detail::LoadedUnit(formId, unitId));
  if (timer == nullptr) return false;
  const detail::TimerUnitState inner = timer->state();
  state = {inner.interval, inner.running, inner.starts};
  return true;
}

bool ReadLink(std::uint32_t formId, std::uint32_t unitId, LinkState& state) {
  const auto* link = dynamic_cast<const detail::HyperLinkerUnit*>(detail::LoadedUnit(formId, unitId));
  if (link == nullptr) return false;
  state = {link->hover(), link->visited()};
  return true;
}

}  // namespace core::testing
