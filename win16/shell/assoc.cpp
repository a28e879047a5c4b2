// assoc.cpp — MIME types, default applications, desktop entries and icon
// theme lookups (see assoc.h). Files are read through the host file seam.
#include "shell/assoc.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <utility>

#include "host/host.h"
#include "kernel/start_files.h"

namespace w16 {

namespace {

// Answers three kinds of question from files under the XDG directories: what type a file has,
// which application opens that type and with what command lines, and which image shows a program.
// The type from assoc_mime_type goes to assoc_default_application, whose result is the path of a
// desktop entry; desktop_entry_read loads it and desktop_exec_commands turns its Exec line into
// argument lists, starting nothing itself. For icons, assoc_program_icon gives the icon name that
// assoc_theme_icon resolves to an image file. Directory lists are rebuilt from the environment on
// each call; the state kept between calls is the two static caches in apps_folder and
// is_dir_lately.
constexpr int kMaxParentDepth = 8;
constexpr size_t kSniffBytes = 512;

using Pairs = std::vector<std::pair<std::string, std::string>>;

// A variable set to the empty string counts as unset. Without that, an empty XDG_DATA_DIRS would
// split into no directories and the system's folders would drop out of the search.
std::string env_or(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return (v && *v) ? std::string(v) : fallback;
}

// Empty pieces are dropped: "a;;b;" gives a and b, so the closing ';' of a desktop entry list
// makes no empty id. Positions therefore count the non-empty fields.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i <= s.size()) {
        size_t j = s.find(sep, i);
        if (j == std::string::npos) j = s.size();
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j + 1;
    }
    return out;
}

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Changes A to Z by hand, so the result does not depend on the locale and the bytes of UTF-8 names
// pass through untouched.
std::string lower_ascii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    return s;
}

std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty() || dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

std::string base_name(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// $XDG_DATA_HOME first, then $XDG_DATA_DIRS, as the base directory rules say.
std::vector<std::string> data_dirs() {
    std::vector<std::string> dirs{env_or("XDG_DATA_HOME", join(host()->files().home(), ".local/share"))};
    for (std::string& d : split(env_or("XDG_DATA_DIRS", "/usr/local/share:/usr/share"), ':'))
        dirs.push_back(std::move(d));
    return dirs;
}

std::vector<std::string> config_dirs() {
    std::vector<std::string> dirs{env_or("XDG_CONFIG_HOME", join(host()->files().home(), ".config"))};
    for (std::string& d : split(env_or("XDG_CONFIG_DIRS", "/etc/xdg"), ':')) dirs.push_back(std::move(d));
    return dirs;
}

// The key=value lines of one [group] of a key file, in file order.
Pairs read_group(const std::string& text, const std::string& group) {
    Pairs out;
    bool inside = false;
    for (const std::string& raw : split(text, '\n')) {
        std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            // Each header sets the flag anew, so a group ends at the next header, and a second
            // group of the same name adds its pairs after those of the first.
            inside = line == "[" + group + "]";
            continue;
        }
        // The first '=' ends the key, so a value may itself contain '=', as the arguments in an
        // Exec line often do.
        size_t eq = line.find('=');
        if (!inside || eq == std::string::npos) continue;
        out.emplace_back(trim(line.substr(0, eq)), trim(line.substr(eq + 1)));
    }
    return out;
}

// The general string escapes of desktop entry values.
std::string unescape(const std::string& v) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (v[i] != '\\' || i + 1 == v.size()) {
            out += v[i];
            continue;
        }
        char c = v[++i];
        switch (c) {
            case 's': out += ' '; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case '\\': out += '\\'; break;
            default: out += '\\'; out += c; break;  // \; stays for lists
        }
    }
    return out;
}

