// Event dispatch: a bound routine runs synchronously on the raising thread (the UI thread) and to
// its end before the raiser goes on. Portable. UI thread only.
#pragma once

#include <cstdint>
#include <span>

#include "core/form.h"

namespace core::events {

// Calls the routine bound to `event` in `bindings`. Nothing happens when none is bound, while a
// window is being built (HoldBack: the event is dropped, not kept) or once the end has begun.
// True when a routine ran.
bool Raise(std::span<const EventBinding> bindings, std::int32_t event, std::int32_t argument = 0);

// The integer argument of the event being handled (a ZIP unit's percentage); 0 outside a handler.
std::int32_t CurrentArgument();

// Holds back the events of all windows for its lifetime; nests.
class HoldBack {
 public:
  HoldBack();
  ~HoldBack();
  HoldBack(const HoldBack&) = delete;
  HoldBack& operator=(const HoldBack&) = delete;
};

bool AreHeldBack();

}  // namespace core::events
