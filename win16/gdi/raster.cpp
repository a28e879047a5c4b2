// raster.cpp — fills, raster operations, BitBlt and StretchBlt, focus rectangles.
#include "gdi/raster.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <vector>

#include "gdi/surface.h"
#include "win16/gdi.h"

namespace w16 {

namespace {

constexpr uint32_t kRgbMask = 0x00FFFFFFu;

inline uint32_t rop2_apply(int code, uint32_t p, uint32_t d) {
    unsigned idx = static_cast<unsigned>(code - 1);
    uint32_t r = 0;
    if (idx & 8) r |= p & d;
    if (idx & 4) r |= p & ~d;
    if (idx & 2) r |= ~p & d;
    if (idx & 1) r |= ~p & ~d;
    return r & kRgbMask;
}

// How source pixels turn into destination pixels between colour and
// monochrome: a monochrome source gives the destination's text colour for
// black and its background colour for white; a colour source drawn into a
// monochrome target is white where it has the source's background colour.
struct SourceConv {
    enum Kind { kNone, kMonoToColor, kColorToMono } kind = kNone;
    uint32_t fg = 0;       // kMonoToColor: for black
    uint32_t bg = 0;       // kMonoToColor: for white; kColorToMono: the white key
    uint32_t apply(uint32_t s) const {
        if (kind == kMonoToColor) return s ? bg : fg;
        if (kind == kColorToMono) return (s & kRgbMask) == bg ? kRgbMask : 0;
        return s;
    }
};

SourceConv source_conv(const DcObj* dst, const Canvas& dc, const DcObj* src, const Canvas& sc) {
    SourceConv conv;
    if (sc.mono && !dc.mono) {
        conv.kind = SourceConv::kMonoToColor;
        conv.fg = colorref_to_pixel(dst->st.text_color);
        conv.bg = colorref_to_pixel(dst->st.bk_color);
    } else if (!sc.mono && dc.mono) {
        conv.kind = SourceConv::kColorToMono;
        conv.bg = colorref_to_pixel(src->st.bk_color);
    }
    return conv;
}

// Writes one row of pixels d[i] = rop(p, s[i], d[i]).
void blend_row(uint32_t* d, const uint32_t* s, int n, uint8_t rop, uint32_t p, bool mono) {
    switch (rop) {
    case 0xCC: std::memcpy(d, s, static_cast<size_t>(n) * sizeof *d); break;
    case 0x88: for (int i = 0; i < n; ++i) d[i] &= s[i]; break;
    case 0xEE: for (int i = 0; i < n; ++i) d[i] |= s[i]; break;
    case 0x66: for (int i = 0; i < n; ++i) d[i] ^= s[i]; break;
    default:
        for (int i = 0; i < n; ++i) d[i] = rop3_apply(rop, p, s ? s[i] : 0, d[i]);
        break;
    }
    if (mono) {
        for (int i = 0; i < n; ++i) d[i] = mono_of(d[i]);
    } else {
        for (int i = 0; i < n; ++i) d[i] &= kRgbMask;
    }
}

// The pattern colour of the DC's brush for a ROP; false when the ROP needs a
// pattern and the brush is null (nothing is drawn then).
bool rop_pattern(const DcObj* dc, uint8_t rop, uint32_t* p) {
    *p = 0;
    if (!rop3_uses_pattern(rop)) return true;
    return brush_color(dc->st.brush, p);
}

BOOL pat_blt_device(DcObj* dc, const Canvas& c, IRect r, uint8_t rop) {
    r = irect_intersect(r, dc_clip(dc, c));
    if (r.empty()) return TRUE;
    canvas_check_inside(c, r);
    uint32_t p = 0;
    if (!rop_pattern(dc, rop, &p)) return TRUE;
    if (c.mono) p = mono_of(p);
    for (int y = r.top; y < r.bottom; ++y) {
        uint32_t* row = c.px + static_cast<ptrdiff_t>(y) * c.width + r.left;
        if (rop == 0xF0) {
            std::fill(row, row + (r.right - r.left), p);
        } else {
            blend_row(row, nullptr, r.right - r.left, rop, p, c.mono);
        }
    }
    canvas_touch(c, r);
    return TRUE;
}

// One axis of a stretch: for each destination pixel the first source pixel
// and how many source pixels fall onto it (at least one).
struct AxisMap {
    std::vector<int> first;
    std::vector<int> count;
};

void map_axis(AxisMap* m, int dst_len, int src_len, int src_start, bool mirror, int from,
              int to) {
    m->first.resize(static_cast<size_t>(to - from));
    m->count.resize(static_cast<size_t>(to - from));
    for (int i = from; i < to; ++i) {
        int k = mirror ? dst_len - 1 - i : i;
        long a = static_cast<long>(k) * src_len / dst_len;
        long b = static_cast<long>(k + 1) * src_len / dst_len;
        m->first[static_cast<size_t>(i - from)] = src_start + static_cast<int>(a);
        m->count[static_cast<size_t>(i - from)] = b > a ? static_cast<int>(b - a) : 1;
    }
}

// The source pixels (sx, sy) .. (sx + nx, sy + ny) that shrink onto one
// destination pixel, ANDed (BLACKONWHITE) or ORed (WHITEONBLACK); the first
// one lies on the source canvas.
uint32_t merged_source(const Canvas& sc, const SourceConv& conv, int mode, int sx, int nx, int sy,
                       int ny) {
    int ex = std::min(sx + nx, sc.width), ey = std::min(sy + ny, sc.height);
    uint32_t acc = mode == BLACKONWHITE ? kRgbMask : 0;
    for (int y = sy; y < ey; ++y) {
        const uint32_t* row = sc.px + static_cast<ptrdiff_t>(y) * sc.width;
        for (int x = sx; x < ex; ++x) {
            uint32_t s = conv.apply(row[x]);
            acc = mode == BLACKONWHITE ? (acc & s) : (acc | s);
        }
    }
    return acc & kRgbMask;
}

// Writes the stretched picture into r (clipped, inside dc) from the axis maps.
void stretch_rows(const Canvas& dc, const Canvas& sc, const IRect& r, const AxisMap& mx,
                  const AxisMap& my, int mode, const SourceConv& conv, uint8_t rop, uint32_t p) {
    const bool merge = mode == BLACKONWHITE || mode == WHITEONBLACK;
    const bool plain = !merge && conv.kind == SourceConv::kNone && rop == 0xCC && !dc.mono;
    const int n = r.right - r.left;
    for (int y = r.top; y < r.bottom; ++y) {
        size_t iy = static_cast<size_t>(y - r.top);
        int sy = my.first[iy];
        if (sy < 0 || sy >= sc.height) continue;
        const uint32_t* srow = sc.px + static_cast<ptrdiff_t>(sy) * sc.width;
        uint32_t* drow = dc.px + static_cast<ptrdiff_t>(y) * dc.width + r.left;
        for (int i = 0; i < n; ++i) {
            int sx = mx.first[static_cast<size_t>(i)];
            if (sx < 0 || sx >= sc.width) continue;
            if (plain) {
                drow[i] = srow[sx];
                continue;
            }
            uint32_t s = merge ? merged_source(sc, conv, mode, sx, mx.count[static_cast<size_t>(i)],
                                               sy, my.count[iy])
                               : conv.apply(srow[sx]);
            uint32_t v = rop == 0xCC ? s : rop3_apply(rop, p, s, drow[i]);
            drow[i] = dc.mono ? mono_of(v) : (v & kRgbMask);
        }
    }
}

}  // namespace

uint32_t rop3_apply(uint8_t rop, uint32_t p, uint32_t s, uint32_t d) {
    uint32_t r = 0;
    for (int k = 0; k < 8; ++k) {
        if (!(rop & (1u << k))) continue;
        r |= ((k & 4) ? p : ~p) & ((k & 2) ? s : ~s) & ((k & 1) ? d : ~d);
    }
    return r & kRgbMask;
}

void canvas_fill(const Canvas& c, const IRect& r, uint32_t color, int rop2) {
    if (r.empty()) return;
    canvas_check_inside(c, r);
    if (c.mono) color = mono_of(color);
    for (int y = r.top; y < r.bottom; ++y) {
        uint32_t* row = c.px + static_cast<ptrdiff_t>(y) * c.width;
        if (rop2 == R2_COPYPEN) {
            std::fill(row + r.left, row + r.right, color);
            continue;
        }
        for (int x = r.left; x < r.right; ++x) {
            uint32_t v = rop2_apply(rop2, color, row[x]);
            row[x] = c.mono ? mono_of(v) : v;
        }
    }
    canvas_touch(c, r);
}

bool brush_color(HBRUSH hbr, uint32_t* color) {
    // A system colour number plus one stands for that colour's brush.
    if (hbr >= 1 && hbr <= COLOR_ENDCOLORS + 1) {
        *color = colorref_to_pixel(GetSysColor(hbr - 1));
        return true;
    }
    GdiObject* o = gdi_object(hbr, ObjKind::kBrush);
    if (!o || o->brush.style == BS_NULL) return false;
    *color = o->brush.color;
    return true;
}

// Draws r (device, unclipped) inverted on every pixel whose logical x + y is
// even; used for the focus rectangle's dotted edges.
static void invert_dotted(DcObj* dc, const Canvas& c, IRect r) {
    r = irect_intersect(r, dc_clip(dc, c));
    if (r.empty()) return;
    canvas_check_inside(c, r);
    for (int y = r.top; y < r.bottom; ++y) {
        uint32_t* row = c.px + static_cast<ptrdiff_t>(y) * c.width;
        for (int x = r.left; x < r.right; ++x) {
            if (((x - dc->origin_x) + (y - dc->origin_y)) & 1) continue;
            row[x] = (row[x] ^ kRgbMask) & kRgbMask;
        }
    }
    canvas_touch(c, r);
}

}  // namespace w16

