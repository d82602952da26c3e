// Windows built from their definitions: loading, closing, the unit properties and the hand-off
// of unit events from other threads. UI thread only (see runtime_win.cpp for the contract).
#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/end_state.h"
#include "core/events.h"
#include "core/fatal_report.h"
#include "core/form_data.h"
#include "core/paint_win.h"
#include "core/runtime.h"
#include "core/runtime_internal_win.h"
#include "core/unit_win.h"
#include "core/win_handles.h"
#include "core/win_text.h"
#include "core/window.h"

namespace core {

namespace {

constexpr wchar_t kFormClassName[] = L"VantrelForm";
constexpr int kFirstControlId = 100;
constexpr int kControlIdStep = 10;

// The entry's address is stored in its window's user data, so it must not move while the window
// lives. That is why g_windows holds pointers and not the entries themselves.
struct LoadedWindow {
  const FormDefinition* form = nullptr;
  // Names one load of a form, where the form id names all of them. A form closed and loaded again
  // gets a new serial, so code holding the old one sees that its window is gone.
  std::uint64_t serial = 0;
  // Null until WM_NCCREATE arrives.
  HWND window = nullptr;
  bool loaded = false;  // built completely; only such windows keep the message loop going
  HFONT font = nullptr;  // WM_SETFONT's, answered by WM_GETFONT
  std::vector<std::unique_ptr<detail::Unit>> units;
};

std::vector<std::unique_ptr<LoadedWindow>> g_windows;
// Starts at 1 because Build returns 0 for failure.
std::uint64_t g_nextSerial = 1;

struct ProgramIcons {
  UniqueIcon large;
  UniqueIcon small;
};
ProgramIcons g_icons;

// Code that raises an event looks the window up again by serial afterwards, since a handler may
// have destroyed it and freed the entry.
LoadedWindow* FindBySerial(std::uint64_t serial) {
  for (const auto& window : g_windows) {
    if (window->serial == serial) return window.get();
  }
  return nullptr;
}

// Skips windows still being built, so no property call or posted event reaches a half-made window.
LoadedWindow* FindLoaded(std::uint32_t formId) {
  for (const auto& window : g_windows) {
    if (window->loaded && window->form->formId == formId) return window.get();
  }
  return nullptr;
}

detail::Unit* FindUnitOf(LoadedWindow& window, std::uint32_t unitId) {
  for (const auto& unit : window.units) {
    if (unit->definition().unitId == unitId) return unit.get();
  }
  return nullptr;
}

detail::Unit* FindLoadedUnit(std::uint32_t formId, std::uint32_t unitId) {
  LoadedWindow* window = FindLoaded(formId);
  return window == nullptr ? nullptr : FindUnitOf(*window, unitId);
}

// The dereference relies on FatalRuntimeError not returning.
detail::Unit& RequireUnit(std::uint32_t formId, std::uint32_t unitId) {
  detail::Unit* unit = FindLoadedUnit(formId, unitId);
  if (unit == nullptr) FatalRuntimeError("所访问的单元不存在或其窗口未载入");
  return *unit;
}

// Loads both icons at the first window and does nothing later, as long as the large one was found;
// without it, each new window tries again.
void LoadProgramIcons() {
  if (g_icons.large) return;
  auto load = [](int widthMetric, int heightMetric) {
    // Loaded without LR_SHARED, so the program owns the icon and UniqueIcon may destroy it.
    return UniqueIcon(static_cast<HICON>(LoadImageW(detail::Instance(), L"DEFAULT_ICON", IMAGE_ICON,
                                                    GetSystemMetrics(widthMetric), GetSystemMetrics(heightMetric), 0)));
  };
  g_icons.large = load(SM_CXICON, SM_CYICON);
  g_icons.small = load(SM_CXSMICON, SM_CYSMICON);
}

bool EscapeClosesNow(const FormDefinition& form) {
  // The high bit of GetKeyState is set while the key is down, as of the message being handled.
  const auto down = [](int key) { return (GetKeyState(key) & 0x8000) != 0; };
  return form.escCloses && !down(VK_CONTROL) && !down(VK_SHIFT) && !down(VK_MENU);
}

// Called from WM_NCDESTROY, the last message of a window. Removes its entry and, when no loaded
// window remains, starts the program's end.
void OnFinalDestroy(HWND hwnd) {
  for (auto it = g_windows.begin(); it != g_windows.end(); ++it) {
    if ((*it)->window != hwnd) continue;
    // Copied out first because the erase frees the entry. A window whose build failed was never
    // loaded, so its removal does not end the program.
    const bool wasLoaded = (*it)->loaded;
    g_windows.erase(it);  // its units' windows are gone already
    if (wasLoaded && detail::LoadedWindowCount() == 0 && !detail::CleanupClaimed()) {
      // The end begins with the last window, not when the loop takes out the quit: a TaskEnded
      // that comes in between must install nothing.
      detail::MarkEndBegun();
      PostQuitMessage(0);
    }
    return;
  }
}

// Finds the entry through the window's user data. Messages that come before WM_NCCREATE or after
// WM_NCDESTROY find null there and take the default handling.
LRESULT CALLBACK FormWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // lpCreateParams is the entry that CreateFormWindow passed. Storing the handle here makes
  // window->window valid before CreateWindowExW returns.
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    auto* window = static_cast<LoadedWindow*>(create->lpCreateParams);
    window->window = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
  }
  auto* window = reinterpret_cast<LoadedWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (window == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(hwnd, &client);
      detail::FillWithColour(reinterpret_cast<HDC>(wParam), client, window->form->backColour);
      // Nonzero tells Windows that the background is already erased.
      return 1;
    }
    case WM_SETFONT:
      // Only the handle is kept; the font stays with whoever created it.
      window->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(window->font);
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE && EscapeClosesNow(*window->form)) {
        // The entry may be freed when this returns, so nothing may use `window` after it.
        SendMessageW(hwnd, WM_CLOSE, 0, 0);
        return 0;
      }
      break;
    case WM_CLOSE: {
      // No handler can refuse (the routines return nothing): the window goes at once.
      const std::uint64_t serial = window->serial;
      events::Raise(window->form->events, kEventCloseRequested);
      // The first handler may itself have closed the window, for instance through a nested
      // WM_CLOSE. The copied serial is used for the test because `window` would then dangle.
      if (FindBySerial(serial) != nullptr) events::Raise(window->form->events, kEventMayClose);
      if (FindBySerial(serial) != nullptr) DestroyWindow(hwnd);
      return 0;
    }
    case WM_NCDESTROY:
      // Cleared before the entry is freed, so that a late message cannot reach it through the user
      // data.
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      OnFinalDestroy(hwnd);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Creates the window hidden and gives it icons and font. The entry must already be in g_windows,
// as messages arrive during the creation.
HWND CreateFormWindow(LoadedWindow& window, HWND owner) {
  const FormDefinition& form = *window.form;
  // Centred on the primary display as a whole, at exactly the outer size of the definition.
  const int left = (GetSystemMetrics(SM_CXSCREEN) - form.outerWidth) / 2;
  // On a screen 1080 high, an outer height of 600 gives a top of 240; a form higher than the
  // screen gets a negative top.
  const int top = (GetSystemMetrics(SM_CYSCREEN) - form.outerHeight) / 2;
  // Without WS_VISIBLE the form stays hidden until LoadWindow shows it. WS_CLIPCHILDREN keeps the
  // background fill off the units.
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  const DWORD exStyle = form.topmost ? WS_EX_TOPMOST : 0u;
  HWND hwnd = CreateWindowExW(exStyle, kFormClassName, WideFromGbk(form.title).c_str(), style, left, top,
                              form.outerWidth, form.outerHeight, owner, nullptr, detail::Instance(), &window);
  if (hwnd == nullptr) return nullptr;
  RECT rect;
  GetWindowRect(hwnd, &rect);
  // The window can come out in another size than the one asked for, so it is measured and, if
  // different, set again without changing its order or activating it.
  if (rect.right - rect.left != form.outerWidth || rect.bottom - rect.top != form.outerHeight) {
    SetWindowPos(hwnd, nullptr, left, top, form.outerWidth, form.outerHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  LoadProgramIcons();
  // All forms borrow these same icons; g_icons remains their owner.
  if (g_icons.large) SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(g_icons.large.get()));
  if (g_icons.small) SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(g_icons.small.get()));
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(detail::GuiFont()), FALSE);
  return hwnd;
}

