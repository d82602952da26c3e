#include "core/hidden_units_win.h"

#include "core/events.h"

namespace core::detail {

namespace {

constexpr UINT_PTR kTimerId = 1000;

}  // namespace

TimerUnit::TimerUnit(const UnitDefinition& definition)
    : Unit(definition), interval_(std::get<TimerProperties>(definition.properties).interval) {
  if (interval_ < 0) interval_ = 0;
}

bool TimerUnit::Create(HWND parent, int controlId) {
  if (CreateChild(parent, controlId, kHiddenUnitClass, L"", 0, 0) == nullptr) return false;
  // The period starts at the unit's creation.
  if (interval_ > 0) Start();
  return true;
}

void TimerUnit::Start() {
  running_ = SetTimer(window_, kTimerId, static_cast<UINT>(interval_), nullptr) != 0;
  if (running_) ++starts_;
}

void TimerUnit::Stop() {
  if (running_ && window_ != nullptr) KillTimer(window_, kTimerId);
  running_ = false;
}

void TimerUnit::SetOwnProperty(int index, std::int64_t value) {
  if (index != 0) return;
  std::int32_t interval = IntegerValue(value);
  if (interval < 0) interval = 0;
  // The same interval again changes nothing: a running period is not restarted.
  if (interval == interval_) return;
  interval_ = interval;
  Stop();
  if (interval_ > 0) Start();
}

std::int64_t TimerUnit::OwnProperty(int index) const { return index == 0 ? interval_ : 0; }

LRESULT TimerUnit::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == kTimerId) {
    // The tick handler may destroy this unit with its window: nothing of it is used afterwards.
    events::Raise(definition_.events, kEventTick);
    return 0;
  }
  if (message == WM_DESTROY) Stop();
  return Unit::Handle(message, wParam, lParam);
}

bool ZipUnit::Create(HWND parent, int /*controlId*/) {
  // Its hidden window takes no control id.
  return CreateChild(parent, 0, kHiddenUnitClass, L"", 0, 0) != nullptr;
}

}  // namespace core::detail
