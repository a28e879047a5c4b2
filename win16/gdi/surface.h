// surface.h — GDI's side of a top-level window's pixel buffer.
//
// The buffer (Surface) is declared by the host interface (host/surface.h),
// which presents it. GDI draws into it through window DCs, widening the dirty
// rectangle; the host presents the dirty part and USER clears it.
#pragma once

#include "host/surface.h"
#include "win16/types.h"

namespace w16 {

// Resizes keeping the pixels that still fit; new pixels are 0 (black).
void surface_resize(Surface* s, int width, int height);
// Widens the dirty rectangle by r (clipped to the surface).
void surface_mark_dirty(Surface* s, const RECT& r);

// A DC that draws into a window's part of its top-level surface: origin is the
// window's client origin in surface coordinates, clip the visible area in
// surface coordinates (the paint rectangle during WM_PAINT). 0 when the GDI
// heap is full. The DC is released with gdi_close_window_dc.
HDC gdi_open_window_dc(Surface* target, int origin_x, int origin_y, const RECT& clip);
void gdi_close_window_dc(HDC hdc);

}  // namespace w16
