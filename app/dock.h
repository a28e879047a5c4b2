// dock.h — the bar's place on its screen edge, auto-hide and sliding.
#pragma once

#include "base/geometry.h"
#include "win16/user.h"

// Auto-hide state bits.
#define AH_KEEPSHOWN 1
#define AH_ICONIC 2
#define AH_SHOWN 4
#define AH_HIDDEN 8

extern WORD AutoHideState, PrevAutoHideState;
extern BOOL fPaintReady;  // set by the first layout; WM_PAINT copies only then

// ComputeBarGeometry: the bar's geometry (base/geometry.h) for button size s
// on the current screen and edge; 0, changing nothing, when s is outside
// ButtonSizeMin..Max.
BOOL ComputeBarGeometry(int s);

// PlaceOrSlide: moves the bar where the auto-hide state asks, sliding with
// nStep pixels a frame when fSlowly is set and it changes between shown and
// hidden.
void PlaceOrSlide(HWND hwnd, int nEdge, BOOL fSlowly, int nStep);

void SetTopmost(HWND hwnd, BOOL fOn);

// AutoHideStep: one tick of the auto-hide logic, with the pointer in client
// coordinates.
void AutoHideStep(HWND hwnd, POINT pt);

// Relayout: rebuilds the geometry, place, image, layout and picture. Returns 1.
BOOL Relayout(HWND hwnd);
