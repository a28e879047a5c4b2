// pointer.h — the bar's buttons under the pointer: pressed at a press,
// popping up and down as the pointer leaves and comes back, acting on a
// release over the same button with the same mouse button; the two popup
// menus; the name of the button under the pointer in the information area.
#pragma once

#include "win16/user.h"

// Each takes the bar window, the image DC, the message (press and release)
// and the point in client coordinates; 0 when painting failed (the caller
// answers with FatalStop).
BOOL OnPointerPress(HWND hwnd, HDC hdc, UINT msg, POINT pt);
BOOL OnPointerMove(HWND hwnd, HDC hdc, POINT pt);
BOOL OnPointerRelease(HWND hwnd, HDC hdc, UINT msg, POINT pt);

// True while the bar holds the pointer for a press.
extern BOOL fPointerCaptured;