// A shell-style pattern as shared-mime-info writes them: * ? and [set].
bool glob_match(const char* pat, const char* s) {
    for (; *pat; ++pat, ++s) {
        if (*pat == '*') {
            while (pat[1] == '*') ++pat;
            // Tries the rest of the pattern at each remaining position, the terminator included,
            // so a closing '*' also matches nothing. For "*.gz" against "a.gz", the try at "a.gz"
            // fails and the one at ".gz" succeeds.
            for (const char* t = s;; ++t) {
                if (glob_match(pat + 1, t)) return true;
                if (!*t) return false;
            }
        }
        if (!*s) return false;
        if (*pat == '[') {
            const char* q = pat + 1;
            bool negate = *q == '!' || *q == '^';
            if (negate) ++q;
            bool hit = false;
            // A ']' directly after the opening (or after the negation) is a member of the set, not
            // its end: "[]x]" matches ']' or 'x'.
            for (bool first = true; *q && (first || *q != ']'); ++q, first = false) {
                // A '-' makes a range only with a character on both sides; in "[a-]" it stands for
                // itself. The two added here and the loop's own step move past all three
                // characters of a range.
                if (q[1] == '-' && q[2] && q[2] != ']') {
                    hit = hit || (*s >= q[0] && *s <= q[2]);
                    q += 2;
                } else {
                    hit = hit || *s == *q;
                }
            }
            if (*q != ']') return false;  // an open set matches nothing
            if (hit == negate) return false;
            // Leaves the pattern on the ']', so the outer loop's step goes on to what follows the
            // set and to the next character of the name.
            pat = q;
            continue;
        }
        if (*pat != '?' && *pat != *s) return false;
    }
    return !*s;
}

// Control bytes other than line ends, tab, form feed and escape mark binary content. Bytes from
// 0x80 up are accepted, so UTF-8 and older encodings pass; the loop variable must be unsigned, or
// those bytes could turn negative and fail the test against 0x20.
bool looks_like_text(const std::string& head) {
    for (unsigned char c : head)
        if (c == 0 || (c < 0x20 && c != '\n' && c != '\r' && c != '\t' && c != '\f' && c != 0x1B))
            return false;
    return true;
}

std::string first_bytes(const std::string& path, size_t n) {
    int fd = host()->files().open(path, false, false);
    if (fd < 0) return "";
    std::string out(n, '\0');
    long got = host()->files().read(fd, out.data(), n);
    host()->files().close(fd);
    // A short read shrinks the buffer to what arrived; otherwise the zero bytes it was filled with
    // would make a short text file look binary.
    out.resize(got > 0 ? size_t(got) : 0);
    return out;
}

// The type's parents (subclasses files); text/* falls back to text/plain,
// as shared-mime-info defines it.
std::vector<std::string> with_parents(const std::string& mime) {
    std::vector<std::string> chain{mime};
    std::vector<std::string> files;
    for (const std::string& d : data_dirs()) {
        std::string text;
        if (host()->files().read_file(join(d, "mime/subclasses"), &text)) files.push_back(std::move(text));
    }
    // The chain grows while it is walked, hence the index instead of an iterator. Direct parents
    // come before grandparents, so the nearest type is tried first. The limit is tested before
    // each type's parents are looked up, not for each parent added.
    for (size_t at = 0; at < chain.size() && chain.size() < kMaxParentDepth; ++at) {
        for (const std::string& text : files)
            for (const std::string& line : split(text, '\n')) {
                std::vector<std::string> w = split(trim(line), ' ');
                if (w.size() != 2 || w[0] != chain[at]) continue;
                // A type reached by two routes is kept once, which also ends the walk when
                // subclass lines form a circle.
                bool seen = false;
                for (const std::string& c : chain) seen = seen || c == w[1];
                if (!seen) chain.push_back(w[1]);
            }
    }
    if (mime.compare(0, 5, "text/") == 0 && mime != "text/plain") chain.push_back("text/plain");
    return chain;
}

// The file of a desktop id in the applications folders: "foo.desktop", or
// "kde-foo.desktop" for applications/kde/foo.desktop.
std::string desktop_id_path(const std::string& id) {
    // An id is a plain file name that is appended to a folder below; one with a slash would point
    // elsewhere.
    if (id.empty() || id.find('/') != std::string::npos || id == "." || id == "..") return "";
    for (const std::string& d : data_dirs()) {
        std::string apps = join(d, "applications");
        std::string direct = join(apps, id);
        if (host()->files().stat(direct).exists) return direct;
        std::string sub = id;
        // Turns one dash at a time into a slash, always starting from the unchanged id:
        // "a-b-c.desktop" is looked for as a/b-c.desktop and then as a-b/c.desktop, never as
        // a/b/c.desktop.
        for (size_t dash = sub.find('-'); dash != std::string::npos; dash = sub.find('-', dash + 1)) {
            std::string candidate = sub;
            candidate[dash] = '/';
            if (host()->files().stat(join(apps, candidate)).exists) return join(apps, candidate);
        }
    }
    return "";
}

