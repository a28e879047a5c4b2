// resource.cpp — FindResource, LoadResource, LoadString and the icon numbering
// of the program's own resources.
//
// Resources live in the program image as read-only data, so loading one copies
// nothing: a loaded resource's handle names its directory entry and locking it
// gives the data in place. Such a handle is not a global memory block; it is
// only for LockResource, FreeResource and the resource calls.
#include "kernel/resource.h"

#include <cstring>

#include "kernel/cp932.h"

namespace w16 {

namespace {

// Handles of loaded resources: a tag in the top bits keeps them apart from an
// HRSRC (index + 1) so that passing one for the other fails.
constexpr WORD kLoadedTag = 0xE000;
constexpr WORD kLoadedMask = 0x1FFF;
constexpr int kGroupHeaderSize = 6;
constexpr int kGroupEntrySize = 14;
constexpr int kStringsPerBlock = 16;

const ResourceDirectory* g_directory = nullptr;

WORD read_word(const BYTE* p) { return WORD(p[0] | (p[1] << 8)); }

BYTE upper_ascii(BYTE c) { return (c >= 'a' && c <= 'z') ? BYTE(c - 'a' + 'A') : c; }

// Compares a name without regard to the case of its ASCII letters; the trail
// byte of a double-byte character is compared as it is.
bool same_name(const char* a, const char* b) {
    const BYTE* p = reinterpret_cast<const BYTE*>(a);
    const BYTE* q = reinterpret_cast<const BYTE*>(b);
    while (*p && *q) {
        if (cp932_is_lead(*p)) {
            if (*p != *q || p[1] != q[1]) return false;
            if (!p[1]) return true;  // both end inside the same character
            p += 2;
            q += 2;
            continue;
        }
        if (upper_ascii(*p) != upper_ascii(*q)) return false;
        ++p;
        ++q;
    }
    return *p == *q;
}

bool is_ordinal(LPCSTR p) { return (reinterpret_cast<uintptr_t>(p) >> 16) == 0; }

// A type or name argument as either an ordinal or a name. "#123" is the
// ordinal 123, as Windows reads it; "#" followed by anything else is a name.
struct Key {
    WORD id = 0;
    const char* name = nullptr;
};

bool make_key(LPCSTR p, Key* key) {
    if (is_ordinal(p)) {
        key->id = WORD(reinterpret_cast<uintptr_t>(p));
        return key->id != 0;
    }
    if (p[0] == '#' && p[1] >= '0' && p[1] <= '9') {
        unsigned long v = 0;
        const char* s = p + 1;
        while (*s >= '0' && *s <= '9' && v <= 0xFFFF) v = v * 10 + unsigned(*s++ - '0');
        if (*s == '\0' && v >= 1 && v <= 0xFFFF) {
            key->id = WORD(v);
            return true;
        }
    }
    key->name = p;
    return true;
}

bool key_matches(const Key& key, WORD id, const char* name) {
    if (key.name) return name && same_name(key.name, name);
    return !name && id == key.id;
}

const ResourceEntry* entry_of_hrsrc(HRSRC h) {
    const ResourceDirectory* dir = resource_directory();
    if (h == 0 || h > dir->count) return nullptr;
    return &dir->entries[h - 1];
}

const ResourceEntry* entry_of_loaded(HGLOBAL h) {
    if ((h & ~kLoadedMask) != kLoadedTag) return nullptr;
    return entry_of_hrsrc(HRSRC(h & kLoadedMask));
}

// The distance of a candidate image from the wish, smaller is better: the
// size first, then the colour depth.
long image_score(int w, int h, int bits, int cx, int cy, int bpp) {
    long size_off = long(w > cx ? w - cx : cx - w) + long(h > cy ? h - cy : cy - h);
    long depth_off = bits <= bpp ? long(bpp - bits) : 1000L + bits;
    return size_off * 10000L + depth_off;
}

}  // namespace

const ResourceDirectory* resource_directory() { return g_directory ? g_directory : &program_resources; }

void resource_use_directory(const ResourceDirectory* dir) { g_directory = dir; }

const ResourceEntry* resource_find(LPCSTR name, LPCSTR type) {
    Key kname, ktype;
    if (!name || !type || !make_key(name, &kname) || !make_key(type, &ktype)) return nullptr;
    const ResourceDirectory* dir = resource_directory();
    for (WORD i = 0; i < dir->count; ++i) {
        const ResourceEntry& e = dir->entries[i];
        if (key_matches(ktype, e.type_id, e.type_name) && key_matches(kname, e.name_id, e.name)) return &e;
    }
    return nullptr;
}

const ResourceEntry* resource_find_id(WORD type_id, WORD name_id) {
    return resource_find(MAKEINTRESOURCE(name_id), MAKEINTRESOURCE(type_id));
}

int resource_icon_count() { return resource_directory()->icon_count; }

const ResourceEntry* resource_icon_by_index(int n) {
    const ResourceDirectory* dir = resource_directory();
    if (n < 0 || n >= dir->icon_count) return nullptr;
    WORD index = dir->icon_groups[n];
    return index < dir->count ? &dir->entries[index] : nullptr;
}

const ResourceEntry* resource_group_icon_image(const ResourceEntry* group, int cx, int cy, int bpp) {
    if (!group || group->size < kGroupHeaderSize) return nullptr;
    const BYTE* p = group->data;
    WORD count = read_word(p + 4);
    if (read_word(p) != 0 || read_word(p + 2) != 1) return nullptr;
    if (DWORD(kGroupHeaderSize) + DWORD(count) * kGroupEntrySize > group->size) return nullptr;
    const ResourceEntry* best = nullptr;
    long best_score = 0;
    for (WORD i = 0; i < count; ++i) {
        const BYTE* e = p + kGroupHeaderSize + i * kGroupEntrySize;
        int w = e[0] ? e[0] : 256;
        int h = e[1] ? e[1] : 256;
        int bits = read_word(e + 6);
        const ResourceEntry* image = resource_find_id(3 /* RT_ICON */, read_word(e + 12));
        if (!image) continue;
        long score = image_score(w, h, bits, cx, cy, bpp);
        if (!best || score < best_score) {
            best = image;
            best_score = score;
        }
    }
    return best;
}

bool resource_string(UINT id, const char** text, int* length) {
    const ResourceEntry* block = resource_find_id(6 /* RT_STRING */, WORD((id >> 4) + 1));
    if (!block) return false;
    const BYTE* p = block->data;
    const BYTE* end = p + block->size;
    for (UINT k = 0; k < (id & (kStringsPerBlock - 1)); ++k) {
        if (p >= end || end - p <= *p) return false;
        p += 1 + *p;
    }
    if (p >= end || *p == 0 || end - p <= *p) return false;
    *text = reinterpret_cast<const char*>(p + 1);
    *length = *p;
    return true;
}

}  // namespace w16

