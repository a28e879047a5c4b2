// text.cpp — TextOut, ExtTextOut and GetTextExtent: CP932 text on the raster.
//
// Text is laid out along its own frame (u along the text, v down from the top
// of the cell) and turned into target pixels by the font's escapement: 900
// runs upwards with the glyphs' tops to the left, 2700 downwards with their
// tops to the right, the reference point staying the top-left of the text's
// own frame.
#include "gdi/text.h"

#include <algorithm>

#include "gdi/gdi_objects.h"
#include "gdi/raster.h"
#include "kernel/cp932.h"

namespace w16 {

namespace {

// A frame box [u0, u1) x [v0, v1) in target pixels, for the frame whose
// top-left is (rx, ry) turned by esc.
IRect frame_box(int rx, int ry, int esc, int u0, int v0, int u1, int v1) {
    switch (esc) {
    case 900: return IRect{rx + v0, ry - u1, rx + v1, ry - u0};
    case 1800: return IRect{rx - u1, ry - v1, rx - u0, ry - v0};
    case 2700: return IRect{rx - v1, ry + u0, rx - v0, ry + u1};
    default: return IRect{rx + u0, ry + v0, rx + u1, ry + v1};
    }
}

// The frame pixel (u, v) that lands on target pixel (x, y).
inline void frame_of(int rx, int ry, int esc, int x, int y, int* u, int* v) {
    switch (esc) {
    case 900: *v = x - rx; *u = ry - 1 - y; break;
    case 1800: *u = rx - 1 - x; *v = ry - 1 - y; break;
    case 2700: *v = rx - 1 - x; *u = y - ry; break;
    default: *u = x - rx; *v = y - ry; break;
    }
}

// A frame offset (du, dv) of the reference point, turned.
void turn_point(int esc, int du, int dv, int* dx, int* dy) {
    switch (esc) {
    case 900: *dx = dv; *dy = -du; break;
    case 1800: *dx = -du; *dy = -dv; break;
    case 2700: *dx = -dv; *dy = du; break;
    default: *dx = du; *dy = dv; break;
    }
}

inline uint32_t mix(uint32_t s, uint32_t d, unsigned a) {
    if (a >= 255) return s;
    unsigned na = 255 - a;
    uint32_t r = (((s >> 16) & 0xFF) * a + ((d >> 16) & 0xFF) * na + 127) / 255;
    uint32_t g = (((s >> 8) & 0xFF) * a + ((d >> 8) & 0xFF) * na + 127) / 255;
    uint32_t b = ((s & 0xFF) * a + (d & 0xFF) * na + 127) / 255;
    return (r << 16) | (g << 8) | b;
}

struct TextDraw {
    Canvas c;
    IRect clip;
    int rx = 0, ry = 0, esc = 0;
    uint32_t color = 0;
    IRect touched;
};

void grow(IRect* a, const IRect& b) {
    if (b.empty()) return;
    if (a->empty()) {
        *a = b;
        return;
    }
    *a = IRect{std::min(a->left, b.left), std::min(a->top, b.top), std::max(a->right, b.right),
               std::max(a->bottom, b.bottom)};
}

// One glyph with its pen at frame column pen_u and the baseline at row ascent.
// Frame coordinates are affine in target coordinates, so the coverage index
// steps by a constant along a target row.
void draw_glyph(TextDraw* td, const Glyph& g, int pen_u, int ascent) {
    if (g.width <= 0 || g.rows <= 0) return;
    int u0 = pen_u + g.left, v0 = ascent - g.top;
    IRect r = irect_intersect(frame_box(td->rx, td->ry, td->esc, u0, v0, u0 + g.width, v0 + g.rows),
                              td->clip);
    if (r.empty()) return;
    canvas_check_inside(td->c, r);
    int ua = 0, va = 0, ub = 0, vb = 0;
    frame_of(td->rx, td->ry, td->esc, r.left, r.top, &ua, &va);
    frame_of(td->rx, td->ry, td->esc, r.left + 1, r.top, &ub, &vb);
    const long step = static_cast<long>(vb - va) * g.width + (ub - ua);
    for (int y = r.top; y < r.bottom; ++y) {
        int u, v;
        frame_of(td->rx, td->ry, td->esc, r.left, y, &u, &v);
        long idx = static_cast<long>(v - v0) * g.width + (u - u0);
        uint32_t* row = td->c.px + static_cast<std::ptrdiff_t>(y) * td->c.width;
        for (int x = r.left; x < r.right; ++x, idx += step) {
            uint8_t a = g.coverage[static_cast<size_t>(idx)];
            if (a == 0) continue;
            uint32_t px = mix(td->color, row[x], a);
            row[x] = td->c.mono ? mono_of(px) : px;
        }
    }
    grow(&td->touched, r);
}

void fill_frame(TextDraw* td, int u0, int v0, int u1, int v1, uint32_t color) {
    IRect r = irect_intersect(frame_box(td->rx, td->ry, td->esc, u0, v0, u1, v1), td->clip);
    Canvas quiet = td->c;
    quiet.surface = nullptr;
    canvas_fill(quiet, r, color, R2_COPYPEN);
    grow(&td->touched, r);
}

// The reference point in target pixels, moved by the DC's alignment along and
// across the text; with TA_UPDATECP the text starts at the current position,
// which moves to its end.
void place_reference(DcObj* dc, const RealFont* f, int x, int y, int width, TextDraw* td) {
    UINT align = dc->st.text_align;
    if (align & TA_UPDATECP) {
        x = dc->st.pos.x;
        y = dc->st.pos.y;
    }
    int du = (align & TA_CENTER) == TA_CENTER ? -width / 2 : ((align & TA_RIGHT) ? -width : 0);
    int dv = (align & TA_BASELINE) == TA_BASELINE ? -f->ascent
                                                  : ((align & TA_BOTTOM) ? -f->height : 0);
    int ox = 0, oy = 0;
    turn_point(td->esc, du, dv, &ox, &oy);
    td->rx = x + dc->origin_x + ox;
    td->ry = y + dc->origin_y + oy;
    if (align & TA_UPDATECP) {
        int ax = 0, ay = 0;
        turn_point(td->esc, width, 0, &ax, &ay);
        dc->st.pos = POINT{static_cast<int16_t>(x + ax), static_cast<int16_t>(y + ay)};
    }
}

// Underline and strike-out, across the whole run.
void draw_rules(TextDraw* td, const RealFont* f, int width) {
    if (width <= 0) return;
    int thick = std::max(1, f->height / 16);
    if (f->underline) {
        int v = std::min(f->ascent + 1, f->height - thick);
        fill_frame(td, 0, v, width, v + thick, td->color);
    }
    if (f->strikeout) {
        int v = f->ascent - (f->ascent + 2) / 3;
        fill_frame(td, 0, v, width, v + thick, td->color);
    }
}

}  // namespace

void text_layout(RealFont* f, const char* s, int n, const int16_t* lpDx,
                 std::vector<TextChar>* out) {
    out->clear();
    font_cache_trim();
    const uint8_t* b = reinterpret_cast<const uint8_t*>(s);
    std::string_view text(s, n > 0 ? (size_t)n : 0);
    for (int i = 0; i < n;) {
        TextChar tc;
        tc.offset = i;
        if (cp932_char_len(text, (size_t)i) == 2) {
            tc.cp = cp932_to_unicode(b[i], b[i + 1]);
            tc.bytes = 2;
        } else {
            tc.cp = cp932_to_unicode(b[i], 0);
        }
        if (lpDx) {
            tc.advance = lpDx[i] + (tc.bytes == 2 ? lpDx[i + 1] : 0);
        } else if (f->fixed_cells) {
            tc.advance = f->cell_unit * tc.bytes;
        } else {
            tc.glyph = &font_glyph(f, tc.cp);
            tc.advance = tc.glyph->advance;
        }
        out->push_back(tc);
        i += tc.bytes;
    }
}

int text_width(const std::vector<TextChar>& chars) {
    int w = 0;
    for (const TextChar& c : chars) w += c.advance;
    return w;
}

}  // namespace w16

