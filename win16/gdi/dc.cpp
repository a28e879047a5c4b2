// dc.cpp — device contexts: window and memory DCs, selection, modes, clipping, caps.
#include <cassert>
#include <utility>

#include "gdi/gdi_objects.h"
#include "gdi/raster.h"
#include "gdi/surface.h"

namespace w16 {

namespace {

// The display the layer draws on: 32-bit true colour (24 bits of colour), 96
// dots per inch as a VGA screen of Japanese Windows reports.
constexpr int kDisplayBitsPixel = 32;
constexpr int kColorBits = 24;
constexpr int kLogPixels = 96;

// Fills in the stock pen, brush and font but does not count them; new_dc does that with
// hold_state.
void default_state(DcState* st) {
    *st = DcState{};
    st->pen = GetStockObject(BLACK_PEN);
    st->brush = GetStockObject(WHITE_BRUSH);
    st->font = GetStockObject(SYSTEM_FONT);
}

// select_count tells how many DC states, live or saved, name the object. Handles that name no
// object are passed over.
void hold(HGDIOBJ h, int delta) {
    GdiObject* o = gdi_any_object(h);
    if (o) o->select_count += delta;
}

// The bitmap is left out on purpose: its use is tracked by selected_in, which names the one DC
// holding it.
void hold_state(const DcState& st, int delta) {
    hold(st.pen, delta);
    hold(st.brush, delta);
    hold(st.font, delta);
}

// The new DC has neither surface nor chosen bitmap yet; the caller must make it a window DC or
// select a bitmap. On failure *out is left as it was.
HDC new_dc(DcObj** out) {
    gdi_init_stock();
    GdiObject* o = nullptr;
    HDC h = gdi_new_object(ObjKind::kDc, &o);
    if (!h) return 0;
    o->dc = std::make_unique<DcObj>();
    default_state(&o->dc->st);
    hold_state(o->dc->st, +1);
    *out = o->dc.get();
    return h;
}

// The handle must be a live DC, which both callers check. Counts of the live state and of states
// never restored are given back, and the bitmap becomes free for other DCs. Freeing comes last
// because dc is read until then.
void release_dc(HDC hdc) {
    DcObj* dc = gdi_dc(hdc);
    hold_state(dc->st, -1);
    for (const DcState& s : dc->saved) hold_state(s, -1);
    BitmapObj* b = gdi_bitmap(dc->st.bitmap);
    if (b && dc->st.bitmap != gdi_stock_bitmap()) b->selected_in = 0;
    gdi_free_object(hdc);
}

IRect full_bitmap_clip(HBITMAP hbm) {
    BitmapObj* b = gdi_bitmap(hbm);
    return b ? IRect{0, 0, b->width, b->height} : IRect{};
}

// RECT has 16-bit fields and the casts do not clamp, so coordinates must fit -32768 to 32767.
RECT to_rect(const IRect& r) {
    return RECT{static_cast<int16_t>(r.left), static_cast<int16_t>(r.top),
                static_cast<int16_t>(r.right), static_cast<int16_t>(r.bottom)};
}

IRect from_rect(const RECT& r) { return IRect{r.left, r.top, r.right, r.bottom}; }

// Returns the bitmap held before, or 0 when refused. The caller has already checked that hbm is a
// bitmap. Success resets the clip to the whole new bitmap, dropping any narrower clip.
HGDIOBJ select_bitmap(HDC hdc, DcObj* dc, HBITMAP hbm) {
    BitmapObj* b = gdi_bitmap(hbm);
    if (dc->is_window) return 0;
    // The 1 x 1 stock bitmap sits in every fresh memory DC at once.
    const bool shared = hbm == gdi_stock_bitmap();
    // A bitmap can sit in one memory DC at a time; selecting it again into the same DC is allowed.
    if (!shared && b->selected_in != 0 && b->selected_in != hdc) return 0;
    HBITMAP old = dc->st.bitmap;
    // The old mark is cleared before the new one is set, so reselecting the same bitmap still ends
    // with it marked.
    if (BitmapObj* ob = gdi_bitmap(old); ob && old != gdi_stock_bitmap()) ob->selected_in = 0;
    if (!shared) b->selected_in = hdc;
    dc->st.bitmap = hbm;
    dc->st.clip = to_rect(full_bitmap_clip(hbm));
    return old;
}

}  // namespace

// Gives the drawing code one view of either target, and false when there is nothing to draw on.
// The canvas borrows the pixel buffer, so it must not outlive it or be kept across a resize.
bool dc_canvas(DcObj* dc, Canvas* out) {
    *out = Canvas{};
    if (dc->is_window) {
        Surface* s = dc->surface;
        if (!s || s->width <= 0 || s->height <= 0) return false;
        out->px = s->pixels.data();
        out->width = s->width;
        out->height = s->height;
        out->surface = s;
        return true;
    }
    BitmapObj* b = gdi_bitmap(dc->st.bitmap);
    if (!b || b->width <= 0 || b->height <= 0) return false;
    out->px = b->pixels.data();
    out->width = b->width;
    out->height = b->height;
    out->mono = b->mono;
    return true;
}

// The stored clip may reach beyond the target, so it is cut to the canvas before pixels are
// touched.
IRect dc_clip(const DcObj* dc, const Canvas& c) {
    return irect_intersect(from_rect(dc->st.clip), IRect{0, 0, c.width, c.height});
}

// Corners may come in either order: with origin 5, left 30 and right 10 become 15 and 35.
IRect dc_to_device(const DcObj* dc, int left, int top, int right, int bottom) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    return IRect{left + dc->origin_x, top + dc->origin_y, right + dc->origin_x,
                 bottom + dc->origin_y};
}

