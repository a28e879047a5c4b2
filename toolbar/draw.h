// draw.h — the small drawing routines the bar's picture is built from.
//
// Every routine draws into the DC it is given (the off-screen image for the
// bar) and returns 1; a failed GDI call leaves that part undrawn.
#pragma once

#include "win16/gdi.h"
#include "win16/user.h"

BOOL DrawBarBackground(HWND hwnd, HDC hdc);
BOOL DrawButtonFrame(HWND hwnd, HDC hdc, int x, int y);
BOOL DrawButtonRaised(HWND hwnd, HDC hdc, int x, int y);
BOOL DrawButtonPressed(HWND hwnd, HDC hdc, int x, int y);
// DrawButtonIcon: the icon scaled to ButtonSize with the stretch mode; icon
// handles 0 (none) and 1 (a file without icons) leave the target untouched.
BOOL DrawButtonIcon(HWND hwnd, HDC hdc, int x, int y, HICON hicon, int nStretchMode);
BOOL DrawToolIcon(HWND hwnd, HDC hdc, int x, int y, HICON hicon);
BOOL ClearAppArea(HWND hwnd, HDC hdc, const RECT* lprc);
BOOL DrawPreviewButton(HWND hwnd, HDC hdc, int x, int y, HICON hicon, int nStretchMode);
BOOL DrawIconListItem(HWND hwnd, const DRAWITEMSTRUCT* lpdis);

// The rows of the owner-drawn lists of the bar's dialogs (the launcher list,
// the tool items): an icon scaled to 16 x 16 at the left, then one line of
// text, on white or, when selected, in the system highlight colours.
// MeasureListRow: 48 average characters + 20 wide, the character height
// but at least 20 high (the bar's own text metrics).
void MeasureListRow(MEASUREITEMSTRUCT* lpmis);
// DrawListRow: the row of lpdis with its icon (0 or 1: none) and its text in
// crText unless selected.
BOOL DrawListRow(const DRAWITEMSTRUCT* lpdis, HICON hicon, LPCSTR lpszText, COLORREF crText);
// DrawOwnerDrawnRow: what a WM_DRAWITEM asks for: the focus rectangle alone
// for an empty list or a focus change; the row through pfnDrawRow for a
// selection change; the row and, when it has the focus, the rectangle when
// the whole row is to be drawn (the page menu's items are drawn the same way).
void DrawOwnerDrawnRow(const DRAWITEMSTRUCT* lpdis, void (*pfnDrawRow)(const DRAWITEMSTRUCT*));
