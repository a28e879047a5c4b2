// start_files.cpp — the files a start reads, read ahead at the next start (see start_files.h).
#include "kernel/start_files.h"

#include <cstdint>
#include <cstdlib>
#include <unordered_set>

#include "host/host.h"
#include "kernel/module.h"

namespace w16 {

namespace {

const char kHeader[] = "quorvel start files 1\n";

// Between begin and save, last is what the disk list held (empty if it was absent or rejected),
// and now grows without duplicates.
struct StartFiles {
    bool recording = false;
    std::vector<std::string> last;  // what the previous start read
    std::vector<std::string> now;   // what this start reads, in order
    std::unordered_set<std::string> seen;
};

StartFiles& state() {
    static StartFiles s;
    return s;
}

// The list's folder: under $XDG_CACHE_HOME, else under ~/.cache when the
// home folder exists (a user whose home is missing, as system users' is,
// keeps no list rather than having one made).
std::string cache_dir() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && *xdg == '/') return std::string(xdg) + "/quorvel";
    std::string home = host()->files().home();
    if (home.empty() || home[0] != '/' || !host()->files().stat(home).is_dir) return "";
    return home + "/.cache/quorvel";
}

// A newline inside a path would come back from the list as two lines, so such a path is refused
// both when noted and when parsed.
bool is_path_line(const std::string& p) {
    return !p.empty() && p[0] == '/' && p.size() <= kStartPathMax && p.find('\n') == std::string::npos &&
           p.find('\0') == std::string::npos;
}

}  // namespace

std::string start_files_list_path() {
    std::string dir = cache_dir();
    return dir.empty() ? "" : dir + "/start.files";
}

std::vector<std::string> start_files_parse(const std::string& text, const std::string& program) {
    std::vector<std::string> paths;
    const size_t header = sizeof kHeader - 1;
    // The header test comes first: text shorter than the header fails it, so the second compare
    // never starts past the end of the text, which would throw. Including the newline keeps a list
    // for /bin/app2 from matching /bin/app.
    if (!is_path_line(program) || text.compare(0, header, kHeader) != 0 ||
        text.compare(header, program.size() + 1, program + "\n") != 0)
        return paths;
    size_t at = header + program.size() + 1;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) return {};  // cut short: not ours
        std::string p = text.substr(at, end - at);
        // One bad line or one path too many drops the whole list, not just that line.
        if (!is_path_line(p) || paths.size() >= kStartFilesMax) return {};
        paths.push_back(std::move(p));
        at = end + 1;
    }
    return paths;
}

void start_files_begin() {
    StartFiles& s = state();
    s = StartFiles();
    std::string list = start_files_list_path();
    if (list.empty() || !is_path_line(module_program_host_path())) return;
    // Set before the old list is read, so a start with no usable list still records one.
    s.recording = true;
    HostStat st = host()->files().stat(list);
    std::string text;
    // Room for the header, the program's line and kStartFilesMax paths, each at its longest plus a
    // newline.
    const uint64_t kMaxListBytes = (kStartFilesMax + 1) * (kStartPathMax + 1) + sizeof kHeader;
    if (!st.is_regular || st.size > kMaxListBytes || !host()->files().read_file(list, &text)) return;
    s.last = start_files_parse(text, module_program_host_path());
    host()->files().prefetch(s.last);
}

void start_files_note(const std::string& hostPath) {
    StartFiles& s = state();
    if (!s.recording || s.now.size() >= kStartFilesMax || !is_path_line(hostPath)) return;
    // Only the first note of a path is appended, which keeps first-read order.
    if (s.seen.insert(hostPath).second) s.now.push_back(hostPath);
}

void start_files_started() {
    StartFiles& s = state();
    if (!s.recording) return;
    s.recording = false;
    // Swapping with an empty set releases its memory, which clear() need not do.
    std::unordered_set<std::string>().swap(s.seen);
}

void start_files_save() {
    StartFiles& s = state();
    start_files_started();
    // Also ends the call when begin returned before recording, as both lists are then empty.
    if (s.now == s.last) return;
    std::string list = start_files_list_path();
    if (list.empty() || !host()->files().make_dirs(cache_dir())) return;
    std::string text = kHeader + module_program_host_path() + "\n";
    for (const std::string& p : s.now) text += p + "\n";
    // last changes only after a successful write, so a later save tries again after a failure.
    if (host()->files().write_atomic(list, text)) s.last = s.now;
}

}  // namespace w16
