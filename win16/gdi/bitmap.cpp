// bitmap.cpp — device bitmaps: CreateBitmap, compatible bitmaps, DIBs, bits.
#include <cstring>

#include "gdi/dib.h"
#include "gdi/gdi_objects.h"
#include "gdi/raster.h"

namespace w16 {

namespace {

// The sides are tested before the area, so the product is only formed from two positive numbers
// within the side limit.
bool size_ok(int w, int h) {
    return w > 0 && h > 0 && w <= kMaxBitmapSide && h <= kMaxBitmapSide &&
           static_cast<long>(w) * h <= kMaxBitmapPixels;
}

}  // namespace

// Makes a black bitmap and returns its handle, or 0 for a refused size or when no handle can be
// had. *out is cleared first, so it stays null on failure. On success it points into the object
// the handle owns, so the caller must not delete it.
HBITMAP gdi_make_bitmap(int width, int height, bool mono, BitmapObj** out) {
    if (out) *out = nullptr;
    if (!size_ok(width, height)) return 0;
    gdi_init_stock();
    GdiObject* o = nullptr;
    HBITMAP h = gdi_new_object(ObjKind::kBitmap, &o);
    if (!h) return 0;
    o->bitmap = std::make_unique<BitmapObj>();
    o->bitmap->width = width;
    o->bitmap->height = height;
    o->bitmap->mono = mono;
    // A new bitmap is black, as a fresh display bitmap of Windows usually is.
    o->bitmap->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0u);
    if (out) *out = o->bitmap.get();
    return h;
}

}  // namespace w16

using namespace w16;

// Planes times bits per pixel must come to 1, 24 or 32. Without source bits the bitmap stays
// black.
HBITMAP CreateBitmap(int nWidth, int nHeight, UINT cPlanes, UINT cBitsPerPel,
                     const void* lpvBits) {
    unsigned depth = cPlanes * cBitsPerPel;
    if (depth != 1 && depth != 24 && depth != 32) return 0;
    BitmapObj* b = nullptr;
    HBITMAP h = gdi_make_bitmap(nWidth, nHeight, depth == 1, &b);
    if (!h || !lpvBits) return h;
    const uint8_t* bits = static_cast<const uint8_t*>(lpvBits);
    // Source rows are padded to 16 bits, not to 32 as in a DIB: 17 monochrome pixels take 4 bytes,
    // 3 pixels of 24 bits take 10.
    size_t stride = ((static_cast<size_t>(nWidth) * depth + 15) / 16) * 2;
    for (int y = 0; y < nHeight; ++y) {
        const uint8_t* row = bits + stride * static_cast<size_t>(y);
        uint32_t* out = b->pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(nWidth);
        for (int x = 0; x < nWidth; ++x) {
            if (depth == 1) {
                // The highest bit is the leftmost pixel: x = 10 reads byte 1 with mask 0x20.
                out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 0xFFFFFFu : 0u;
            } else {
                const uint8_t* p = row + static_cast<size_t>(x) * (depth / 8);
                // Source bytes run blue, green, red; the fourth byte of a 32-bit pixel is ignored.
                out[x] = (static_cast<uint32_t>(p[2]) << 16) | (p[1] << 8) | p[0];
            }
        }
    }
    return h;
}

// A null DC gives a colour bitmap, but a nonzero handle that is no DC fails.
HBITMAP CreateCompatibleBitmap(HDC hdc, int nWidth, int nHeight) {
    bool mono = false;
    if (hdc != 0) {
        DcObj* dc = gdi_dc(hdc);
        if (!dc) return 0;
        // A memory DC makes bitmaps of the format of the bitmap it holds, so
        // a fresh memory DC (holding the 1 x 1 monochrome one) makes mono ones.
        BitmapObj* held = dc->is_window ? nullptr : gdi_bitmap(dc->st.bitmap);
        mono = held && held->mono;
    }
    // A zero side gives a 1 x 1 monochrome bitmap whatever the DC; a negative side with no zero
    // beside it is refused by gdi_make_bitmap.
    if (nWidth == 0 || nHeight == 0) {
        nWidth = 1;
        nHeight = 1;
        mono = true;
    }
    return gdi_make_bitmap(nWidth, nHeight, mono, nullptr);
}

// With CBM_INIT the size comes from lpbmi and the result is a colour bitmap even for a 1-bit DIB.
// Without it only the size in lpbmih counts, and hdc decides the format.
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* lpbmih, DWORD fdwInit,
                       const void* lpbInit, const BITMAPINFO* lpbmi, UINT fuUsage) {
    if (!lpbmih || fuUsage != DIB_RGB_COLORS) return 0;
    if (hdc != 0 && !gdi_dc(hdc)) return 0;
    if (!(fdwInit & CBM_INIT)) {
        // A negative height marks a top-down DIB, so only its magnitude is the bitmap's height.
        return CreateCompatibleBitmap(hdc, static_cast<int>(lpbmih->biWidth),
                                      static_cast<int>(std::abs(lpbmih->biHeight)));
    }
    if (!lpbInit || !lpbmi) return 0;
    // The caller's records are trusted as Windows trusts them: the header says
    // how large the colour table and the bits are.
    DibImage img;
    if (!dib_decode_parts(&lpbmi->bmiHeader, lpbmi->bmiColors, static_cast<const uint8_t*>(lpbInit),
                          &img)) {
        return 0;
    }
    BitmapObj* b = nullptr;
    HBITMAP h = gdi_make_bitmap(img.width, img.height, false, &b);
    // The decoder fills width x height pixels, so its buffer can replace the black one whole.
    if (h) b->pixels = std::move(img.pixels);
    return h;
}

// Returns the number of bytes written, at most cbBuffer. Monochrome bits come out in the layout
// CreateBitmap reads at depth 1.
LONG GetBitmapBits(HBITMAP hbmp, LONG cbBuffer, void* lpvBits) {
    BitmapObj* b = gdi_bitmap(hbmp);
    if (!b || cbBuffer <= 0 || !lpvBits) return 0;
    uint8_t* out = static_cast<uint8_t*>(lpvBits);
    LONG n = 0;
    if (b->mono) {
        size_t stride = ((static_cast<size_t>(b->width) + 15) / 16) * 2;
        // The whole bitmap is packed first, so a short buffer simply receives the leading bytes.
        std::vector<uint8_t> all(stride * static_cast<size_t>(b->height), 0);
        for (int y = 0; y < b->height; ++y) {
            for (int x = 0; x < b->width; ++x) {
                if (b->pixels[static_cast<size_t>(y) * b->width + x]) {
                    all[stride * y + (x >> 3)] |= static_cast<uint8_t>(0x80 >> (x & 7));
                }
            }
        }
        n = std::min<LONG>(cbBuffer, static_cast<LONG>(all.size()));
        std::memcpy(out, all.data(), static_cast<size_t>(n));
        return n;
    }
    // Colour bitmaps hand out 32-bit B, G, R, 0 pixels, top row first.
    for (uint32_t px : b->pixels) {
        // Only whole pixels are written: a 10-byte buffer receives 8 bytes.
        if (n + 4 > cbBuffer) break;
        out[n] = static_cast<uint8_t>(px);
        out[n + 1] = static_cast<uint8_t>(px >> 8);
        out[n + 2] = static_cast<uint8_t>(px >> 16);
        out[n + 3] = 0;
        n += 4;
    }
    return n;
}
