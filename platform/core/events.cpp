#include "core/events.h"

#include "core/runtime.h"

namespace core::events {

namespace {

int g_holdDepth = 0;
std::int32_t g_currentArgument = 0;

}  // namespace

bool Raise(std::span<const EventBinding> bindings, std::int32_t event, std::int32_t argument) {
  if (g_holdDepth > 0 || EndHasBegun()) return false;
  for (const EventBinding& binding : bindings) {
    if (binding.event != event) continue;
    // Handlers nest (a created event inside a tick); each sees its own argument.
    const std::int32_t outer = g_currentArgument;
    g_currentArgument = argument;
    binding.routine();
    g_currentArgument = outer;
    return true;
  }
  return false;
}

std::int32_t CurrentArgument() { return g_currentArgument; }

HoldBack::HoldBack() { ++g_holdDepth; }
HoldBack::~HoldBack() { --g_holdDepth; }

bool AreHeldBack() { return g_holdDepth > 0; }

}  // namespace core::events
