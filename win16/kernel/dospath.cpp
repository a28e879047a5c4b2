// dospath.cpp — DOS path text: parsing to an absolute path, the C runtime's
// splitpath/makepath/fullpath, and the current drive and directory.
//
// Everything here is text: a path is cut at '\' and '/', but never at the
// trail byte of a double-byte character ('ソ' is 0x83 0x5C). Only crt_chdir
// looks at the host, to check that the directory exists.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "host/host.h"
#include "kernel/cp932.h"
#include "kernel/dosview.h"
#include "win16/kernel.h"

namespace w16 {

static bool is_sep(char c) { return c == '\\' || c == '/'; }

// Calls fn(name) for each name between separators of text[0..n).
template <typename Fn>
static void for_each_name(const char* text, size_t n, Fn fn) {
    std::string_view s(text, n);
    size_t start = 0, i = 0;
    while (i < n) {
        if (is_sep(text[i])) {
            if (i > start) fn(std::string(text + start, i - start));
            start = ++i;
        } else {
            i += cp932_char_len(s, i);
        }
    }
    if (i > start) fn(std::string(text + start, i - start));
}

// True when the last character of text[0..n) is a separator (not a trail byte).
static bool ends_with_sep(const char* text, size_t n) {
    return n > 0 && is_sep(text[cp932_prev(std::string_view(text, n), n)]);
}

// Copies text[0..n) into out (size bytes with the terminator), cut to fit
// without splitting a double-byte character.
static void put_cut(char* out, size_t size, const char* text, size_t n) {
    cp932_copy(out, size, std::string_view(text, n));
}

static int drive_of_letter(char c) {
    if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 1 : 0;
}

bool dos_parse(const char* dosPath, DosPath* out) {
    if (!dosPath || !*dosPath) return false;
    size_t len = std::strlen(dosPath);
    if (len > kDosPathMax) return false;
    DosPath dp;
    const char* rest = dosPath;
    if (dosPath[1] == ':') {
        dp.drive = drive_of_letter(dosPath[0]);
        if (!dp.drive) return false;
        rest += 2;
    } else {
        dp.drive = dos_current_drive();
    }
    bool ok = true;
    auto add = [&](const std::string& name) {
        if (name == ".") return;
        if (name == "..") {
            if (!dp.names.empty()) dp.names.pop_back();
            return;
        }
        if (name.size() > kDosNameMax) ok = false;
        dp.names.push_back(name);
    };
    if (!is_sep(*rest)) {
        std::string cwd = dos_drive_cwd(dp.drive);
        for_each_name(cwd.data(), cwd.size(), add);
    }
    for_each_name(rest, std::strlen(rest), add);
    if (!ok || dos_format(dp).size() > kDosPathMax) return false;
    *out = std::move(dp);
    return true;
}

std::string dos_format(const DosPath& path) {
    std::string s;
    s += (char)('A' + path.drive - 1);
    s += ":\\";
    for (size_t i = 0; i < path.names.size(); ++i) {
        if (i) s += '\\';
        s += path.names[i];
    }
    return s;
}

bool dos_is_nul_name(const std::string& name) {
    std::string base = name.substr(0, name.find('.'));
    return base.size() == 3 && (base[0] | 0x20) == 'n' && (base[1] | 0x20) == 'u' &&
           (base[2] | 0x20) == 'l';
}

}  // namespace w16

using namespace w16;

void crt_splitpath(const char* path, char* drive, char* dir, char* fname, char* ext) {
    if (!path) path = "";
    const char* p = path;
    size_t driveLen = (p[0] && p[1] == ':') ? 2 : 0;
    put_cut(drive, CRT_MAX_DRIVE, p, driveLen);
    p += driveLen;
    // The directory runs to the last separator; the extension starts at the
    // last dot after it. Both scans step over double-byte characters.
    size_t n = std::strlen(p), dirEnd = 0, dot = std::string::npos;
    for (size_t i = 0; i < n;) {
        if (is_sep(p[i])) {
            dirEnd = i + 1;
            dot = std::string::npos;
        } else if (p[i] == '.') {
            dot = i;
        }
        i += cp932_char_len(std::string_view(p, n), i);
    }
    size_t extStart = dot == std::string::npos ? n : dot;
    put_cut(dir, CRT_MAX_DIR, p, dirEnd);
    put_cut(fname, CRT_MAX_FNAME, p + dirEnd, extStart - dirEnd);
    put_cut(ext, CRT_MAX_EXT, p + extStart, n - extStart);
}

void crt_makepath(char* path, const char* drive, const char* dir, const char* fname,
                  const char* ext) {
    if (!path) return;
    std::string s;
    if (drive && *drive) {
        s += drive[0];  // the runtime takes the letter and writes its own colon
        s += ':';
    }
    if (dir && *dir) {
        s += dir;
        if (!ends_with_sep(dir, std::strlen(dir))) s += '\\';
    }
    if (fname) s += fname;
    if (ext && *ext) {
        if (ext[0] != '.') s += '.';
        s += ext;
    }
    put_cut(path, CRT_MAX_PATH, s.data(), s.size());
}

// The current directory of the current drive as "C:\DIR".
static std::string current_full() {
    int drive = dos_current_drive();
    std::string s(1, (char)('A' + drive - 1));
    return s + ":" + dos_drive_cwd(drive);
}

// Hands text to the caller: into buffer when it fits, or (buffer null) into
// a block from malloc of at least `size` bytes, which the caller frees.
static char* give_text(const std::string& text, char* buffer, size_t size) {
    if (buffer) {
        if (text.size() + 1 > size) return nullptr;
    } else {
        buffer = (char*)std::malloc(std::max(size, text.size() + 1));
        if (!buffer) return nullptr;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return buffer;
}

char* crt_fullpath(char* absPath, const char* relPath, size_t maxLength) {
    std::string full;
    if (!relPath || !*relPath) {
        full = current_full();
    } else {
        DosPath dp;
        if (!dos_parse(relPath, &dp)) return nullptr;
        full = dos_format(dp);
        // "C:\DIR\" keeps its final backslash, as the runtime does.
        if (!dp.names.empty() && ends_with_sep(relPath, std::strlen(relPath))) full += '\\';
    }
    // Without a buffer the runtime allocates its usual path size and ignores maxLength.
    size_t limit = absPath ? maxLength : (size_t)CRT_MAX_PATH;
    if (full.size() + 1 > limit) return nullptr;
    return give_text(full, absPath, limit);
}

int crt_getdrive(void) { return dos_current_drive(); }

int crt_chdrive(int drive) {
    if (drive < 1 || drive > 26 || dos_drive_root(drive).empty()) return -1;
    dos_set_current_drive(drive);
    return 0;
}

char* crt_getcwd(char* buffer, int maxlen) {
    if (buffer && maxlen <= 0) return nullptr;
    return give_text(current_full(), buffer, maxlen > 0 ? (size_t)maxlen : 0);
}

int crt_chdir(const char* dosPath) {
    DosPath dp;
    DosTarget t;
    if (!dos_parse(dosPath, &dp) || !dos_locate(dosPath, &t) || t.nul) return -1;
    if (!host()->files().stat(t.host).is_dir) return -1;
    // Each drive keeps its own directory; the current drive stays as it is.
    std::string dir = dos_format(dp).substr(2);
    dos_set_drive_cwd(dp.drive, dir);
    return 0;
}