// Units in reverse definition order, with control ids 100, 110, ... in creation order.
bool CreateUnits(LoadedWindow& window) {
  const std::span<const UnitDefinition> units = window.form->units;
  int controlId = kFirstControlId;
  for (auto it = units.rbegin(); it != units.rend(); ++it) {
    std::unique_ptr<detail::Unit> unit = detail::MakeUnit(*it);
    // A ZIP unit gets id 0 and uses up no number: units defined as A, ZIP, B are created as B with
    // 100, ZIP with 0 and A with 110.
    const bool takesId = TypeOf(it->properties) != UnitType::kZip;
    // On failure the units created so far stay in window.units, and Build destroys the form with
    // them.
    if (unit == nullptr || !unit->Create(window.window, takesId ? controlId : 0)) return false;
    if (takesId) controlId += kControlIdStep;
    window.units.push_back(std::move(unit));
  }
  // Done only once every unit exists. The form itself is still hidden, so nothing appears on the
  // screen yet.
  for (const auto& unit : window.units) unit->ShowIfVisible();
  return true;
}

// Builds the window with events held back. The serial of the built window, or 0.
std::uint64_t Build(const FormDefinition& form, HWND owner) {
  // Lasts until Build returns, by whichever way. LoadWindow raises the created event after that,
  // outside the hold.
  events::HoldBack hold;
  auto created = std::make_unique<LoadedWindow>();
  created->form = &form;
  created->serial = g_nextSerial++;
  LoadedWindow& window = *created;
  // Listed before its window is created, so that OnFinalDestroy can find the entry. The reference
  // stays valid because only the owning pointer moves into the vector.
  g_windows.push_back(std::move(created));
  const std::uint64_t serial = window.serial;
  if (CreateFormWindow(window, owner) == nullptr) {
    g_windows.pop_back();
    return 0;
  }
  if (!CreateUnits(window)) {
    DestroyWindow(window.window);  // takes the units' windows and the entry along
    return 0;
  }
  // From here on the form id finds the window, and closing the last such window ends the program.
  window.loaded = true;
  return serial;
}

