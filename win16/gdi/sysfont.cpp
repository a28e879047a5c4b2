// sysfont.cpp — look-ups in the system font's build-time table (sysfont.h).
#include "gdi/sysfont.h"

#include <algorithm>

namespace w16 {

// Offers the built-in glyph table only for a font file whose path, size and time all match, and
// finds glyphs by binary search over its ascending codes.
const SysFontTable* sysfont_for(const std::string& path, uint64_t size, int64_t mtime_ns) {
    const SysFontTable& t = kSysFont;
    if (t.count == 0 || path != t.path || size != t.size || mtime_ns != t.mtime_ns) return nullptr;
    return &t;
}

const SysGlyph* sysfont_glyph(const SysFontTable& t, uint32_t codepoint) {
    // Codes are 16 bits wide, so no larger value can match.
    if (codepoint > 0xFFFF) return nullptr;
    const uint16_t* end = t.codes + t.count;
    const uint16_t* it = std::lower_bound(t.codes, end, static_cast<uint16_t>(codepoint));
    if (it == end || *it != codepoint) return nullptr;
    return &t.glyphs[it - t.codes];
}

}  // namespace w16
