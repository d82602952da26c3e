/*
 * Turns the colours and font records of the form definitions into GDI objects and paints with
 * them. PaintText is the full answer to a WM_PAINT: it fills the client area and then draws the
 * text over it, so a caller can skip background erasing.
 */
#include "core/paint_win.h"

#include <cstring>

namespace core::detail {

COLORREF ResolveColour(Colour colour) {
  if (colour == kButtonFaceColour) return GetSysColor(COLOR_BTNFACE);
  // A top byte of 0xFF marks a system colour, with its index in the low byte: 0xFF000005 asks for
  // GetSysColor(5).
  if ((colour & 0xFF000000u) == 0xFF000000u) return GetSysColor(static_cast<int>(colour & 0xFFu));
  return static_cast<COLORREF>(colour);
}

UniqueFont MakeFont(const FontRecord& record) {
  if (IsEmptyFont(record)) return UniqueFont();
  static_assert(sizeof(LOGFONTA) == sizeof(FontRecord), "LOGFONTA is 60 bytes");
  LOGFONTA font;
  std::memcpy(&font, &record, sizeof(font));
  font.lfFaceName[LF_FACESIZE - 1] = '\0';
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfOutPrecision = 0;
  font.lfClipPrecision = 0;
  font.lfQuality = PROOF_QUALITY;
  font.lfPitchAndFamily = 0;
  return UniqueFont(CreateFontIndirectA(&font));
}

HFONT GuiFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

void FillWithColour(HDC dc, const RECT& rect, Colour colour) {
  UniqueBrush brush(CreateSolidBrush(ResolveColour(colour)));
  FillRect(dc, &rect, brush.get());
}

void PaintText(HWND window, HFONT font, const std::wstring& text, Colour textColour, Colour back, UINT format) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT client;
  GetClientRect(window, &client);
  FillWithColour(dc, client, back);
  // The earlier font is selected again before EndPaint, so the caller's font is free to be deleted
  // later.
  HGDIOBJ previous = SelectObject(dc, font != nullptr ? font : GuiFont());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ResolveColour(textColour));
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &client, format);
  SelectObject(dc, previous);
  EndPaint(window, &paint);
}

}  // namespace core::detail
