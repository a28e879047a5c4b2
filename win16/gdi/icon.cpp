// icon.cpp — icons: CreateIcon, DestroyIcon, DrawIcon and icons from DIB images.
#include "gdi/icon.h"

#include <vector>

#include "gdi/dib.h"
#include "gdi/gdi_objects.h"
#include "gdi/raster.h"
#include "win16/gdi.h"

namespace w16 {

namespace {

constexpr int kMaxIconSide = 256;

// Takes a slot and gives it an empty record. The width and height are still 0, so the caller must
// set them before icon_fill, which sizes the planes from them. *out is written only on success.
HICON new_icon(IconObj** out) {
    gdi_init_stock();
    GdiObject* o = nullptr;
    HICON h = gdi_new_object(ObjKind::kIcon, &o);
    if (!h) return 0;
    o->icon = std::make_unique<IconObj>();
    *out = o->icon.get();
    return h;
}

// Nearest-pixel resampling of one plane.
template <typename T>
std::vector<T> resample(const std::vector<T>& src, int sw, int sh, int dw, int dh) {
    std::vector<T> out(static_cast<size_t>(dw) * dh);
    for (int y = 0; y < dh; ++y) {
        // Rounding down keeps the source row below sh, since y is below dh. Going from 32 rows to
        // 16, row 5 reads row 10; from 16 to 32 it reads row 2.
        int sy = y * sh / dh;
        for (int x = 0; x < dw; ++x) {
            out[static_cast<size_t>(y) * dw + x] = src[static_cast<size_t>(sy) * sw + x * sw / dw];
        }
    }
    return out;
}

// Mixes s over d by a, channel by channel, with s not premultiplied. The ends are exact: a = 0
// gives d and a = 255 gives s. With s = 200, d = 100 and a = 128 a channel becomes 38427 / 255 =
// 150.
inline uint32_t blend(uint32_t s, uint32_t d, unsigned a) {
    unsigned na = 255 - a;
    uint32_t r = (((s >> 16) & 0xFF) * a + ((d >> 16) & 0xFF) * na + 127) / 255;
    uint32_t g = (((s >> 8) & 0xFF) * a + ((d >> 8) & 0xFF) * na + 127) / 255;
    uint32_t b = ((s & 0xFF) * a + (d & 0xFF) * na + 127) / 255;
    return (r << 16) | (g << 8) | b;
}

}  // namespace

namespace {

// An icon record takes over the pixels given: width * height colours, mask
// bytes (non-zero: transparent) and, when has_alpha, alpha bytes; anything
// short of that makes a transparent icon.
void icon_fill(IconObj* ic, std::vector<uint32_t>&& color, std::vector<uint8_t>&& mask,
               std::vector<uint8_t>&& alpha, bool has_alpha) {
    size_t n = static_cast<size_t>(ic->width) * ic->height;
    if (color.size() != n || mask.size() != n || (has_alpha && alpha.size() != n)) {
        // Colour 0 under a set mask leaves the target as it was in DrawIcon, so a plane of the
        // wrong size shows nothing instead of being read past its end.
        color.assign(n, 0);
        mask.assign(n, 1);
        has_alpha = false;
    }
    ic->color = std::move(color);
    ic->mask = std::move(mask);
    ic->and_words.resize(n);
    // Plain pointers: a byte store could alias the vectors' own pointers.
    uint8_t* m = ic->mask.data();
    uint32_t* keep = ic->and_words.data();
    // Brings any non-zero mask byte to 1 and widens it to a whole pixel word, so DrawIcon can AND
    // it in without a branch per pixel.
    for (size_t i = 0; i < n; ++i) {
        m[i] = m[i] ? 1 : 0;
        keep[i] = m[i] ? 0xFFFFFFu : 0u;
    }
    if (has_alpha) {
        ic->alpha = std::move(alpha);
        ic->has_alpha = true;
    }
}

HICON icon_taking(int width, int height, std::vector<uint32_t>&& color, std::vector<uint8_t>&& mask,
                  std::vector<uint8_t>&& alpha, bool has_alpha) {
    IconObj* ic = nullptr;
    HICON h = new_icon(&ic);
    if (!h) return 0;
    // The size must be in the record first: icon_fill checks the planes against it.
    ic->width = width;
    ic->height = height;
    icon_fill(ic, std::move(color), std::move(mask), std::move(alpha), has_alpha);
    return h;
}

}  // namespace

// Makes the handle and size now and leaves the pixels to the first gdi_icon call, which clears
// make before running it. Whatever the callback refers to must therefore live until then.
// gdi_icon_size does not trigger it.
HICON gdi_icon_deferred(int width, int height, IconPixels pixels) {
    if (width <= 0 || height <= 0 || width > kMaxIconSide || height > kMaxIconSide || !pixels) return 0;
    IconObj* ic = nullptr;
    HICON h = new_icon(&ic);
    if (!h) return 0;
    ic->width = width;
    ic->height = height;
    ic->make = [pixels = std::move(pixels)](IconObj* obj) {
        std::vector<uint32_t> color;
        std::vector<uint8_t> mask, alpha;
        bool has_alpha = false;
        // The callback reports failure by leaving the planes short; icon_fill then makes the icon
        // transparent.
        pixels(&color, &mask, &alpha, &has_alpha);
        icon_fill(obj, std::move(color), std::move(mask), std::move(alpha), has_alpha);
    };
    return h;
}

HICON gdi_icon_from_pixels(int width, int height, const uint32_t* color, const uint8_t* mask,
                           const uint8_t* alpha) {
    if (width <= 0 || height <= 0 || width > kMaxIconSide || height > kMaxIconSide || !color) {
        return 0;
    }
    size_t n = static_cast<size_t>(width) * height;
    // The arrays are copied, so the caller keeps its own. A missing mask becomes all 0, which is
    // opaque.
    return icon_taking(width, height, std::vector<uint32_t>(color, color + n),
                       mask ? std::vector<uint8_t>(mask, mask + n) : std::vector<uint8_t>(n, 0),
                       alpha ? std::vector<uint8_t>(alpha, alpha + n) : std::vector<uint8_t>(),
                       alpha != nullptr);
}

HICON gdi_icon_from_dib(const uint8_t* data, size_t size, int want_w, int want_h) {
    DibImage img;
    std::vector<uint8_t> mask;
    if (!dib_decode_icon(data, size, &img, &mask)) return 0;
    // A wanted size that is zero, negative or too large on either side is ignored, and the image
    // keeps its own size.
    if (want_w > 0 && want_h > 0 && want_w <= kMaxIconSide && want_h <= kMaxIconSide &&
        (want_w != img.width || want_h != img.height)) {
        // Every plane is resampled from the old width and height, so those are replaced last.
        img.pixels = resample(img.pixels, img.width, img.height, want_w, want_h);
        mask = resample(mask, img.width, img.height, want_w, want_h);
        if (img.has_alpha) img.alpha = resample(img.alpha, img.width, img.height, want_w, want_h);
        img.width = want_w;
        img.height = want_h;
    }
    // Catches an image that kept its own, too large size.
    if (img.width > kMaxIconSide || img.height > kMaxIconSide) return 0;
    return icon_taking(img.width, img.height, std::move(img.pixels), std::move(mask),
                       std::move(img.alpha), img.has_alpha);
}

bool gdi_icon_size(HICON hicon, int* width, int* height) {
    GdiObject* o = gdi_object(hicon, ObjKind::kIcon);
    const IconObj* ic = o ? o->icon.get() : nullptr;  // its size needs no pixels
    if (!ic) return false;
    *width = ic->width;
    *height = ic->height;
    return true;
}

bool gdi_icon_argb(HICON hicon, int* width, int* height, std::vector<uint32_t>* argb) {
    IconObj* ic = gdi_icon(hicon);
    if (!ic) return false;
    size_t n = static_cast<size_t>(ic->width) * ic->height;
    argb->resize(n);
    for (size_t i = 0; i < n; ++i) {
        // Without an alpha plane the mask decides between 0 and 255. Fully transparent pixels
        // become 0 whatever their colour, so a pixel that DrawIcon would invert (mask set, colour
        // white) is transparent here.
        uint32_t a = ic->has_alpha ? ic->alpha[i] : (ic->mask[i] ? 0u : 255u);
        (*argb)[i] = a ? (a << 24) | (ic->color[i] & 0xFFFFFFu) : 0u;
    }
    *width = ic->width;
    *height = ic->height;
    return true;
}

}  // namespace w16

