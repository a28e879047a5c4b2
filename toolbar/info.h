// info.h — the information area: the clock, the memory page and the tips.
#pragma once

#include "win16/user.h"

// DrawInformationFrame: the area filled with the bar face and framed sunken.
BOOL DrawInformationFrame(HWND hwnd, HDC hdc, const RECT* lprc, BOOL fShow);
// PaintInformation: the tip for the button under pt (client coordinates) or
// the current information page, in the area's inner rectangle.
BOOL PaintInformation(HWND hwnd, HDC hdc, const RECT* lprcArea, POINT pt, BOOL fShow);
// RefreshInformation: PaintInformation without fShow, for a tick: draws
// nothing when the area already shows what it would draw (*pfDrawn FALSE).
BOOL RefreshInformation(HWND hwnd, HDC hdc, const RECT* lprcArea, POINT pt, BOOL* pfDrawn);
// ForgetInformation: the area was painted over; the next refresh draws it.
void ForgetInformation(void);
// DrawInfoText: one line of text at the offset inside the inner rectangle.
BOOL DrawInfoText(HWND hwnd, HDC hdc, const RECT* lprcArea, int dx, int dy, LPCSTR lpszText,
                  BOOL fShow);
