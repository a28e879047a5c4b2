// objects.cpp — the GDI object table, the heap, stock objects, pens, brushes, bitmaps.
#include <cassert>
#include <cstring>
#include <memory>
#include <new>

#include "gdi/gdi_heap.h"
#include "gdi/gdi_objects.h"
#include "host/fault_switch.h"
#include "host/host.h"

namespace w16 {

namespace {

// What one object costs in the heap: the sizes of the Windows 3.1 records,
// rounded to the heap's granularity.
struct KindCost {
    ObjKind kind;
    int bytes;
};
const KindCost kCosts[] = {
    {ObjKind::kPen, 32},  {ObjKind::kBrush, 32}, {ObjKind::kBitmap, 48},
    {ObjKind::kFont, 64}, {ObjKind::kDc, 256},   {ObjKind::kIcon, 0},
};

int cost_of(ObjKind kind) {
    for (const KindCost& c : kCosts) {
        if (c.kind == kind) return c.bytes;
    }
    return 0;
}

// The slots, in blocks made when first needed: a program holds a few
// hundred objects, and a block never used costs no memory (the whole table
// would be half a megabyte written at start).
class SlotTable {
public:
    static constexpr int kBlock = 256;
    static constexpr int kBlocks = (kMaxGdiObjects + kBlock - 1) / kBlock;

