/*
 * Holds what the unit types share: the common properties, the child window and the route of
 * messages to it. Property values are stored even while there is no window, and CreateChild builds
 * the window from them; afterwards each change is also applied to the live window. For the classes
 * registered here, WindowProc ties window and object together at WM_NCCREATE, passes messages to
 * the virtual Handle, and unties them at WM_NCDESTROY.
 */
#include "core/unit_win.h"

#include "core/runtime_internal_win.h"

namespace core::detail {

// Keeps the low 32 bits and reads them as signed: 0xFFFFFFFF becomes -1, and 0x100000000 becomes
// 0, which LogicalValue takes as false.
std::int32_t IntegerValue(std::int64_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value) & 0xFFFFFFFFu));
}

bool LogicalValue(std::int64_t value) { return IntegerValue(value) != 0; }

std::int32_t Clamp(std::int32_t value, std::int32_t low, std::int32_t high) {
  return value < low ? low : (value > high ? high : value);
}

Unit::Unit(const UnitDefinition& definition)
    : definition_(definition),
      left_(definition.left),
      top_(definition.top),
      width_(definition.width),
      height_(definition.height),
      visible_(definition.visible),
      disabled_(definition.disabled),
      tag_(definition.tag),
      mousePointer_(definition.mousePointer) {}

Unit::~Unit() {
  // Normally gone with its window already; a unit dropped from a failed build takes it along.
  if (window_ != nullptr && IsWindow(window_)) {
    // Unlinked first, because DestroyWindow sends messages and the derived part of the object is
    // already gone; WindowProc then hands them to DefWindowProcW.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

// Defaults for types without properties of their own: writes are ignored and reads give 0.
void Unit::SetOwnProperty(int /*index*/, std::int64_t /*value*/) {}
std::int64_t Unit::OwnProperty(int /*index*/) const { return 0; }

// Cases 0 to 3 break out of the switch to the shared MoveWindow at the end; the others return, so
// they do not move the window.
void Unit::SetCommonProperty(int index, std::int64_t value) {
  const std::int32_t integer = IntegerValue(value);
  switch (index) {
    case 0: left_ = integer; break;
    case 1: top_ = integer; break;
    case 2: width_ = integer; break;
    case 3: height_ = integer; break;
    case 4: {
      // The integer carries the address of a text. Its characters are copied into tag_, and null
      // stores an empty tag.
      const auto* text = reinterpret_cast<const char*>(static_cast<std::uintptr_t>(value));
      tag_ = text == nullptr ? "" : text;
      return;
    }
    case 5:
      visible_ = LogicalValue(value);
      // SW_SHOWNA shows the window without activating it, so the focus stays where it was.
      if (window_ != nullptr && !NeverShown()) ShowWindow(window_, visible_ ? SW_SHOWNA : SW_HIDE);
      return;
    case 6:
      disabled_ = LogicalValue(value);
      if (window_ != nullptr) EnableWindow(window_, disabled_ ? FALSE : TRUE);
      return;
    case 7: mousePointer_ = integer; return;
    default: return;
  }
  if (window_ != nullptr) MoveWindow(window_, left_, top_, width_, height_, TRUE);
}

std::int64_t Unit::CommonProperty(int index) const {
  switch (index) {
    case 0: return left_;
    case 1: return top_;
    case 2: return width_;
    case 3: return height_;
    // Points into tag_ itself: the caller must not free it, and it may be invalid once the tag is
    // set again or the unit is destroyed.
    case 4: return static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(tag_.c_str()));
    case 5: return visible_ ? 1 : 0;
    case 6: return disabled_ ? 1 : 0;
    case 7: return mousePointer_;
    default: return 0;
  }
}

void Unit::ShowIfVisible() {
  if (window_ != nullptr && visible_ && !NeverShown()) ShowWindow(window_, SW_SHOWNA);
}

HWND Unit::CreateChild(HWND parent, int controlId, const wchar_t* className, const std::wstring& text, DWORD style,
                       DWORD exStyle) {
  // WS_VISIBLE is left out, so the window stays hidden until ShowIfVisible or property 5 shows it.
  // The last argument, `this`, is what WindowProc picks up at WM_NCCREATE.
  window_ = CreateWindowExW(exStyle, className, text.c_str(), WS_CHILD | (disabled_ ? WS_DISABLED : 0u) | style,
                            left_, top_, width_, height_, parent,
                            reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(controlId)), Instance(), this);
  return window_;
}

HCURSOR Unit::MousePointerCursor() const {
  // With 0 the unit has no cursor of its own, and Handle leaves WM_SETCURSOR to DefWindowProcW.
  // Other values are resource numbers of system cursors, such as 32512 for the arrow.
  if (mousePointer_ == 0) return nullptr;
  return LoadCursorW(nullptr, MAKEINTRESOURCEW(static_cast<WORD>(mousePointer_)));
}

LRESULT Unit::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
    // Keys belong to the window (Esc closes it); no unit takes them for itself.
    return SendMessageW(GetParent(window_), message, wParam, lParam);
  }
  if (message == WM_SETCURSOR) {
    if (HCURSOR cursor = MousePointerCursor()) {
      SetCursor(cursor);
      return TRUE;
    }
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

LRESULT CALLBACK Unit::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    auto* unit = static_cast<Unit*>(create->lpCreateParams);
    // Set here because Handle already uses window_ for messages sent before CreateWindowExW
    // returns.
    unit->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(unit));
  }
  auto* unit = reinterpret_cast<Unit*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // True for messages that come before WM_NCCREATE or after the link has been cut.
  if (unit == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    // With the handle cleared, the destructor does not try to destroy the window a second time.
    unit->window_ = nullptr;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  // A handler run from here may destroy the unit with its window: nothing touches it afterwards.
  return unit->Handle(message, wParam, lParam);
}

// Must run before the first CreateChild with one of these class names, or window creation fails.
void RegisterUnitClasses() {
  for (const wchar_t* name : {kLabelClass, kLinkClass, kHiddenUnitClass}) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = Unit::WindowProc;
    windowClass.hInstance = Instance();
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.lpszClassName = name;
    RegisterClassExW(&windowClass);
  }
}

}  // namespace core::detail
