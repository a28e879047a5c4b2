// dosview.cpp — the drive map, name lookup and the per-user store of the DOS view.
//
// A DOS path is made absolute (dospath.cpp), its drive gives a host folder,
// and each name is looked up in the host directory above it: the exact UTF-8
// form first, then a case-insensitive match (ASCII letters only, as DOS folds
// them). Names that do not exist keep the spelling they were given, so a new
// file is created as typed. Nothing here caches directory contents: the host
// may change under us at any time.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "host/host.h"
#include "kernel/cp932.h"
#include "kernel/dosview.h"
#include "kernel/library.h"
#include "win16/kernel.h"

namespace w16 {

namespace {

constexpr int kDrives = 26;
constexpr int kDriveC = 3;
constexpr int kDriveZ = 26;

struct Drive {
    std::string root;                // host folder, no trailing '/' except "/"
    std::vector<std::string> parts;  // its names, for prefix tests
    std::string cwd = "\\";          // CP932, "\" or "\A\B"
};

struct View {
    bool ready = false;
    bool system_made = false;  // C:\WINDOWS\SYSTEM exists and takes library files
    std::string system_dir;    // its host path
    Drive drives[kDrives];
    int current = kDriveZ;
};

// Built at first use: modules may register libraries (and so publish their
// files) from static constructors, before this file's globals would exist.
View& view() {
    static View v;
    return v;
}

// The lookup cache. Programs touch one file in bursts (a profile save is a
// couple of thousand calls on one INI), and every lookup costs a stat per
// name and a directory listing per name in another case. A result is trusted
// for kLocateTrustMs after it was made, unless this process changed names in
// between (the host's files count that); so a change made by someone else shows within
// that time. Failures and paths whose directory is missing are not kept: they
// are cheap to redo and the next try is often made after creating the folder.
// The folders on the way are kept by the same rules, so that many files of one
// folder (a launcher list's icons) cost one walk down to it.
constexpr int64_t kLocateTrustMs = 1000;
constexpr size_t kLocateCacheMax = 256;
struct Located {
    DosTarget target;
    int64_t at = 0;  // host()->real_tick_ms()
};
struct LocatedDir {
    std::string host;  // an existing folder, in the host's spelling
    int64_t at = 0;
};
struct LocateCache {
    std::unordered_map<std::string, Located> entries;
    std::unordered_map<std::string, LocatedDir> dirs;  // by the DOS path of the folder
    uint64_t changes = 0;  // host()->files().change_count() when they were made
};
LocateCache& located() {
    static LocateCache c;
    return c;
}

const char kSystemIni[] = "[boot]\r\nshell=progman.exe\r\n";

std::string join(const std::string& dir, const std::string& name) {
    return dir == "/" ? "/" + name : dir + "/" + name;
}

// Splits a host path into names, folding "." and ".." lexically (links are
// not followed, so a path keeps the names it was given).
std::vector<std::string> host_parts(const std::string& path) {
    std::vector<std::string> parts;
    size_t i = 0;
    while (i < path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        std::string name = path.substr(i, j - i);
        if (name == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!name.empty() && name != ".") {
            parts.push_back(name);
        }
        i = j + 1;
    }
    return parts;
}

std::string host_join(const std::vector<std::string>& parts, size_t from = 0) {
    std::string s;
    for (size_t i = from; i < parts.size(); ++i) s += "/" + parts[i];
    return s.empty() ? "/" : s;
}

bool ascii_iequal(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = (char)(x + 32);
        if (y >= 'A' && y <= 'Z') y = (char)(y + 32);
        if (x != y) return false;
    }
    return true;
}

// Bytes a DOS name may not hold (besides the separators): controls, the
// drive colon, wildcards and the redirection characters.
bool bad_name_byte(unsigned char c) {
    return c < 0x20 || std::strchr(":*?\"<>|", c) != nullptr;
}

// The host (UTF-8) form of one DOS name; false when it holds a byte that no
// name may hold or a byte sequence without a character. Only the first byte
// of a character is looked at: a trail byte may be '|' (0x7C) and still be
// half of a kanji that name_to_dos gave.
bool name_to_host(const std::string& cp932, std::string* utf8) {
    for (size_t i = 0; i < cp932.size(); i += cp932_decoded_len(cp932, i))
        if (bad_name_byte((unsigned char)cp932[i])) return false;
    *utf8 = cp932_to_utf8(cp932);
    return utf8->find("\xEF\xBF\xBD") == std::string::npos;
}

// The DOS (CP932) form of one host name; false when it has none or it would
// hold a separator or a byte that no DOS name may hold.
bool name_to_dos(const std::string& utf8, std::string* cp932) {
    if (utf8.empty() || !utf8_to_cp932(utf8, cp932) || cp932->size() > kDosNameMax) return false;
    // Character by character: a trail byte may be 0x5C without being a separator.
    for (size_t i = 0; i < cp932->size(); i += cp932_char_len(*cp932, i)) {
        unsigned char c = (unsigned char)(*cp932)[i];
        if (c == '\\' || c == '/' || bad_name_byte(c)) return false;
    }
    return true;
}

// The entry of dir that the name means: the exact name when it exists, else
// a case-insensitive match (a directory first when wantDir, then the first
// in byte order, so the choice does not depend on the listing's order); a
// name ending in dots also matches without them, as DOS reads "NAME.".
// "" when nothing matches.
std::string find_entry(const std::string& dir, const std::string& name, bool wantDir) {
    if (host()->files().stat(join(dir, name)).exists) return name;
    std::vector<std::string> names;
    if (!host()->files().list_dir(dir, &names)) return "";
    std::string best;
    bool bestDir = false;
    for (const std::string& n : names) {
        if (!ascii_iequal(n, name)) continue;
        bool isDir = wantDir && host()->files().stat(join(dir, n)).is_dir;
        if (best.empty() || (isDir && !bestDir) || (isDir == bestDir && n < best)) {
            best = n;
            bestDir = isDir;
        }
    }
    if (best.empty() && name.size() > 1 && name.back() == '.') {
        std::string bare = name.substr(0, name.find_last_not_of('.') + 1);
        if (!bare.empty() && bare != name) return find_entry(dir, bare, wantDir);
    }
    return best;
}

// A host directory inside dir, found case-insensitively or made as `name`.
std::string ensure_dir(const std::string& dir, const char* name) {
    std::string found = find_entry(dir, name, true);
    std::string path = join(dir, found.empty() ? name : found);
    if (!host()->files().stat(path).is_dir && !host()->files().make_dirs(path)) return "";
    return path;
}

// A small file inside dir unless a file of that name (any case) exists.
void ensure_file(const std::string& dir, const std::string& name, const std::string& text) {
    if (find_entry(dir, name, false).empty()) host()->files().write_atomic(join(dir, name), text);
}

void set_root(int drive, const std::string& path) {
    Drive& d = view().drives[drive - 1];
    d.parts = host_parts(path);
    d.root = host_join(d.parts);
}

// C: with the Windows directory: WINDOWS\SYSTEM.INI for programs that read
// the shell setting, and WINDOWS\SYSTEM with a file for each built-in library.
void make_drive_c() {
    const std::string& root = view().drives[kDriveC - 1].root;
    if (!host()->files().stat(root).is_dir) return;
    std::string windows = ensure_dir(root, "WINDOWS");
    if (windows.empty()) return;
    ensure_file(windows, "SYSTEM.INI", kSystemIni);
    view().system_dir = ensure_dir(windows, "SYSTEM");
    view().system_made = !view().system_dir.empty();
    if (!view().system_made) return;
    for (const std::string& name : library_builtin_names()) dos_publish_system_file(name.c_str());
}

// The drive and directory of the host's working directory, or of the
// nearest folder above it that has a DOS form.
void set_initial_cwd() {
    std::vector<std::string> parts = host_parts(host()->files().getcwd());
    std::string dos;
    for (;;) {
        if (host_to_dos(host_join(parts), &dos)) break;
        if (parts.empty()) return;  // "/" always has a form; cannot happen
        parts.pop_back();
    }
    int drive = dos[0] - 'A' + 1;
    view().current = drive;
    view().drives[drive - 1].cwd = dos.substr(2);
}

void ensure_ready() {
    if (view().ready) return;
    view() = View();
    view().ready = true;
    set_root(kDriveZ, "/");
    for (int drive = 1; drive < kDriveZ; ++drive) {
        std::string var = std::string("QV_DRIVE_") + (char)('A' + drive - 1);
        const char* value = std::getenv(var.c_str());
        if (value && value[0] == '/') set_root(drive, value);
    }
    if (view().drives[kDriveC - 1].root.empty()) {
        std::string dir = host()->files().user_data_dir() + "/drive_c";
        host()->files().make_dirs(dir);
        set_root(kDriveC, dir);
    }
    make_drive_c();
    set_initial_cwd();
}

}  // namespace