// The mimeapps.list files in the order the MIME applications rules give:
// desktop-specific before general, config before data directories.
std::vector<std::string> mimeapps_lists() {
    std::vector<std::string> desktops;
    // The names are lowered because the file names are: a value of "One:Two" makes each directory
    // give one-mimeapps.list, two-mimeapps.list and then mimeapps.list.
    for (const std::string& d : split(env_or("XDG_CURRENT_DESKTOP", ""), ':')) desktops.push_back(lower_ascii(d));
    std::vector<std::string> files;
    auto add = [&](const std::string& dir) {
        for (const std::string& d : desktops) files.push_back(join(dir, d + "-mimeapps.list"));
        files.push_back(join(dir, "mimeapps.list"));
    };
    for (const std::string& d : config_dirs()) add(d);
    for (const std::string& d : data_dirs()) add(join(d, "applications"));
    return files;
}

bool listed(const std::vector<std::string>& list, const std::string& id) {
    for (const std::string& s : list)
        if (s == id) return true;
    return false;
}

// The first installed, not removed desktop id of a ';' list.
std::string first_installed(const std::string& ids, const std::vector<std::string>& removed) {
    for (const std::string& id : split(ids, ';')) {
        if (listed(removed, id)) continue;
        std::string path = desktop_id_path(id);
        if (!path.empty()) return path;
    }
    return "";
}

// The first pair with the key wins when a key is repeated. Translated keys such as Name[de] are
// different keys, so "Name" finds the untranslated value.
std::string value_of(const Pairs& pairs, const std::string& key) {
    for (const auto& kv : pairs)
        if (kv.first == key) return kv.second;
    return "";
}

// Desktop entries of one applications folder that name the type in MimeType.
std::string scan_entries_for(const std::string& apps, const std::string& mime,
                             const std::vector<std::string>& removed) {
    std::vector<std::string> names;
    if (!host()->files().list_dir(apps, &names)) return "";
    std::string best;
    for (const std::string& n : names) {
        // The length test drops a file named just ".desktop" and must come first: for a name under
        // eight characters the subtraction would wrap around and compare would throw.
        if (n.size() < 9 || n.compare(n.size() - 8, 8, ".desktop") != 0 || listed(removed, n)) continue;
        DesktopEntry e;
        if (!desktop_entry_read(join(apps, n), &e)) continue;
        if (!listed(split(e.mime_types, ';'), mime)) continue;
        if (best.empty() || n < best) best = n;  // independent of the listing order
    }
    return best.empty() ? "" : join(apps, best);
}

std::string application_for(const std::string& mime) {
    std::vector<std::string> lists;
    for (const std::string& f : mimeapps_lists()) {
        std::string text;
        if (host()->files().read_file(f, &text)) lists.push_back(std::move(text));
    }
    // Removals are gathered from all the lists before the search starts, so an id removed in one
    // file is passed over wherever another file or a cache names it.
    std::vector<std::string> removed;
    for (const std::string& text : lists)
        for (const std::string& id : split(value_of(read_group(text, "Removed Associations"), mime), ';'))
            removed.push_back(id);
    // The group is the outer loop: a default in the last list still comes before an added
    // association in the first.
    for (const char* group : {"Default Applications", "Added Associations"})
        for (const std::string& text : lists) {
            std::string found = first_installed(value_of(read_group(text, group), mime), removed);
            if (!found.empty()) return found;
        }
    for (const std::string& d : data_dirs()) {
        std::string apps = join(d, "applications");
        std::string cache;
        std::string found;
        // Where a folder has a mimeinfo.cache, its answer stands and the entries are not opened,
        // even if it names nothing for the type. The slower scan is for folders without a cache.
        if (host()->files().read_file(join(apps, "mimeinfo.cache"), &cache))
            found = first_installed(value_of(read_group(cache, "MIME Cache"), mime), removed);
        else
            found = scan_entries_for(apps, mime, removed);
        if (!found.empty()) return found;
    }
    return "";
}

}  // namespace

bool desktop_entry_parse(const std::string& text, DesktopEntry* entry) {
    if (text.find("[Desktop Entry]") == std::string::npos) return false;
    Pairs pairs = read_group(text, "Desktop Entry");
    // Filled in a local and moved out at the end, so the caller's entry is untouched when the
    // group is missing.
    DesktopEntry e;
    e.type = unescape(value_of(pairs, "Type"));
    e.name = unescape(value_of(pairs, "Name"));
    e.exec = unescape(value_of(pairs, "Exec"));
    e.try_exec = unescape(value_of(pairs, "TryExec"));
    e.path = unescape(value_of(pairs, "Path"));
    e.icon = unescape(value_of(pairs, "Icon"));
    e.url = unescape(value_of(pairs, "URL"));
    // Left escaped, since this is a list that is split at ';' later.
    e.mime_types = value_of(pairs, "MimeType");
    e.terminal = value_of(pairs, "Terminal") == "true";
    *entry = std::move(e);
    return true;
}

