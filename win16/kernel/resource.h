// resource.h — the program's own resources, as the layer finds them.
//
// The resource compiler (tools/rc) turns the program's resource script into
// one generated source that defines `program_resources`: a directory of
// entries, each holding one resource in its standard 16-bit Windows binary
// form (RT_DIALOG a Windows 3.x dialog template, RT_GROUP_ICON an icon group
// directory whose images are RT_ICON DIBs with XOR and AND masks, RT_BITMAP a
// DIB without its file header, RT_STRING blocks of 16 length-prefixed
// strings). The layer parses these the same way whether they come from our
// program or from another program's file.
//
// The directory is one strong symbol that this module references, so linking
// the layer pulls the generated object in; nothing depends on the order of
// static initialisers.
#pragma once

#include "win16/kernel.h"

namespace w16 {

// One resource. A type or a name is either an ordinal (the *_id field, the
// string pointer null) or a name (the string, upper case, the id 0).
struct ResourceEntry {
    WORD type_id;
    const char* type_name;
    WORD name_id;
    const char* name;
    const BYTE* data;
    DWORD size;
};

struct ResourceDirectory {
    const ResourceEntry* entries;
    WORD count;
    // Indices into entries of every RT_GROUP_ICON, in script order: icon
    // number n of the program file is icon_groups[n].
    const WORD* icon_groups;
    WORD icon_count;
};

// Defined by the generated resource source of the program.
extern const ResourceDirectory program_resources;

// The directory that lookups use: program_resources unless a test has put
// another in place with resource_use_directory (nullptr restores the
// program's own).
const ResourceDirectory* resource_directory();
void resource_use_directory(const ResourceDirectory* dir);

// The entry of a type and a name, either of which is an ordinal made with
// MAKEINTRESOURCE, a "#123" text or a name compared without regard to case.
// nullptr when there is none (or a pointer argument is null).
const ResourceEntry* resource_find(LPCSTR name, LPCSTR type);
const ResourceEntry* resource_find_id(WORD type_id, WORD name_id);

// The program's icons by number, as ExtractIcon counts them on the program's
// own file: the RT_GROUP_ICON entries in script order. resource_icon_count
// is how many there are; resource_icon_by_index is nullptr for a number out
// of range.
int resource_icon_count();
const ResourceEntry* resource_icon_by_index(int n);

// The RT_ICON image of an icon group that suits a cx x cy display with
// `bpp` bits per pixel best: the exact size if there is one (else the
// nearest), then the deepest colour depth not above bpp (else the shallowest).
// nullptr when the group is malformed or names no existing image.
const ResourceEntry* resource_group_icon_image(const ResourceEntry* group, int cx, int cy, int bpp);

// String `id` of the RT_STRING table: its CP932 bytes (not terminated) and
// length. False when the table holds no such string.
bool resource_string(UINT id, const char** text, int* length);

}  // namespace w16