using namespace w16;

DWORD GetTextExtent(HDC hdc, LPCSTR lpszString, int cbString) {
    SIZE sz{};
    if (!GetTextExtentPoint(hdc, lpszString, cbString, &sz)) return 0;
    return static_cast<DWORD>(MAKELONG(sz.cx, sz.cy));
}

BOOL GetTextExtentPoint(HDC hdc, LPCSTR lpszString, int cbString, SIZE* lpSize) {
    DcObj* dc = gdi_dc(hdc);
    if (!dc || !lpSize || cbString < 0 || (cbString > 0 && !lpszString)) return FALSE;
    RealFont* f = font_of(dc->st.font);
    if (!f) return FALSE;
    std::vector<TextChar> chars;
    text_layout(f, lpszString, cbString, nullptr, &chars);
    int w = text_width(chars);
    if (w > 0) w += f->tm.tmOverhang;
    lpSize->cx = static_cast<int16_t>(std::min(w, 32767));
    lpSize->cy = f->tm.tmHeight;
    return TRUE;
}

BOOL TextOut(HDC hdc, int nXStart, int nYStart, LPCSTR lpszString, int cbString) {
    if (cbString < 0) return FALSE;
    return ExtTextOut(hdc, nXStart, nYStart, 0, nullptr, lpszString,
                      static_cast<UINT>(cbString), nullptr);
}

BOOL ExtTextOut(HDC hdc, int nXStart, int nYStart, UINT fuOptions, const RECT* lprc,
                LPCSTR lpszString, UINT cbString, const int16_t* lpDx) {
    DcObj* dc = gdi_dc(hdc);
    if (!dc || (cbString > 0 && !lpszString) || cbString > 0x7FFF) return FALSE;
    RealFont* f = font_of(dc->st.font);
    if (!f) return FALSE;
    TextDraw td;
    if (!dc_canvas(dc, &td.c)) return TRUE;
    td.clip = dc_clip(dc, td.c);
    td.esc = f->escapement;
    td.color = colorref_to_pixel(dc->st.text_color);
    const uint32_t bk = colorref_to_pixel(dc->st.bk_color);
    IRect box;
    if (lprc) box = dc_to_device(dc, lprc->left, lprc->top, lprc->right, lprc->bottom);
    if (lprc && (fuOptions & ETO_OPAQUE)) {
        IRect r = irect_intersect(box, td.clip);
        canvas_fill(td.c, r, bk, R2_COPYPEN);
    }
    if (lprc && (fuOptions & ETO_CLIPPED)) td.clip = irect_intersect(td.clip, box);
    std::vector<TextChar> chars;
    text_layout(f, lpszString, static_cast<int>(cbString), lpDx, &chars);
    const int width = text_width(chars);
    place_reference(dc, f, nXStart, nYStart, width, &td);
    if (td.clip.empty()) return TRUE;
    if (dc->st.bk_mode == OPAQUE && width > 0) fill_frame(&td, 0, 0, width, f->height, bk);
    int pen = 0;
    for (const TextChar& tc : chars) {
        if (tc.cp != 0) draw_glyph(&td, tc.glyph ? *tc.glyph : font_glyph(f, tc.cp), pen, f->ascent);
        pen += tc.advance;
    }
    draw_rules(&td, f, width);
    canvas_touch(td.c, td.touched);
    return TRUE;
}