// The window as a dialog: every other window of the program disabled until it is gone.
void RunModal(std::uint64_t serial) {
  // Remembers only the windows disabled here. If dialog B has disabled A and opens dialog C, C
  // disables just B; when C ends, B is enabled and A stays disabled until B ends.
  std::vector<HWND> disabled;
  for (const auto& other : g_windows) {
    if (other->serial != serial && other->window != nullptr && IsWindowEnabled(other->window)) {
      EnableWindow(other->window, FALSE);
      disabled.push_back(other->window);
    }
  }
  MSG message;
  // Dispatches messages for all windows of the thread, not just the dialog's, until the dialog's
  // entry is removed. A quit posted by that removal stays in the queue for the outer loop.
  while (FindBySerial(serial) != nullptr) {
    const BOOL result = GetMessageW(&message, nullptr, 0, 0);
    // GetMessageW has taken the quit out of the queue, so it is posted again with the same exit
    // code.
    if (result == 0) {
      PostQuitMessage(static_cast<int>(message.wParam));  // the outer loop ends too
      break;
    }
    if (result == -1) break;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  for (HWND window : disabled) {
    // A disabled window may have been destroyed while the dialog ran.
    if (IsWindow(window)) EnableWindow(window, TRUE);
  }
}

}  // namespace

namespace detail {

// Must run before the first window is created, since CreateFormWindow and the units refer to these
// classes by name.
void RegisterWindowClasses() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = FormWindowProc;
  windowClass.hInstance = Instance();
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  windowClass.lpszClassName = kFormClassName;  // no background brush: the window paints its own
  RegisterClassExW(&windowClass);
  RegisterUnitClasses();
}

int LoadedWindowCount() {
  int count = 0;
  for (const auto& window : g_windows) count += window->loaded ? 1 : 0;
  return count;
}

// Works from the newest window back. DestroyWindow removes the entry through OnFinalDestroy and
// takes owned windows along with theirs, so the loop looks at the list's end afresh each time
// instead of keeping an iterator.
void DestroyAllWindows() {
  while (!g_windows.empty()) {
    LoadedWindow& window = *g_windows.back();
    if (window.window != nullptr && IsWindow(window.window)) {
      DestroyWindow(window.window);
    } else {
      g_windows.pop_back();
    }
  }
}