using namespace w16;

// Every instance handle names the program's own resources: the program is
// the only module here that has any.
HRSRC FindResource(HINSTANCE, LPCSTR lpszName, LPCSTR lpszType) {
    const ResourceEntry* e = resource_find(lpszName, lpszType);
    if (!e) return 0;
    return HRSRC(e - resource_directory()->entries + 1);
}

HGLOBAL LoadResource(HINSTANCE, HRSRC hrsrc) {
    if (!entry_of_hrsrc(hrsrc) || hrsrc > kLoadedMask) return 0;
    return HGLOBAL(kLoadedTag | hrsrc);
}

void* LockResource(HGLOBAL hglb) {
    const ResourceEntry* e = entry_of_loaded(hglb);
    // The data is read-only; Windows programs only read their resources.
    return e ? const_cast<BYTE*>(e->data) : nullptr;
}

DWORD SizeofResource(HINSTANCE, HRSRC hrsrc) {
    const ResourceEntry* e = entry_of_hrsrc(hrsrc);
    return e ? e->size : 0;
}

BOOL FreeResource(HGLOBAL hglb) { return entry_of_loaded(hglb) ? FALSE : TRUE; }

int LoadString(HINSTANCE, UINT idResource, LPSTR lpszBuffer, int cbBuffer) {
    if (!lpszBuffer || cbBuffer <= 0) return 0;
    const char* text = nullptr;
    int length = 0;
    if (!resource_string(idResource, &text, &length)) {
        lpszBuffer[0] = '\0';
        return 0;
    }
    // Cut before a double-byte character that would not fit whole.
    return int(cp932_copy(lpszBuffer, size_t(cbBuffer), std::string_view(text, size_t(length))));
}
