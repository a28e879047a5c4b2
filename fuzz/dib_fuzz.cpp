// dib_fuzz.cpp — the GDI's DIB decoders (bitmaps and icon images) on hostile bytes.
//
// Every input is decoded as a packed DIB and as an icon image; a decoded icon
// is made into an HICON at its own size and at 32 x 32, drawn and destroyed.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gdi/dib.h"
#include "gdi/icon.h"
#include "win16/gdi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    w16::DibImage img;
    if (w16::dib_decode(data, size, &img) &&
        img.pixels.size() != static_cast<size_t>(img.width) * img.height) {
        __builtin_trap();
    }
    std::vector<uint8_t> mask;
    if (w16::dib_decode_icon(data, size, &img, &mask) && mask.size() != img.pixels.size()) {
        __builtin_trap();
    }
    static HDC dc = [] {
        HDC h = CreateCompatibleDC(0);
        SelectObject(h, CreateCompatibleBitmap(0, 40, 40));
        return h;
    }();
    for (int want : {0, 32}) {
        HICON icon = w16::gdi_icon_from_dib(data, size, want, want);
        if (!icon) continue;
        DrawIcon(dc, 4, 4, icon);
        DestroyIcon(icon);
    }
    return 0;
}
