// execute.cpp — ShellExecute and FindExecutable: finding the file, deciding
// what it is, and turning the request into host starts.
//
// What a file is decides how it starts:
//   a directory or a document   the desktop's default application for its
//                               MIME type (its desktop entry's Exec line);
//   an ELF file or a #! script  itself, with its execute bit (else 5);
//   a .desktop file             what its entry describes;
//   .exe .com .bat .pif         "wine start /unix" when wine is on PATH,
//                               else 31: nothing here can run it, which is
//                               what the user can act on (install one);
//   anything else executable    its association when it has one, else
//                               itself (the kernel's ENOEXEC gives 11).
// Parameters are split as a Windows command line is; words that are DOS
// paths ("X:\...") become host paths (for wine, its Z: form of them). Every
// start goes to the host's process door (w16::host()->processes()) as an
// argument vector: no text of the caller ever reaches a shell. The show
// state travels as QV_SHOWCMD in the child's environment, and as /min or
// /max for wine, whose start command honours it; X11 offers no way to set
// another program's first window state.
#include <cstring>

#include "host/host.h"
#include "kernel/cp932.h"
#include "kernel/dosview.h"
#include "kernel/profile.h"
#include "shell/assoc.h"
#include "kernel/cmdline.h"
#include "shell/shell_internal.h"
#include "win16/kernel.h"
#include "win16/shell.h"
#include "win16/user.h"

namespace w16 {

namespace {

// The environment variable that carries the show state (its SW_ number) to
// the child, where the desktop has nothing better: a program of this layer
// takes it as the nCmdShow of its WinMain.
constexpr const char* kShowStateVariable = "QV_SHOWCMD";

// True when a DOS name holds a directory part (a separator outside a
// double-byte character, or a drive).
bool has_directory_part(const char* s) {
    if (s[0] && s[1] == ':') return true;
    for (const char* p = s; *p; p = cp932_next(p))
        if (*p == '\\' || *p == '/') return true;
    return false;
}

bool ends_with_separator(const std::string& s) {
    if (s.empty()) return false;
    bool sep = false;
    for (size_t i = 0; i < s.size(); i += cp932_char_len(s, i)) sep = s[i] == '\\' || s[i] == '/';
    return sep;
}

std::string dos_join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    return ends_with_separator(dir) ? dir + name : dir + "\\" + name;
}

std::string lower_ascii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    return s;
}

// The extension of the last name of a path (with its dot, lower case).
std::string extension_of(const std::string& path) {
    size_t cut = path.find_last_of("/\\");
    std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? "" : lower_ascii(name.substr(dot));
}

bool is_windows_program_extension(const std::string& ext) {
    return ext == ".exe" || ext == ".com" || ext == ".bat" || ext == ".pif";
}

std::string first_bytes(const std::string& path, size_t n, bool* readable) {
    int fd = w16::host()->files().open(path, false, false);
    *readable = fd >= 0;
    if (fd < 0) return "";
    std::string out(n, '\0');
    long got = w16::host()->files().read(fd, out.data(), n);
    w16::host()->files().close(fd);
    out.resize(got > 0 ? size_t(got) : 0);
    return out;
}

// The directory of this program's file, in the DOS view; "" when unknown.
std::string program_directory() {
    char path[MAX_PATH_DOS * 4];
    if (GetModuleFileName(0, path, sizeof path) <= 0) return "";
    std::string s = path;
    size_t cut = std::string::npos;
    for (size_t i = 0; i < s.size(); i += cp932_char_len(s, i))
        if (s[i] == '\\') cut = i;
    return cut == std::string::npos ? "" : s.substr(0, cut);
}

