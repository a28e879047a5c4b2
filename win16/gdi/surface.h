// surface.h — the pixel buffer of a top-level window, shared by USER, GDI and the hosts.
//
// Every top-level window owns one Surface. GDI draws into it through window
// DCs, widening the dirty rectangle; the host presents the dirty part and
// clears it. Pixels are 0x00RRGGBB, row-major, width * height.
#pragma once

#include <cstdint>
#include <vector>

#include "win16/types.h"

namespace w16 {

struct Surface {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    bool has_dirty = false;
    RECT dirty{};  // surface coordinates, right and bottom exclusive
};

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