using namespace w16;

int FillRect(HDC hdc, const RECT* lprc, HBRUSH hbr) {
    DcObj* dc = gdi_dc(hdc);
    Canvas c;
    if (!dc || !lprc) return 0;
    uint32_t color = 0;
    if (!brush_color(hbr, &color)) return 0;
    if (!dc_canvas(dc, &c)) return 1;
    if (lprc->right <= lprc->left || lprc->bottom <= lprc->top) return 1;
    IRect r = dc_to_device(dc, lprc->left, lprc->top, lprc->right, lprc->bottom);
    r = irect_intersect(r, dc_clip(dc, c));
    canvas_fill(c, r, color, R2_COPYPEN);
    return 1;
}

int FrameRect(HDC hdc, const RECT* lprc, HBRUSH hbr) {
    if (!lprc || lprc->right <= lprc->left || lprc->bottom <= lprc->top) return 0;
    const RECT& r = *lprc;
    RECT edges[4] = {
        {r.left, r.top, r.right, static_cast<int16_t>(r.top + 1)},
        {r.left, static_cast<int16_t>(r.bottom - 1), r.right, r.bottom},
        {r.left, r.top, static_cast<int16_t>(r.left + 1), r.bottom},
        {static_cast<int16_t>(r.right - 1), r.top, r.right, r.bottom},
    };
    for (const RECT& e : edges) {
        if (!FillRect(hdc, &e, hbr)) return 0;
    }
    return 1;
}

