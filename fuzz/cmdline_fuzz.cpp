// cmdline_fuzz.cpp — the command-line splitter and the DOS path routines on
// arbitrary text (a parameter string, a path typed into a dialog).
//
// Input: the text (cut at its first zero byte). It is split into words, and
// the words, quoted as the runtime's rules want, must split again into the
// same words. The text and each word are then taken as DOS paths: a path that
// parses has no empty, "." or ".." name and no separator inside a name, fits
// kDosPathMax, parses again to itself and is what _fullpath gives; _splitpath
// and _makepath give back a path whose parts fit; and on drive D: (a small
// folder made for the run) the host path it maps to has a DOS form that maps
// to the same host path again.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/cmdline.h"
#include "kernel/cp932.h"
#include "kernel/dosview.h"
#include "win16/kernel.h"

namespace {

void check(bool ok, const char* what, const std::string& text) {
    if (!ok) {
        std::fprintf(stderr, "cmdline_fuzz: %s: \"%s\"\n", what, text.c_str());
        std::abort();
    }
}

// Drive D: is a folder of a few names (one of them Japanese) made once.
void make_drive() {
    static bool made = [] {
        char tmpl[] = "/tmp/qvcmdline-fuzz-XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        static std::string dir = tmpl;
        std::atexit([] { std::filesystem::remove_all(dir); });
        std::filesystem::create_directories(dir + "/d/Programs/\xe3\x83\x84\xe3\x83\xbc\xe3\x83\xab");
        std::filesystem::create_directories(dir + "/d/WINDOWS");
        std::ofstream(dir + "/d/Programs/Calc.EXE") << "x";
        std::ofstream(dir + "/d/WINDOWS/WIN.INI") << "[windows]\r\n";
        setenv("QV_DRIVE_D", (dir + "/d").c_str(), 1);
        setenv("XDG_DATA_HOME", (dir + "/xdg").c_str(), 1);
        w16::dos_view_reset();
        w16::dos_set_current_drive(4);
        w16::dos_set_drive_cwd(4, "\\Programs");
        return true;
    }();
    (void)made;
}

// The word quoted so that the splitter reads it back: inside quotes, a run
// of backslashes before a quote or the closing quote is doubled, and a quote
// is escaped. Double-byte characters are copied whole, as the splitter
// walks them.
std::string quote(const std::string& word) {
    std::string out = "\"";
    size_t slashes = 0;
    for (const char* p = word.c_str(); *p;) {
        if (*p == '\\') {
            ++slashes;
            out += *p++;
            continue;
        }
        if (*p == '"') {
            out.append(slashes + 1, '\\');
            out += *p++;
        } else {
            size_t n = w16::cp932_char_len(p);
            out.append(p, n);
            p += n;
        }
        slashes = 0;
    }
    out.append(slashes, '\\');
    return out + "\"";
}

void check_split(const std::string& text, const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& w : words) {
        // A lone lead byte ends only the whole text: quoted, it would take
        // the closing quote as its second byte.
        if (w16::cp932_ends_in_lone_lead(w)) return;
        line += (line.empty() ? "" : " ") + quote(w);
    }
    check(w16::split_command_line(line.c_str()) == words, "quoted words split differently", text);
}

bool is_sep(char c) { return c == '\\' || c == '/'; }

void check_names(const w16::DosPath& dp, const std::string& text) {
    for (const std::string& name : dp.names) {
        check(!name.empty() && name != "." && name != "..", "an empty, . or .. name", text);
        for (size_t i = 0; i < name.size(); i = w16::cp932_next(name, i))
            check(!is_sep(name[i]), "a separator inside a name", text);
    }
}

void check_split_make(const std::string& path) {
    char drive[CRT_MAX_DRIVE], dir[CRT_MAX_DIR], fname[CRT_MAX_FNAME], ext[CRT_MAX_EXT];
    crt_splitpath(path.c_str(), drive, dir, fname, ext);
    size_t total = std::strlen(drive) + std::strlen(dir) + std::strlen(fname) + std::strlen(ext);
    check(total <= path.size(), "the parts are longer than the path", path);
    char made[CRT_MAX_PATH];
    crt_makepath(made, drive, dir, fname, ext);
    // Nothing was cut: the parts make the path again.
    if (total == path.size() && path.size() < CRT_MAX_PATH)
        check(path == made, "split and made again differ", path);
}

void check_path(const std::string& path) {
    check_split_make(path);
    w16::DosPath dp;
    if (!w16::dos_parse(path.c_str(), &dp)) return;
    std::string formatted = w16::dos_format(dp);
    check(formatted.size() <= w16::kDosPathMax, "a parsed path too long", path);
    check_names(dp, path);
    w16::DosPath again;
    check(w16::dos_parse(formatted.c_str(), &again) && again.drive == dp.drive && again.names == dp.names,
          "a formatted path parses to another", path);
    char full[CRT_MAX_PATH];
    if (crt_fullpath(full, path.c_str(), sizeof full))
        check(std::string_view(full).substr(0, formatted.size()) == formatted, "_fullpath differs", path);

    if (dp.drive != 4) return;  // the other drives are the machine's own folders
    w16::DosTarget t;
    if (!w16::dos_locate(path.c_str(), &t)) return;
    std::string dos;
    if (!w16::host_to_dos(t.host, &dos)) return;
    w16::DosTarget back;
    check(w16::dos_locate(dos.c_str(), &back), "a host path's DOS form does not map", path + " -> " + dos);
    check(back.host == t.host, "a host path's DOS form maps elsewhere", path + " -> " + dos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    make_drive();
    std::string text(reinterpret_cast<const char*>(data), size);
    text.resize(std::strlen(text.c_str()));
    std::vector<std::string> words = w16::split_command_line(text.c_str());
    check_split(text, words);
    check_path(text);
    for (size_t i = 0; i < words.size() && i < 8; ++i) check_path(words[i]);
    return 0;
}