// Only window canvases carry a surface; drawing into a memory bitmap leaves nothing to present.
void canvas_touch(const Canvas& c, const IRect& r) {
    if (c.surface && !r.empty()) surface_mark_dirty(c.surface, to_rect(r));
}

// The clip is in surface pixels, not relative to the origin. The surface is borrowed and must
// outlive the DC.
HDC gdi_open_window_dc(Surface* target, int origin_x, int origin_y, const RECT& clip) {
    DcObj* dc = nullptr;
    HDC h = new_dc(&dc);
    if (!h) return 0;
    dc->is_window = true;
    dc->surface = target;
    dc->origin_x = origin_x;
    dc->origin_y = origin_y;
    dc->st.clip = clip;
    return h;
}

// Takes window DCs only, the counterpart of DeleteDC, which takes only memory DCs.
void gdi_close_window_dc(HDC hdc) {
    DcObj* dc = gdi_dc(hdc);
    if (!dc || !dc->is_window) return;
    release_dc(hdc);
}

}  // namespace w16

using namespace w16;

// hdc is only checked for validity; none of its state is copied. The new DC holds the 1 x 1 stock
// bitmap, so its clip is one pixel until another bitmap is selected.
HDC CreateCompatibleDC(HDC hdc) {
    if (hdc != 0 && !gdi_dc(hdc)) return 0;
    DcObj* dc = nullptr;
    HDC h = new_dc(&dc);
    if (!h) return 0;
    select_bitmap(h, dc, gdi_stock_bitmap());
    return h;
}

BOOL DeleteDC(HDC hdc) {
    DcObj* dc = gdi_dc(hdc);
    if (!dc || dc->is_window) return FALSE;
    release_dc(hdc);
    return TRUE;
}

// Pens, brushes and fonts may be shared by many DCs and are merely counted. Bitmaps go through
// select_bitmap, which enforces one DC at a time. Objects of other kinds give 0.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ hgdiobj) {
    DcObj* dc = gdi_dc(hdc);
    GdiObject* o = gdi_any_object(hgdiobj);
    if (!dc || !o) return 0;
    HGDIOBJ* slot = nullptr;
    switch (o->kind) {
    case ObjKind::kPen: slot = &dc->st.pen; break;
    case ObjKind::kBrush: slot = &dc->st.brush; break;
    case ObjKind::kFont: slot = &dc->st.font; break;
    case ObjKind::kBitmap: return select_bitmap(hdc, dc, hgdiobj);
    default: return 0;
    }
    HGDIOBJ old = *slot;
    // When the same object is selected again, the two changes cancel out.
    hold(old, -1);
    hold(hgdiobj, +1);
    *slot = hgdiobj;
    return old;
}