void InvertRect(HDC hdc, const RECT* lprc) {
    if (!lprc) return;
    PatBlt(hdc, lprc->left, lprc->top, lprc->right - lprc->left, lprc->bottom - lprc->top,
           DSTINVERT);
}

void DrawFocusRect(HDC hdc, const RECT* lprc) {
    DcObj* dc = gdi_dc(hdc);
    Canvas c;
    if (!dc || !lprc || !dc_canvas(dc, &c)) return;
    IRect r = dc_to_device(dc, lprc->left, lprc->top, lprc->right, lprc->bottom);
    if (r.empty()) return;
    // Each edge pixel is inverted exactly once, corners included, so a second
    // call restores the picture.
    invert_dotted(dc, c, IRect{r.left, r.top, r.right, r.top + 1});
    if (r.bottom - 1 > r.top) invert_dotted(dc, c, IRect{r.left, r.bottom - 1, r.right, r.bottom});
    if (r.bottom - r.top > 2) {
        invert_dotted(dc, c, IRect{r.left, r.top + 1, r.left + 1, r.bottom - 1});
        if (r.right - 1 > r.left) {
            invert_dotted(dc, c, IRect{r.right - 1, r.top + 1, r.right, r.bottom - 1});
        }
    }
}

BOOL PatBlt(HDC hdc, int nLeftRect, int nTopRect, int nWidth, int nHeight, DWORD dwRop) {
    DcObj* dc = gdi_dc(hdc);
    Canvas c;
    if (!dc) return FALSE;
    uint8_t rop = static_cast<uint8_t>(dwRop >> 16);
    if (rop3_uses_source(rop)) return FALSE;
    if (!dc_canvas(dc, &c)) return TRUE;
    IRect r = dc_to_device(dc, nLeftRect, nTopRect, nLeftRect + nWidth, nTopRect + nHeight);
    return pat_blt_device(dc, c, r, rop);
}