using namespace w16;

HICON CreateIcon(HINSTANCE hinst, int nWidth, int nHeight, BYTE cPlanes, BYTE cBitsPixel,
                 const void* lpANDbits, const void* lpXORbits) {
    int depth = cPlanes * cBitsPixel;
    if (!lpANDbits || !lpXORbits || (depth != 1 && depth != 24 && depth != 32)) return 0;
    if (nWidth <= 0 || nHeight <= 0 || nWidth > kMaxIconSide || nHeight > kMaxIconSide) return 0;
    const uint8_t* andb = static_cast<const uint8_t*>(lpANDbits);
    const uint8_t* xorb = static_cast<const uint8_t*>(lpXORbits);
    // Rows are padded to 16 bits: a mask 17 pixels wide takes 4 bytes a row, and 5 pixels at 24
    // bits (120 bits) take 16.
    const size_t and_stride = ((static_cast<size_t>(nWidth) + 15) / 16) * 2;
    const size_t xor_stride = ((static_cast<size_t>(nWidth) * depth + 15) / 16) * 2;
    size_t n = static_cast<size_t>(nWidth) * nHeight;
    std::vector<uint32_t> color(n);
    std::vector<uint8_t> mask(n), alpha(n);
    bool any_alpha = false;
    for (int y = 0; y < nHeight; ++y) {
        const uint8_t* ar = andb + and_stride * y;
        const uint8_t* xr = xorb + xor_stride * y;
        for (int x = 0; x < nWidth; ++x) {
            size_t i = static_cast<size_t>(y) * nWidth + x;
            mask[i] = (ar[x >> 3] >> (7 - (x & 7))) & 1;
            if (depth == 1) {
                color[i] = ((xr[x >> 3] >> (7 - (x & 7))) & 1) ? 0xFFFFFFu : 0u;
                continue;
            }
            const uint8_t* p = xr + static_cast<size_t>(x) * (depth / 8);
            // Bytes are stored blue, green, red; the result is 0x00RRGGBB.
            color[i] = (static_cast<uint32_t>(p[2]) << 16) | (p[1] << 8) | p[0];
            if (depth == 32) {
                alpha[i] = p[3];
                // When every fourth byte is 0 the alpha is taken as unused and the mask decides;
                // otherwise the whole icon would vanish.
                any_alpha = any_alpha || p[3] != 0;
            }
        }
    }
    return gdi_icon_from_pixels(nWidth, nHeight, color.data(), mask.data(),
                                any_alpha ? alpha.data() : nullptr);
}

