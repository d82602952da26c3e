// The definitions of the updater's two windows, and the form data handed to the runtime.
#pragma once

#include <span>

#include "core/form.h"

namespace updater::forms {

extern const core::FormDefinition kStartupWindow;
extern const core::FormDefinition kProgressWindow;

// Both definitions, for StartRuntime.
std::span<const core::FormDefinition* const> FormData();

}  // namespace updater::forms