bool desktop_entry_read(const std::string& hostPath, DesktopEntry* entry) {
    std::string text;
    // Tested before opening, because reading a FIFO could block. It also keeps folders and missing
    // files out of the recorded start list.
    if (!host()->files().stat(hostPath).is_regular) return false;
    start_files_note(hostPath);
    if (!host()->files().read_file(hostPath, &text) ||
        !desktop_entry_parse(text, entry))
        return false;
    // Set after parsing, because the parse replaces the whole entry and leaves this field empty.
    entry->file = hostPath;
    return true;
}

namespace {

// One word of an Exec line: its text and whether it was quoted (field codes
// act only outside quotes).
struct ExecWord {
    std::string text;
    bool quoted = false;
};

// Works on the value after unescape has run, so backslashes are undone twice: four of them inside
// quotes in the file are two here and one in the word. A quote opens a quoted word only at the
// start of a word. On false, words may already hold the part before the open quote.
bool split_exec(const std::string& line, std::vector<ExecWord>* words) {
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i == line.size()) break;
        ExecWord w;
        if (line[i] == '"') {
            w.quoted = true;
            for (++i;; ++i) {
                if (i == line.size()) return false;
                char c = line[i];
                if (c == '"') break;
                // Inside quotes a backslash escapes just these four characters; before others it
                // stays in the word.
                if (c == '\\' && i + 1 < line.size() && std::string("\"`$\\").find(line[i + 1]) != std::string::npos)
                    c = line[++i];
                w.text += c;
            }
            ++i;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') w.text += line[i++];
        }
        words->push_back(std::move(w));
    }
    return !words->empty();
}

// One word with its inline field codes replaced; `file` is the file for
// %f / %u (none: nullptr). False when the word is a lone %f/%u without a
// file and so disappears.
bool expand_word(const std::string& w, const DesktopEntry& e, const std::string* file, std::string* out) {
    if ((w == "%f" || w == "%u") && !file) return false;
    out->clear();
    for (size_t i = 0; i < w.size(); ++i) {
        if (w[i] != '%' || i + 1 == w.size()) {
            *out += w[i];
            continue;
        }
        char c = w[++i];
        if (c == '%') *out += '%';
        else if ((c == 'f' || c == 'u') && file) *out += *file;
        else if (c == 'c') *out += e.name;
        else if (c == 'k') *out += e.file;
        // anything else (deprecated or unknown codes) is dropped
    }
    return true;
}

}  // namespace

bool desktop_exec_commands(const DesktopEntry& entry, const std::vector<std::string>& files,
                           std::vector<std::vector<std::string>>* commands) {
    std::vector<ExecWord> words;
    if (!split_exec(entry.exec, &words)) return false;
    bool listAll = false;
    for (const ExecWord& w : words) listAll = listAll || (!w.quoted && (w.text == "%F" || w.text == "%U"));
    // With three files, an Exec of "app %f" gives three commands and "app %F" gives one. No files
    // still gives one command, so the program can start without a document.
    size_t runs = (!listAll && files.size() > 1) ? files.size() : 1;
    commands->clear();
    for (size_t run = 0; run < runs; ++run) {
        const std::string* file = files.empty() ? nullptr : &files[listAll ? 0 : run];
        std::vector<std::string> argv;
        for (const ExecWord& w : words) {
            if (w.quoted) {
                argv.push_back(w.text);
            } else if (w.text == "%F" || w.text == "%U") {
                // Each file becomes an argument of its own, so spaces in a path do not split it.
                argv.insert(argv.end(), files.begin(), files.end());
            } else if (w.text == "%i") {
                if (!entry.icon.empty()) {
                    argv.push_back("--icon");
                    argv.push_back(entry.icon);
                }
            } else {
                std::string text;
                // A lone code that expands to nothing, such as %c without a name or a dropped
                // code, leaves no argument; the program would otherwise get an empty string. An
                // empty word written in quotes is kept by the branch above.
                if (expand_word(w.text, entry, file, &text) && !(text.empty() && w.text.size() == 2 && w.text[0] == '%'))
                    argv.push_back(text);
            }
        }
        // The first word is the program to start, so a command without one makes the whole call
        // fail.
        if (argv.empty() || argv[0].empty()) return false;
        commands->push_back(std::move(argv));
    }
    return true;
}

