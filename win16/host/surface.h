// surface.h — the pixel buffer a host presents: one per top-level window.
//
// Part of the host interface (host.h). USER owns one Surface per top-level
// window, GDI draws into it and widens its dirty rectangle (gdi/surface.h),
// and the host shows the dirty part. Pixels are 0x00RRGGBB, row-major,
// width * height.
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

}  // namespace w16