    // The slot, its block made when missing (nullptr when that fails).
    GdiObject* make(int slot) {
        auto& block = blocks_[slot / kBlock];
        if (!block) block.reset(new (std::nothrow) GdiObject[kBlock]);
        return block ? &block[slot % kBlock] : nullptr;
    }
    // The slot when its block exists; a slot of a missing block is free.
    GdiObject* find(int slot) {
        auto& block = blocks_[slot / kBlock];
        return block ? &block[slot % kBlock] : nullptr;
    }
    template <class F>
    void for_each(F f) const {
        for (const auto& block : blocks_)
            if (block)
                for (int i = 0; i < kBlock; ++i) f(block[i]);
    }

private:
    std::unique_ptr<GdiObject[]> blocks_[kBlocks];
};

SlotTable& table() {
    static SlotTable slots;
    return slots;
}

int g_heap_used = kGdiHeapSystemBytes;
w16::FaultSwitch g_fault;       // the injected GDI object failure
w16::FaultSwitch g_font_fault;  // the injected font failure
bool g_stock_ready = false;
HGDIOBJ g_stock[SYSTEM_FIXED_FONT + 1] = {};
HBITMAP g_stock_bitmap = 0;

int slot_of(HANDLE h) {
    if (h < kHandleBase || (h - kHandleBase) % kHandleStep != 0) return -1;
    int slot = (h - kHandleBase) / kHandleStep;
    return slot < kMaxGdiObjects ? slot : -1;
}

HANDLE make_stock_brush(uint32_t color, int style) {
    GdiObject* o = nullptr;
    HANDLE h = gdi_new_object(ObjKind::kBrush, &o);
    assert(h != 0);
    o->stock = true;
    o->brush.style = style;
    o->brush.color = color;
    return h;
}

HANDLE make_stock_pen(uint32_t color, int style) {
    GdiObject* o = nullptr;
    HANDLE h = gdi_new_object(ObjKind::kPen, &o);
    assert(h != 0);
    o->stock = true;
    o->pen.style = style;
    o->pen.color = color;
    return h;
}

HANDLE make_stock_font() {
    GdiObject* o = nullptr;
    HANDLE h = gdi_new_object(ObjKind::kFont, &o);
    assert(h != 0);
    o->stock = true;
    o->font = std::make_unique<FontObj>();
    LOGFONT& lf = o->font->lf;
    lf.lfHeight = 16;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    // Every stock font of Japanese Windows is the same 8 x 16 system font.
    std::strcpy(lf.lfFaceName, "System");
    return h;
}

}  // namespace

int gdi_heap_free_bytes() { return kGdiHeapBytes - g_heap_used; }
int gdi_heap_free_percent() { return gdi_heap_free_bytes() * 100 / kGdiHeapBytes; }

bool gdi_heap_charge(int bytes) {
    if (bytes > gdi_heap_free_bytes()) return false;
    g_heap_used += bytes;
    return true;
}

void gdi_heap_release(int bytes) {
    g_heap_used -= bytes;
    assert(g_heap_used >= kGdiHeapSystemBytes);
}

void gdi_fail_nth(int n, bool from_then_on) { g_fault.arm(n, from_then_on); }
void gdi_font_fail_nth(int n, bool from_then_on) { g_font_fault.arm(n, from_then_on); }
bool gdi_font_should_fail() { return g_font_fault.fires(); }
int gdi_fault_points() { return g_fault.seen; }
int gdi_font_fault_points() { return g_font_fault.seen; }

int gdi_live_objects() {
    int n = 0;
    table().for_each([&n](const GdiObject& o) {
        if (o.kind != ObjKind::kFree && o.kind != ObjKind::kIcon && !o.stock) ++n;
    });
    return n;
}

int gdi_live_icons() {
    int n = 0;
    table().for_each([&n](const GdiObject& o) {
        if (o.kind == ObjKind::kIcon && !o.stock) ++n;
    });
    return n;
}

GdiObject* gdi_any_object(HANDLE h) {
    int slot = slot_of(h);
    if (slot < 0) return nullptr;
    GdiObject* o = table().find(slot);
    return !o || o->kind == ObjKind::kFree ? nullptr : o;
}

GdiObject* gdi_object(HANDLE h, ObjKind kind) {
    GdiObject* o = gdi_any_object(h);
    return o && o->kind == kind ? o : nullptr;
}

HANDLE gdi_new_object(ObjKind kind, GdiObject** out) {
    *out = nullptr;
    // Stock objects are made before any program runs: no injected failure.
    if (g_stock_ready && kind != ObjKind::kIcon && g_fault.fires()) return 0;
    SlotTable& slots = table();
    int slot = 0;
    GdiObject* free_slot = nullptr;
    for (; slot < kMaxGdiObjects; ++slot) {
        free_slot = slots.find(slot);
        if (!free_slot || free_slot->kind == ObjKind::kFree) break;
    }
    if (slot == kMaxGdiObjects) return 0;
    if (!free_slot && !(free_slot = slots.make(slot))) return 0;
    int bytes = g_stock_ready ? cost_of(kind) : 0;
    if (!gdi_heap_charge(bytes)) return 0;
    GdiObject& o = *free_slot;
    o = GdiObject{};
    o.kind = kind;
    o.heap_bytes = bytes;
    *out = &o;
    return static_cast<HANDLE>(kHandleBase + slot * kHandleStep);
}

void gdi_free_object(HANDLE h) {
    GdiObject* o = gdi_any_object(h);
    assert(o != nullptr && !o->stock);
    gdi_heap_release(o->heap_bytes);
    *o = GdiObject{};
}

void gdi_init_stock() {
    if (g_stock_ready) return;
    g_stock[WHITE_BRUSH] = make_stock_brush(0xFFFFFF, BS_SOLID);
    g_stock[LTGRAY_BRUSH] = make_stock_brush(0xC0C0C0, BS_SOLID);
    g_stock[GRAY_BRUSH] = make_stock_brush(0x808080, BS_SOLID);
    g_stock[DKGRAY_BRUSH] = make_stock_brush(0x404040, BS_SOLID);
    g_stock[BLACK_BRUSH] = make_stock_brush(0x000000, BS_SOLID);
    g_stock[NULL_BRUSH] = make_stock_brush(0, BS_NULL);
    g_stock[WHITE_PEN] = make_stock_pen(0xFFFFFF, PS_SOLID);
    g_stock[BLACK_PEN] = make_stock_pen(0x000000, PS_SOLID);
    g_stock[NULL_PEN] = make_stock_pen(0, PS_NULL);
    for (int i = OEM_FIXED_FONT; i <= DEVICE_DEFAULT_FONT; ++i) g_stock[i] = make_stock_font();
    g_stock[SYSTEM_FIXED_FONT] = make_stock_font();
    GdiObject* o = nullptr;
    g_stock_bitmap = gdi_new_object(ObjKind::kBitmap, &o);
    assert(g_stock_bitmap != 0);
    o->stock = true;
    o->bitmap = std::make_unique<BitmapObj>();
    o->bitmap->width = 1;
    o->bitmap->height = 1;
    o->bitmap->mono = true;
    o->bitmap->pixels.assign(1, 0xFFFFFF);
    g_stock_ready = true;
}

HBITMAP gdi_stock_bitmap() {
    gdi_init_stock();
    return g_stock_bitmap;
}

void gdi_screen_size(int* width, int* height) {
    *width = 640;
    *height = 480;
    if (Host* h = host(); h->has_display()) h->screen_size(width, height);
}

}  // namespace w16

