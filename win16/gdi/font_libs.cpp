// font_libs.cpp — the tables of font_libs.h, filled by dlopen/dlsym.
#include "gdi/font_libs.h"

#include <dlfcn.h>

namespace w16 {

namespace {

// One function of the library into its slot; false when it lacks it.
template <typename F>
bool take(void* lib, const char* name, F* slot) {
    // The slot is written even when the lookup fails, so a table whose filling stopped half way
    // holds a mix of good and null pointers. The two accessors below hide such a table by
    // returning null.
    void* p = dlsym(lib, name);
    *slot = reinterpret_cast<F>(p);
    return p != nullptr;
}

// The library stays loaded whatever happens: what it holds is kept for the
// process's life anyway.
bool load_freetype(FreeTypeLib* t) {
    // RTLD_NOW resolves the library's own references here, so a broken installation fails at load
    // and not in the middle of drawing. RTLD_LOCAL keeps its symbols out of the lookups of other
    // libraries.
    void* lib = dlopen("libfreetype.so.6", RTLD_NOW | RTLD_LOCAL);
    // The chain stops at the first failure. Testing lib first matters: glibc's dlsym takes a null
    // handle as a search of the whole program.
    return lib && take(lib, "FT_Init_FreeType", &t->Init_FreeType) &&
           take(lib, "FT_Done_FreeType", &t->Done_FreeType) && take(lib, "FT_New_Face", &t->New_Face) &&
           take(lib, "FT_Done_Face", &t->Done_Face) && take(lib, "FT_Get_Sfnt_Table", &t->Get_Sfnt_Table) &&
           take(lib, "FT_New_Size", &t->New_Size) && take(lib, "FT_Done_Size", &t->Done_Size) &&
           take(lib, "FT_Activate_Size", &t->Activate_Size) &&
           take(lib, "FT_Set_Pixel_Sizes", &t->Set_Pixel_Sizes) &&
           take(lib, "FT_Get_Char_Index", &t->Get_Char_Index) &&
           take(lib, "FT_Set_Transform", &t->Set_Transform) && take(lib, "FT_Load_Glyph", &t->Load_Glyph);
}

bool load_fontconfig(FontconfigLib* t) {
    void* lib = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
    return lib && take(lib, "FcInit", &t->Init) && take(lib, "FcFini", &t->Fini) &&
           take(lib, "FcWeightFromOpenType", &t->WeightFromOpenType) &&
           take(lib, "FcPatternCreate", &t->PatternCreate) && take(lib, "FcPatternDestroy", &t->PatternDestroy) &&
           take(lib, "FcPatternAddString", &t->PatternAddString) &&
           take(lib, "FcPatternAddInteger", &t->PatternAddInteger) &&
           take(lib, "FcPatternAddBool", &t->PatternAddBool) &&
           take(lib, "FcPatternGetString", &t->PatternGetString) &&
           take(lib, "FcPatternGetInteger", &t->PatternGetInteger) &&
           take(lib, "FcPatternGetLangSet", &t->PatternGetLangSet) &&
           take(lib, "FcLangSetHasLang", &t->LangSetHasLang) &&
           take(lib, "FcConfigSubstitute", &t->ConfigSubstitute) &&
           take(lib, "FcDefaultSubstitute", &t->DefaultSubstitute) && take(lib, "FcFontMatch", &t->FontMatch) &&
           take(lib, "FcFontList", &t->FontList) && take(lib, "FcFontSetDestroy", &t->FontSetDestroy) &&
           take(lib, "FcObjectSetBuild", &t->ObjectSetBuild) &&
           take(lib, "FcObjectSetDestroy", &t->ObjectSetDestroy);
}

}  // namespace

const FreeTypeLib* freetype_lib() {
    // Both statics are initialised once, even with several threads calling, and the outcome is
    // kept: after a failure no later call tries again. The table's address holds for the life of
    // the process.
    static FreeTypeLib table{};
    static const bool ok = load_freetype(&table);
    return ok ? &table : nullptr;
}

const FontconfigLib* fontconfig_lib() {
    // Same scheme as freetype_lib, but independent of it: one library can be present while the
    // other is not.
    static FontconfigLib table{};
    static const bool ok = load_fontconfig(&table);
    return ok ? &table : nullptr;
}

}  // namespace w16
