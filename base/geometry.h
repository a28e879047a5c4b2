// geometry.h — the bar's geometry: its screen, its rectangles and the sizes
// of its button cells, computed once per layout for the button size and the
// edge; and the system measures taken when the window is made.
#pragma once

#include <cstdint>

#include "win16/types.h"

// DockEdge values (DspPosition): 0 and 1 make a horizontal bar.
enum { EDGE_BOTTOM = 0, EDGE_TOP = 1, EDGE_LEFT = 2, EDGE_RIGHT = 3 };

inline BOOL IsHorizontalEdge(int nEdge) { return nEdge == EDGE_BOTTOM || nEdge == EDGE_TOP; }

// The sizes of one layout, for button size S. A button cell is S + 5 square
// and cells step by S + 3, so neighbours share two pixels.
struct BarGeometry {
    BOOL fHorizontal;       // the bar lies along the top or bottom edge
    int16_t nThickness;     // the bar across its edge: S + 9
    int16_t nAcross;        // a cell's far side across the bar: S + 7 (its near side is 2)
    int16_t nCell;          // a button cell: S + 5
    int16_t nStep;          // from one cell to the next: S + 3
    int16_t nIconBox;       // the outlined square of a button: S + 4
    int16_t nSeparatorGap;  // a separator along the bar: S / 4
};
extern BarGeometry Bar;

// The screen the geometry was computed for, and the rectangles (client
// coordinates) of the bar, of where the pointer keeps it shown and of where
// it brings a hidden bar back.
extern int16_t cxScreen, cyScreen;
extern int16_t BarWidth, BarHeight;
extern RECT rcScreen, rcBar, rcKeep, rcReveal;

// SetBarGeometry: the geometry for button size s on edge nEdge of the
// screen as the system reports it now; no check of s.
void SetBarGeometry(int s, int nEdge);

// Measured once when the bar's window is made.
extern int16_t cxAveChar;  // the system font's average character width
extern int16_t cyChar;     // the system font's character height
extern int16_t cxIcon, cyIcon;  // the system icon size
