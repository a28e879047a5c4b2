// lines.cpp — pens on the raster: MoveTo, LineTo, Polyline and Rectangle.
//
// A line colours its start point and every pixel up to, but not including,
// its end point (Bresenham steps along the major axis), so lines joined end
// to start colour each pixel once.
#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "gdi/raster.h"
#include "win16/gdi.h"

namespace w16 {

namespace {

// On and off runs of the styled pens, in pixels.
struct DashPattern {
    int style;
    int runs[6];
    int count;
};
const DashPattern kDashes[] = {
    {PS_DASH, {18, 6}, 2},
    {PS_DOT, {3, 3}, 2},
    {PS_DASHDOT, {9, 6, 3, 6}, 4},
    {PS_DASHDOTDOT, {9, 3, 3, 3, 3, 3}, 6},
};

const DashPattern* dash_of(int style) {
    for (const DashPattern& d : kDashes) {
        if (d.style == style) return &d;
    }
    return nullptr;
}

// Whether the nth pixel of a styled line is "on".
bool dash_on(const DashPattern* d, int n) {
    int period = 0;
    for (int i = 0; i < d->count; ++i) period += d->runs[i];
    int k = n % period;
    for (int i = 0; i < d->count; ++i) {
        if (k < d->runs[i]) return (i & 1) == 0;
        k -= d->runs[i];
    }
    return true;
}

struct PenDraw {
    DcObj* dc;
    Canvas c;
    IRect clip;
    uint32_t color;
    int width;
    const DashPattern* dash;
    IRect touched;
};

void touch(PenDraw* pd, const IRect& r) {
    if (r.empty()) return;
    if (pd->touched.empty()) {
        pd->touched = r;
        return;
    }
    pd->touched.left = std::min(pd->touched.left, r.left);
    pd->touched.top = std::min(pd->touched.top, r.top);
    pd->touched.right = std::max(pd->touched.right, r.right);
    pd->touched.bottom = std::max(pd->touched.bottom, r.bottom);
}

// One pen dot centred on device (x, y), clipped.
void plot(PenDraw* pd, int x, int y, uint32_t color) {
    int half = pd->width / 2;
    IRect r = irect_intersect(IRect{x - half, y - half, x - half + pd->width,
                                    y - half + pd->width},
                              pd->clip);
    if (r.empty()) return;
    Canvas quiet = pd->c;
    quiet.surface = nullptr;  // dirty marking once, at the end
    canvas_fill(quiet, r, color, pd->dc->st.rop2);
    touch(pd, r);
}

void draw_line(PenDraw* pd, int x0, int y0, int x1, int y1) {
    int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int steps = std::max(dx, dy);
    // Solid thin axis-parallel lines are spans: clip once and fill.
    if (!pd->dash && pd->width == 1 && (dx == 0 || dy == 0)) {
        if (steps == 0) return;
        // From the start up to the end point, which is left out.
        int a = x1 > x0 ? x0 : x1 + 1, b = x1 > x0 ? x1 : x0 + 1;
        int c = y1 > y0 ? y0 : y1 + 1, d = y1 > y0 ? y1 : y0 + 1;
        IRect r = dy == 0 ? IRect{a, y0, b, y0 + 1} : IRect{x0, c, x0 + 1, d};
        r = irect_intersect(r, pd->clip);
        Canvas quiet = pd->c;
        quiet.surface = nullptr;
        canvas_fill(quiet, r, pd->color, pd->dc->st.rop2);
        touch(pd, r);
        return;
    }
    const bool opaque_gaps = pd->dc->st.bk_mode == OPAQUE;
    const uint32_t gap = colorref_to_pixel(pd->dc->st.bk_color);
    int err = (dx > dy ? dx : -dy) / 2;
    int x = x0, y = y0;
    for (int n = 0; n < steps; ++n) {
        if (!pd->dash || dash_on(pd->dash, n)) {
            plot(pd, x, y, pd->color);
        } else if (opaque_gaps) {
            plot(pd, x, y, gap);
        }
        int e = err;
        if (e > -dx) {
            err -= dy;
            x += sx;
        }
        if (e < dy) {
            err += dx;
            y += sy;
        }
    }
}

// Prepares drawing with the DC's pen; false when nothing is to be drawn.
bool pen_draw(DcObj* dc, PenDraw* pd) {
    GdiObject* pen = gdi_object(dc->st.pen, ObjKind::kPen);
    if (!pen || pen->pen.style == PS_NULL) return false;
    if (!dc_canvas(dc, &pd->c)) return false;
    pd->dc = dc;
    pd->clip = dc_clip(dc, pd->c);
    pd->color = pen->pen.color;
    pd->width = pen->pen.width;
    pd->dash = dash_of(pen->pen.style);
    pd->touched = IRect{};
    return !pd->clip.empty();
}

void pen_done(PenDraw* pd) { canvas_touch(pd->c, pd->touched); }

}  // namespace

}  // namespace w16

