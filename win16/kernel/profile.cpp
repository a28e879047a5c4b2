// profile.cpp — the cache of profile (INI) files on host paths (see profile.h).
#include "kernel/profile.h"

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/host.h"
#include "kernel/profile_doc.h"

namespace w16 {

namespace {

ProfileFiles* g_use_files = nullptr;  // nullptr: the host's files

// One change made through WritePrivateProfileString, kept until it is on disk
// so that it can be applied again to a file that changed under us.
struct PendingOp {
    enum Kind : uint8_t { kSet, kRemoveKey, kRemoveSection } kind;
    std::string section, key, value;
};

// Which file the cached text came from: the file itself, its source (the
// original of a per-user copy that does not exist yet), or none.
enum class Origin : uint8_t { kNone, kSelf, kSource };

struct Stamp {
    Origin origin = Origin::kNone;
    HostStat st;

    bool operator==(const Stamp& o) const {
        return origin == o.origin && st.exists == o.st.exists && st.is_dir == o.st.is_dir &&
               st.size == o.st.size && st.mtime_ns == o.st.mtime_ns && st.inode == o.st.inode &&
               st.device == o.st.device;
    }
};

struct CachedFile {
    std::string path;
    std::string source;
    ProfileDoc doc;
    Stamp stamp;
    bool loadable = true;  // false: exists but could not be read; writes refused
    bool dirty = false;
    bool checked = false;  // stamp compared since the program was last idle
    int64_t checked_at = 0;  // host()->real_tick_ms() of the last look
    std::vector<PendingOp> log;
    // folded section '\0' folded key -> its kSet in log, while no removal
    // follows it; a later write of the same key updates that entry in place
    // (same effect when replayed), so the log stays as small as the set of
    // keys written.
    std::unordered_map<std::string, size_t> log_sets;
};

// The host's files, as the cache sees them.
class HostProfileFiles final : public ProfileFiles {
public:
    HostStat stat(const std::string& path) override { return host()->files().stat(path); }
    bool read_file(const std::string& path, std::string* data) override {
        return host()->files().read_file(path, data);
    }
    bool write_atomic(const std::string& path, const std::string& data) override {
        return host()->files().write_atomic(path, data);
    }
    bool list_dir(const std::string& dir, std::vector<std::string>* names) override {
        return host()->files().list_dir(dir, names);
    }
    bool remove(const std::string& path) override { return host()->files().remove(path); }
};

ProfileFiles& files() {
    static HostProfileFiles host_files;
    return g_use_files ? *g_use_files : host_files;
}

std::unordered_map<std::string, std::unique_ptr<CachedFile>> g_files;
// source path -> path of the cache that answers its reads
std::unordered_map<std::string, std::string> g_alias;
uint32_t g_idle_count = 0;

std::string parent_dir(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The host's write_atomic names its temporaries ".<name>.qvtmp.XXXXXX" beside the
// file; one left behind means a save of ours was cut off. The file itself was
// never touched by it (the rename did not happen), so the temporary is junk.
void remove_stale_temporaries(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string prefix = "." + (slash == std::string::npos ? path : path.substr(slash + 1)) +
                         ".qvtmp.";
    std::string dir = parent_dir(path);
    std::vector<std::string> names;
    if (!files().list_dir(dir, &names)) return;
    for (const std::string& n : names)
        if (n.size() > prefix.size() && n.compare(0, prefix.size(), prefix) == 0)
            files().remove(dir + "/" + n);
}

Stamp current_stamp(const CachedFile& cf) {
    Stamp s;
    s.st = files().stat(cf.path);
    if (s.st.exists) {
        s.origin = Origin::kSelf;
    } else if (!cf.source.empty()) {
        s.st = files().stat(cf.source);
        if (s.st.exists) s.origin = Origin::kSource;
    }
    return s;
}

// Reads the text named by `stamp` into the cache (replacing what it held).
void load(CachedFile* cf, const Stamp& stamp) {
    cf->stamp = stamp;
    cf->doc.clear();
    cf->loadable = true;
    if (stamp.origin == Origin::kNone) return;
    const std::string& from = stamp.origin == Origin::kSelf ? cf->path : cf->source;
    std::string bytes;
    if (stamp.st.is_dir || stamp.st.size > kProfileMaxBytes || !files().read_file(from, &bytes) ||
        bytes.size() > kProfileMaxBytes) {
        cf->loadable = false;
        return;
    }
    cf->doc.parse(bytes);
}

bool apply(ProfileDoc* doc, const PendingOp& op) {
    switch (op.kind) {
    case PendingOp::kSet: return doc->set(op.section, op.key, op.value);
    case PendingOp::kRemoveKey: return doc->remove_key(op.section, op.key);
    case PendingOp::kRemoveSection: return doc->remove_section(op.section);
    }
    return false;
}

void clear_log(CachedFile* cf) {
    cf->log.clear();
    cf->log_sets.clear();
    cf->dirty = false;
}

// How long a burst of calls may go on without a new look at the file. A stat
// costs microseconds, and the bar makes some 2,000 calls in one save; within
// one burst a change by someone else is a race either way.
constexpr int64_t kRecheckAfterMs = 100;

// Notices an outside change: re-reads the file and, when we have unsaved
// writes, applies them again in the order they were made. The file is looked
// at on the first call after the program was idle (profile_flush_all), when
// the last look is kRecheckAfterMs old, and always when `force`.
void refresh(CachedFile* cf, bool force = false) {
    int64_t t = host()->real_tick_ms();
    if (!force && cf->checked && t - cf->checked_at < kRecheckAfterMs) return;
    cf->checked = true;
    cf->checked_at = t;
    Stamp now = current_stamp(*cf);
    if (now == cf->stamp) return;
    load(cf, now);
    if (!cf->dirty || !cf->loadable) return;  // unloadable: keep the log for later
    bool changed = false;
    for (const PendingOp& op : cf->log) changed = apply(&cf->doc, op) || changed;
    if (!changed) clear_log(cf);  // the file already says what we wrote
}

CachedFile* open_cached(const std::string& path) {
    auto it = g_files.find(path);
    if (it != g_files.end()) return it->second.get();
    auto cf = std::make_unique<CachedFile>();
    cf->path = path;
    remove_stale_temporaries(path);
    load(cf.get(), current_stamp(*cf));
    cf->checked = true;
    cf->checked_at = host()->real_tick_ms();
    return g_files.emplace(path, std::move(cf)).first->second.get();
}

// The cache that answers reads of path: a per-user copy's while one is
// cached for it, else the file's own.
CachedFile* cache_for_read(const std::string& path) {
    static CachedFile nowhere;  // a file that cannot be named reads as missing
    if (path.empty()) return &nowhere;
    auto a = g_alias.find(path);
    CachedFile* cf = open_cached(a != g_alias.end() ? a->second : path);
    refresh(cf);
    return cf;
}

CachedFile* cache_for_write(const std::string& path, const std::string& source) {
    CachedFile* cf = open_cached(path);
    bool new_source = !source.empty() && source != path && cf->source != source;
    if (new_source) {
        cf->source = source;
        g_alias[source] = path;
    }
    refresh(cf, new_source);  // a new source may hold the text we start from
    return cf;
}

void log_op(CachedFile* cf, PendingOp op) {
    cf->dirty = true;
    if (op.kind != PendingOp::kSet) {
        cf->log_sets.clear();  // replaying past a removal must keep its order
        cf->log.push_back(std::move(op));
        return;
    }
    std::string id = profile_fold(profile_trim(op.section));
    id += '\0';
    id += profile_fold(profile_trim(op.key));
    auto [it, fresh] = cf->log_sets.try_emplace(std::move(id), cf->log.size());
    if (fresh) {
        cf->log.push_back(std::move(op));
    } else {
        PendingOp& earlier = cf->log[it->second];
        earlier.key = std::move(op.key);
        earlier.value = std::move(op.value);
    }
}

bool flush(CachedFile* cf) {
    // Nothing to write: the next read looks at the file anyway.
    if (!cf->dirty) return true;
    refresh(cf, true);  // merge a change made just before, never overwrite it
    if (!cf->dirty) return true;
    if (!cf->loadable) return false;  // never replace a file we could not read
    if (!files().write_atomic(cf->path, cf->doc.serialize())) return false;
    clear_log(cf);
    cf->stamp = Stamp{Origin::kSelf, files().stat(cf->path)};
    return true;
}

}  // namespace

int profile_get_string_host(const char* section, const char* key, const char* def,
                            char* buffer, int cbBuffer, const std::string& hostPath) {
    if (!buffer || cbBuffer < 1) return 0;
    CachedFile* cf = cache_for_read(hostPath);
    std::vector<std::string_view> names;
    if (!section) {
        cf->doc.list_sections(&names);
        return profile_copy_list(names, buffer, cbBuffer);
    }
    if (!key) {
        cf->doc.list_keys(section, &names);
        return profile_copy_list(names, buffer, cbBuffer);
    }
    std::string_view value;
    if (cf->doc.get(section, key, &value)) return profile_copy_text(value, buffer, cbBuffer);
    // Windows drops trailing blanks of the default.
    std::string_view d = def ? def : "";
    while (!d.empty() && (d.back() == ' ' || d.back() == '\t')) d.remove_suffix(1);
    return profile_copy_text(d, buffer, cbBuffer);
}

uint16_t profile_get_int_host(const char* section, const char* key, int def,
                              const std::string& hostPath) {
    if (!section || !key) return (uint16_t)def;
    CachedFile* cf = cache_for_read(hostPath);
    std::string_view v;
    // An empty value counts as missing, as in Windows, whose integer reader
    // reads the text with an empty default and falls back when it got none.
    if (!cf->doc.get(section, key, &v) || v.empty() || v[0] == '\0') return (uint16_t)def;
    size_t i = 0;
    bool negative = false;
    if (v[0] == '-' || v[0] == '+') {
        negative = v[0] == '-';
        i = 1;
    }
    uint32_t n = 0;
    for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) n = (n * 10 + (uint32_t)(v[i] - '0')) & 0xFFFF;
    return (uint16_t)(negative ? (0x10000 - n) & 0xFFFF : n);
}

bool profile_write_string_host(const char* section, const char* key, const char* value,
                               const std::string& hostPath, const std::string& sourcePath) {
    if (!section) {
        if (key || value) return false;
        return profile_flush_file(hostPath);
    }
    if (!ProfileDoc::valid_section_name(section)) return false;
    if (key && !ProfileDoc::valid_key_name(key)) return false;
    if (key && value && !ProfileDoc::valid_value(value)) return false;
    if (hostPath.empty()) return false;
    CachedFile* cf = cache_for_write(hostPath, sourcePath);
    if (!cf->loadable) return false;
    bool changed;
    PendingOp::Kind kind;
    if (!key) {
        kind = PendingOp::kRemoveSection;
        changed = cf->doc.remove_section(section);
    } else if (!value) {
        kind = PendingOp::kRemoveKey;
        changed = cf->doc.remove_key(section, key);
    } else {
        kind = PendingOp::kSet;
        changed = cf->doc.set(section, key, value);
    }
    if (changed) log_op(cf, PendingOp{kind, section, key ? key : "", value ? value : ""});
    return true;
}

bool profile_flush_file(const std::string& hostPath) {
    auto a = g_alias.find(hostPath);
    auto it = g_files.find(a != g_alias.end() ? a->second : hostPath);
    return it == g_files.end() || flush(it->second.get());
}

uint32_t profile_idle_count() { return g_idle_count; }

bool profile_flush_all() {
    ++g_idle_count;
    bool ok = true;
    for (auto& [path, cf] : g_files) {
        ok = flush(cf.get()) && ok;
        cf->checked = false;  // idle: anyone may change the file before our next call
    }
    return ok;
}

void profile_forget_all() {
    ++g_idle_count;
    g_files.clear();
    g_alias.clear();
}

void profile_use_files(ProfileFiles* use) {
    profile_forget_all();
    g_use_files = use;
}

// ---- ProfileMemoryFiles -------------------------------------------------------

HostStat ProfileMemoryFiles::stat(const std::string& path) {
    HostStat st;
    auto it = files_.find(path);
    if (it == files_.end()) return st;
    st.exists = st.is_regular = true;
    st.size = it->second.text.size();
    st.inode = it->second.inode;
    return st;
}

bool ProfileMemoryFiles::read_file(const std::string& path, std::string* data) {
    auto it = files_.find(path);
    if (it == files_.end()) return false;
    *data = it->second.text;
    return true;
}

bool ProfileMemoryFiles::write_atomic(const std::string& path, const std::string& data) {
    files_[path] = File{data, next_inode_++};
    return true;
}

bool ProfileMemoryFiles::list_dir(const std::string& dir, std::vector<std::string>* names) {
    names->clear();
    std::string prefix = dir == "/" ? dir : dir + "/";
    for (auto it = files_.lower_bound(prefix); it != files_.end(); ++it) {
        if (it->first.compare(0, prefix.size(), prefix) != 0) break;
        std::string name = it->first.substr(prefix.size());
        if (!name.empty() && name.find('/') == std::string::npos) names->push_back(std::move(name));
    }
    return true;
}

bool ProfileMemoryFiles::remove(const std::string& path) {
    return files_.erase(path) > 0;
}

const std::string* ProfileMemoryFiles::find(const std::string& path) const {
    auto it = files_.find(path);
    return it == files_.end() ? nullptr : &it->second.text;
}

}  // namespace w16
