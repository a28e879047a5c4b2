// profile_api.cpp — GetPrivateProfileString, GetPrivateProfileInt and
// WritePrivateProfileString: DOS path in, host path to the profile cache.
//
// Kept apart from profile.cpp so that the cache (and its tests) do not depend
// on the DOS view.
#include <string>

#include "host/host.h"
#include "kernel/dosview.h"
#include "kernel/profile.h"
#include "win16/kernel.h"

namespace {

// As in Windows, a file name without any directory part names a file in the
// Windows directory ("SYSTEM.INI"); anything else is resolved as it stands.
std::string dos_profile_path(LPCSTR lpszFilename) {
    std::string name = lpszFilename;
    if (name.find_first_of("\\/:") != std::string::npos) return name;
    char szWinDir[CRT_MAX_PATH];
    UINT n = GetWindowsDirectory(szWinDir, sizeof szWinDir);
    if (n == 0 || n >= sizeof szWinDir) return name;
    std::string path(szWinDir, n);
    if (path.back() != '\\') path += '\\';
    return path + name;
}

// The last resolution of a DOS path, reused for the rest of a burst: the bar
// saves with some 2,000 calls on one INI, and resolving a DOS path costs a
// few microseconds each time. Only an absolute path is kept (a relative one
// depends on the current directory), and only while nothing it depends on
// can have changed: not past the next idle, nor 100 ms, nor a change of names
// made through the host's files, nor a new folder behind its drive letter.
struct Resolved {
    std::string dos;
    std::string drive_root;
    std::string read, write;  // host paths
    bool read_ok = false;
    bool write_done = false, write_ok = false;  // resolved only for writes
    uint32_t idle = 0;
    uint64_t changes = 0;
    int64_t at = 0;  // host()->real_tick_ms()
};

// The drive (1 = A) of an absolute DOS path, else 0.
int absolute_drive(const std::string& dos) {
    if (dos.size() < 3 || dos[1] != ':' || (dos[2] != '\\' && dos[2] != '/')) return 0;
    char c = dos[0];
    if (c >= 'a' && c <= 'z') return c - 'a' + 1;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 1;
    return 0;
}

Resolved& resolve(LPCSTR lpszFilename) {
    static Resolved last;
    std::string dos = dos_profile_path(lpszFilename);
    int drive = absolute_drive(dos);
    int64_t now = w16::host()->real_tick_ms();
    std::string root = drive ? w16::dos_drive_root(drive) : std::string();
    if (drive && dos == last.dos && root == last.drive_root &&
        last.idle == w16::profile_idle_count() && last.changes == w16::host()->files().change_count() &&
        now - last.at < 100)
        return last;
    last.read_ok = w16::dos_resolve_read(dos.c_str(), &last.read);
    last.write_done = false;
    last.dos = dos;
    last.drive_root = std::move(root);
    last.idle = w16::profile_idle_count();
    last.changes = w16::host()->files().change_count();
    last.at = now;
    return last;
}

// Writes into a read-only program directory go to a per-user copy (which
// resolving for writing may create the folders for, so reads never do it).
bool resolve_write(LPCSTR lpszFilename, Resolved* r) {
    if (!r->write_done) {
        r->write_ok = w16::dos_resolve_write(dos_profile_path(lpszFilename).c_str(), &r->write);
        r->write_done = true;
    }
    return r->write_ok;
}

}  // namespace

int GetPrivateProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault,
                            LPSTR lpszReturnBuffer, int cbReturnBuffer, LPCSTR lpszFilename) {
    // A file that cannot be named reads as a missing file: the default.
    static const std::string kNowhere;
    const std::string* host = &kNowhere;
    if (lpszFilename && *lpszFilename) {
        const Resolved& r = resolve(lpszFilename);
        if (r.read_ok) host = &r.read;
    }
    return w16::profile_get_string_host(lpszSection, lpszEntry, lpszDefault, lpszReturnBuffer,
                                        cbReturnBuffer, *host);
}

UINT GetPrivateProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault,
                          LPCSTR lpszFilename) {
    if (!lpszFilename || !*lpszFilename) return (UINT)nDefault;
    const Resolved& r = resolve(lpszFilename);
    if (!r.read_ok) return (UINT)nDefault;
    return w16::profile_get_int_host(lpszSection, lpszEntry, nDefault, r.read);
}

BOOL WritePrivateProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszString,
                               LPCSTR lpszFilename) {
    if (!lpszFilename || !*lpszFilename) return FALSE;
    Resolved& r = resolve(lpszFilename);
    if (!resolve_write(lpszFilename, &r)) return FALSE;
    // Until a per-user copy exists, its text comes from the original: the
    // path that reads resolve to.
    return w16::profile_write_string_host(lpszSection, lpszEntry, lpszString, r.write,
                                          r.read_ok ? r.read : std::string())
               ? TRUE
               : FALSE;
}