using namespace w16;

DWORD MoveTo(HDC hdc, int nXPos, int nYPos) {
    DcObj* dc = gdi_dc(hdc);
    if (!dc) return 0;
    POINT old = dc->st.pos;
    dc->st.pos = POINT{static_cast<int16_t>(nXPos), static_cast<int16_t>(nYPos)};
    return static_cast<DWORD>(MAKELONG(old.x, old.y));
}

BOOL MoveToEx(HDC hdc, int nXPos, int nYPos, POINT* lpPoint) {
    DcObj* dc = gdi_dc(hdc);
    if (!dc) return FALSE;
    if (lpPoint) *lpPoint = dc->st.pos;
    MoveTo(hdc, nXPos, nYPos);
    return TRUE;
}

DWORD GetCurrentPosition(HDC hdc) {
    DcObj* dc = gdi_dc(hdc);
    return dc ? static_cast<DWORD>(MAKELONG(dc->st.pos.x, dc->st.pos.y)) : 0;
}

BOOL LineTo(HDC hdc, int nXEnd, int nYEnd) {
    DcObj* dc = gdi_dc(hdc);
    if (!dc) return FALSE;
    PenDraw pd{};
    if (pen_draw(dc, &pd)) {
        draw_line(&pd, dc->st.pos.x + dc->origin_x, dc->st.pos.y + dc->origin_y,
                  nXEnd + dc->origin_x, nYEnd + dc->origin_y);
        pen_done(&pd);
    }
    dc->st.pos = POINT{static_cast<int16_t>(nXEnd), static_cast<int16_t>(nYEnd)};
    return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* lppt, int cPoints) {
    DcObj* dc = gdi_dc(hdc);
    if (!dc || !lppt || cPoints < 2) return FALSE;
    POINT keep = dc->st.pos;
    MoveTo(hdc, lppt[0].x, lppt[0].y);
    for (int i = 1; i < cPoints; ++i) LineTo(hdc, lppt[i].x, lppt[i].y);
    dc->st.pos = keep;  // Polyline leaves the current position alone
    return TRUE;
}

BOOL Rectangle(HDC hdc, int nLeftRect, int nTopRect, int nRightRect, int nBottomRect) {
    DcObj* dc = gdi_dc(hdc);
    Canvas c;
    if (!dc) return FALSE;
    if (!dc_canvas(dc, &c)) return TRUE;
    IRect r = dc_to_device(dc, nLeftRect, nTopRect, nRightRect, nBottomRect);
    IRect clip = dc_clip(dc, c);
    GdiObject* pen = gdi_object(dc->st.pen, ObjKind::kPen);
    bool has_pen = pen && pen->pen.style != PS_NULL;
    // Without a pen the filled area is one pixel smaller at the right and
    // bottom; with one, a pen-wide outline lies inside r.
    int inset = has_pen ? (pen->pen.width > 1 ? pen->pen.width : 1) : 0;
    IRect inside = has_pen ? IRect{r.left + inset, r.top + inset, r.right - inset,
                                   r.bottom - inset}
                           : IRect{r.left, r.top, r.right - 1, r.bottom - 1};
    uint32_t color = 0;
    if (!inside.empty() && brush_color(dc->st.brush, &color)) {
        canvas_fill(c, irect_intersect(inside, clip), color, dc->st.rop2);
    }
    if (!has_pen || r.empty()) return TRUE;
    uint32_t pc = pen->pen.color;
    IRect bands[4] = {
        {r.left, r.top, r.right, std::min(r.top + inset, r.bottom)},
        {r.left, std::max(r.bottom - inset, r.top + inset), r.right, r.bottom},
        {r.left, r.top + inset, std::min(r.left + inset, r.right), r.bottom - inset},
        {std::max(r.right - inset, r.left + inset), r.top + inset, r.right, r.bottom - inset},
    };
    if (pen->pen.style == PS_SOLID || pen->pen.style == PS_INSIDEFRAME || pen->pen.width > 1) {
        for (const IRect& b : bands) canvas_fill(c, irect_intersect(b, clip), pc, dc->st.rop2);
        return TRUE;
    }
    // A styled outline runs clockwise from the top-left corner.
    POINT keep = dc->st.pos;
    MoveTo(hdc, nLeftRect, nTopRect);
    LineTo(hdc, nRightRect - 1, nTopRect);
    LineTo(hdc, nRightRect - 1, nBottomRect - 1);
    LineTo(hdc, nLeftRect, nBottomRect - 1);
    LineTo(hdc, nLeftRect, nTopRect);
    dc->st.pos = keep;
    return TRUE;
}
