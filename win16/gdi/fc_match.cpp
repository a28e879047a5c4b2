// fc_match.cpp — fontconfig behind fc_match.h.
#include "gdi/fc_match.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <tuple>

namespace w16 {

namespace {

int fc_weight_of(int weight) {
    if (weight <= 0) weight = 400;
    return FcWeightFromOpenType(weight);
}

bool covers_japanese(FcPattern* font) {
    FcLangSet* langs = nullptr;
    if (FcPatternGetLangSet(font, FC_LANG, 0, &langs) != FcResultMatch) return false;
    return FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual;
}

// One fontconfig query; false when the best match is not usable.
bool query(const std::vector<std::string>& families, int weight, bool italic, bool japanese,
           FcFont* out) {
    FcPattern* pat = FcPatternCreate();
    for (const std::string& f : families) {
        FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(f.c_str()));
    }
    if (japanese) FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddInteger(pat, FC_WEIGHT, fc_weight_of(weight));
    FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    FcPattern* font = FcFontMatch(nullptr, pat, &res);
    FcPatternDestroy(pat);
    if (!font) return false;
    bool ok = false;
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch &&
        (!japanese || covers_japanese(font))) {
        out->path = reinterpret_cast<const char*>(file);
        int index = 0, w = 0, slant = 0;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        FcPatternGetInteger(font, FC_WEIGHT, 0, &w);
        FcPatternGetInteger(font, FC_SLANT, 0, &slant);
        FcChar8* fam = nullptr;
        if (FcPatternGetString(font, FC_FAMILY, 0, &fam) == FcResultMatch) {
            out->family = reinterpret_cast<const char*>(fam);
        }
        out->index = index;
        out->bold = w >= FC_WEIGHT_DEMIBOLD;
        out->italic = slant != FC_SLANT_ROMAN;
        ok = true;
    }
    FcPatternDestroy(font);
    return ok;
}

}  // namespace

bool fc_match(const std::vector<std::string>& families, int weight, bool italic, bool japanese,
              FcFont* out) {
    // Matching is slow next to drawing; fonts are made on every clock tick.
    using Key = std::tuple<std::vector<std::string>, int, bool, bool>;
    static std::map<Key, std::pair<bool, FcFont>> cache;
    Key key{families, weight, italic, japanese};
    auto it = cache.find(key);
    if (it != cache.end()) {
        *out = it->second.second;
        return it->second.first;
    }
    if (cache.size() >= 256) cache.clear();
    static bool ready = [] {
        if (FcInit() != FcTrue) return false;
        std::atexit([] { FcFini(); });  // leaves leak checkers a clean exit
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
    fc_match({"sans-serif"}, 0, false, false, &probe);  // starts fontconfig once
    FcPattern* pat = FcPatternCreate();
    if (!pat) return out;
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    if (japanese) FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = os ? FcFontList(nullptr, pat, os) : nullptr;
    if (set) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* fam = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &fam) == FcResultMatch && fam)
                out.push_back(reinterpret_cast<const char*>(fam));
        }
        FcFontSetDestroy(set);
    }
    if (os) FcObjectSetDestroy(os);
    FcPatternDestroy(pat);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace w16
