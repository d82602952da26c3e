// HyperLinker: a self-drawn link that opens its address on a left-button press. Windows only;
// UI thread only.
#pragma once

#include <string>

#include "core/unit_win.h"
#include "core/win_handles.h"

namespace core::detail {

class HyperLinkerUnit : public Unit {
 public:
  explicit HyperLinkerUnit(const UnitDefinition& definition);
  bool Create(HWND parent, int controlId) override;
  bool hover() const { return hover_; }
  bool visited() const { return visited_; }

 protected:
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnMouseMove(LPARAM lParam);
  void Open();
  HCURSOR Cursor() const;

  HyperLinkerProperties properties_;
  std::wstring shown_;
  UniqueFont font_;
  bool hover_ = false;
  bool visited_ = false;
};

// The program's hand cursor (cursor resource 1032); the system's hand when it is missing.
HCURSOR HandCursor();

}  // namespace core::detail
