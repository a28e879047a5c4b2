// ft_face.h — the layer's only door to FreeType: faces, sizes and glyph bitmaps.
//
// Implements opening font files (kept open for the process's life, one face
// per file and index), pixel sizes on them, and rendering one code point to
// an 8-bit coverage bitmap, grey or black-and-white, optionally slanted.
// Does not do shaping, kerning or vertical layout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace w16 {

struct FtSize;  // one face at one pixel size

struct FtSizeMetrics {
    int ascent = 0;   // pixels above the baseline
    int descent = 0;  // pixels below it
    int em = 0;       // the em square's height in pixels
};

struct FtGlyph {
    int left = 0;     // first column, relative to the pen position
    int top = 0;      // first row, in pixels above the baseline
    int width = 0;
    int rows = 0;
    int advance = 0;  // pixels
    std::vector<uint8_t> coverage;  // width * rows, 0..255
};

// The face's design figures: units per em, ascender and descender (hhea, or
// the OS/2 Windows metrics when they are given). False when the file cannot be
// opened as a font.
bool ft_face_units(const std::string& path, int index, int* units_per_em, int* ascender,
                   int* descender);

// A size of the face: em_width and em_height in pixels (em_width 0: as high).
// nullptr when the file is not a font or the size cannot be set.
FtSize* ft_size(const std::string& path, int index, int em_width, int em_height);
FtSizeMetrics ft_size_metrics(const FtSize* size);

bool ft_has_glyph(FtSize* size, uint32_t codepoint);
// Renders one code point; mono gives coverage 0 or 255 from the font's
// black-and-white rendering; slant shears the outline to the right by that
// fraction of its height. False when the font has no such glyph.
bool ft_render(FtSize* size, uint32_t codepoint, bool mono, double slant, FtGlyph* out);

}  // namespace w16