BOOL BitBlt(HDC hdcDest, int nXDest, int nYDest, int nWidth, int nHeight, HDC hdcSrc,
            int nXSrc, int nYSrc, DWORD dwRop) {
    uint8_t rop = static_cast<uint8_t>(dwRop >> 16);
    if (!rop3_uses_source(rop)) return PatBlt(hdcDest, nXDest, nYDest, nWidth, nHeight, dwRop);
    DcObj* dst = gdi_dc(hdcDest);
    DcObj* src = gdi_dc(hdcSrc);
    Canvas dc, sc;
    if (!dst || !src || nWidth < 0 || nHeight < 0) return FALSE;
    if (!dc_canvas(dst, &dc) || !dc_canvas(src, &sc)) return TRUE;
    // Translate both, clip the destination, then clip by where the source exists.
    IRect d = dc_to_device(dst, nXDest, nYDest, nXDest + nWidth, nYDest + nHeight);
    int dx = (nXSrc + src->origin_x) - d.left;
    int dy = (nYSrc + src->origin_y) - d.top;
    IRect r = irect_intersect(d, dc_clip(dst, dc));
    r = irect_intersect(r, IRect{-dx, -dy, sc.width - dx, sc.height - dy});
    if (r.empty()) return TRUE;
    canvas_check_inside(dc, r);
    uint32_t p = 0;
    if (!rop_pattern(dst, rop, &p)) return TRUE;
    if (dc.mono) p = mono_of(p);
    SourceConv conv = source_conv(dst, dc, src, sc);
    const int n = r.right - r.left;
    if (rop == 0xCC && conv.kind == SourceConv::kNone && !dc.mono && dc.px != sc.px) {
        // A plain copy between two colour canvases, the paint of every
        // window: one pass per row.
        for (int y = r.top; y < r.bottom; ++y) {
            const uint32_t* srow = sc.px + static_cast<ptrdiff_t>(y + dy) * sc.width + (r.left + dx);
            uint32_t* drow = dc.px + static_cast<ptrdiff_t>(y) * dc.width + r.left;
            for (int k = 0; k < n; ++k) drow[k] = srow[k] & kRgbMask;
        }
        canvas_touch(dc, r);
        return TRUE;
    }
    std::vector<uint32_t> buf(static_cast<size_t>(n));
    // Copying within one canvas downwards must read the rows bottom-up.
    bool up = dc.px == sc.px && dy < 0;
    for (int i = 0; i < r.bottom - r.top; ++i) {
        int y = up ? r.bottom - 1 - i : r.top + i;
        const uint32_t* srow = sc.px + static_cast<ptrdiff_t>(y + dy) * sc.width + (r.left + dx);
        for (int k = 0; k < n; ++k) buf[static_cast<size_t>(k)] = conv.apply(srow[k]);
        blend_row(dc.px + static_cast<ptrdiff_t>(y) * dc.width + r.left, buf.data(), n, rop, p,
                  dc.mono);
    }
    canvas_touch(dc, r);
    return TRUE;
}