BOOL DestroyIcon(HICON hicon) {
    GdiObject* o = gdi_object(hicon, ObjKind::kIcon);
    if (!o || o->stock) return FALSE;
    gdi_free_object(hicon);
    return TRUE;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON hicon) {
    DcObj* dc = gdi_dc(hdc);
    IconObj* ic = gdi_icon(hicon);
    Canvas c;
    if (!dc || !ic) return FALSE;
    // A DC without a canvas counts as success: there is nothing to draw on.
    if (!dc_canvas(dc, &c)) return TRUE;
    IRect d = dc_to_device(dc, x, y, x + ic->width, y + ic->height);
    IRect r = irect_intersect(d, dc_clip(dc, c));
    if (r.empty()) return TRUE;
    canvas_check_inside(c, r);
    for (int py = r.top; py < r.bottom; ++py) {
        // d is the icon's unclipped place and r the visible part, so their difference is the first
        // icon pixel to read. With d.left = -3 and r.left = 0, three columns are skipped.
        size_t base = static_cast<size_t>(py - d.top) * ic->width +
                      static_cast<size_t>(r.left - d.left);
        const uint32_t* color = ic->color.data() + base;
        uint32_t* dst = c.px + static_cast<std::ptrdiff_t>(py) * c.width + r.left;
        const int n = r.right - r.left;
        if (ic->has_alpha) {
            const uint8_t* alpha = ic->alpha.data() + base;
            for (int i = 0; i < n; ++i) dst[i] = blend(color[i], dst[i], alpha[i]);
        } else {
            const uint32_t* keep = ic->and_words.data() + base;
            // Mask clear: the colour replaces the target. Mask set: colour 0 keeps the target and
            // white inverts it. The last AND keeps the top byte 0.
            for (int i = 0; i < n; ++i) dst[i] = ((dst[i] & keep[i]) ^ color[i]) & 0xFFFFFFu;
        }
        // A monochrome canvas also uses one word per pixel, so the mixed colours are reduced after
        // drawing.
        if (c.mono) {
            for (int i = 0; i < n; ++i) dst[i] = mono_of(dst[i]);
        }
    }
    canvas_touch(c, r);
    return TRUE;
}