using namespace w16;

HGDIOBJ GetStockObject(int fnObject) {
    gdi_init_stock();
    if (fnObject < 0 || fnObject > SYSTEM_FIXED_FONT) return 0;
    return g_stock[fnObject];
}

BOOL DeleteObject(HGDIOBJ hgdiobj) {
    GdiObject* o = gdi_any_object(hgdiobj);
    if (!o || o->stock || o->kind == ObjKind::kDc || o->kind == ObjKind::kIcon) return FALSE;
    if (o->select_count > 0) return FALSE;
    if (o->kind == ObjKind::kBitmap && o->bitmap->selected_in != 0) return FALSE;
    gdi_free_object(hgdiobj);
    return TRUE;
}

int GetObject(HGDIOBJ hgdiobj, int cbBuffer, void* lpvObject) {
    GdiObject* o = gdi_any_object(hgdiobj);
    if (!o || cbBuffer < 0) return 0;
    auto give = [&](const void* rec, int size) {
        if (!lpvObject) return size;
        int n = cbBuffer < size ? cbBuffer : size;
        std::memcpy(lpvObject, rec, static_cast<size_t>(n));
        return n;
    };
    switch (o->kind) {
    case ObjKind::kPen: {
        LOGPEN lp{static_cast<UINT>(o->pen.style), {static_cast<int16_t>(o->pen.width), 0},
                  pixel_to_colorref(o->pen.color)};
        return give(&lp, sizeof lp);
    }
    case ObjKind::kBrush: {
        LOGBRUSH lb{static_cast<UINT>(o->brush.style), pixel_to_colorref(o->brush.color), 0};
        return give(&lb, sizeof lb);
    }
    case ObjKind::kBitmap: {
        const BitmapObj& b = *o->bitmap;
        BITMAP bm{};
        bm.bmWidth = static_cast<int16_t>(b.width);
        bm.bmHeight = static_cast<int16_t>(b.height);
        bm.bmPlanes = 1;
        bm.bmBitsPixel = b.mono ? 1 : 32;
        bm.bmWidthBytes = static_cast<int16_t>(b.mono ? ((b.width + 15) / 16) * 2 : b.width * 4);
        return give(&bm, sizeof bm);
    }
    case ObjKind::kFont:
        return give(&o->font->lf, sizeof(LOGFONT));
    default:
        return 0;
    }
}

HPEN CreatePen(int fnPenStyle, int nWidth, COLORREF clrref) {
    if (fnPenStyle < PS_SOLID || fnPenStyle > PS_INSIDEFRAME) return 0;
    gdi_init_stock();
    GdiObject* o = nullptr;
    HPEN h = gdi_new_object(ObjKind::kPen, &o);
    if (!h) return 0;
    o->pen.style = fnPenStyle;
    o->pen.width = nWidth < 1 ? 1 : nWidth;
    // Styled pens are always one pixel wide, as on Windows.
    if (fnPenStyle >= PS_DASH && fnPenStyle <= PS_DASHDOTDOT) o->pen.width = 1;
    o->pen.color = colorref_to_pixel(clrref);
    return h;
}

HPEN CreatePenIndirect(const LOGPEN* lplgpn) {
    if (!lplgpn) return 0;
    return CreatePen(static_cast<int>(lplgpn->lopnStyle), lplgpn->lopnWidth.x,
                     lplgpn->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF clrref) {
    gdi_init_stock();
    GdiObject* o = nullptr;
    HBRUSH h = gdi_new_object(ObjKind::kBrush, &o);
    if (!h) return 0;
    o->brush.style = BS_SOLID;
    o->brush.color = colorref_to_pixel(clrref);
    return h;
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lplb) {
    if (!lplb) return 0;
    if (lplb->lbStyle == BS_SOLID) return CreateSolidBrush(lplb->lbColor);
    if (lplb->lbStyle != BS_NULL) return 0;
    gdi_init_stock();
    GdiObject* o = nullptr;
    HBRUSH h = gdi_new_object(ObjKind::kBrush, &o);
    if (!h) return 0;
    o->brush.style = BS_NULL;
    return h;
}
