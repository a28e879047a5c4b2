// surface.cpp — top-level surfaces: resizing and the dirty rectangle.
#include "gdi/surface.h"

#include <algorithm>
#include <cstddef>

namespace w16 {

// Keeps a surface's pixels, size and single dirty rectangle in step. A resize copies the shared
// top-left part row by row into a zeroed buffer, swaps it in, then marks the old dirty rectangle
// again, which clips it to the new size.
void surface_resize(Surface* s, int width, int height) {
    if (width < 0) width = 0;
    if (height < 0) height = 0;
    if (width == s->width && height == s->height) return;
    std::vector<uint32_t> fresh(static_cast<size_t>(width) * static_cast<size_t>(height), 0u);
    int keep_w = std::min(width, s->width);
    int keep_h = std::min(height, s->height);
    for (int y = 0; y < keep_h; ++y) {
        std::copy_n(s->pixels.begin() + static_cast<std::ptrdiff_t>(y) * s->width, keep_w,
                    fresh.begin() + static_cast<std::ptrdiff_t>(y) * width);
    }
    s->pixels.swap(fresh);
    s->width = width;
    s->height = height;
    if (s->has_dirty) {
        // Keep the dirty part that still lies on the surface.
        RECT d = s->dirty;
        // Cleared first, or the call would merge the clipped part into the old, larger rectangle;
        // when nothing is left on the surface, the flag stays false.
        s->has_dirty = false;
        surface_mark_dirty(s, d);
    }
}

void surface_mark_dirty(Surface* s, const RECT& r) {
    int left = std::max<int>(r.left, 0), top = std::max<int>(r.top, 0);
    int right = std::min<int>(r.right, s->width), bottom = std::min<int>(r.bottom, s->height);
    if (right <= left || bottom <= top) return;
    if (!s->has_dirty) {
        s->dirty = RECT{static_cast<int16_t>(left), static_cast<int16_t>(top),
                        static_cast<int16_t>(right), static_cast<int16_t>(bottom)};
        s->has_dirty = true;
        return;
    }
    // The result is a bounding box: marking columns 0 to 10, then 50 to 60, leaves 0 to 60 dirty.
    s->dirty.left = static_cast<int16_t>(std::min<int>(s->dirty.left, left));
    s->dirty.top = static_cast<int16_t>(std::min<int>(s->dirty.top, top));
    s->dirty.right = static_cast<int16_t>(std::max<int>(s->dirty.right, right));
    s->dirty.bottom = static_cast<int16_t>(std::max<int>(s->dirty.bottom, bottom));
}

}  // namespace w16
