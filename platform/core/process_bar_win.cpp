/*
 * Wraps the system progress control and keeps its own copy of each property, which is what
 * OwnProperty reports. Changes go to the copy first and are then pushed to the control by
 * SendRange and SendPosition. Because the copy is complete, the control can be destroyed and
 * rebuilt from it when a style changes that is fixed at creation.
 */
#include "core/process_bar_win.h"

#include <commctrl.h>

#include <algorithm>

namespace core::detail {

namespace {

// SendRange packs both limits into 16-bit halves of one LPARAM; values within 0..32767 pass
// through the WORD casts unchanged.
constexpr std::int32_t kPropertyMax = 32767;

struct BorderStyle {
  DWORD style;
  DWORD exStyle;
};

// 0 none, 1 sunken, 2 raised, 3 thin sunken edge, 4 frame, 5 single line.
BorderStyle BorderFor(std::int32_t border) {
  switch (border) {
    case 1: return {0, WS_EX_CLIENTEDGE};
    case 2: return {0, WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE};
    case 3: return {0, WS_EX_STATICEDGE};
    case 4: return {0, WS_EX_DLGMODALFRAME | WS_EX_CLIENTEDGE};
    case 5: return {WS_BORDER, 0};
    default: return {0, 0};
  }
}

}  // namespace

ProcessBarUnit::ProcessBarUnit(const UnitDefinition& definition)
    : Unit(definition), properties_(std::get<ProcessBarProperties>(definition.properties)) {
  properties_.border = Clamp(properties_.border, 0, 5);
  properties_.minimum = Clamp(properties_.minimum, 0, kPropertyMax);
  properties_.maximum = Clamp(properties_.maximum, 0, kPropertyMax);
  properties_.position = Clamp(properties_.position, 0, kPropertyMax);
}

bool ProcessBarUnit::Create(HWND parent, int controlId) {
  // Kept because a change of property 1 or 2 calls CreateControl again with the same parent and
  // id.
  parent_ = parent;
  controlId_ = controlId;
  return CreateControl();
}

bool ProcessBarUnit::CreateControl() {
  const BorderStyle border = BorderFor(properties_.border);
  const DWORD style =
      border.style | (properties_.vertical ? PBS_VERTICAL : 0u) | (properties_.smooth ? PBS_SMOOTH : 0u);
  if (CreateChild(parent_, controlId_, PROGRESS_CLASSW, L"", style, border.exStyle) == nullptr) return false;
  // The range goes first: a new control runs from 0 to 100 and would cut a position of 500 down to
  // 100.
  SendRange();
  SendPosition();
  return true;
}

void ProcessBarUnit::SendRange() {
  // The limits may be stored crossed: minimum 80 and maximum 20 are sent as 20..80, while
  // OwnProperty still returns 80 and 20.
  const auto low = static_cast<WORD>(std::min(properties_.minimum, properties_.maximum));
  const auto high = static_cast<WORD>(std::max(properties_.minimum, properties_.maximum));
  SendMessageW(window_, PBM_SETRANGE, 0, MAKELPARAM(low, high));
}

void ProcessBarUnit::SendPosition() {
  const std::int32_t low = std::min(properties_.minimum, properties_.maximum);
  const std::int32_t high = std::max(properties_.minimum, properties_.maximum);
  // Only the sent value is limited. A stored position of 150 shows as 100 in a range of 0..100,
  // and as 150 once the maximum is raised to 200.
  SendMessageW(window_, PBM_SETPOS, static_cast<WPARAM>(Clamp(properties_.position, low, high)), 0);
}

void ProcessBarUnit::SetOwnProperty(int index, std::int64_t value) {
  const std::int32_t integer = IntegerValue(value);
  switch (index) {
    case 0: {
      properties_.border = Clamp(integer, 0, 5);
      const BorderStyle border = BorderFor(properties_.border);
      // Of the plain styles only WS_BORDER belongs to the border, so the others are kept; the
      // extended style is replaced whole. SWP_FRAMECHANGED below makes the system work out the
      // frame again.
      const LONG_PTR kept = GetWindowLongPtrW(window_, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_BORDER);
      SetWindowLongPtrW(window_, GWL_STYLE, kept | static_cast<LONG_PTR>(border.style));
      SetWindowLongPtrW(window_, GWL_EXSTYLE, static_cast<LONG_PTR>(border.exStyle));
      SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
      return;
    }
    case 1:
    case 2: {
      (index == 1 ? properties_.vertical : properties_.smooth) = LogicalValue(value);
      // The control takes these styles only at its creation: make it anew in its place.
      DestroyWindow(window_);
      // This control's class does not use Unit::WindowProc, so nothing else clears the handle when
      // the window goes.
      window_ = nullptr;
      // CreateChild makes the window hidden, so a visible unit has to be shown again.
      if (CreateControl()) ShowIfVisible();
      return;
    }
    case 3:
    case 4:
      (index == 3 ? properties_.minimum : properties_.maximum) = Clamp(integer, 0, kPropertyMax);
      SendRange();
      SendPosition();
      return;
    case 5:
      // Stored clamped to 0..32767, shown clamped to the range; sent on every call.
      properties_.position = Clamp(integer, 0, kPropertyMax);
      SendPosition();
      return;
    default:
      return;
  }
}

std::int64_t ProcessBarUnit::OwnProperty(int index) const {
  switch (index) {
    case 0: return properties_.border;
    case 1: return properties_.vertical ? 1 : 0;
    case 2: return properties_.smooth ? 1 : 0;
    case 3: return properties_.minimum;
    case 4: return properties_.maximum;
    case 5: return properties_.position;
    default: return 0;
  }
}

}  // namespace core::detail
