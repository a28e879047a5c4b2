// fc_match.h — the layer's only door to fontconfig: which installed file serves a font.
//
// Implements matching a list of family names (first installed one wins),
// a weight, a slant and optionally Japanese coverage to a font file, and the
// list of installed families (the font dialog). Does not watch for newly
// installed fonts.
#pragma once

#include <string>
#include <vector>

namespace w16 {

struct FcFont {
    std::string path;
    int index = 0;
    std::string family;  // as installed (first family name of the file)
    bool bold = false;   // the file itself is bold
    bool italic = false; // the file itself is italic or oblique
};

// weight is a Windows weight (100..900, 0 normal). With japanese set only a
// font that covers Japanese is taken. False when nothing installed fits.
bool fc_match(const std::vector<std::string>& families, int weight, bool italic, bool japanese,
              FcFont* out);

// The families of the installed scalable fonts (UTF-8, as installed), sorted
// and without repeats; with japanese set only those that cover Japanese.
// Empty when fontconfig cannot start.
std::vector<std::string> fc_list_families(bool japanese);

}  // namespace w16
