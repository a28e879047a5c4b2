// paint.h — painting tool items and the application area into the off-screen image.
//
// Each routine draws into the image DC; with fShow it then invalidates what it
// drew (without erasing) and updates the window, so the change shows at once.
// 0 means a drawing step failed; callers answer it with FatalStop.
#pragma once

#include "launcher/launchlist.h"
#include "toolbar/toolitems.h"
#include "win16/user.h"

BOOL PaintToolItem(HWND hwnd, HDC hdc, WORD wKind, ToolItem* pItem, BOOL fShow);
BOOL PaintToolItems(HWND hwnd, HDC hdc, BOOL fShow);
// PaintAppPage: the application area with the always-shown page's buttons
// and then those of nPage (only the bare face for a page of 0 or less).
BOOL PaintAppPage(HWND hwnd, HDC hdc, int nPage, BOOL fShow);
// PaintAppButton: one application button of the launcher list, raised or
// pressed; nothing for entry 0, separators, page breaks and buttons laid out
// past the end of the application area.
BOOL PaintAppButton(HWND hwnd, HDC hdc, int nIndex, const LaunchEntry* pe, BOOL fShow);

// ShowRect: pushes a rectangle of the image to the screen now.
void ShowRect(HWND hwnd, const RECT* lprc);
