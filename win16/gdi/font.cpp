// font.cpp — CreateFontIndirect, face-name mapping, realised fonts, the glyph cache.
//
// Japanese Windows names its fonts "System" (the 8 x 16 bitmap font of the
// screen), "ＭＳ ゴシック" / "MSGOTHIC", "ＭＳ 明朝" and their proportional
// kin. "System" is served by Unifont (a bitmap-style font on a 16-pixel grid,
// drawn without smoothing, so it looks as the bitmap font did) and the others
// by installed Japanese outline fonts; any other face goes to fontconfig as
// it is, with a Japanese font behind it for the characters it lacks.
// "System" at a height off the 16-pixel grid (the 10-point dialog font, say)
// is the Japanese Gothic at that height: Unifont only looks right on its grid.
#include "gdi/font.h"

#include <cstring>
#include <map>

#include "gdi/fc_match.h"
#include "gdi/ft_face.h"
#include "gdi/gdi_objects.h"
#include "gdi/sysfont.h"
#include "host/host.h"
#include "kernel/cp932.h"

namespace w16 {

namespace {

enum class FaceClass { kSystem, kGothic, kPGothic, kMincho, kPMincho, kOther };

struct FaceAlias {
    const char* name;  // normalised: ASCII upper case, no blanks, full-width ASCII folded
    FaceClass cls;
};
const FaceAlias kAliases[] = {
    {"SYSTEM", FaceClass::kSystem},
    {"FIXEDSYS", FaceClass::kSystem},
    {"TERMINAL", FaceClass::kSystem},
    {"", FaceClass::kGothic},
    {"MSGOTHIC", FaceClass::kGothic},
    {"MS\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF", FaceClass::kGothic},  // MSゴシック
    {"\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF", FaceClass::kGothic},    // ゴシック
    {"\xE6\xA8\x99\xE6\xBA\x96\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF",
     FaceClass::kGothic},  // 標準ゴシック
    {"MSUIGOTHIC", FaceClass::kPGothic},
    {"MSPGOTHIC", FaceClass::kPGothic},
    {"MSP\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF", FaceClass::kPGothic},  // MSPゴシック
    {"MSMINCHO", FaceClass::kMincho},
    {"MS\xE6\x98\x8E\xE6\x9C\x9D", FaceClass::kMincho},  // MS明朝
    {"\xE6\x98\x8E\xE6\x9C\x9D", FaceClass::kMincho},    // 明朝
    {"\xE6\xA8\x99\xE6\xBA\x96\xE6\x98\x8E\xE6\x9C\x9D", FaceClass::kMincho},  // 標準明朝
    {"MSPMINCHO", FaceClass::kPMincho},
    {"MSP\xE6\x98\x8E\xE6\x9C\x9D", FaceClass::kPMincho},  // MSP明朝
};

struct ClassFamilies {
    FaceClass cls;
    std::vector<std::string> families;
};
const ClassFamilies kFamilies[] = {
    {FaceClass::kSystem, {"Unifont-JP", "Unifont"}},
    {FaceClass::kGothic,
     {"IPAGothic", "VL Gothic", "Noto Sans Mono CJK JP", "Noto Sans CJK JP", "TakaoGothic"}},
    {FaceClass::kPGothic, {"IPAPGothic", "VL PGothic", "Noto Sans CJK JP", "IPAGothic"}},
    {FaceClass::kMincho, {"IPAMincho", "Noto Serif CJK JP", "IPAGothic", "VL Gothic"}},
    {FaceClass::kPMincho, {"IPAPMincho", "IPAMincho", "Noto Serif CJK JP", "IPAPGothic"}},
};

constexpr int kSystemGrid = 16;  // the system font's cell height
constexpr int kMaxEm = 600;
constexpr size_t kMaxCachedGlyphs = 4096;
constexpr size_t kMaxCachedBytes = 1u << 20;  // records and coverage bytes of all cached glyphs
size_t g_cached_bytes = 0;
constexpr size_t kMaxRealisedFonts = 256;

const std::vector<std::string>& families_of(FaceClass cls) {
    for (const ClassFamilies& f : kFamilies) {
        if (f.cls == cls) return f.families;
    }
    return kFamilies[1].families;
}

std::string normalise_face(const char* face_cp932) {
    size_t n = strnlen(face_cp932, LF_FACESIZE);
    std::string utf8 = cp932_to_utf8(std::string_view(face_cp932, n));
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        // Full-width ASCII (U+FF01..U+FF5E, EF BC 81 .. EF BD 9E) and the
        // ideographic space fold to their ASCII forms.
        if (c == 0xEF && i + 2 < utf8.size()) {
            unsigned b1 = static_cast<unsigned char>(utf8[i + 1]);
            unsigned b2 = static_cast<unsigned char>(utf8[i + 2]);
            unsigned cp = 0xF000 | ((b1 & 0x3F) << 6) | (b2 & 0x3F);
            if (cp >= 0xFF01 && cp <= 0xFF5E) {
                c = static_cast<unsigned char>(cp - 0xFEE0);
                i += 3;
                if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
                out.push_back(static_cast<char>(c));
                continue;
            }
        }
        if (c == 0xE3 && i + 2 < utf8.size() && utf8[i + 1] == '\x80' && utf8[i + 2] == '\x80') {
            i += 3;
            continue;
        }
        ++i;
        if (c == ' ') continue;
        if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
        out.push_back(static_cast<char>(c));
    }
    return out;
}

FaceClass class_of(const std::string& norm) {
    for (const FaceAlias& a : kAliases) {
        if (norm == a.name) return a.cls;
    }
    return FaceClass::kOther;
}

std::map<std::tuple<std::string, int, int, int, bool, int, int>, std::unique_ptr<Strike>>&
strikes() {
    static std::map<std::tuple<std::string, int, int, int, bool, int, int>, std::unique_ptr<Strike>>
        s;
    return s;
}

// The build-time glyphs serve the black-and-white upright system font on its
// grid, when the file is the one they were made from.
const SysFontTable* table_for(const FcFont& f, int em_w, int em_h, bool mono, double slant) {
    if (em_w != 0 || em_h != kSystemGrid || !mono || slant != 0.0 || f.index != 0) return nullptr;
    HostStat st = host()->files().stat(f.path);
    return st.is_regular ? sysfont_for(f.path, st.size, st.mtime_ns) : nullptr;
}

Strike* strike_for(const FcFont& f, int em_w, int em_h, bool mono, double slant, int bold) {
    auto key = std::make_tuple(f.path, f.index, em_w, em_h, mono,
                               static_cast<int>(slant * 1000), bold);
    auto& all = strikes();
    auto it = all.find(key);
    if (it != all.end()) return it->second.get();
    const SysFontTable* table = table_for(f, em_w, em_h, mono, slant);
    FtSize* size = table ? nullptr : ft_size(f.path, f.index, em_w, em_h);
    if (!size && !table) return nullptr;
    auto s = std::make_unique<Strike>();
    s->size = size;
    s->table = table;
    s->path = f.path;
    s->index = f.index;
    s->em_w = em_w;
    s->em_h = em_h;
    s->mono = mono;
    s->slant = slant;
    s->embolden = bold;
    Strike* out = s.get();
    all[key] = std::move(s);
    return out;
}

// The strike's face at its size; a strike served by the table opens it on its first miss.
FtSize* size_of(Strike* s) {
    if (!s->size && s->table) s->size = ft_size(s->path, s->index, s->em_w, s->em_h);
    return s->size;
}

FtSizeMetrics metrics_of(const Strike* s) {
    if (!s->table) return ft_size_metrics(s->size);
    FtSizeMetrics m;
    m.ascent = s->table->ascent;
    m.descent = s->table->descent;
    m.em = s->table->em;
    return m;
}

// A glyph of the build-time table as FreeType would have rendered it.
bool table_glyph(const SysFontTable& t, uint32_t cp, FtGlyph* out) {
    const SysGlyph* sg = sysfont_glyph(t, cp);
    if (!sg) return false;
    *out = FtGlyph{};
    out->left = sg->left;
    out->top = sg->top;
    out->width = sg->width;
    out->rows = sg->rows;
    out->advance = sg->advance;
    out->coverage.assign(static_cast<size_t>(sg->width) * sg->rows, 0);
    for (int y = 0; y < sg->rows; ++y)
        for (int x = 0; x < sg->width; ++x)
            if (sysfont_pixel(t, *sg, x, y)) out->coverage[static_cast<size_t>(y) * sg->width + x] = 255;
    return true;
}

bool render_into(Strike* s, uint32_t cp, Glyph* g) {
    FtGlyph fg;
    if (!s) return false;
    if (!(s->table && table_glyph(*s->table, cp, &fg))) {
        FtSize* size = size_of(s);
        if (!size || !ft_render(size, cp, s->mono, s->slant, &fg)) return false;
    }
    g->left = fg.left;
    g->top = fg.top;
    g->width = fg.width;
    g->rows = fg.rows;
    g->advance = fg.advance;
    g->coverage = std::move(fg.coverage);
    if (s->embolden > 0 && g->width > 0) {
        // Simulated bold: the glyph overprinted k pixels to the right.
        int k = s->embolden, w = g->width + k;
        std::vector<uint8_t> wide(static_cast<size_t>(w) * g->rows, 0);
        for (int y = 0; y < g->rows; ++y) {
            for (int x = 0; x < w; ++x) {
                uint8_t v = 0;
                for (int d = 0; d <= k; ++d) {
                    int sx = x - d;
                    if (sx >= 0 && sx < g->width) {
                        uint8_t c = g->coverage[static_cast<size_t>(y) * g->width + sx];
                        v = c > v ? c : v;
                    }
                }
                wide[static_cast<size_t>(y) * w + x] = v;
            }
        }
        g->coverage.swap(wide);
        g->width = w;
    }
    return true;
}

// Where Debian's font packages put the families the layer asks for first.
// Finding them by path spares the start-up the parse of fontconfig's whole
// configuration (most of the bar's start-up time); any other family, or a
// file that is not there, goes to fontconfig.
struct KnownFont {
    const char* family;
    const char* path;
};
const KnownFont kKnownFonts[] = {
    {"Unifont-JP", "/usr/share/fonts/opentype/unifont/unifont_jp.otf"},
    {"Unifont", "/usr/share/fonts/opentype/unifont/unifont.otf"},
    {"IPAGothic", "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"},
    {"IPAPGothic", "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf"},
    {"VL Gothic", "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf"},
    {"VL PGothic", "/usr/share/fonts/truetype/vlgothic/VL-PGothic-Regular.ttf"},
};

// The first of the families, when it is a known one whose file exists.
bool known_match(const std::vector<std::string>& families, FcFont* out) {
    for (const std::string& family : families) {
        const KnownFont* known = nullptr;
        for (const KnownFont& k : kKnownFonts)
            if (family == k.family) known = &k;
        if (!known) return false;  // fontconfig decides from here on
        if (!host()->files().stat(known->path).exists) continue;
        *out = FcFont{};
        out->path = known->path;
        out->family = known->family;
        return true;
    }
    return false;
}

// fontconfig behind the known files; a known file is always regular and upright.
bool match_family(const std::vector<std::string>& families, int weight, bool italic,
                  bool japanese, FcFont* out) {
    return known_match(families, out) || fc_match(families, weight, italic, japanese, out);
}

struct MatchPlan {
    FcFont file;
    bool system = false;
    int scale = 1;  // system font multiple of the 16-pixel grid
};

bool plan_match(const LOGFONT& lf, MatchPlan* plan) {
    FaceClass cls = class_of(normalise_face(lf.lfFaceName));
    int h = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
    if (cls == FaceClass::kSystem && h % kSystemGrid == 0 && h <= kMaxEm) {
        if (match_family(families_of(cls), FW_NORMAL, false, false, &plan->file) &&
            plan->file.family.rfind("Unifont", 0) == 0) {
            plan->system = true;
            plan->scale = h == 0 ? 1 : h / kSystemGrid;
            return true;
        }
    }
    if (cls == FaceClass::kSystem) cls = FaceClass::kGothic;
    bool japanese = cls != FaceClass::kOther || lf.lfCharSet == SHIFTJIS_CHARSET;
    std::vector<std::string> fams;
    if (cls == FaceClass::kOther) {
        // fontconfig knows faces by their UTF-8 names.
        fams.push_back(cp932_to_utf8(std::string_view(lf.lfFaceName,
                                                      strnlen(lf.lfFaceName, LF_FACESIZE))));
    }
    for (const std::string& f : families_of(cls == FaceClass::kOther ? FaceClass::kGothic : cls)) {
        fams.push_back(f);
    }
    if (match_family(fams, lf.lfWeight, lf.lfItalic != 0, japanese, &plan->file)) return true;
    return match_family(fams, lf.lfWeight, lf.lfItalic != 0, false, &plan->file);
}

// The em size in pixels for a LOGFONT height on a face.
int em_for_height(const FcFont& f, int height) {
    if (height < 0) return -height < kMaxEm ? -height : kMaxEm;
    int cell = height == 0 ? kSystemGrid : height;
    int upem = 0, asc = 0, desc = 0;
    if (!ft_face_units(f.path, f.index, &upem, &asc, &desc)) return cell;
    int em = (cell * upem + (asc - desc) / 2) / (asc - desc);
    if (em < 1) em = 1;
    return em < kMaxEm ? em : kMaxEm;
}

void fill_metrics(RealFont* rf, const LOGFONT& lf, int em, int bold_px) {
    TEXTMETRIC& tm = rf->tm;
    FtSizeMetrics m = metrics_of(rf->primary);
    rf->ascent = m.ascent;
    rf->height = m.ascent + m.descent;
    tm.tmHeight = static_cast<int16_t>(rf->height);
    tm.tmAscent = static_cast<int16_t>(m.ascent);
    tm.tmDescent = static_cast<int16_t>(m.descent);
    tm.tmInternalLeading = static_cast<int16_t>(rf->height > em ? rf->height - em : 0);
    tm.tmExternalLeading = 0;
    if (rf->fixed_cells) {
        tm.tmAveCharWidth = static_cast<int16_t>(rf->cell_unit);
        tm.tmMaxCharWidth = static_cast<int16_t>(rf->cell_unit * 2);
    } else {
        const Glyph& x = font_glyph(rf, 'x');
        const Glyph& wide = font_glyph(rf, 0x3042);  // HIRAGANA A, a full-width cell
        tm.tmAveCharWidth = static_cast<int16_t>(x.advance > 0 ? x.advance : (em + 1) / 2);
        tm.tmMaxCharWidth = static_cast<int16_t>(wide.advance > em ? wide.advance : em);
    }
    tm.tmWeight = static_cast<int16_t>(lf.lfWeight > 0 ? lf.lfWeight : FW_NORMAL);
    tm.tmItalic = lf.lfItalic ? 1 : 0;
    tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
    tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFC;
    tm.tmDefaultChar = 0x20;
    tm.tmBreakChar = 0x20;
    bool fixed = rf->fixed_cells || font_glyph(rf, 'i').advance == font_glyph(rf, 'W').advance;
    tm.tmPitchAndFamily = static_cast<BYTE>((lf.lfPitchAndFamily & 0xF0 ? lf.lfPitchAndFamily & 0xF0
                                                                        : FF_MODERN) |
                                            (fixed ? 0 : TMPF_FIXED_PITCH));
    tm.tmCharSet = SHIFTJIS_CHARSET;
    tm.tmOverhang = static_cast<int16_t>(bold_px);
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
}

}  // namespace

