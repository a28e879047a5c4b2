// module.cpp — the program's module file name, the Windows directories and
// the error mode.
#include "kernel/module.h"

#include <cstdlib>
#include <cstring>

#include "host/host.h"
#include "kernel/cp932.h"
#include "kernel/dosview.h"
#include "kernel/library.h"
#include "win16/kernel.h"

namespace w16 {

static std::string g_program;  // host path, absolute; "" until set
static UINT g_error_mode = 0;

static std::string absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    std::string cwd = host()->files().getcwd();
    return cwd == "/" ? "/" + path : cwd + "/" + path;
}

void module_set_program(const char* argv0) {
    g_program.clear();
    if (!argv0 || !*argv0) return;
    std::string arg = argv0;
    if (arg.find('/') != std::string::npos) {
        g_program = absolute(arg);
    } else {
        std::string found = host()->processes().find_in_path(arg);
        if (!found.empty()) g_program = absolute(found);
    }
}

std::string module_program_host_path() {
    if (!g_program.empty()) return g_program;
    std::string self;
    return host()->files().self_exe(&self) ? self : "";
}

// Copies text into a buffer of cb bytes with its terminator, cut to fit but
// never inside a double-byte character; returns the bytes copied.
static int copy_cut(const std::string& text, LPSTR buffer, int cb) {
    return cb <= 0 ? 0 : (int)cp932_copy(buffer, (size_t)cb, text);
}

// GetWindowsDirectory's contract: the length when it fits, else the size needed.
static UINT give_directory(const char* dir, LPSTR buffer, UINT cb) {
    UINT len = (UINT)std::strlen(dir);
    dos_drive_root(3);  // the first look at the Windows directory makes it
    if (!buffer || cb < len + 1) return len + 1;
    std::memcpy(buffer, dir, len + 1);
    return len;
}

}  // namespace w16

using namespace w16;

int GetModuleFileName(HINSTANCE hinst, LPSTR lpszFilename, int cbFileName) {
    std::string dos;
    if (!library_file_name(hinst, &dos)) {
        std::string host = module_program_host_path();
        if (host.empty() || !host_to_dos(host, &dos)) {
            if (lpszFilename && cbFileName > 0) lpszFilename[0] = '\0';
            return 0;
        }
    }
    return copy_cut(dos, lpszFilename, cbFileName);
}

UINT GetWindowsDirectory(LPSTR lpszSysPath, UINT cbSysPath) {
    return give_directory("C:\\WINDOWS", lpszSysPath, cbSysPath);
}

UINT GetSystemDirectory(LPSTR lpszSysPath, UINT cbSysPath) {
    return give_directory("C:\\WINDOWS\\SYSTEM", lpszSysPath, cbSysPath);
}

// The layer shows no system message boxes for missing files or disks, so
// the mode only needs remembering for the caller.
UINT SetErrorMode(UINT fuErrorMode) {
    UINT old = g_error_mode;
    g_error_mode = fuErrorMode;
    return old;
}
