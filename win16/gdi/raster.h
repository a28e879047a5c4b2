// raster.h — the pixels a DC draws into, and the rasteriser's shared steps.
//
// Every primitive goes the same way: translate logical to target pixels,
// clip by intersecting rectangles, return when nothing is left, assert that
// the rest lies inside the target, then loop over rows.
#pragma once

#include <cassert>
#include <cstdint>

#include "gdi/gdi_objects.h"
#include "win16/types.h"

namespace w16 {

// A DC's target: a window's surface or the bitmap selected into a memory DC.
struct Canvas {
    uint32_t* px = nullptr;
    int width = 0;
    int height = 0;
    bool mono = false;
    Surface* surface = nullptr;  // set for window DCs: drawing marks it dirty
};

// Device-space rectangle with int coordinates, right and bottom exclusive.
struct IRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
};

inline IRect irect_intersect(const IRect& a, const IRect& b) {
    IRect r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
            a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
    if (r.empty()) r = IRect{};
    return r;
}

// A clipped rectangle must lie inside its canvas before any row is touched.
inline void canvas_check_inside(const Canvas& c, const IRect& r) {
    assert(r.left >= 0 && r.top >= 0 && r.right <= c.width && r.bottom <= c.height);
    (void)c;
    (void)r;
}

// The canvas of a DC; false when the DC has nothing to draw into.
bool dc_canvas(DcObj* dc, Canvas* out);
// The DC's clip rectangle in target pixels, limited to the canvas.
IRect dc_clip(const DcObj* dc, const Canvas& c);
// Logical rectangle (right, bottom exclusive) to target pixels, normalised.
IRect dc_to_device(const DcObj* dc, int left, int top, int right, int bottom);
// Marks a drawn device rectangle dirty on a window surface.
void canvas_touch(const Canvas& c, const IRect& r);

// The value stored into a monochrome canvas for a colour.
inline uint32_t mono_of(uint32_t px) {
    uint32_t r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
    return (r * 30 + g * 59 + b * 11) >= 128 * 100 ? 0xFFFFFFu : 0u;
}

// Ternary raster operation number rop (bits 16..23 of a ROP code) on pattern,
// source and destination pixels.
uint32_t rop3_apply(uint8_t rop, uint32_t p, uint32_t s, uint32_t d);
inline bool rop3_uses_source(uint8_t rop) { return ((rop >> 2) ^ rop) & 0x33; }
inline bool rop3_uses_pattern(uint8_t rop) { return ((rop >> 4) ^ rop) & 0x0F; }

// Fills a device rectangle (already clipped) with a colour, by ROP2 code.
void canvas_fill(const Canvas& c, const IRect& r, uint32_t color, int rop2);
// The pixel colour of a brush on a DC; false for a null brush.
bool brush_color(HBRUSH hbr, uint32_t* color);

}  // namespace w16
