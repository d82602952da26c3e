/*
 * Hands out a view of a static array, valid for the whole run.
 */
#include "updater/forms/forms.h"

namespace updater::forms {

namespace {

constexpr const core::FormDefinition* kForms[] = {&kStartupWindow, &kProgressWindow};

}  // namespace

std::span<const core::FormDefinition* const> FormData() { return kForms; }

}  // namespace updater::forms
