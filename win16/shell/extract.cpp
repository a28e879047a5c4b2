// extract.cpp — ExtractIcon and the cache of decoded icons.
//
// A file is read whole once (files above kMaxIconFileBytes are not icon
// files to us); of each of its icons the image nearest 32 x 32 is kept and
// decoded when that icon is first drawn (a launcher entry asks for one icon
// of a program, most of them on pages not shown; the icon dialog for every
// one in turn), or when it is asked for if only decoding can tell whether it
// decodes (a PNG image); then only the decoded 32 x 32 picture stays.
// This program's own icons are resources in memory: each is decoded when
// first asked for.
#include <cstring>
#include <memory>
#include <unordered_map>

#include "host/host.h"
#include "kernel/module.h"
#include "kernel/resource.h"
#include "kernel/start_files.h"
#include "shell/assoc.h"
#include "shell/icon_cache.h"
#include "shell/shell_internal.h"
#include "gdi/icon.h"
#include "win16/gdi.h"
#include "win16/shell.h"

namespace w16 {

namespace {

constexpr uint64_t kMaxIconFileBytes = 64u << 20;
constexpr size_t kMaxCachedFiles = 1024;
constexpr size_t kHeadBytes = 64;
constexpr uint64_t kWholeReadBytes = 256u << 10;  // read at once rather than head first
constexpr UINT kCountQuery = 0xFFFF;
constexpr HICON kNotIconFile = 1;

struct CacheSlot {
    HostStat st;
    FileIcons icons;
};

// Slots are shared with the icons made from them (their pixels are copied
// when first drawn), so a slot dropped from the cache lives on for them.
std::unordered_map<std::string, std::shared_ptr<CacheSlot>>& cache() {
    static std::unordered_map<std::string, std::shared_ptr<CacheSlot>> c;
    return c;
}


bool same_state(const HostStat& a, const HostStat& b) {
    return a.size == b.size && a.mtime_ns == b.mtime_ns && a.inode == b.inode && a.device == b.device;
}

void add_icon(FileIcons* out, bool ok, const DecodedIcon& icon) {
    out->decoded.push_back(ok);
    out->icons.push_back(icon);
}

// The icons of a table: decoded at once, or (later) only their chosen images kept.
void add_table(const std::string& bytes, const IconTable& table, bool later, FileIcons* out) {
    const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
    out->has_icons = true;
    if (later) {
        out->icons.resize(table.size());
        out->decoded.assign(table.size(), false);
        out->images.resize(table.size());
    }
    for (size_t i = 0; i < table.size(); ++i) {
        const IconImageRef* best = icon_best_image(table[i]);
        if (later) {
            if (best) out->images[i] = bytes.substr(best->offset, best->size);
            continue;
        }
        DecodedIcon icon;
        bool ok = best && icon_decode_image(data + best->offset, best->size, &icon);
        add_icon(out, ok, icon);
    }
}

// The pictures of a file's bytes: an .ico, PE, NE, PNG or XPM file, its table's
// icons decoded at once or later. False when it is none of them.
bool load_bytes(const std::string& bytes, bool later, FileIcons* out) {
    *out = FileIcons();
    const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
    IconTable table;
    if (ico_parse(data, bytes.size(), &table) || pe_parse(data, bytes.size(), &table) ||
        ne_parse(data, bytes.size(), &table)) {
        add_table(bytes, table, later, out);
        return true;
    }
    DecodedIcon icon;
    bool ok = false;
    if (bytes.compare(0, 4, "\x89PNG") == 0) ok = png_decode_icon(data, bytes.size(), &icon);
    else if (bytes.compare(0, 9, "/* XPM */") == 0) ok = xpm_decode_icon(bytes, &icon);
    else return false;
    out->has_icons = true;
    add_icon(out, ok, icon);
    return true;
}

// This program's own icons, numbered as the resource compiler numbered
// them; a start asks for one or two of them, so none is decoded here.
void load_own_icons(FileIcons* out) {
    out->has_icons = true;
    out->own = true;
}

bool is_own_program(const HostStat& st) {
    // Looked up once per program path: a launcher list asks for every entry.
    static std::string known;
    static HostStat me;
    std::string self = module_program_host_path();
    if (self.empty()) return false;
    if (self != known || !me.exists) {
        me = host()->files().stat(self);
        known = self;
    }
    return me.exists && me.inode == st.inode && me.device == st.device;
}

std::string head_of(const std::string& path) {
    int fd = host()->files().open(path, false, false);
    if (fd < 0) return "";
    std::string out(kHeadBytes, '\0');
    long got = host()->files().read(fd, out.data(), kHeadBytes);
    host()->files().close(fd);
    out.resize(got > 0 ? size_t(got) : 0);
    return out;
}

bool ends_with(const std::string& s, const char* suffix) {
    size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// The icon theme's picture for a host program or a desktop entry.
void load_theme_icon(const std::string& hostPath, bool desktopEntry, FileIcons* out) {
    std::string name;
    if (desktopEntry) {
        DesktopEntry e;
        if (desktop_entry_read(hostPath, &e)) name = e.icon;
    } else {
        name = assoc_program_icon(hostPath);
    }
    std::string file = assoc_theme_icon(name);
    std::string bytes;
    HostStat fst = file.empty() ? HostStat() : host()->files().stat(file);
    if (!fst.is_regular || fst.size > kMaxIconFileBytes) return;
    start_files_note(file);
    if (!host()->files().read_file(file, &bytes)) return;
    FileIcons picture;
    if (icon_load_bytes(bytes, &picture) && !picture.icons.empty() && picture.decoded[0]) {
        out->has_icons = true;
        add_icon(out, true, picture.icons[0]);
    }
}

}  // namespace

bool icon_load_bytes(const std::string& bytes, FileIcons* out) { return load_bytes(bytes, false, out); }

const DecodedIcon* icon_picture(FileIcons* icons, size_t n) {
    if (n >= icons->icons.size()) return nullptr;
    if (n < icons->images.size() && !icons->images[n].empty()) {
        const std::string& image = icons->images[n];
        icons->decoded[n] = icon_decode_image(reinterpret_cast<const uint8_t*>(image.data()),
                                              image.size(), &icons->icons[n]);
        std::string().swap(icons->images[n]);
    }
    return icons->decoded[n] ? &icons->icons[n] : nullptr;
}

void icon_load_file(const std::string& hostPath, const HostStat& st, FileIcons* out) {
    *out = FileIcons();
    if (!st.is_regular) return;  // folders, FIFOs and devices hold no icons
    if (is_own_program(st)) return load_own_icons(out);
    start_files_note(hostPath);
    // A small file is read whole at once; of a larger one (a host program,
    // say) the head tells first whether it is worth reading.
    std::string bytes, head;
    if (st.size <= kWholeReadBytes) {
        if (!host()->files().read_file(hostPath, &bytes)) return;
        head = bytes.substr(0, kHeadBytes);
    } else {
        head = head_of(hostPath);
    }
    bool elfOrScript = head.compare(0, 4, "\x7f" "ELF") == 0 || head.compare(0, 2, "#!") == 0;
    if (elfOrScript || ends_with(hostPath, ".desktop")) return load_theme_icon(hostPath, !elfOrScript, out);
    bool known = head.compare(0, 4, std::string("\0\0\1\0", 4)) == 0 || head.compare(0, 2, "MZ") == 0 ||
                 head.compare(0, 4, "\x89PNG") == 0 || head.compare(0, 9, "/* XPM */") == 0;
    if (!known || st.size > kMaxIconFileBytes) return;
    if (bytes.empty() && !host()->files().read_file(hostPath, &bytes)) return;
    load_bytes(bytes, true, out);
}

namespace {

std::shared_ptr<CacheSlot> cache_slot(const std::string& hostPath, const HostStat& st) {
    auto& c = cache();
    auto it = c.find(hostPath);
    if (it != c.end() && same_state(it->second->st, st)) return it->second;
    if (it == c.end() && c.size() >= kMaxCachedFiles) c.clear();
    auto slot = std::make_shared<CacheSlot>();
    slot->st = st;
    icon_load_file(hostPath, st, &slot->icons);
    c[hostPath] = slot;
    return slot;
}

// An icon whose pixels are copied from the picture `picture` gives when the
// icon is first drawn (nullptr: none, a transparent icon).
template <typename Picture>
HICON icon_when_drawn(Picture picture) {
    return gdi_icon_deferred(kIconSide, kIconSide,
                             [picture](std::vector<uint32_t>* color, std::vector<uint8_t>* mask,
                                       std::vector<uint8_t>* alpha, bool* has_alpha) {
                                 const DecodedIcon* icon = picture();
                                 if (!icon) return;
                                 color->assign(icon->color, icon->color + kIconPixels);
                                 mask->assign(icon->mask, icon->mask + kIconPixels);
                                 if (icon->has_alpha) alpha->assign(icon->alpha, icon->alpha + kIconPixels);
                                 *has_alpha = icon->has_alpha;
                             });
}

// An icon of a decoded picture; owner keeps the picture alive until it is
// first drawn (nullptr: it lives for ever).
HICON icon_of(const DecodedIcon* icon, std::shared_ptr<const void> owner) {
    return icon_when_drawn([icon, owner] { return icon; });
}

// Icon n of a file whose image is sure to decode: decoded when first drawn,
// once for every handle of it (the bar asks twice for each of its icons, and
// most of them are on pages not shown yet).
bool sure_to_decode(const FileIcons& icons, size_t n) {
    if (n >= icons.images.size() || icons.images[n].empty()) return false;
    const std::string& image = icons.images[n];
    return icon_image_sure(reinterpret_cast<const uint8_t*>(image.data()), image.size());
}

HICON icon_decoded_when_drawn(std::shared_ptr<CacheSlot> slot, size_t n) {
    return icon_when_drawn([slot, n] { return icon_picture(&slot->icons, n); });
}

}  // namespace

FileIcons* icon_cache_get(const std::string& hostPath, const HostStat& st) {
    return &cache_slot(hostPath, st)->icons;
}

void icon_cache_clear() { cache().clear(); }

const DecodedIcon* own_icon(int n) {
    // The resources are part of the program: what is decoded stays right.
    static std::vector<std::unique_ptr<DecodedIcon>> decoded;
    static std::vector<bool> tried;
    int count = resource_icon_count();
    if (n < 0 || n >= count) return nullptr;
    if (decoded.size() != (size_t)count) {
        decoded.resize((size_t)count);
        tried.assign((size_t)count, false);
    }
    if (!tried[(size_t)n]) {
        tried[(size_t)n] = true;
        auto icon = std::make_unique<DecodedIcon>();
        const ResourceEntry* image =
            resource_group_icon_image(resource_icon_by_index(n), kIconSide, kIconSide, 32);
        if (image && icon_decode_image(image->data, image->size, icon.get()))
            decoded[(size_t)n] = std::move(icon);
    }
    return decoded[(size_t)n].get();
}

}  // namespace w16

using namespace w16;

HICON ExtractIcon(HINSTANCE, LPCSTR lpszExeFileName, UINT nIconIndex) {
    bool countOnly = nIconIndex == kCountQuery;
    if (!lpszExeFileName || !*lpszExeFileName) return countOnly ? 0 : kNotIconFile;
    // A full path needs no working directory; the bar's icon files are full paths.
    const char* name = lpszExeFileName;
    bool full = name[0] && name[1] == ':' && (name[2] == '\\' || name[2] == '/');
    std::string dosDir, hostDir;
    Located f;
    if ((!full && shell_working_directory(nullptr, &dosDir, &hostDir) <= 32) ||
        shell_locate(lpszExeFileName, dosDir, &f) <= 32)
        return countOnly ? 0 : kNotIconFile;
    std::shared_ptr<CacheSlot> slot = cache_slot(f.host, f.stat);
    FileIcons* icons = &slot->icons;
    size_t count = icons->own ? (size_t)resource_icon_count() : icons->icons.size();
    if (countOnly) return HICON(count < 0xFFFF ? count : 0xFFFE);
    if (!icons->has_icons) return kNotIconFile;
    const DecodedIcon* icon = nullptr;
    if (icons->own) icon = own_icon(nIconIndex < count ? (int)nIconIndex : -1);
    else if (sure_to_decode(*icons, nIconIndex)) return icon_decoded_when_drawn(slot, nIconIndex);
    else icon = icon_picture(icons, nIconIndex);
    if (!icon) return 0;
    return icon_of(icon, icons->own ? nullptr : std::shared_ptr<const void>(slot));
}
