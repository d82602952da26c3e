// The form data the program handed to StartRuntime: checked once, then looked up by form id.
// Portable. UI thread only.
#pragma once

#include <cstdint>
#include <span>

#include "core/form.h"

namespace core {

// True when the definitions can be used: at least one, no null entry, form ids unique and not 0,
// a title, a positive outer size, unit ids unique within a window and not 0, a name for each unit,
// and no event routine left null.
bool FormDataIsReadable(std::span<const FormDefinition* const> forms);

// Keeps `forms` (which must outlive the run) as the program's form data.
void SetFormData(std::span<const FormDefinition* const> forms);

// The definition with this form id, or null.
const FormDefinition* FindForm(std::uint32_t formId);
// The unit with this id in the definition, or null.
const UnitDefinition* FindUnit(const FormDefinition& form, std::uint32_t unitId);

}  // namespace core
