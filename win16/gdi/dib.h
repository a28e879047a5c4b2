// dib.h — device-independent bitmaps (as in resources and .ico files) to pixels.
//
// The decoders read untrusted bytes: every size is checked against the data
// before it is read, and anything malformed or beyond the layer's limits is
// refused (false) without touching *out's caller-visible state beyond
// clearing it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "win16/gdi.h"

namespace w16 {

struct DibImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, top row first
    std::vector<uint8_t> alpha;    // 32 bits per pixel only: one byte per pixel
    bool has_alpha = false;        // some alpha byte is not 0
};

// A packed DIB: a BITMAPINFOHEADER (or the 12-byte core header), its colour
// table and its bits, uncompressed, 1, 4, 8, 16 (5-5-5), 24 or 32 bits per
// pixel, bottom-up or top-down.
bool dib_decode(const uint8_t* data, size_t size, DibImage* out);

// The same from separate header, colour table and bits that a caller vouches
// for (CreateDIBitmap): sizes are taken from the header.
bool dib_decode_parts(const BITMAPINFOHEADER* hdr, const RGBQUAD* colors, const uint8_t* bits,
                      DibImage* out);

// An icon image as stored in RT_ICON resources and .ico files: a DIB whose
// height counts the XOR picture and the AND mask that follows its bits.
// mask gets one byte per pixel, 1 where the screen shows through.
bool dib_decode_icon(const uint8_t* data, size_t size, DibImage* out, std::vector<uint8_t>* mask);

}  // namespace w16