// A regular file at a DOS path; the name as given first, then, for a name
// without extension, with each Windows program extension, as Windows tries.
bool find_at(const std::string& dosPath, Located* out) {
    static const char* const kTries[] = {"", ".EXE", ".COM", ".BAT", ".PIF"};
    bool bare = extension_of(dosPath).empty();
    for (const char* ext : kTries) {
        if (*ext && !bare) break;
        DosTarget t;
        if (!dos_locate((dosPath + ext).c_str(), &t) || t.nul) continue;
        HostStat st = w16::host()->files().stat(t.host);
        if (!st.exists) continue;
        out->host = t.host;
        out->stat = st;
        out->dos = dosPath + ext;
        return true;
    }
    return false;
}

}  // namespace

UINT shell_working_directory(LPCSTR dir, std::string* dosDir, std::string* hostDir) {
    char cwd[kDosPathMax + 1];
    std::string want = (dir && *dir) ? std::string(dir) : std::string(crt_getcwd(cwd, sizeof cwd) ? cwd : "");
    DosTarget t;
    if (want.empty() || !dos_locate(want.c_str(), &t) || !w16::host()->files().stat(t.host).is_dir) return SE_ERR_PNF;
    *dosDir = want;
    *hostDir = t.host;
    return kStarted;
}

UINT shell_locate(LPCSTR file, const std::string& dosDir, Located* out) {
    if (!file || !*file) return SE_ERR_FNF;
    if (has_directory_part(file)) {
        bool relative = !(file[0] && file[1] == ':') && file[0] != '\\' && file[0] != '/';
        std::string path = relative ? dos_join(dosDir, file) : std::string(file);
        if (find_at(path, out)) return kStarted;
        DosTarget t;
        if (!dos_locate(path.c_str(), &t) || !t.dir_exists) return SE_ERR_PNF;
        return SE_ERR_FNF;
    }
    char windir[MAX_PATH_DOS];
    GetWindowsDirectory(windir, sizeof windir);
    for (const std::string& d : {dosDir, program_directory(), std::string(windir)})
        if (!d.empty() && find_at(dos_join(d, file), out)) return kStarted;
    // The host's own programs, by the name as typed and in lower case.
    std::string utf8 = cp932_to_utf8(file);
    for (const std::string& name : {utf8, lower_ascii(utf8)}) {
        std::string host = w16::host()->processes().find_in_path(name);
        if (host.empty()) continue;
        out->host = host;
        out->stat = w16::host()->files().stat(host);
        out->dos = file;
        return kStarted;
    }
    return SE_ERR_FNF;
}

FileKind shell_classify(const Located& f) {
    if (f.stat.is_dir) return FileKind::kDocument;
    if (!f.stat.is_regular) return FileKind::kNoAccess;  // a FIFO or device: never opened
    bool readable = false;
    std::string head = first_bytes(f.host, 4, &readable);
    if (!readable) return FileKind::kNoAccess;
    bool native = head == "\x7f" "ELF" || head.compare(0, 2, "#!") == 0;
    if (native) return f.stat.is_exec ? FileKind::kHostProgram : FileKind::kNoAccess;
    std::string ext = extension_of(f.host);
    if (ext == ".desktop") return FileKind::kDesktopEntry;
    if (is_windows_program_extension(ext)) return FileKind::kWindowsProgram;
    if (f.stat.is_exec) return FileKind::kOtherExecutable;
    return FileKind::kDocument;
}