// The result is the depth of the stack, so the first save returns 1. The saved copy takes its own
// counts on the pen, brush and font.
int SaveDC(HDC hdc) {
    DcObj* dc = gdi_dc(hdc);
    if (!dc) return 0;
    dc->saved.push_back(dc->st);
    hold_state(dc->st, +1);
    return static_cast<int>(dc->saved.size());
}

// Negative levels count back from the newest: with three saves, -1 means level 3 and -3 means
// level 1. The restored level and all above it are gone afterwards.
BOOL RestoreDC(HDC hdc, int nSavedDC) {
    DcObj* dc = gdi_dc(hdc);
    if (!dc) return FALSE;
    int n = static_cast<int>(dc->saved.size());
    int level = nSavedDC < 0 ? n + 1 + nSavedDC : nSavedDC;
    if (level < 1 || level > n) return FALSE;
    while (static_cast<int>(dc->saved.size()) > level) {
        hold_state(dc->saved.back(), -1);
        dc->saved.pop_back();
    }
    DcState st = dc->saved.back();
    dc->saved.pop_back();
    // The saved bitmap may have been deleted or selected elsewhere since.
    HBITMAP bm = st.bitmap;
    // The current bitmap stays in the state for now, so that select_bitmap below can clear and set
    // the selected_in marks properly.
    st.bitmap = dc->st.bitmap;
    // Only the state being replaced gives up its counts; those taken by SaveDC pass from the
    // popped entry to the live state.
    hold_state(dc->st, -1);
    dc->st = st;
    if (bm != dc->st.bitmap && gdi_bitmap(bm)) {
        // select_bitmap widens the clip to the whole bitmap, so the saved clip is put back after
        // it.
        RECT clip = st.clip;
        if (select_bitmap(hdc, dc, bm)) dc->st.clip = clip;
    }
    return TRUE;
}

// Only MM_TEXT is supported, one unit per pixel; that is why dc_to_device shifts but never scales.
int SetMapMode(HDC hdc, int fnMapMode) {
    if (!gdi_dc(hdc) || fnMapMode != MM_TEXT) return 0;
    return MM_TEXT;
}

int GetMapMode(HDC hdc) { return gdi_dc(hdc) ? MM_TEXT : 0; }

// A null handle is accepted. The answers describe the display for every DC, even a memory DC
// holding a monochrome bitmap.
int GetDeviceCaps(HDC hdc, int nIndex) {
    if (hdc != 0 && !gdi_dc(hdc)) return 0;
    int w = 0, h = 0;
    gdi_screen_size(&w, &h);
    switch (nIndex) {
    case DRIVERVERSION: return 0x030A;
    case TECHNOLOGY: return DT_RASDISPLAY;
    // An inch is 25.4 mm, scaled by ten to stay in integers: 640 pixels at 96 dpi give 169 mm.
    case HORZSIZE: return w * 254 / (kLogPixels * 10);
    case VERTSIZE: return h * 254 / (kLogPixels * 10);
    case HORZRES: return w;
    case VERTRES: return h;
    case BITSPIXEL: return kDisplayBitsPixel;
    case PLANES: return 1;
    case NUMBRUSHES: return -1;
    case NUMPENS: return -1;
    case NUMFONTS: return 0;
    case NUMCOLORS: return -1;
    case ASPECTX: return 36;
    case ASPECTY: return 36;
    // The diagonal of the two aspects: the root of 36² + 36² is about 51.
    case ASPECTXY: return 51;
    case RASTERCAPS: return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_STRETCHBLT;
    case LOGPIXELSX: return kLogPixels;
    case LOGPIXELSY: return kLogPixels;
    case SIZEPALETTE: return 0;
    case NUMRESERVED: return 0;
    case COLORRES: return kColorBits;
    default: return 0;
    }
}

