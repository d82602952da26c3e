// The unit types of the runtime. Windows only; UI thread only.
#pragma once

#include <string>

#include "core/unit_win.h"
#include "core/win_handles.h"

namespace core::detail {

class LabelUnit : public Unit {
 public:
  explicit LabelUnit(const UnitDefinition& definition);
  bool Create(HWND parent, int controlId) override;

 protected:
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  LabelProperties properties_;
  std::wstring text_;
  UniqueFont font_;
};

}  // namespace core::detail
