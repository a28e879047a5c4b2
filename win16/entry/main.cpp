// main.cpp — the process entry: as on Windows, the layer owns main() and
// calls the program's WinMain.
//
// A tour of the layer, for a reader starting here:
//   1. main() records the program file (kernel/module), chooses and opens the
//      host (host/host.h: x11 on a display, else headless; QV_HOST chooses),
//      starts USER on it (with SHELL's drop handler), and finds out whether this program already runs for
//      this user on this display (the previous instance, through a lock).
//   2. WinMain registers its class and creates its windows (user/window.cpp);
//      window procedures draw through GDI (gdi/) into each top-level window's
//      pixel buffer (host/surface.h).
//   3. WinMain's message loop (user/queue.cpp) blocks in the host until an
//      event, a posted message or a timer deadline; host events become
//      messages in user/input.cpp; dirty buffers are presented at idle.
//   4. When WinMain returns, the cached profile files are written and its
//      exit code is the process's.
// This file wraps the few POSIX calls of the start (the instance lock).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/host.h"
#include "kernel/module.h"
#include "kernel/profile.h"
#include "kernel/start_files.h"
#include "shell/drop.h"
#include "user/queue.h"
#include "user/session.h"
#include "win16/user.h"

namespace {

constexpr HINSTANCE kInstance = 0x0100;
// What hPrevInstance says when another copy runs: the instance handle of
// that copy, which has the same number as ours.
constexpr HINSTANCE kPrevInstance = kInstance;

// x11 when asked for, or by default on a display; headless otherwise.
w16::Host* open_host() {
    const char* want = std::getenv("QV_HOST");
    std::string name = want && *want ? want : "";
#if W16_HAVE_X11_HOST
    const char* display = std::getenv("DISPLAY");
    if (name == "x11" || (name.empty() && display && *display)) {
        if (w16::Host* h = w16::host_x11_create()) return h;
        if (name == "x11") return nullptr;
    }
#endif
    if (name.empty() || name == "headless") return w16::host_headless_create();
    return nullptr;
}

// FNV-1a, to name the lock file after the program path and the display.
uint64_t fnv1a(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

// The per-user folder for locks: $XDG_RUNTIME_DIR, else /tmp/quorvel-<uid>,
// made 0700 and accepted only when it is a real directory of ours (not a
// link someone else planted).
bool lock_dir(std::string* dir) {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg && *xdg == '/') {
        *dir = xdg;
        return true;
    }
    *dir = "/tmp/quorvel-" + std::to_string((unsigned long)getuid());
    if (mkdir(dir->c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st;
    return lstat(dir->c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
           (st.st_mode & 0077) == 0;
}

// Holds an exclusive lock on the file for this program on this display for
// the process's life; the kernel drops it when the process ends, however it
// ends, so a crashed copy never blocks the next. Another copy holding it
// means a previous instance. Without a lock folder every start is a first.
HINSTANCE previous_instance() {
    std::string dir;
    if (!lock_dir(&dir)) return 0;
    const char* display = std::getenv("DISPLAY");
    std::string key = w16::module_program_host_path() + "\n" + (display ? display : "") + "\n" +
                      (std::getenv("QV_HOST") ? std::getenv("QV_HOST") : "");
    char name[40];
    std::snprintf(name, sizeof name, "/quorvel-%016llx.lock", (unsigned long long)fnv1a(key));
    int fd = open((dir + name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return 0;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;  // ours now; fd stays open on purpose
    bool busy = errno == EWOULDBLOCK;
    close(fd);
    return busy ? kPrevInstance : 0;
}

// The command line as Windows hands it over: the arguments after the
// program's name, separated by single spaces.
std::string command_line(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; i++) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    w16::module_set_program(argc > 0 ? argv[0] : "quorvel");
    w16::Host* h = open_host();
    if (!h) {
        std::fprintf(stderr, "quorvel: no usable host (QV_HOST=%s)\n",
                     std::getenv("QV_HOST") ? std::getenv("QV_HOST") : "");
        return 1;
    }
    w16::host_install(h);
    w16::start_files_begin();  // the icon files of the last start, read ahead meanwhile
    w16::user_start();
    w16::drop_install();
    HINSTANCE prev = previous_instance();
    std::string line = command_line(argc, argv);
    std::vector<std::string> args(argv, argv + argc);
    w16::session_set_argv(args);
    int code = 0;
    bool restart = false;
    try {
        code = WinMain(kInstance, prev, line.data(), SW_SHOWNORMAL);
    } catch (const w16::SessionEnded& end) {
        restart = end.code == EW_RESTARTWINDOWS;  // the task ends with its session
    }
    w16::start_files_save();
    w16::profile_flush_all();
    w16::user_stop();
    w16::host_install(nullptr);
    delete h;
    if (restart) w16::host()->session().restart_self(args);  // the lock is close-on-exec
    return code;
}