std::string assoc_mime_type(const std::string& hostPath) {
    // A path that does not exist goes on to the globs, so a type can be found from the name alone.
    HostStat st = host()->files().stat(hostPath);
    if (st.is_dir) return "inode/directory";
    if (st.exists && !st.is_regular) return "application/octet-stream";  // never read a FIFO
    std::string name = base_name(hostPath);
    std::string lname = lower_ascii(name);
    std::string best;
    int bestWeight = -1;
    size_t bestLen = 0;
    for (const std::string& d : data_dirs()) {
        std::string text;
        bool v2 = host()->files().read_file(join(d, "mime/globs2"), &text);
        // The older globs file is read only where globs2 is absent. Its lines carry no weight and
        // get 50, so they compare on equal terms with ordinary globs2 lines.
        if (!v2 && !host()->files().read_file(join(d, "mime/globs"), &text)) continue;
        for (const std::string& raw : split(text, '\n')) {
            if (raw.empty() || raw[0] == '#') continue;
            std::vector<std::string> f = split(raw, ':');
            if (f.size() < (v2 ? 3u : 2u)) continue;
            int weight = v2 ? std::atoi(f[0].c_str()) : 50;
            const std::string& mime = f[v2 ? 1 : 0];
            const std::string& pat = f[v2 ? 2 : 1];
            // With the cs flag, "*.C" matches "x.C" but not "x.c"; without it, pattern and name
            // are both lowered first.
            bool cs = v2 && f.size() > 3 && f[3].find("cs") != std::string::npos;
            bool hit = cs ? glob_match(pat.c_str(), name.c_str())
                          : glob_match(lower_ascii(pat).c_str(), lname.c_str());
            if (!hit) continue;
            // The higher weight wins, then the longer pattern: for "a.tar.gz" at equal weights,
            // "*.tar.gz" (8) beats "*.gz" (4). On a full tie the earlier match stays, and so the
            // earlier data directory.
            if (weight > bestWeight || (weight == bestWeight && pat.size() > bestLen)) {
                best = mime;
                bestWeight = weight;
                bestLen = pat.size();
            }
        }
    }
    if (!best.empty()) return best;
    return looks_like_text(first_bytes(hostPath, kSniffBytes)) ? "text/plain" : "application/octet-stream";
}

std::string assoc_default_application(const std::string& mime) {
    if (mime.empty()) return "";
    // The type itself is first in the chain, so an application for a parent is used only when none
    // is found for the type.
    for (const std::string& m : with_parents(mime)) {
        std::string found = application_for(m);
        if (!found.empty()) return found;
    }
    return "";
}

namespace {

// The desktop entries of one applications folder that name a program and an
// icon, as (program, icon) in the order of their file names, read once and
// again when the folder changes (an entry added, removed or replaced by a
// rename, as packages install them): a launcher list asks for the icons of
// many programs at each start.
struct AppsFolder {
    bool read = false;
    HostStat st;
    std::vector<std::pair<std::string, std::string>> programs;
};

const AppsFolder& apps_folder(const std::string& apps) {
    static std::unordered_map<std::string, AppsFolder> folders;
    // Taken before the folder is read, so a change made during the reading shows up as a
    // difference at the next call. The returned reference stays valid as other folders are added,
    // but a later call for the same folder may replace its contents.
    HostStat st = host()->files().stat(apps);
    AppsFolder& f = folders[apps];
    if (f.read && st.mtime_ns == f.st.mtime_ns && st.inode == f.st.inode && st.device == f.st.device)
        return f;
    f = AppsFolder();
    // Set before the early return, so a folder that is missing or cannot be listed is remembered
    // as one without programs.
    f.read = true;
    f.st = st;
    std::vector<std::string> names;
    if (!st.is_dir || !host()->files().list_dir(apps, &names)) return f;
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
        if (n.size() < 9 || n.compare(n.size() - 8, 8, ".desktop") != 0) continue;
        DesktopEntry e;
        if (!desktop_entry_read(join(apps, n), &e) || e.icon.empty()) continue;
        std::vector<ExecWord> words;
        std::string prog = e.try_exec;
        // A true result from split_exec means at least one word, so taking the first is in range.
        if (prog.empty() && split_exec(e.exec, &words)) prog = words[0].text;
        if (!prog.empty()) f.programs.emplace_back(std::move(prog), std::move(e.icon));
    }
    return f;
}

}  // namespace