std::shared_ptr<RealFont> font_match(const LOGFONT& lf_in) {
    LOGFONT lf = lf_in;
    lf.lfFaceName[LF_FACESIZE - 1] = 0;
    MatchPlan plan;
    if (!plan_match(lf, &plan)) return nullptr;
    auto rf = std::make_shared<RealFont>();
    int weight = lf.lfWeight > 0 ? lf.lfWeight : FW_NORMAL;
    int bold_px = weight >= FW_SEMIBOLD && !plan.file.bold ? 1 : 0;
    double slant = lf.lfItalic && !plan.file.italic ? 0.2 : 0.0;
    int em = 0, em_w = 0;
    if (plan.system) {
        em = kSystemGrid * plan.scale;
        rf->fixed_cells = true;
        rf->cell_unit = 8 * plan.scale;
        rf->primary = strike_for(plan.file, 0, em, true, slant, bold_px);
    } else {
        em = em_for_height(plan.file, lf.lfHeight);
        if (lf.lfWidth > 0) em_w = lf.lfWidth * 2 < kMaxEm ? lf.lfWidth * 2 : kMaxEm;
        bool mono = lf.lfQuality == 3;  // NONANTIALIASED_QUALITY
        rf->primary = strike_for(plan.file, em_w, em, mono, slant, bold_px);
    }
    if (!rf->primary) return nullptr;
    rf->fallback_pending = true;
    rf->fallback_weight = weight;
    rf->fallback_em_w = em_w;
    rf->fallback_em = em;
    int e = ((lf.lfEscapement % 3600) + 3600) % 3600;
    rf->escapement = ((e + 450) / 900 % 4) * 900;
    rf->underline = lf.lfUnderline != 0;
    rf->strikeout = lf.lfStrikeOut != 0;
    rf->face.assign(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    fill_metrics(rf.get(), lf, em, bold_px);
    return rf;
}

RealFont* font_of(HFONT hfont) {
    GdiObject* o = gdi_object(hfont, ObjKind::kFont);
    if (!o) return nullptr;
    if (!o->font->real) o->font->real = font_match(o->font->lf);
    return o->font->real.get();
}

namespace {

// The Japanese strike behind a font, made the first time it is needed.
Strike* fallback_of(RealFont* f) {
    if (!f->fallback_pending) return f->fallback;
    f->fallback_pending = false;
    FcFont jp;
    const Strike* p = f->primary;
    if (match_family(families_of(FaceClass::kGothic), f->fallback_weight, false, true, &jp))
        f->fallback = strike_for(jp, f->fallback_em_w, f->fallback_em, p->mono, p->slant,
                                 p->embolden);
    return f->fallback;
}

}  // namespace

const Glyph& font_glyph(RealFont* f, uint32_t codepoint) {
    auto& cache = f->primary->glyphs;
    auto it = cache.find(codepoint);
    if (it != cache.end()) return it->second;
    Glyph g;
    if (!render_into(f->primary, codepoint, &g) && !render_into(fallback_of(f), codepoint, &g)) {
        g = Glyph{};
        g.advance = f->fixed_cells ? f->cell_unit : (metrics_of(f->primary).em + 1) / 2;
    }
    g_cached_bytes += g.coverage.size() + sizeof(Glyph);
    return cache.emplace(codepoint, std::move(g)).first->second;
}

void font_cache_trim() {
    if (g_cached_bytes <= kMaxCachedBytes && font_cached_glyphs() <= kMaxCachedGlyphs) return;
    for (auto& s : strikes()) s.second->glyphs.clear();
    g_cached_bytes = 0;
}

size_t font_cached_glyphs() {
    size_t n = 0;
    for (const auto& s : strikes()) n += s.second->glyphs.size();
    return n;
}

}  // namespace w16

