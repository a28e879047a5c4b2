// ft_face.cpp — FreeType behind ft_face.h.
#include "gdi/ft_face.h"

#include "gdi/font_libs.h"

#include <map>
#include <memory>
#include <tuple>

namespace w16 {

// One strike's FreeType state. The face is borrowed from Library::faces and shared by every size
// of the same file and index, so its active size and transform must be set again before each
// rendering.
struct FtSize {
    FT_Face face = nullptr;
    FT_Size size = nullptr;
    FtSizeMetrics metrics;
};

namespace {

struct Library {
    const FreeTypeLib* ft = freetype_lib();
    FT_Library lib = nullptr;
    // A failed opening is stored as nullptr too, so a bad file is tried once and not on every
    // lookup.
    std::map<std::pair<std::string, int>, FT_Face> faces;  // nullptr: cannot be opened
    // ft_size hands out raw pointers to these records; they stay valid until the Library is
    // destroyed.
    std::map<std::tuple<std::string, int, int, int>, std::unique_ptr<FtSize>> sizes;
    Library() {
        // A null lib stands for both failures, a missing library and a failed initialisation;
        // open_face tests it before it touches ft.
        if (!ft || ft->Init_FreeType(&lib) != 0) lib = nullptr;
    }
    ~Library() {
        sizes.clear();
        if (lib) ft->Done_FreeType(lib);  // also closes every face
    }
};

Library& library() {
    static Library l;
    return l;
}

FT_Face open_face(const std::string& path, int index) {
    Library& l = library();
    if (!l.lib) return nullptr;
    auto key = std::make_pair(path, index);
    auto it = l.faces.find(key);
    if (it != l.faces.end()) return it->second;
    FT_Face face = nullptr;
    if (l.ft->New_Face(l.lib, path.c_str(), index, &face) != 0) face = nullptr;
    // Arbitrary pixel sizes and the slant need outlines, so a face with fixed bitmaps alone is
    // closed and remembered as unusable.
    if (face && !FT_IS_SCALABLE(face)) {
        l.ft->Done_Face(face);
        face = nullptr;
    }
    l.faces[key] = face;
    return face;
}

}  // namespace

bool ft_face_units(const std::string& path, int index, int* units_per_em, int* ascender,
                   int* descender) {
    FT_Face face = open_face(path, index);
    if (!face) return false;
    *units_per_em = face->units_per_EM;
    *ascender = face->ascender;
    *descender = face->descender;
    // The Windows metrics decide where Windows puts a font's cell.
    auto* os2 = static_cast<TT_OS2*>(library().ft->Get_Sfnt_Table(face, FT_SFNT_OS2));
    // FreeType marks an absent OS/2 table with version 0xFFFF. usWinDescent counts downwards as a
    // positive number, while descender is negative below the baseline, hence the sign change.
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        *ascender = os2->usWinAscent;
        *descender = -static_cast<int>(os2->usWinDescent);
    }
    return *units_per_em > 0 && *ascender - *descender > 0;
}

FtSize* ft_size(const std::string& path, int index, int em_width, int em_height) {
    if (em_height <= 0 || em_height > 1024 || em_width < 0 || em_width > 1024) return nullptr;
    Library& l = library();
    auto key = std::make_tuple(path, index, em_width, em_height);
    auto it = l.sizes.find(key);
    if (it != l.sizes.end()) return it->second.get();
    FT_Face face = open_face(path, index);
    if (!face) return nullptr;
    auto s = std::make_unique<FtSize>();
    s->face = face;
    if (l.ft->New_Size(face, &s->size) != 0) return nullptr;
    // Set_Pixel_Sizes changes the face's active size; without this step it would resize another
    // strike of the same face.
    l.ft->Activate_Size(s->size);
    if (l.ft->Set_Pixel_Sizes(face, static_cast<FT_UInt>(em_width), static_cast<FT_UInt>(em_height)) != 0) {
        l.ft->Done_Size(s->size);
        return nullptr;
    }
    int upem = 0, asc = 0, desc = 0;
    ft_face_units(path, index, &upem, &asc, &desc);
    // Round the design cell to whole pixels as Windows does: the ascent up,
    // then the rest of the cell.
    s->metrics.em = em_height;
    // With upem 2048, asc 1854, desc -434 and em_height 16, the ascent is 14.48 rounded up to 15,
    // the cell 17.875 rounded to 18, and the descent the remaining 3.
    s->metrics.ascent = (asc * em_height + upem - 1) / upem;
    int cell = ((asc - desc) * em_height + upem / 2) / upem;
    s->metrics.descent = cell > s->metrics.ascent ? cell - s->metrics.ascent : 0;
    FtSize* out = s.get();
    l.sizes[key] = std::move(s);
    return out;
}

FtSizeMetrics ft_size_metrics(const FtSize* size) { return size->metrics; }

bool ft_has_glyph(FtSize* size, uint32_t codepoint) {
    return library().ft->Get_Char_Index(size->face, codepoint) != 0;
}

bool ft_render(FtSize* size, uint32_t codepoint, bool mono, double slant, FtGlyph* out) {
    *out = FtGlyph{};
    const FreeTypeLib* ft = library().ft;
    FT_Face face = size->face;
    FT_UInt index = ft->Get_Char_Index(face, codepoint);
    if (index == 0) return false;
    ft->Activate_Size(size->size);
    // A 16.16 fixed-point matrix giving x + slant * y: a slant of 0.25 becomes 0x4000, and points
    // above the baseline move right.
    FT_Matrix shear{0x10000, static_cast<FT_Fixed>(slant * 0x10000), 0, 0x10000};
    // The transform stays on the shared face, so an upright strike must clear it or it would
    // inherit the last slant.
    ft->Set_Transform(face, slant != 0.0 ? &shear : nullptr, nullptr);
    FT_Int32 flags = mono ? (FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) : FT_LOAD_TARGET_NORMAL;
    if (ft->Load_Glyph(face, index, flags | FT_LOAD_RENDER) != 0) return false;
    FT_GlyphSlot g = face->glyph;
    const FT_Bitmap& bm = g->bitmap;
    out->left = g->bitmap_left;
    out->top = g->bitmap_top;
    out->width = static_cast<int>(bm.width);
    out->rows = static_cast<int>(bm.rows);
    // The advance is in 1/64 pixel; adding 32 rounds to nearest, so 480 (7.5 pixels) gives 8 and
    // 479 gives 7.
    out->advance = static_cast<int>((g->advance.x + 32) >> 6);
    out->coverage.assign(static_cast<size_t>(out->width) * out->rows, 0);
    for (int y = 0; y < out->rows; ++y) {
        const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        for (int x = 0; x < out->width; ++x) {
            // Black-and-white rows hold eight pixels a byte, leftmost in the high bit: x = 10 is
            // bit 5 of byte 1.
            uint8_t v = bm.pixel_mode == FT_PIXEL_MODE_MONO
                            ? ((row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0)
                            : row[x];
            out->coverage[static_cast<size_t>(y) * out->width + x] = v;
        }
    }
    return true;
}

}  // namespace w16
