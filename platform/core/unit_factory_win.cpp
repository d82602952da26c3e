// The unit type of a definition, made into its unit.
#include "core/hidden_units_win.h"
#include "core/hyperlinker_win.h"
#include "core/label_win.h"
#include "core/process_bar_win.h"

namespace core::detail {

// Only constructs the unit; its window is made later by Create. A type outside the listed cases
// gives null.
std::unique_ptr<Unit> MakeUnit(const UnitDefinition& definition) {
  switch (TypeOf(definition.properties)) {
    case UnitType::kLabel: return std::make_unique<LabelUnit>(definition);
    case UnitType::kHyperLinker: return std::make_unique<HyperLinkerUnit>(definition);
    case UnitType::kTimer: return std::make_unique<TimerUnit>(definition);
    case UnitType::kProcessBar: return std::make_unique<ProcessBarUnit>(definition);
    case UnitType::kZip: return std::make_unique<ZipUnit>(definition);
  }
  return nullptr;
}

}  // namespace core::detail
