// start_files.cpp — the files a start reads, read ahead at the next start (see start_files.h).
#include "kernel/start_files.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>

#include "host/host.h"
#include "kernel/module.h"

namespace w16 {

namespace {

const char kHeader[] = "quorvel start files 1\n";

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

// FNV-1a of the program path: one list per installed copy.
uint64_t path_hash(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

std::string cache_dir() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && *xdg == '/') return std::string(xdg) + "/quorvel";
    std::string home = host()->files().home();
    return home.empty() || home[0] != '/' ? "" : home + "/.cache/quorvel";
}

}  // namespace

std::string start_files_list_path() {
    std::string dir = cache_dir();
    std::string program = module_program_host_path();
    if (dir.empty() || program.empty()) return "";
    char name[40];
    std::snprintf(name, sizeof name, "/start-%016llx.files", (unsigned long long)path_hash(program));
    return dir + name;
}

std::vector<std::string> start_files_parse(const std::string& text) {
    std::vector<std::string> paths;
    const size_t header = sizeof kHeader - 1;
    if (text.compare(0, header, kHeader) != 0) return paths;
    size_t at = header;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) return {};  // cut short: not ours
        std::string p = text.substr(at, end - at);
        if (p.empty() || p[0] != '/' || p.size() > kStartPathMax || p.find('\0') != std::string::npos ||
            paths.size() >= kStartFilesMax)
            return {};
        paths.push_back(std::move(p));
        at = end + 1;
    }
    return paths;
}

void start_files_begin() {
    StartFiles& s = state();
    s = StartFiles();
    std::string list = start_files_list_path();
    if (list.empty()) return;
    s.recording = true;
    HostStat st = host()->files().stat(list);
    std::string text;
    const uint64_t kMaxListBytes = kStartFilesMax * (kStartPathMax + 1) + sizeof kHeader;
    if (!st.is_regular || st.size > kMaxListBytes || !host()->files().read_file(list, &text)) return;
    s.last = start_files_parse(text);
    host()->files().prefetch(s.last);
}

void start_files_note(const std::string& hostPath) {
    StartFiles& s = state();
    if (!s.recording || s.now.size() >= kStartFilesMax || hostPath.empty() || hostPath[0] != '/' ||
        hostPath.size() > kStartPathMax || hostPath.find('\n') != std::string::npos ||
        hostPath.find('\0') != std::string::npos)
        return;
    if (s.seen.insert(hostPath).second) s.now.push_back(hostPath);
}

void start_files_started() {
    StartFiles& s = state();
    if (!s.recording) return;
    s.recording = false;
    std::unordered_set<std::string>().swap(s.seen);
}

void start_files_save() {
    StartFiles& s = state();
    start_files_started();
    if (s.now == s.last) return;
    std::string list = start_files_list_path();
    if (list.empty() || !host()->files().make_dirs(cache_dir())) return;
    std::string text = kHeader;
    for (const std::string& p : s.now) text += p + "\n";
    if (host()->files().write_atomic(list, text)) s.last = s.now;
}

}  // namespace w16
