// hittest.h — which tool item or application button lies under a point.
#pragma once

#include "win16/types.h"

// The kind of the first displayed tool item whose active region (its
// rectangle less 1 pixel at left and top, 2 at right and bottom) holds the
// point; 0 when none. Separators never answer.
int16_t HitTestToolItem(POINT pt);
// The first displayed kind whose state flags share a bit with wMask; 0 when none.
int16_t FindToolItemByState(WORD wMask);
// True when the point lies in the active region of the rectangle.
BOOL InActiveRegion(const RECT* lprc, POINT pt);
// The index of the application entry of the always-shown page or of page
// nPage (which wins) whose active region holds the point; 0 when none.
int16_t HitTestAppButton(int nPage, POINT pt);
// The index of an application entry of those pages whose state flags share
// a bit with wMask, page nPage's first; 0 when none.
int16_t FindAppButtonByState(int nPage, WORD wMask);
// True when files dropped at the point go to an application button there.
BOOL IsDropTarget(POINT pt);