// Stored colours have a zero top byte, so the failure value cannot be mistaken for an old colour.
COLORREF SetTextColor(HDC hdc, COLORREF clr) {
    DcObj* dc = gdi_dc(hdc);
    if (!dc) return 0x80000000;
    COLORREF old = dc->st.text_color;
    dc->st.text_color = clr & 0x00FFFFFF;
    return old;
}
COLORREF GetTextColor(HDC hdc) {
    DcObj* dc = gdi_dc(hdc);
    return dc ? dc->st.text_color : 0;
}
COLORREF SetBkColor(HDC hdc, COLORREF clr) {
    DcObj* dc = gdi_dc(hdc);
    if (!dc) return 0x80000000;
    COLORREF old = dc->st.bk_color;
    dc->st.bk_color = clr & 0x00FFFFFF;
    return old;
}
COLORREF GetBkColor(HDC hdc) {
    DcObj* dc = gdi_dc(hdc);
    return dc ? dc->st.bk_color : 0;
}
int SetBkMode(HDC hdc, int fnBkMode) {
    DcObj* dc = gdi_dc(hdc);
    if (!dc || (fnBkMode != TRANSPARENT && fnBkMode != OPAQUE)) return 0;
    int old = dc->st.bk_mode;
    dc->st.bk_mode = fnBkMode;
    return old;
}
int GetBkMode(HDC hdc) {
    DcObj* dc = gdi_dc(hdc);
    return dc ? dc->st.bk_mode : 0;
}
// The limits are inclusive; a mode outside them returns 0 and leaves the old one in place.
int SetROP2(HDC hdc, int fnDrawMode) {
    DcObj* dc = gdi_dc(hdc);
    if (!dc || fnDrawMode < R2_BLACK || fnDrawMode > R2_WHITE) return 0;
    int old = dc->st.rop2;
    dc->st.rop2 = fnDrawMode;
    return old;
}
int GetROP2(HDC hdc) {
    DcObj* dc = gdi_dc(hdc);
    return dc ? dc->st.rop2 : 0;
}
// The mode is stored without a range check, unlike SetBkMode and SetROP2.
int SetStretchBltMode(HDC hdc, int fnStretchMode) {
    DcObj* dc = gdi_dc(hdc);
    if (!dc) return 0;
    int old = dc->st.stretch_mode;
    dc->st.stretch_mode = fnStretchMode;
    return old;
}
int GetStretchBltMode(HDC hdc) {
    DcObj* dc = gdi_dc(hdc);
    return dc ? dc->st.stretch_mode : 0;
}
UINT SetTextAlign(HDC hdc, UINT fuAlign) {
    DcObj* dc = gdi_dc(hdc);
    if (!dc) return 0;
    UINT old = dc->st.text_align;
    dc->st.text_align = fuAlign;
    return old;
}
UINT GetTextAlign(HDC hdc) {
    DcObj* dc = gdi_dc(hdc);
    return dc ? dc->st.text_align : 0;
}

// The clip can only shrink here; RestoreDC or selecting another bitmap can widen it again.
int IntersectClipRect(HDC hdc, int nLeftRect, int nTopRect, int nRightRect, int nBottomRect) {
    DcObj* dc = gdi_dc(hdc);
    if (!dc) return ERROR;
    IRect r = irect_intersect(from_rect(dc->st.clip),
                              dc_to_device(dc, nLeftRect, nTopRect, nRightRect, nBottomRect));
    dc->st.clip = to_rect(r);
    return r.empty() ? NULLREGION : SIMPLEREGION;
}

// The box is what can really be drawn on, clip and target together, moved back to the DC's own
// coordinates. A DC without a canvas reports an empty region.
int GetClipBox(HDC hdc, RECT* lprc) {
    DcObj* dc = gdi_dc(hdc);
    if (!dc || !lprc) return ERROR;
    Canvas c;
    IRect r = dc_canvas(dc, &c) ? dc_clip(dc, c) : IRect{};
    *lprc = RECT{static_cast<int16_t>(r.left - dc->origin_x),
                 static_cast<int16_t>(r.top - dc->origin_y),
                 static_cast<int16_t>(r.right - dc->origin_x),
                 static_cast<int16_t>(r.bottom - dc->origin_y)};
    // Subtracting the origin would leave odd numbers in an empty box, so it is reported as all
    // zeros.
    if (r.empty()) *lprc = RECT{};
    return r.empty() ? NULLREGION : SIMPLEREGION;
}