namespace {

// A parameter word for the host: a DOS path becomes the host path (or, for
// a Windows program under wine, wine's Z: form of it); everything else is
// only converted to UTF-8.
std::string host_word(const std::string& word, bool forWine) {
    bool dosPath = word.size() >= 3 && ((word[0] | 0x20) >= 'a' && (word[0] | 0x20) <= 'z') &&
                   word[1] == ':' && (word[2] == '\\' || word[2] == '/');
    DosTarget t;
    if (!dosPath || !dos_locate(word.c_str(), &t)) return cp932_to_utf8(word);
    if (!forWine) return t.host;
    std::string z = "Z:" + t.host;
    for (char& c : z)
        if (c == '/') c = '\\';
    return z;
}

std::vector<std::string> host_words(LPCSTR params, bool forWine) {
    std::vector<std::string> out;
    for (const std::string& w : split_command_line(params)) out.push_back(host_word(w, forWine));
    return out;
}

std::string show_variable(int show) { return std::string(kShowStateVariable) + "=" + std::to_string(show); }

HostStart base_start(StartKind kind, const Located& f, const std::string& hostDir, int show) {
    HostStart s;
    s.kind = kind;
    s.file = f.host;
    s.directory = hostDir;
    s.show = show;
    s.environment.push_back(show_variable(show));
    return s;
}

// The starts of a desktop entry's commands; argv[0] is found along PATH.
UINT entry_starts(const DesktopEntry& e, const std::vector<std::string>& files, HostStart proto,
                  std::vector<HostStart>* out) {
    std::vector<std::vector<std::string>> commands;
    if (!desktop_exec_commands(e, files, &commands)) return SE_ERR_NOASSOC;
    if (!e.path.empty() && w16::host()->files().stat(e.path).is_dir) proto.directory = e.path;
    for (std::vector<std::string>& argv : commands) {
        if (e.terminal) {
            std::string term = w16::host()->processes().find_in_path("x-terminal-emulator");
            if (!term.empty()) argv.insert(argv.begin(), {term, "-e"});
        }
        std::string prog = argv[0].find('/') == std::string::npos ? w16::host()->processes().find_in_path(argv[0]) : argv[0];
        if (prog.empty() || !w16::host()->files().stat(prog).exists) return SE_ERR_NOASSOC;
        HostStart s = proto;
        s.program = prog;
        s.argv = std::move(argv);
        out->push_back(std::move(s));
    }
    return kStarted;
}

UINT document_starts(const Located& f, const std::string& hostDir, int show, std::vector<HostStart>* out) {
    std::string app = assoc_default_application(assoc_mime_type(f.host));
    DesktopEntry e;
    if (app.empty() || !desktop_entry_read(app, &e)) return SE_ERR_NOASSOC;
    return entry_starts(e, {f.host}, base_start(StartKind::kDocument, f, hostDir, show), out);
}

UINT desktop_entry_starts(const Located& f, LPCSTR params, const std::string& hostDir, int show,
                          std::vector<HostStart>* out) {
    DesktopEntry e;
    if (!desktop_entry_read(f.host, &e)) return 11;
    HostStart proto = base_start(StartKind::kDesktopEntry, f, hostDir, show);
    if (e.type == "Link") {
        size_t colon = e.url.find(':');
        if (colon == std::string::npos || colon == 0) return SE_ERR_NOASSOC;
        DesktopEntry handler;
        std::string app = assoc_default_application("x-scheme-handler/" + lower_ascii(e.url.substr(0, colon)));
        if (app.empty() || !desktop_entry_read(app, &handler)) return SE_ERR_NOASSOC;
        return entry_starts(handler, {e.url}, proto, out);
    }
    if (e.type != "Application") return SE_ERR_NOASSOC;
    if (!e.try_exec.empty()) {
        std::string t = e.try_exec[0] == '/' ? e.try_exec : w16::host()->processes().find_in_path(e.try_exec);
        if (t.empty() || !w16::host()->files().stat(t).is_exec) return SE_ERR_FNF;
    }
    return entry_starts(e, host_words(params, false), proto, out);
}

UINT windows_program_starts(const Located& f, LPCSTR params, const std::string& hostDir, int show,
                            std::vector<HostStart>* out) {
    std::string wine = w16::host()->processes().find_in_path("wine");
    if (wine.empty()) return SE_ERR_NOASSOC;
    HostStart s = base_start(StartKind::kWindowsProgram, f, hostDir, show);
    s.program = wine;
    s.argv = {wine, "start", "/unix"};
    if (show == SW_SHOWMAXIMIZED) s.argv.push_back("/max");
    else if (show == SW_HIDE || show == SW_SHOWMINIMIZED || show == SW_MINIMIZE || show == SW_SHOWMINNOACTIVE)
        s.argv.push_back("/min");
    s.argv.push_back(f.host);
    for (std::string& w : host_words(params, true)) s.argv.push_back(std::move(w));
    out->push_back(std::move(s));
    return kStarted;
}

UINT host_program_starts(const Located& f, LPCSTR params, const std::string& hostDir, int show,
                         std::vector<HostStart>* out) {
    HostStart s = base_start(StartKind::kHostProgram, f, hostDir, show);
    s.program = f.host;
    s.argv.push_back(f.host);
    for (std::string& w : host_words(params, false)) s.argv.push_back(std::move(w));
    out->push_back(std::move(s));
    return kStarted;
}

UINT plan_starts(const Located& f, LPCSTR params, const std::string& hostDir, int show,
                 std::vector<HostStart>* out) {
    switch (shell_classify(f)) {
        case FileKind::kNoAccess: return SE_ERR_ACCESSDENIED;
        case FileKind::kHostProgram: return host_program_starts(f, params, hostDir, show, out);
        case FileKind::kWindowsProgram: return windows_program_starts(f, params, hostDir, show, out);
        case FileKind::kDesktopEntry: return desktop_entry_starts(f, params, hostDir, show, out);
        case FileKind::kDocument: return document_starts(f, hostDir, show, out);
        case FileKind::kOtherExecutable: {
            UINT code = document_starts(f, hostDir, show, out);
            return code > 32 ? code : host_program_starts(f, params, hostDir, show, out);
        }
    }
    return SE_ERR_NOASSOC;
}

// The program that opens a file, as a host path; "" when there is none.
std::string opener_of(const Located& f) {
    switch (shell_classify(f)) {
        case FileKind::kNoAccess:
        case FileKind::kHostProgram:
        case FileKind::kWindowsProgram:
        case FileKind::kDesktopEntry: return f.host;
        case FileKind::kDocument:
        case FileKind::kOtherExecutable: break;
    }
    std::vector<HostStart> starts;
    if (document_starts(f, "/", SW_SHOWNORMAL, &starts) > 32 && !starts.empty()) return starts[0].program;
    return shell_classify(f) == FileKind::kOtherExecutable ? f.host : "";
}

}  // namespace

}  // namespace w16

