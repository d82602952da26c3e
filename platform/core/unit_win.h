// A unit of a loaded window: its child window and its properties. The unit types derive from it.
// Windows only; UI thread only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "core/form.h"

namespace core::detail {

// The low 32 bits of a property's 64-bit value slot, as a signed integer and as a logical.
std::int32_t IntegerValue(std::int64_t value);
bool LogicalValue(std::int64_t value);
std::int32_t Clamp(std::int32_t value, std::int32_t low, std::int32_t high);

class Unit {
 public:
  explicit Unit(const UnitDefinition& definition);
  virtual ~Unit();
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;

  // Creates the unit's child window; controlId 0 gives none. False when it cannot be created.
  virtual bool Create(HWND parent, int controlId) = 0;
  // Timer and ZIP units are never shown.
  virtual bool NeverShown() const { return false; }
  // The type's own properties, index less 8. A type without the property ignores it (reads 0).
  virtual void SetOwnProperty(int index, std::int64_t value);
  virtual std::int64_t OwnProperty(int index) const;

  // Properties 0 to 7: left, top, width, height, tag (a text), visible, disabled, mouse pointer.
  void SetCommonProperty(int index, std::int64_t value);
  std::int64_t CommonProperty(int index) const;

  // Shows a visible unit without activating anything.
  void ShowIfVisible();
  const UnitDefinition& definition() const { return definition_; }
  HWND window() const { return window_; }

  // The window procedure of the runtime's own unit classes; forwards to Handle.
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  virtual LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  HWND CreateChild(HWND parent, int controlId, const wchar_t* className, const std::wstring& text, DWORD style,
                   DWORD exStyle);
  // The cursor of a set mouse pointer (a system cursor id), or null for the type's own.
  HCURSOR MousePointerCursor() const;

  const UnitDefinition& definition_;
  HWND window_ = nullptr;
  std::int32_t left_;
  std::int32_t top_;
  std::int32_t width_;
  std::int32_t height_;
  bool visible_;
  bool disabled_;
  std::string tag_;
  std::int32_t mousePointer_;
};

// The runtime's own classes of unit windows.
inline constexpr wchar_t kLabelClass[] = L"VantrelLabel";
inline constexpr wchar_t kLinkClass[] = L"VantrelHyperLinker";
inline constexpr wchar_t kHiddenUnitClass[] = L"VantrelHiddenUnit";
void RegisterUnitClasses();

std::unique_ptr<Unit> MakeUnit(const UnitDefinition& definition);

// A timer's own state, as the tests look at it.
struct TimerUnitState {
  std::int32_t interval;
  bool running;
  int starts;
};

}  // namespace core::detail
