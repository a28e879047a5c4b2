// gdi_objects.h — the GDI object table: pens, brushes, bitmaps, fonts, DCs and icons.
//
// Every object is one slot of a fixed table; its handle is kHandleBase plus
// the slot number times kHandleStep, so a handle fits 16 bits and is never 0
// or 1 (the bar gives 1 a meaning of its own for icons). Pens, brushes,
// bitmaps, fonts and DCs are charged to the finite GDI heap (gdi_heap.h);
// icons live outside it, as they live in global memory on Windows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "win16/gdi.h"

namespace w16 {

struct Surface;
struct RealFont;

enum class ObjKind : uint8_t { kFree, kPen, kBrush, kBitmap, kFont, kDc, kIcon };

// Colours inside the layer are pixels, 0x00RRGGBB, as in Surface.
inline uint32_t colorref_to_pixel(COLORREF c) {
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
inline COLORREF pixel_to_colorref(uint32_t p) {
    return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
}

struct PenObj {
    int style = PS_SOLID;
    int width = 1;
    uint32_t color = 0;
};

struct BrushObj {
    int style = BS_SOLID;  // BS_SOLID or BS_NULL
    uint32_t color = 0;
};

struct BitmapObj {
    int width = 0;
    int height = 0;
    bool mono = false;  // 1 bit per pixel: pixels are 0 or 0xFFFFFF
    std::vector<uint32_t> pixels;
    HDC selected_in = 0;  // a bitmap is selected into at most one DC
};

struct FontObj {
    LOGFONT lf{};
    std::shared_ptr<RealFont> real;
};

struct IconObj {
    int width = 0;
    int height = 0;
    bool has_alpha = false;
    std::vector<uint32_t> color;  // XOR picture (or the colour when has_alpha)
    std::vector<uint8_t> mask;    // AND mask, 1 = keep the screen pixel
    std::vector<uint32_t> and_words;  // the mask as 0 or 0xFFFFFF, for drawing
    std::vector<uint8_t> alpha;   // 0..255, only with has_alpha
    // Set while the pixels above are not made yet (gdi_icon_deferred): the
    // first look at them through gdi_icon makes them and clears it.
    std::function<void(IconObj*)> make;
};

// What SaveDC keeps.
struct DcState {
    HPEN pen = 0;
    HBRUSH brush = 0;
    HFONT font = 0;
    HBITMAP bitmap = 0;
    COLORREF text_color = 0;
    COLORREF bk_color = 0xFFFFFF;
    int bk_mode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int stretch_mode = BLACKONWHITE;
    UINT text_align = 0;
    POINT pos{0, 0};
    RECT clip{};
};

struct DcObj {
    bool is_window = false;
    Surface* surface = nullptr;  // window DCs: the top-level surface
    int origin_x = 0;            // logical (0, 0) in target pixels
    int origin_y = 0;
    DcState st;
    std::vector<DcState> saved;
};

struct GdiObject {
    ObjKind kind = ObjKind::kFree;
    bool stock = false;
    int heap_bytes = 0;   // charged to the GDI heap
    int select_count = 0; // DCs that have this pen, brush or font selected
    PenObj pen;
    BrushObj brush;
    std::unique_ptr<BitmapObj> bitmap;
    std::unique_ptr<FontObj> font;
    std::unique_ptr<DcObj> dc;
    std::unique_ptr<IconObj> icon;
};

constexpr int kMaxGdiObjects = 8192;
constexpr HANDLE kHandleBase = 0x4000;
constexpr int kHandleStep = 4;

// The object behind a handle when it has that kind, else nullptr.
GdiObject* gdi_object(HANDLE h, ObjKind kind);
GdiObject* gdi_any_object(HANDLE h);
// A new object of the kind: charged to the heap (icons are not), subject to
// the injected failures. Returns 0 when there is no room.
HANDLE gdi_new_object(ObjKind kind, GdiObject** out);
void gdi_free_object(HANDLE h);
// True when the injected font failure falls on this font (counts it down).
bool gdi_font_should_fail();

// The test harness's switches (harness/test_hooks.h): the Nth GDI object
// made from now fails (1 = the next; 0 = none; fonts count as GDI objects),
// the Nth font made from now fails whatever else is made in between (each
// once, or every one from the Nth on with from_then_on), how many of each
// were made since the switch was last set, and the objects alive now (stock
// objects not counted, icons counted apart).
void gdi_fail_nth(int n, bool from_then_on = false);
void gdi_font_fail_nth(int n, bool from_then_on = false);
int gdi_fault_points();
int gdi_font_fault_points();
int gdi_live_objects();
int gdi_live_icons();

inline DcObj* gdi_dc(HDC hdc) {
    GdiObject* o = gdi_object(hdc, ObjKind::kDc);
    return o ? o->dc.get() : nullptr;
}
inline BitmapObj* gdi_bitmap(HBITMAP h) {
    GdiObject* o = gdi_object(h, ObjKind::kBitmap);
    return o ? o->bitmap.get() : nullptr;
}
// An icon's record with its pixels made (a deferred icon makes them now).
inline IconObj* gdi_icon(HICON h) {
    GdiObject* o = gdi_object(h, ObjKind::kIcon);
    IconObj* ic = o ? o->icon.get() : nullptr;
    if (ic && ic->make) {
        std::function<void(IconObj*)> make = std::move(ic->make);
        ic->make = nullptr;
        make(ic);
    }
    return ic;
}

// A new device bitmap, black; 0 when the size is beyond the limits below or
// the heap is full. *out (may be nullptr) gets its record.
HBITMAP gdi_make_bitmap(int width, int height, bool mono, BitmapObj** out);

// The stock objects, created on first use.
void gdi_init_stock();
HBITMAP gdi_stock_bitmap();  // the 1 x 1 monochrome bitmap of a new memory DC

// The screen as GDI reports it (HORZRES, VERTRES): the host's primary
// screen, or 640 x 480 while no host is installed.
void gdi_screen_size(int* width, int* height);

// Largest bitmap side and area the layer makes; beyond them creation fails.
constexpr int kMaxBitmapSide = 16384;
constexpr long kMaxBitmapPixels = 16L * 1024 * 1024;

}  // namespace w16
