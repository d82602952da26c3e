// Drawing shared by the self-drawn units and the windows. Windows only; UI thread.
#pragma once

#include <windows.h>

#include <string>

#include "core/form.h"
#include "core/win_handles.h"

namespace core::detail {

// A colour of the definitions as the system paints it now (system colours are looked up anew).
COLORREF ResolveColour(Colour colour);

// The font of a record: character set DEFAULT_CHARSET, default precisions, PROOF_QUALITY, pitch
// and family 0, whatever the record holds there. Empty for an empty record (use GuiFont()).
UniqueFont MakeFont(const FontRecord& record);
HFONT GuiFont();

void FillWithColour(HDC dc, const RECT& rect, Colour colour);

// Paints the unit's client area in `back` and `text` over it, transparent, with DrawText `format`.
void PaintText(HWND window, HFONT font, const std::wstring& text, Colour textColour, Colour back, UINT format);

}  // namespace core::detail