using namespace w16;

HFONT CreateFontIndirect(const LOGFONT* lplf) {
    if (!lplf) return 0;
    gdi_init_stock();
    if (gdi_font_should_fail()) return 0;
    // Realised fonts are shared between equal LOGFONTs: the bar makes the same
    // font on every clock tick.
    static std::map<std::string, std::shared_ptr<RealFont>> realised;
    LOGFONT lf = *lplf;
    lf.lfFaceName[LF_FACESIZE - 1] = 0;
    size_t n = strnlen(lf.lfFaceName, LF_FACESIZE);
    std::memset(lf.lfFaceName + n, 0, LF_FACESIZE - n);
    std::string key(reinterpret_cast<const char*>(&lf), sizeof lf);
    if (realised.size() >= kMaxRealisedFonts) realised.clear();  // live fonts keep theirs
    std::shared_ptr<RealFont>& real = realised[key];
    if (!real) real = font_match(lf);
    if (!real) return 0;
    GdiObject* o = nullptr;
    HFONT h = gdi_new_object(ObjKind::kFont, &o);
    if (!h) return 0;
    o->font = std::make_unique<FontObj>();
    o->font->lf = lf;
    o->font->real = real;
    return h;
}

HFONT CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int fnWeight,
                 BYTE fbItalic, BYTE fbUnderline, BYTE fbStrikeOut, BYTE fbCharSet,
                 BYTE fbOutputPrecision, BYTE fbClipPrecision, BYTE fbQuality,
                 BYTE fbPitchAndFamily, LPCSTR lpszFace) {
    LOGFONT lf{};
    lf.lfHeight = static_cast<int16_t>(nHeight);
    lf.lfWidth = static_cast<int16_t>(nWidth);
    lf.lfEscapement = static_cast<int16_t>(nEscapement);
    lf.lfOrientation = static_cast<int16_t>(nOrientation);
    lf.lfWeight = static_cast<int16_t>(fnWeight);
    lf.lfItalic = fbItalic;
    lf.lfUnderline = fbUnderline;
    lf.lfStrikeOut = fbStrikeOut;
    lf.lfCharSet = fbCharSet;
    lf.lfOutPrecision = fbOutputPrecision;
    lf.lfClipPrecision = fbClipPrecision;
    lf.lfQuality = fbQuality;
    lf.lfPitchAndFamily = fbPitchAndFamily;
    if (lpszFace) {
        std::strncpy(lf.lfFaceName, lpszFace, LF_FACESIZE - 1);
    }
    return CreateFontIndirect(&lf);
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* lptm) {
    DcObj* dc = gdi_dc(hdc);
    if (!dc || !lptm) return FALSE;
    RealFont* f = font_of(dc->st.font);
    if (!f) return FALSE;
    *lptm = f->tm;
    return TRUE;
}

int GetTextFace(HDC hdc, int cbBuffer, LPSTR lpszFace) {
    DcObj* dc = gdi_dc(hdc);
    if (!dc || !lpszFace || cbBuffer <= 0) return 0;
    RealFont* f = font_of(dc->st.font);
    if (!f) return 0;
    size_t n = f->face.size() < static_cast<size_t>(cbBuffer - 1) ? f->face.size()
                                                                   : static_cast<size_t>(cbBuffer - 1);
    std::memcpy(lpszFace, f->face.data(), n);
    lpszFace[n] = 0;
    return static_cast<int>(n);
}
