// sysfont.h — the system font's glyphs, rendered at build time (tools/gensysfont).
//
// Every character of code page 932 that the system font's file has, at its
// 16-pixel grid, black and white, one bit per pixel in rows of whole bytes
// (the leftmost pixel in the top bit). The table names the file, size and time
// it was made from; it serves a strike only of that very file, and an empty
// table (no font at build time) serves none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace w16 {

struct SysGlyph {
    int8_t left;      // first column, relative to the pen position
    int8_t top;       // first row, in pixels above the baseline
    uint8_t width;
    uint8_t rows;
    uint8_t advance;  // pixels
    uint32_t bits;    // offset of the first row in the table's bits
};

struct SysFontTable {
    const char* path;  // the font file; empty: no table
    uint64_t size;
    int64_t mtime_ns;
    int ascent, descent, em;
    size_t count;
    const uint16_t* codes;  // ascending code points, count of them
    const SysGlyph* glyphs;  // one per code
    const uint8_t* bits;
};

extern const SysFontTable kSysFont;

// The table when it was made from this file (its size and time as given), else nullptr.
const SysFontTable* sysfont_for(const std::string& path, uint64_t size, int64_t mtime_ns);

// The glyph of a code point, nullptr when the table has none.
const SysGlyph* sysfont_glyph(const SysFontTable& t, uint32_t codepoint);

// Whether the glyph's pixel at (x, y) is set; x < width, y < rows.
inline bool sysfont_pixel(const SysFontTable& t, const SysGlyph& g, int x, int y) {
    const uint8_t* row = t.bits + g.bits + static_cast<size_t>(y) * ((g.width + 7u) / 8u);
    return (row[x >> 3] >> (7 - (x & 7))) & 1;
}

}  // namespace w16
