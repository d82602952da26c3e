/*
 * Checks a set of window definitions and then serves lookups by id over it. FormDataIsReadable has
 * to accept the set before SetFormData stores it, because the lookups repeat none of its checks.
 */
#include "core/form_data.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace core {

namespace {

std::span<const FormDefinition* const> g_forms;

bool BindingsAreReadable(std::span<const EventBinding> events) {
  return std::all_of(events.begin(), events.end(), [](const EventBinding& b) { return b.routine != nullptr; });
}

bool FormIsReadable(const FormDefinition& form) {
  if (form.formId == 0 || form.title == nullptr || form.outerWidth <= 0 || form.outerHeight <= 0) return false;
  if (!BindingsAreReadable(form.events)) return false;
  std::vector<std::uint32_t> ids;
  for (const UnitDefinition& unit : form.units) {
    if (unit.unitId == 0 || unit.name == nullptr || unit.tag == nullptr) return false;
    if (unit.width < 0 || unit.height < 0 || !BindingsAreReadable(unit.events)) return false;
    // Ids seen so far are searched linearly: units 5, 7, 5 are refused at the third.
    if (std::find(ids.begin(), ids.end(), unit.unitId) != ids.end()) return false;
    ids.push_back(unit.unitId);
  }
  return true;
}

}  // namespace

bool IsEmptyFont(const FontRecord& font) {
  static const FontRecord kEmpty{};
  // The byte comparison works because the fields fill the 60 bytes without padding (20 + 8 + 32).
  // It also covers the bytes of faceName after its terminator.
  return std::memcmp(&font, &kEmpty, sizeof(FontRecord)) == 0;
}

bool FormDataIsReadable(std::span<const FormDefinition* const> forms) {
  if (forms.empty()) return false;
  std::vector<std::uint32_t> ids;
  for (const FormDefinition* form : forms) {
    if (form == nullptr || !FormIsReadable(*form)) return false;
    if (std::find(ids.begin(), ids.end(), form->formId) != ids.end()) return false;
    ids.push_back(form->formId);
  }
  return true;
}

// Only the span is stored; the pointer array and the definitions stay the caller's.
void SetFormData(std::span<const FormDefinition* const> forms) { g_forms = forms; }

const FormDefinition* FindForm(std::uint32_t formId) {
  for (const FormDefinition* form : g_forms) {
    // Entries are dereferenced unchecked, so a null one must have been refused earlier.
    if (form->formId == formId) return form;
  }
  return nullptr;
}

const UnitDefinition* FindUnit(const FormDefinition& form, std::uint32_t unitId) {
  for (const UnitDefinition& unit : form.units) {
    if (unit.unitId == unitId) return &unit;
  }
  return nullptr;
}

}  // namespace core
