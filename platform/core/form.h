// Window definitions as data: a window's identifiers and properties, its units with their types,
// geometry and properties, and the bindings of their events to the program's routines. The
// program defines them as constants and hands them to StartRuntime. Portable (no Windows header).
#pragma once

#include <cstdint>
#include <span>
#include <variant>

namespace core {

// 0x00BBGGRR, as a Windows COLORREF.
using Colour = std::uint32_t;
constexpr Colour Rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return static_cast<Colour>(red) | (static_cast<Colour>(green) << 8) | (static_cast<Colour>(blue) << 16);
}
// The system colour for button faces (COLOR_BTNFACE), looked up each time it is painted.
inline constexpr Colour kButtonFaceColour = 0xFF000000;
// The system highlight colour (COLOR_HIGHLIGHT), looked up each time it is painted.
inline constexpr Colour kHighlightColour = 0xFF00000D;

// A font in the layout of the Windows LOGFONTA record (60 bytes). All zero: the system's default
// GUI font. A negative height is the character height in pixels.
struct FontRecord {
  std::int32_t height = 0;
  std::int32_t width = 0;
  std::int32_t escapement = 0;
  std::int32_t orientation = 0;
  std::int32_t weight = 0;
  std::uint8_t italic = 0;
  std::uint8_t underline = 0;
  std::uint8_t strikeOut = 0;
  std::uint8_t charSet = 0;
  std::uint8_t outPrecision = 0;
  std::uint8_t clipPrecision = 0;
  std::uint8_t quality = 0;
  std::uint8_t pitchAndFamily = 0;
  char faceName[32] = {};
};
static_assert(sizeof(FontRecord) == 60, "FontRecord has the LOGFONTA layout");

bool IsEmptyFont(const FontRecord& font);

// A routine bound to an event: no arguments, no result, called on the UI thread.
using EventRoutine = void (*)();
struct EventBinding {
  std::int32_t event;
  EventRoutine routine;
};

// Event numbers. A window: created, then 3 and 4 after it; a close request raises 12 and then 1.
inline constexpr std::int32_t kEventCreated = 0;
inline constexpr std::int32_t kEventMayClose = 1;
inline constexpr std::int32_t kEventMoved = 3;
inline constexpr std::int32_t kEventResized = 4;
inline constexpr std::int32_t kEventCloseRequested = 12;
// A Timer's tick; a ZIP unit's progress (one integer argument, a percentage).
inline constexpr std::int32_t kEventTick = 0;
inline constexpr std::int32_t kEventZipProgress = 1;

struct LabelProperties {
  const char* text = "";
  FontRecord font{};
  Colour textColour = Rgb(0, 0, 0);
  Colour backColour = kButtonFaceColour;
};

enum class LinkKind : std::int32_t { kEmailAddress = 0, kWebAddress = 1 };

struct HyperLinkerProperties {
  const char* text = "";
  FontRecord font{};
  Colour normalColour = Rgb(0, 0, 255);
  Colour visitedColour = Rgb(128, 0, 0);
  Colour hoverColour = kHighlightColour;
  Colour backColour = kButtonFaceColour;
  LinkKind linkKind = LinkKind::kEmailAddress;
  const char* webAddress = "";
  const char* emailAddress = "";
};

struct TimerProperties {
  std::int32_t interval = 0;  // ms; 0 stopped
};

// Border styles 0 to 5: none, sunken, raised, thin sunken edge, frame, single line.
struct ProcessBarProperties {
  std::int32_t border = 3;
  bool vertical = false;
  bool smooth = false;
  std::int32_t minimum = 0;
  std::int32_t maximum = 100;
  std::int32_t position = 0;
};

struct ZipProperties {};

// The unit's type is the alternative held.
using UnitProperties =
    std::variant<LabelProperties, HyperLinkerProperties, TimerProperties, ProcessBarProperties, ZipProperties>;
enum class UnitType { kLabel = 0, kHyperLinker = 1, kTimer = 2, kProcessBar = 3, kZip = 4 };
inline UnitType TypeOf(const UnitProperties& properties) { return static_cast<UnitType>(properties.index()); }

// Geometry in pixels, relative to the top-left corner of the window's client area.
struct UnitDefinition {
  const char* name;
  std::uint32_t unitId;
  std::int32_t left;
  std::int32_t top;
  std::int32_t width;
  std::int32_t height;
  bool visible = true;
  bool disabled = false;
  bool tabStop = false;
  const char* tag = "";
  std::int32_t mousePointer = 0;  // 0: the type's own
  UnitProperties properties{};
  std::span<const EventBinding> events{};
};

// A top-level window with a title bar, system menu, close box and fixed border. It is centred on
// the screen at its exact outer size (the stored left and top are kept but not used).
struct FormDefinition {
  std::uint32_t formId;
  std::uint32_t windowItemId;
  const char* title;
  std::int32_t storedLeft;
  std::int32_t storedTop;
  std::int32_t outerWidth;
  std::int32_t outerHeight;
  Colour backColour = kButtonFaceColour;
  bool showInTaskbar = true;  // false: owned by the runtime's hidden owner window
  bool escCloses = true;      // Esc without Ctrl, Shift or Alt sends a close request
  bool topmost = false;
  std::span<const EventBinding> events{};
  std::span<const UnitDefinition> units{};
};

}  // namespace core