std::string dos_drive_root(int drive) {
    ensure_ready();
    return drive >= 1 && drive <= kDrives ? view().drives[drive - 1].root : "";
}

int dos_current_drive() {
    ensure_ready();
    return view().current;
}

void dos_set_current_drive(int drive) {
    ensure_ready();
    if (drive >= 1 && drive <= kDrives) view().current = drive;
}

std::string dos_drive_cwd(int drive) {
    ensure_ready();
    return drive >= 1 && drive <= kDrives ? view().drives[drive - 1].cwd : "\\";
}

void dos_set_drive_cwd(int drive, const std::string& dir) {
    ensure_ready();
    if (drive >= 1 && drive <= kDrives) view().drives[drive - 1].cwd = dir.empty() ? "\\" : dir;
}

void dos_view_reset() {
    view() = View();
    located().entries.clear();
    located().dirs.clear();
}

void dos_publish_system_file(const char* name) {
    if (!view().ready || !view().system_made || !name || !*name) return;
    std::string utf8;
    if (!name_to_host(name, &utf8)) return;
    ensure_file(view().system_dir, utf8,
                "Quorvel built-in library " + std::string(name) +
                    ": the platform provides it; this file only shows it is there.\r\n");
}

// Walks the names of an absolute DOS path through the host directories,
// from its folder when the cache knows that (dirKey: its DOS path) and fresh.
static bool locate_uncached(const DosPath& dp, const std::string& dirKey, int64_t now,
                            DosTarget* out) {
    const std::string& root = view().drives[dp.drive - 1].root;
    if (root.empty()) return false;
    DosTarget t;
    t.host = t.dir = root;
    size_t first = 0;
    bool found;  // every name so far exists
    auto& dirs = located().dirs;
    auto known = dp.names.size() > 1 ? dirs.find(dirKey) : dirs.end();
    if (known != dirs.end() && now - known->second.at < kLocateTrustMs) {
        t.host = known->second.host;
        first = dp.names.size() - 1;
        found = true;
    } else {
        found = host()->files().stat(root).is_dir;
    }
    t.dir_exists = found;
    for (size_t i = first; i < dp.names.size(); ++i) {
        bool last = i + 1 == dp.names.size();
        std::string name;
        if (!name_to_host(dp.names[i], &name)) return false;
        if (last) {
            t.dir = t.host;
            t.dir_exists = found && host()->files().stat(t.dir).is_dir;
            t.nul = dos_is_nul_name(dp.names[i]);
        }
        if (found) {
            std::string match = find_entry(t.host, name, !last);
            if (match.empty()) found = false;
            else name = match;
        }
        if (last) t.leaf = name;
        t.host = join(t.host, name);
    }
    t.dir_writable = t.dir_exists && !dos_is_system_dir(t.dir) && host()->files().is_writable_dir(t.dir);
    if (t.dir_exists && first == 0 && dp.names.size() > 1) dirs[dirKey] = LocatedDir{t.dir, now};
    *out = std::move(t);
    return true;
}

