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
