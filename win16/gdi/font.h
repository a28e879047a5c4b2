// font.h — realised fonts: a LOGFONT matched to installed faces, and the glyph cache.
//
// A RealFont is what a logical font becomes when it is first used: the
// strike (face, pixel size, rendering) of its characters, a Japanese
// fallback strike for characters the first one lacks, its TEXTMETRIC and
// the simulations (bold, italic, underline, strike-out) to apply. Glyphs are
// cached per strike, so fonts made and deleted on every clock tick draw from
// a warm cache.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "win16/gdi.h"

namespace w16 {

struct FtSize;

struct Glyph {
    int left = 0;     // offset of the bitmap from the pen, x
    int top = 0;      // rows above the baseline
    int width = 0;
    int rows = 0;
    int advance = 0;
    std::vector<uint8_t> coverage;
};

struct SysFontTable;

struct Strike {
    FtSize* size = nullptr;  // opened on the first miss when a table serves the strike
    const SysFontTable* table = nullptr;  // the system font's build-time glyphs
    std::string path;        // the face, for opening it late
    int index = 0, em_w = 0, em_h = 0;
    bool mono = false;
    double slant = 0.0;
    int embolden = 0;  // pixels of simulated bold
    std::unordered_map<uint32_t, Glyph> glyphs;
};

struct RealFont {
    Strike* primary = nullptr;
    Strike* fallback = nullptr;  // may be nullptr or equal to primary
    // The fallback is opened when the primary first lacks a character: most
    // texts never need it, and opening a face reads its tables.
    bool fallback_pending = false;
    int fallback_weight = 0, fallback_em_w = 0, fallback_em = 0;
    bool fixed_cells = false;    // the system font: 8 per byte of the character
    int cell_unit = 8;
    TEXTMETRIC tm{};
    int ascent = 0;
    int height = 0;
    int escapement = 0;  // 0, 900, 1800 or 2700
    bool underline = false;
    bool strikeout = false;
    std::string face;    // the face name reported by GetTextFace (CP932)
};

// Matches a LOGFONT; nullptr when no installed font can serve it.
std::shared_ptr<RealFont> font_match(const LOGFONT& lf);
// The realised font of a font object (stock fonts are realised on first use).
RealFont* font_of(HFONT hfont);
// One glyph of a code point, from the primary strike or the fallback; a
// glyph with no pixels (and the font's default width) when neither has it.
// The reference stays valid until font_cache_trim empties the cache.
const Glyph& font_glyph(RealFont* f, uint32_t codepoint);

// Glyphs held by all strikes (for the cache's bound and for tests).
size_t font_cached_glyphs();
// Empties the cache when it holds more than its bound. References from
// font_glyph stay valid until then, so callers trim before they take any.
void font_cache_trim();

}  // namespace w16
