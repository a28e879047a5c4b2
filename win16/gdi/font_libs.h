// font_libs.h — FreeType and fontconfig, loaded when a font first needs them.
//
// Most starts draw only with the system font, whose glyphs are built into the
// program (gdi/sysfont): loading the two libraries (and theirs: expat, zlib,
// brotli) at every start would cost more than all of that start's drawing.
// So ft_face.cpp and fc_match.cpp, their only users, reach them through these
// tables, filled on first use with dlopen/dlsym by their sonames. A table is
// null when its library cannot be loaded or lacks a function: fonts other
// than the built-in system font are then not found, as when none is installed.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

namespace w16 {

struct FreeTypeLib {
    decltype(&::FT_Init_FreeType) Init_FreeType;
    decltype(&::FT_Done_FreeType) Done_FreeType;
    decltype(&::FT_New_Face) New_Face;
    decltype(&::FT_Done_Face) Done_Face;
    decltype(&::FT_Get_Sfnt_Table) Get_Sfnt_Table;
    decltype(&::FT_New_Size) New_Size;
    decltype(&::FT_Done_Size) Done_Size;
    decltype(&::FT_Activate_Size) Activate_Size;
    decltype(&::FT_Set_Pixel_Sizes) Set_Pixel_Sizes;
    decltype(&::FT_Get_Char_Index) Get_Char_Index;
    decltype(&::FT_Set_Transform) Set_Transform;
    decltype(&::FT_Load_Glyph) Load_Glyph;
};

struct FontconfigLib {
    decltype(&::FcInit) Init;
    decltype(&::FcFini) Fini;
    decltype(&::FcWeightFromOpenType) WeightFromOpenType;
    decltype(&::FcPatternCreate) PatternCreate;
    decltype(&::FcPatternDestroy) PatternDestroy;
    decltype(&::FcPatternAddString) PatternAddString;
    decltype(&::FcPatternAddInteger) PatternAddInteger;
    decltype(&::FcPatternAddBool) PatternAddBool;
    decltype(&::FcPatternGetString) PatternGetString;
    decltype(&::FcPatternGetInteger) PatternGetInteger;
    decltype(&::FcPatternGetLangSet) PatternGetLangSet;
    decltype(&::FcLangSetHasLang) LangSetHasLang;
    decltype(&::FcConfigSubstitute) ConfigSubstitute;
    decltype(&::FcDefaultSubstitute) DefaultSubstitute;
    decltype(&::FcFontMatch) FontMatch;
    decltype(&::FcFontList) FontList;
    decltype(&::FcFontSetDestroy) FontSetDestroy;
    decltype(&::FcObjectSetBuild) ObjectSetBuild;
    decltype(&::FcObjectSetDestroy) ObjectSetDestroy;
};

// Loaded on the first call; the same table (or null) on every later one.
const FreeTypeLib* freetype_lib();
const FontconfigLib* fontconfig_lib();

}  // namespace w16