// Looks the unit up by its ids at delivery, so no unit pointer has to stay valid while the event
// waits in the queue.
void DeliverUnitEvent(const PostedUnitEvent& event) {
  // A window closed meanwhile drops the event.
  if (Unit* unit = FindLoadedUnit(event.formId, event.unitId)) {
    events::Raise(unit->definition().events, event.event, event.argument);
  }
}

// The reset owners are empty again, so a later window would load the icons anew.
void ReleaseWindowResources() {
  g_icons.large.reset();
  g_icons.small.reset();
}

}  // namespace detail

bool LoadWindow(std::uint32_t formId, std::uint32_t /*windowItemId*/, std::optional<std::uint32_t> parentFormId,
                bool asDialog) {
  // Only the form id selects the window.
  const FormDefinition* form = FindForm(formId);
  if (form == nullptr) return false;
  // Takes precedence over the parent and asDialog: a window already loaded is not made modal, and
  // the call returns at once.
  if (LoadedWindow* loaded = FindLoaded(formId)) {
    SetForegroundWindow(loaded->window);  // loaded once: brought to the front, not built again
    return true;
  }
  HWND owner = nullptr;
  if (parentFormId) {
    LoadedWindow* parent = FindLoaded(*parentFormId);
    if (parent == nullptr) return false;
    // Windows destroys an owned window together with its owner, so closing the parent closes this
    // one too.
    owner = parent->window;
  } else if (asDialog || !form->showInTaskbar) {
    // A window with an owner gets no taskbar button by default, which is how showInTaskbar false
    // takes effect.
    owner = detail::OwnerWindow();
  }
  const std::uint64_t serial = Build(*form, owner);
  if (serial == 0) return false;
  // Each step only while the window still exists: a handler may close it.
  for (const std::int32_t event : {kEventCreated, kEventMoved, kEventResized}) {
    // If the created handler closes the window, the moved and resized events are not raised and
    // the load counts as failed.
    if (FindBySerial(serial) == nullptr) return false;
    events::Raise(form->events, event);
  }
  LoadedWindow* window = FindBySerial(serial);
  // The resized handler may have closed the window too, after the loop's last test.
  if (window == nullptr) return false;
  ShowWindow(window->window, SW_SHOW);
  if (asDialog) {
    RunModal(serial);
    // The dialog is normally gone by now; true says that it was loaded and run.
    return true;
  }
  // Showing the window sends messages that can run handlers, so it is looked up once more.
  return FindBySerial(serial) != nullptr;
}

void LoadStartupWindow(std::uint32_t formId) {
  if (!LoadWindow(formId, 0, std::nullopt, false)) FatalRuntimeError(kStartupWindowFailed);
}

void SetUnitProperty(std::uint32_t formId, std::uint32_t unitId, int index, int /*arrayIndex*/, std::int64_t value) {
  // No property of these unit types is an array: the array index selects nothing.
  detail::Unit& unit = RequireUnit(formId, unitId);
  // Own properties are numbered from 0 within the type: index 10 here is own property 2.
  if (index >= 8) {
    unit.SetOwnProperty(index - 8, value);
  } else {
    unit.SetCommonProperty(index, value);
  }
}

std::int64_t GetUnitProperty(std::uint32_t formId, std::uint32_t unitId, int index, int /*arrayIndex*/) {
  const detail::Unit& unit = RequireUnit(formId, unitId);
  return index >= 8 ? unit.OwnProperty(index - 8) : unit.CommonProperty(index);
}

bool IsWindowLoaded(std::uint32_t formId) { return FindLoaded(formId) != nullptr; }

namespace detail {

HWND LoadedWindowHandle(std::uint32_t formId) {
  LoadedWindow* window = FindLoaded(formId);
  return window == nullptr ? nullptr : window->window;
}

Unit* LoadedUnit(std::uint32_t formId, std::uint32_t unitId) { return FindLoadedUnit(formId, unitId); }

}  // namespace detail

std::function<void(int percent)> UnitProgressSink(std::uint32_t formId, std::uint32_t unitId) {
  // A percentage posted again says nothing new: an archive of thousands of entries posts at most
  // 101 events, not one a file (each post is a round trip to the window system).
  return [formId, unitId, last = -1](int percent) mutable {
    if (percent == last) return;
    last = percent;
    detail::PostUnitEvent({formId, unitId, kEventZipProgress, static_cast<std::int32_t>(percent)});
  };
}

}  // namespace core