using namespace w16;

HINSTANCE ShellExecute(HWND hwnd, LPCSTR lpszOp, LPCSTR lpszFile, LPCSTR lpszParams, LPCSTR lpszDir,
                       int fsShowCmd) {
    if (lpszOp && *lpszOp && lstrcmpi(lpszOp, "open") != 0) return SE_ERR_NOASSOC;
    std::string dosDir, hostDir;
    UINT code = shell_working_directory(lpszDir, &dosDir, &hostDir);
    Located f;
    if (code > 32) code = shell_locate(lpszFile, dosDir, &f);
    std::vector<HostStart> starts;
    if (code > 32) code = plan_starts(f, lpszParams, hostDir, fsShowCmd, &starts);
    // The program may read our profiles, or end the machine (a shutdown
    // command): what we wrote is on disk before it runs.
    if (code > 32 && !starts.empty()) profile_flush_all();
    for (const HostStart& s : starts) {
        if (code <= 32) break;
        code = w16::host()->processes().start(s);
    }
    return HINSTANCE(code);
}

HINSTANCE FindExecutable(LPCSTR lpszFile, LPCSTR lpszDir, LPSTR lpszResult) {
    if (lpszResult) lpszResult[0] = '\0';
    std::string dosDir, hostDir;
    UINT code = shell_working_directory(lpszDir, &dosDir, &hostDir);
    Located f;
    if (code > 32) code = shell_locate(lpszFile, dosDir, &f);
    if (code <= 32) return HINSTANCE(code);
    std::string program = opener_of(f);
    std::string dos;
    if (program.empty() || !host_to_dos(program, &dos)) return SE_ERR_NOASSOC;
    if (lpszResult) cp932_copy(lpszResult, MAX_PATH_DOS, dos);
    return kStarted;
}