bool dos_locate(const char* dosPath, DosTarget* out) {
    DosPath dp;
    if (!dos_parse(dosPath, &dp)) return false;
    ensure_ready();
    int64_t now = host()->real_tick_ms();
    LocateCache& cache = located();
    if (cache.changes != host()->files().change_count() || cache.entries.size() >= kLocateCacheMax ||
        cache.dirs.size() >= kLocateCacheMax) {
        cache.entries.clear();
        cache.dirs.clear();
        cache.changes = host()->files().change_count();
    }
    std::string key = dos_format(dp);
    auto it = cache.entries.find(key);
    if (it != cache.entries.end() && now - it->second.at < kLocateTrustMs) {
        *out = it->second.target;
        return true;
    }
    DosPath folder = dp;
    if (!folder.names.empty()) folder.names.pop_back();
    if (!locate_uncached(dp, dos_format(folder), now, out)) return false;
    if (out->dir_exists) cache.entries[key] = Located{*out, now};
    else cache.entries.erase(key);
    return true;
}

// Installed software lives below these folders; they belong to the package
// manager, so the program's files there are kept per user even when the user
// (root, say) could write there. /var/lib is not among them: it holds state
// and the homes of service accounts, not installed programs.
bool dos_is_system_dir(const std::string& hostDir) {
    static const char* const kSystemPrefixes[] = {"/usr", "/opt", "/bin", "/sbin", "/lib",
                                                  "/lib32", "/lib64", "/libx32", "/etc"};
    for (const char* prefix : kSystemPrefixes) {
        size_t n = std::strlen(prefix);
        if (hostDir.compare(0, n, prefix) == 0 && (hostDir.size() == n || hostDir[n] == '/'))
            return true;
    }
    return false;
}

std::string dos_store_dir(const std::string& hostDir) {
    std::string data = host()->files().user_data_dir();
    if (data.empty()) return "";
    std::string store = data + "/store";
    return hostDir == "/" ? store : store + hostDir;
}

