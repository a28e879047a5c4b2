// geometry.cpp — the bar's geometry for one layout (see geometry.h).
#include "base/geometry.h"

#include "win16/user.h"

// SetBarGeometry turns a button size, an edge and the current screen size into the sizes and
// rectangles below. The font and icon measures are not touched by it.
BarGeometry Bar;
int16_t cxScreen, cyScreen;
int16_t BarWidth, BarHeight;
RECT rcScreen, rcBar, rcKeep, rcReveal;
int16_t cxAveChar, cyChar;
int16_t cxIcon, cyIcon;

static void SetRect16(RECT* prc, int l, int t, int r, int b) {
    prc->left = (int16_t)l;
    prc->top = (int16_t)t;
    prc->right = (int16_t)r;
    prc->bottom = (int16_t)b;
}

void SetBarGeometry(int s, int nEdge) {
    Bar.fHorizontal = IsHorizontalEdge(nEdge);
    Bar.nThickness = (int16_t)(s + 9);
    Bar.nAcross = (int16_t)(s + 7);
    Bar.nCell = (int16_t)(s + 5);
    Bar.nStep = (int16_t)(s + 3);
    Bar.nIconBox = (int16_t)(s + 4);
    Bar.nSeparatorGap = (int16_t)(s >> 2);
    cxScreen = (int16_t)GetSystemMetrics(SM_CXSCREEN);
    cyScreen = (int16_t)GetSystemMetrics(SM_CYSCREEN);
    SetRect16(&rcScreen, 0, 0, cxScreen, cyScreen);
    // Needs fHorizontal and nThickness from above: s = 32 on the top edge of a 1920-pixel-wide
    // screen gives a bar of 1920 by 41.
    BarWidth = Bar.fHorizontal ? cxScreen : Bar.nThickness;
    BarHeight = Bar.fHorizontal ? Bar.nThickness : cyScreen;
    SetRect16(&rcBar, 0, 0, BarWidth, BarHeight);
    // The margin is wider here than in rcReveal, so a pointer hovering near the bar's edge does
    // not make it flicker.
    SetRect16(&rcKeep, -8, -8, BarWidth + 8, BarHeight + 8);
    SetRect16(&rcReveal, -2, -2, BarWidth + 2, BarHeight + 2);
}