// Only the file names have to agree: /opt/x/foo finds an entry whose Exec starts with foo or
// /usr/bin/foo. The result is the Icon value as written, a name or an absolute path, and
// assoc_theme_icon takes both.
std::string assoc_program_icon(const std::string& hostProgram) {
    std::string base = base_name(hostProgram);
    if (base.empty()) return "";
    for (const std::string& d : data_dirs()) {
        // The first entry by file name that starts this program.
        for (const auto& [prog, icon] : apps_folder(join(d, "applications")).programs)
            if (prog == hostProgram || base_name(prog) == base) return icon;
    }
    return "";
}

namespace {

// Whether a folder exists, known for a second unless this process changed
// names meanwhile: looking up the icons of a launcher list's programs asks
// about the same few theme folders for each, and most of them are not there.
bool is_dir_lately(const std::string& dir) {
    constexpr int64_t kTrustMs = 1000;
    struct Known {
        bool is_dir;
        int64_t at;
    };
    static std::unordered_map<std::string, Known> known;
    static uint64_t changes = 0;
    int64_t now = host()->real_tick_ms();
    // One changed name discards all answers, since it may have created or removed one of these
    // folders. The size limit keeps the map from growing without end; clearing it costs only new
    // lookups.
    if (changes != host()->files().change_count() || known.size() >= 512) {
        known.clear();
        changes = host()->files().change_count();
    }
    auto it = known.find(dir);
    // An answer from tick 5000 serves up to 5999 and is asked again at 6000. Using it does not
    // extend its time, so a change made by another process is seen after a second at the latest.
    if (it != known.end() && now - it->second.at < kTrustMs) return it->second.is_dir;
    bool is_dir = host()->files().stat(dir).is_dir;
    known[dir] = Known{is_dir, now};
    return is_dir;
}

}  // namespace

std::string assoc_theme_icon(const std::string& iconName) {
    if (iconName.empty()) return "";
    if (iconName[0] == '/') return host()->files().stat(iconName).exists ? iconName : "";
    // The name is pasted into paths below, and a slash in it would lead out of the theme's
    // folders.
    if (iconName.find('/') != std::string::npos) return "";
    // The search follows this order as written, not a computed distance: 48x48 comes before 24x24,
    // so a larger image is preferred to a smaller one.
    static const char* const kSizes[] = {"32x32", "48x48", "24x24", "64x64", "22x22", "16x16",
                                         "96x96", "128x128", "256x256"};
    static const char* const kContexts[] = {"apps", "mimetypes", "places", "devices", "categories"};
    static const char* const kExtensions[] = {".png", ".xpm"};
    std::vector<std::string> bases{join(host()->files().home(), ".icons")};
    for (const std::string& d : data_dirs()) bases.push_back(join(d, "icons"));
    std::vector<std::string> themes;
    for (std::string& t : split(env_or("QV_ICON_THEME", ""), ':')) themes.push_back(std::move(t));
    themes.push_back("hicolor");
    // Theme outranks size, and size outranks place: a 256x256 icon of a chosen theme beats a 32x32
    // one of hicolor, and 32x32 in a system folder beats 48x48 under the home folder.
    for (const std::string& theme : themes)
        for (const char* size : kSizes)
            for (const std::string& base : bases) {
                std::string sized = join(base, theme + "/" + size);
                // Saves ten file lookups (five contexts, two extensions) for each missing folder.
                // With the default directories there are four bases, so one theme has 36 sized
                // folders and up to 360 files to ask about.
                if (!is_dir_lately(sized)) continue;
                for (const char* ctx : kContexts)
                    for (const char* ext : kExtensions) {
                        std::string p = sized + "/" + ctx + "/" + iconName + ext;
                        if (host()->files().stat(p).exists) return p;
                    }
            }
    // Pixmaps have no theme or size folders, so they are the last resort after all themes.
    for (const std::string& d : data_dirs())
        for (const char* ext : kExtensions) {
            std::string p = join(d, "pixmaps/" + iconName + ext);
            if (host()->files().stat(p).exists) return p;
        }
    return "";
}

}  // namespace w16
