// fc_match.cpp — fontconfig behind fc_match.h.
#include "gdi/fc_match.h"

#include "gdi/font_libs.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <tuple>

namespace w16 {

namespace {

// Turns a list of families plus weight, slant and Japanese coverage into one font file by asking
// fontconfig, and lists the installed family names. Requests enter through fc_match, which answers
// repeats from a static cache and otherwise runs query once the library has started. The helpers
// here use the fontconfig_lib() pointer unchecked, so they may run only after that start has
// succeeded. Strings fontconfig hands back belong to its patterns and are copied into std::string
// before the pattern is destroyed.
int fc_weight_of(int weight) {
    const FontconfigLib* fc = fontconfig_lib();
    if (weight <= 0) weight = 400;
    return fc->WeightFromOpenType(weight);
}

bool covers_japanese(FcPattern* font) {
    const FontconfigLib* fc = fontconfig_lib();
    FcLangSet* langs = nullptr;
    // The language set stays owned by the pattern, so it is not destroyed here.
    if (fc->PatternGetLangSet(font, FC_LANG, 0, &langs) != FcResultMatch) return false;
    return fc->LangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual;
}

// One fontconfig query; false when the best match is not usable.
bool query(const std::vector<std::string>& families, int weight, bool italic, bool japanese,
           FcFont* out) {
    const FontconfigLib* fc = fontconfig_lib();
    FcPattern* pat = fc->PatternCreate();
    for (const std::string& f : families) {
        fc->PatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(f.c_str()));
    }
    if (japanese) fc->PatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    fc->PatternAddInteger(pat, FC_WEIGHT, fc_weight_of(weight));
    fc->PatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    fc->PatternAddBool(pat, FC_SCALABLE, FcTrue);
    // Both substitutions must come before FontMatch: the first applies the configured rules and
    // aliases, the second fills in properties still unset.
    fc->ConfigSubstitute(nullptr, pat, FcMatchPattern);
    fc->DefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    FcPattern* font = fc->FontMatch(nullptr, pat, &res);
    fc->PatternDestroy(pat);
    if (!font) return false;
    bool ok = false;
    FcChar8* file = nullptr;
    // FontMatch returns the nearest font even when it lacks a requested language, so Japanese
    // coverage is tested on the result.
    if (fc->PatternGetString(font, FC_FILE, 0, &file) == FcResultMatch &&
        (!japanese || covers_japanese(font))) {
        out->path = reinterpret_cast<const char*>(file);
        int index = 0, w = 0, slant = 0;
        fc->PatternGetInteger(font, FC_INDEX, 0, &index);
        fc->PatternGetInteger(font, FC_WEIGHT, 0, &w);
        fc->PatternGetInteger(font, FC_SLANT, 0, &slant);
        FcChar8* fam = nullptr;
        if (fc->PatternGetString(font, FC_FAMILY, 0, &fam) == FcResultMatch) {
            out->family = reinterpret_cast<const char*>(fam);
        }
        out->index = index;
        // Describes the file found, not the request: asking for 700 and getting a regular file
        // leaves this false, and font_match then emboldens by one pixel.
        out->bold = w >= FC_WEIGHT_DEMIBOLD;
        out->italic = slant != FC_SLANT_ROMAN;
        ok = true;
    }
    fc->PatternDestroy(font);
    return ok;
}

}  // namespace

bool fc_match(const std::vector<std::string>& families, int weight, bool italic, bool japanese,
              FcFont* out) {
    // Matching is slow next to drawing; fonts are made on every clock tick.
    using Key = std::tuple<std::vector<std::string>, int, bool, bool>;
    // Failures are cached as well. The key holds the arguments as passed, so weights 0 and 400
    // take separate entries though both query as 400.
    static std::map<Key, std::pair<bool, FcFont>> cache;
    Key key{families, weight, italic, japanese};
    auto it = cache.find(key);
    if (it != cache.end()) {
        *out = it->second.second;
        return it->second.first;
    }
    if (cache.size() >= 256) cache.clear();
    // Runs once per process; a failed start is remembered and not retried.
    static bool ready = [] {
        const FontconfigLib* fc = fontconfig_lib();
        if (!fc || fc->Init() != FcTrue) return false;
        std::atexit([] { fontconfig_lib()->Fini(); });  // leaves leak checkers a clean exit
        return true;
    }();
    FcFont found;
    bool ok = ready && query(families, weight, italic, japanese, &found);
    cache[key] = {ok, found};
    *out = found;
    return ok;
}

std::vector<std::string> fc_list_families(bool japanese) {
    std::vector<std::string> out;
    FcFont probe;
    // The result is ignored. Even a cache hit is enough, since entries are stored only after the
    // start was attempted.
    fc_match({"sans-serif"}, 0, false, false, &probe);  // starts fontconfig once
    const FontconfigLib* fc = fontconfig_lib();
    if (!fc) return out;
    FcPattern* pat = fc->PatternCreate();
    if (!pat) return out;
    fc->PatternAddBool(pat, FC_SCALABLE, FcTrue);
    if (japanese) fc->PatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcObjectSet* os = fc->ObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = os ? fc->FontList(nullptr, pat, os) : nullptr;
    if (set) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* fam = nullptr;
            if (fc->PatternGetString(set->fonts[i], FC_FAMILY, 0, &fam) == FcResultMatch && fam)
                out.push_back(reinterpret_cast<const char*>(fam));
        }
        fc->FontSetDestroy(set);
    }
    if (os) fc->ObjectSetDestroy(os);
    fc->PatternDestroy(pat);
    // unique drops only adjacent repeats, so the sort has to come first.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace w16
