/*
 * Shows a text as a link and opens its web or mail address on a left click. Mouse messages drive
 * the hover state, which holds the mouse capture, and a click sets the visited state; each change
 * invalidates the window, and WM_PAINT picks the colour from both. Opening goes through the shell
 * first and then through the program registered for ".htm" pages.
 */
#include "core/hyperlinker_win.h"

#include <shellapi.h>
#include <windowsx.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "core/paint_win.h"
#include "core/win_text.h"

namespace core::detail {

namespace {

constexpr WORD kHandCursorResource = 1032;
// Longest registry text read for the ".htm" association (class name or open command); a longer
// one is no association we use.
constexpr DWORD kAssociationCap = 2048;

// False for a missing key, a value of another type, an empty text or one that does not fit the
// buffer.
bool ReadClassesText(const std::string& key, std::string& value) {
  char buffer[kAssociationCap];
  DWORD size = sizeof(buffer);
  const LSTATUS status =
      RegGetValueA(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, buffer, &size);
  if (status != ERROR_SUCCESS || size == 0) return false;
  value.assign(buffer, strnlen(buffer, sizeof(buffer)));
  return !value.empty();
}

// The program of an open command: the quoted part, or up to the first space.
std::string ProgramOfCommand(const std::string& command) {
  // For "C:\a b\x.exe" %1 the closing quote is at index 13, so 12 characters from index 1 are
  // taken. A missing closing quote gives an empty text, which the caller refuses.
  if (!command.empty() && command[0] == '"') {
    const std::size_t end = command.find('"', 1);
    return end == std::string::npos ? std::string() : command.substr(1, end - 1);
  }
  return command.substr(0, command.find(' '));
}

// Starts the program registered for opening ".htm" pages with the target as its one argument.
std::intptr_t OpenWithPageProgram(const std::string& target) {
  std::string pageClass;
  std::string command;
  // Two steps: the default value of ".htm" names a class, and that class's key holds the open
  // command. The 0 returned on failure counts as failed, like any ShellExecute result up to 32.
  if (!ReadClassesText(".htm", pageClass) || !ReadClassesText(pageClass + "\\shell\\open\\command", command)) return 0;
  const std::string program = ProgramOfCommand(command);
  // A quote in the target could split it into further arguments.
  if (program.empty() || target.find('"') != std::string::npos) return 0;
  const std::string argument = "\"" + target + "\"";
  return reinterpret_cast<std::intptr_t>(
      ShellExecuteA(nullptr, "open", program.c_str(), argument.c_str(), nullptr, SW_SHOW));
}

}  // namespace

HCURSOR HandCursor() {
  // Looked up on the first call and then kept; the program's own cursor resource goes before the
  // system's.
  static HCURSOR cursor = [] {
    HCURSOR own = LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kHandCursorResource));
    return own != nullptr ? own : LoadCursorW(nullptr, MAKEINTRESOURCEW(32649));  // IDC_HAND
  }();
  return cursor;
}

// An empty text shows the web address instead. shown_ and font_ are built from properties_, so
// properties_ must be declared before them in the class.
HyperLinkerUnit::HyperLinkerUnit(const UnitDefinition& definition)
    : Unit(definition),
      properties_(std::get<HyperLinkerProperties>(definition.properties)),
      shown_(WideFromGbk(*properties_.text != '\0' ? properties_.text : properties_.webAddress)),
      font_(MakeFont(properties_.font)) {}

bool HyperLinkerUnit::Create(HWND parent, int controlId) {
  return CreateChild(parent, controlId, kLinkClass, shown_, 0, 0) != nullptr;
}

HCURSOR HyperLinkerUnit::Cursor() const {
  HCURSOR own = MousePointerCursor();
  return own != nullptr ? own : HandCursor();
}

void HyperLinkerUnit::OnMouseMove(LPARAM lParam) {
  if (!hover_) {
    hover_ = true;
    // With the capture held, moves outside the window still arrive here, which is how leaving is
    // noticed.
    SetCapture(window_);
    InvalidateRect(window_, nullptr, TRUE);
  } else {
    RECT client;
    GetClientRect(window_, &client);
    // The coordinates are read as signed: left of the window x is negative, such as -3, and falls
    // outside the client area.
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (!PtInRect(&client, point)) {
      // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; that handler then
      // finds nothing left to do.
      hover_ = false;
      ReleaseCapture();
      InvalidateRect(window_, nullptr, TRUE);
      return;
    }
  }
  SetCursor(Cursor());
}

void HyperLinkerUnit::Open() {
  std::string target;
  if (properties_.linkKind == LinkKind::kWebAddress) {
    target = properties_.webAddress;
  } else if (*properties_.emailAddress != '\0') {
    target = std::string("mailto:") + properties_.emailAddress;
  }
  if (target.empty()) return;
  std::intptr_t result =
      reinterpret_cast<std::intptr_t>(ShellExecuteA(nullptr, "open", target.c_str(), nullptr, nullptr, SW_SHOW));
  if (result <= 32) result = OpenWithPageProgram(target);
  // Follows the latest attempt, so a failed one takes the visited colour away again.
  visited_ = result > 32;
  InvalidateRect(window_, nullptr, TRUE);
}

LRESULT HyperLinkerUnit::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      // Claims the erasing as done, which avoids flicker; PaintText is given the back colour.
      return 1;
    case WM_PAINT: {
      const Colour colour =
          hover_ ? properties_.hoverColour : (visited_ ? properties_.visitedColour : properties_.normalColour);
      PaintText(window_, font_.get(), shown_, colour, properties_.backColour,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
      return 0;
    }
    case WM_MOUSEMOVE:
      OnMouseMove(lParam);
      return 0;
    case WM_CAPTURECHANGED:
      // Reached with hover_ still set when the capture goes elsewhere, for example to another
      // window; without this the hover colour would stay.
      if (hover_) {
        hover_ = false;
        InvalidateRect(window_, nullptr, TRUE);
      }
      return 0;
    case WM_SETCURSOR:
      SetCursor(Cursor());
      return TRUE;
    case WM_LBUTTONDOWN:
      Open();
      return 0;
    default:
      return Unit::Handle(message, wParam, lParam);
  }
}

}  // namespace core::detail
