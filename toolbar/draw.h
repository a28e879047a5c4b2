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

// The rows of the owner-drawn lists and menus of the bar (the launcher list,
// the tool items, the page menu): an icon shrunk to 16 x 16 at the left edge
// 2 pixels down, then one line of text, vertically centred, from 20 pixels
// in to 48 average characters further, over the row's height.
// IconRowHeight: that height, the character height but at least 20.
int IconRowHeight(void);
// MeasureListRow: 48 average characters + 20 wide, IconRowHeight high.
void MeasureListRow(MEASUREITEMSTRUCT* lpmis);
// DrawIconRow: the row filled with hbrBack (the stock white brush when it is
// 0), the icon (0 or 1: none) and the text in crText on crBack. The DC's
// text colours are put back.
BOOL DrawIconRow(HDC hdc, const RECT* lprcRow, HICON hicon, LPCSTR lpszText, HBRUSH hbrBack,
                 COLORREF crText, COLORREF crBack);
// DrawListRow: the list row of lpdis on white in crText, or in the system
// highlight colours when it is selected.
BOOL DrawListRow(const DRAWITEMSTRUCT* lpdis, HICON hicon, LPCSTR lpszText, COLORREF crText);
// DrawOwnerItem: the usual answer to WM_DRAWITEM for a list or menu whose
// rows pfnDrawRow draws: the row (and the focus rectangle on it) when the
// whole row is to be drawn, the row for a selection change, the focus
// rectangle alone (it toggles) for a focus change, only the focus
// rectangle when there are no rows.
void DrawOwnerItem(const DRAWITEMSTRUCT* lpdis, void (*pfnDrawRow)(const DRAWITEMSTRUCT*));
