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
