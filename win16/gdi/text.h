// text.h — CP932 text laid out in a realised font, shared by ExtTextOut and DrawText.
#pragma once

#include <cstdint>
#include <vector>

#include "gdi/font.h"

namespace w16 {

// One character of a CP932 string: its code point (0 for a byte or pair
// without a character), the bytes it takes and its advance in pixels.
struct TextChar {
    uint32_t cp = 0;
    int offset = 0;
    int bytes = 1;
    int advance = 0;
    const Glyph* glyph = nullptr;  // when measuring needed it already
};

// Splits CP932 bytes into characters (a lead byte 0x81..0x9F or 0xE0..0xFC
// and its trail byte are one character; half-width katakana are one byte)
// and measures them; lpDx, when given, holds each byte's advance. Glyph
// pointers stay valid until the next glyph is rendered into the font's cache.
void text_layout(RealFont* f, const char* s, int n, const int16_t* lpDx,
                 std::vector<TextChar>* out);
// The width of a laid-out run (simulated bold's overhang not included).
int text_width(const std::vector<TextChar>& chars);

}  // namespace w16
