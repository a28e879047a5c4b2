// icon_cache.h — decoded icons of files, kept by file, size, modification
// time and index, so that asking again (the bar rebuilds its pages often)
// costs a stat and an icon object, not a file read.
#pragma once

#include <string>
#include <vector>

#include "host/host.h"
#include "shell/icon_formats.h"

namespace w16 {

// What a file gives ExtractIcon.
struct FileIcons {
    bool has_icons = false;           // false: not a file with icons (ExtractIcon's 1)
    std::vector<bool> decoded;        // per icon: its image could be decoded
    std::vector<DecodedIcon> icons;   // per icon, in file order
    // Files in the cache keep each icon's chosen image undecoded until that
    // icon is drawn or, for an image only decoding can judge, asked for
    // (icon_picture): a program's other icon groups seldom are. Per icon its
    // image's bytes; empty once decoded, or when it has none.
    std::vector<std::string> images;
    // This program's own file: its icons are its resources, decoded one by
    // one when first asked for (own_icon), and icons stays empty.
    bool own = false;
};

// Icon n of this program's resources, decoded on first use and kept;
// nullptr when there is no such icon or it cannot be decoded.
const DecodedIcon* own_icon(int n);

// The icons of a host file as of its current state; read when the cache
// holds nothing for this size and modification time. Never null.
FileIcons* icon_cache_get(const std::string& hostPath, const HostStat& st);

// Icon n of a file's icons, decoded now if it was not yet; nullptr when there
// is no such icon or its image cannot be decoded.
const DecodedIcon* icon_picture(FileIcons* icons, size_t n);

// Reads a file's icons without the cache: this program's own file gives its
// resources; .ico, PE, NE, PNG and XPM files their pictures; a host program
// or a desktop entry its icon from the icon theme.
void icon_load_file(const std::string& hostPath, const HostStat& st, FileIcons* out);

// Icons from bytes already in memory (the parsers' whole path, for fuzzing):
// an .ico, PE, NE, PNG or XPM file. False when it is none of them.
bool icon_load_bytes(const std::string& bytes, FileIcons* out);

// Empties the cache (tests, and memory pressure).
void icon_cache_clear();

}  // namespace w16
