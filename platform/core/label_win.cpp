// Label: paints its background colour and its text over it, left-aligned, centred vertically on
// one line, cut off at the unit's edges.
#include "core/label_win.h"

#include "core/paint_win.h"
#include "core/win_text.h"

namespace core::detail {

LabelUnit::LabelUnit(const UnitDefinition& definition)
    : Unit(definition),
      properties_(std::get<LabelProperties>(definition.properties)),
      text_(WideFromGbk(properties_.text)),
      font_(MakeFont(properties_.font)) {}

bool LabelUnit::Create(HWND parent, int controlId) {
  // The text is also the window text, so that it can be read from outside.
  return CreateChild(parent, controlId, kLabelClass, text_, 0, 0) != nullptr;
}

LRESULT LabelUnit::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) return 1;
  if (message == WM_PAINT) {
    PaintText(window_, font_.get(), text_, properties_.textColour, properties_.backColour,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    return 0;
  }
  return Unit::Handle(message, wParam, lParam);
}

}  // namespace core::detail