BOOL StretchBlt(HDC hdcDest, int nXOriginDest, int nYOriginDest, int nWidthDest,
                int nHeightDest, HDC hdcSrc, int nXOriginSrc, int nYOriginSrc, int nWidthSrc,
                int nHeightSrc, DWORD dwRop) {
    uint8_t rop = static_cast<uint8_t>(dwRop >> 16);
    if (!rop3_uses_source(rop)) {
        return PatBlt(hdcDest, nXOriginDest, nYOriginDest, nWidthDest, nHeightDest, dwRop);
    }
    DcObj* dst = gdi_dc(hdcDest);
    DcObj* src = gdi_dc(hdcSrc);
    Canvas dc, sc;
    if (!dst || !src) return FALSE;
    if (nWidthDest == nWidthSrc && nHeightDest == nHeightSrc && nWidthDest > 0 &&
        nHeightDest > 0) {
        return BitBlt(hdcDest, nXOriginDest, nYOriginDest, nWidthDest, nHeightDest, hdcSrc,
                      nXOriginSrc, nYOriginSrc, dwRop);
    }
    if (nWidthDest == 0 || nHeightDest == 0 || nWidthSrc == 0 || nHeightSrc == 0) return TRUE;
    if (!dc_canvas(dst, &dc) || !dc_canvas(src, &sc)) return TRUE;
    bool mirror_x = (nWidthDest < 0) != (nWidthSrc < 0);
    bool mirror_y = (nHeightDest < 0) != (nHeightSrc < 0);
    int dw = std::abs(nWidthDest), dh = std::abs(nHeightDest);
    int sw = std::abs(nWidthSrc), sh = std::abs(nHeightSrc);
    int dx0 = (nWidthDest < 0 ? nXOriginDest + nWidthDest : nXOriginDest) + dst->origin_x;
    int dy0 = (nHeightDest < 0 ? nYOriginDest + nHeightDest : nYOriginDest) + dst->origin_y;
    int sx0 = (nWidthSrc < 0 ? nXOriginSrc + nWidthSrc : nXOriginSrc) + src->origin_x;
    int sy0 = (nHeightSrc < 0 ? nYOriginSrc + nHeightSrc : nYOriginSrc) + src->origin_y;
    IRect r = irect_intersect(IRect{dx0, dy0, dx0 + dw, dy0 + dh}, dc_clip(dst, dc));
    if (r.empty()) return TRUE;
    canvas_check_inside(dc, r);
    uint32_t p = 0;
    if (!rop_pattern(dst, rop, &p)) return TRUE;
    if (dc.mono) p = mono_of(p);
    SourceConv conv = source_conv(dst, dc, src, sc);
    AxisMap mx, my;
    map_axis(&mx, dw, sw, sx0, mirror_x, r.left - dx0, r.right - dx0);
    map_axis(&my, dh, sh, sy0, mirror_y, r.top - dy0, r.bottom - dy0);
    stretch_rows(dc, sc, r, mx, my, dst->st.stretch_mode, conv, rop, p);
    canvas_touch(dc, r);
    return TRUE;
}

COLORREF GetPixel(HDC hdc, int nXPos, int nYPos) {
    DcObj* dc = gdi_dc(hdc);
    Canvas c;
    if (!dc || !dc_canvas(dc, &c)) return 0xFFFFFFFFu;
    int x = nXPos + dc->origin_x, y = nYPos + dc->origin_y;
    IRect clip = dc_clip(dc, c);
    if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) return 0xFFFFFFFFu;
    return pixel_to_colorref(c.px[static_cast<ptrdiff_t>(y) * c.width + x]);
}

COLORREF SetPixel(HDC hdc, int nXPos, int nYPos, COLORREF clrref) {
    DcObj* dc = gdi_dc(hdc);
    Canvas c;
    if (!dc || !dc_canvas(dc, &c)) return 0xFFFFFFFFu;
    int x = nXPos + dc->origin_x, y = nYPos + dc->origin_y;
    IRect r = irect_intersect(IRect{x, y, x + 1, y + 1}, dc_clip(dc, c));
    if (r.empty()) return 0xFFFFFFFFu;
    canvas_fill(c, r, colorref_to_pixel(clrref), R2_COPYPEN);
    return pixel_to_colorref(c.px[static_cast<ptrdiff_t>(y) * c.width + x]);
}