bool dos_resolve_read(const char* dosPath, std::string* hostPath) {
    DosTarget t;
    if (!dos_locate(dosPath, &t) || t.nul) return false;
    if (t.dir_exists && !t.leaf.empty() && !t.dir_writable) {
        std::string store = dos_store_dir(t.dir);
        std::string match = store.empty() ? "" : find_entry(store, t.leaf, false);
        if (!match.empty() && !host()->files().stat(join(store, match)).is_dir) {
            *hostPath = join(store, match);
            return true;
        }
    }
    *hostPath = t.host;
    return true;
}

bool dos_resolve_write(const char* dosPath, std::string* hostPath) {
    DosTarget t;
    if (!dos_locate(dosPath, &t) || t.nul || !t.dir_exists || t.leaf.empty()) return false;
    if (t.dir_writable) {
        *hostPath = t.host;
        return true;
    }
    std::string store = dos_store_dir(t.dir);
    if (store.empty() || !host()->files().make_dirs(store)) return false;
    // The real file's spelling when it exists, else a stored copy's, else as given.
    std::string name = t.leaf;
    if (!host()->files().stat(t.host).exists) {
        std::string match = find_entry(store, t.leaf, false);
        if (!match.empty()) name = match;
    }
    *hostPath = join(store, name);
    return true;
}

bool dos_resolve_update(const char* dosPath, std::string* hostPath) {
    DosTarget t;
    if (!dos_locate(dosPath, &t) || t.nul || !t.dir_exists || t.leaf.empty()) return false;
    HostStat real = host()->files().stat(t.host);
    if (t.dir_writable) {
        *hostPath = t.host;
        return real.exists && !real.is_dir;
    }
    std::string stored;
    if (!dos_resolve_write(dosPath, &stored)) return false;
    HostStat copy = host()->files().stat(stored);
    if (copy.exists) {
        *hostPath = stored;
        return !copy.is_dir;
    }
    // First change of a file in a read-only directory: the store gets a copy
    // to change, and the original stays as it was.
    std::string data;
    if (!real.exists || real.is_dir || !host()->files().read_file(t.host, &data) ||
        !host()->files().write_atomic(stored, data))
        return false;
    *hostPath = stored;
    return true;
}

bool host_to_dos(const std::string& hostPath, std::string* dosPath) {
    if (hostPath.empty() || hostPath[0] != '/') return false;
    ensure_ready();
    std::vector<std::string> parts = host_parts(hostPath);
    // The mapped drive with the longest root above the path; Z: holds all.
    int best = kDriveZ;
    size_t bestLen = 0;
    for (int drive = 1; drive < kDriveZ; ++drive) {
        const Drive& d = view().drives[drive - 1];
        if (d.root.empty() || d.parts.size() > parts.size() || d.parts.empty()) continue;
        if (!std::equal(d.parts.begin(), d.parts.end(), parts.begin())) continue;
        if (d.parts.size() > bestLen) {
            best = drive;
            bestLen = d.parts.size();
        }
    }
    std::string dos(1, (char)('A' + best - 1));
    dos += ":\\";
    for (size_t i = bestLen; i < parts.size(); ++i) {
        std::string name;
        if (!name_to_dos(parts[i], &name)) return false;
        if (i > bestLen) dos += '\\';
        dos += name;
    }
    if (dos.size() > kDosPathMax) return false;
    *dosPath = std::move(dos);
    return true;
}

}  // namespace w16

namespace w16 {

bool dos_list_dir(const char* dosDir, std::vector<DosDirEntry>* out) {
    out->clear();
    DosTarget t;
    if (!dosDir || !dos_locate(dosDir, &t) || t.nul) return false;
    HostStat st = host()->files().stat(t.host);
    if (!st.exists || !st.is_dir) return false;
    std::vector<std::string> names;
    if (!host()->files().list_dir(t.host, &names)) return false;
    for (const std::string& n : names) {
        if (n == "." || n == "..") continue;
        DosDirEntry e;
        if (!name_to_dos(n, &e.name)) continue;  // no DOS form: the program cannot open it
        e.is_dir = host()->files().stat(t.host + "/" + n).is_dir;
        out->push_back(std::move(e));
    }
    std::sort(out->begin(), out->end(), [](const DosDirEntry& a, const DosDirEntry& b) {
        return lstrcmpi(a.name.c_str(), b.name.c_str()) < 0;
    });
    return true;
}

std::vector<int> dos_mapped_drives() {
    std::vector<int> drives;
    for (int d = 1; d <= 26; ++d)
        if (!dos_drive_root(d).empty()) drives.push_back(d);
    return drives;
}

}  // namespace w16
