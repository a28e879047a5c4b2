// session.cpp — ExitWindows: every window is asked, then told; a configured
// host command logs out or reboots, and restarting Windows starts the
// program again. Nothing ends the user's desktop unless the user set it up.
// What the program wrote to its profiles is on disk before any of that: a
// log-out or a reboot ends the program before it would write them itself.
#include "user/session.h"

#include <cstdlib>

#include "host/host.h"
#include "kernel/cmdline.h"
#include "kernel/profile.h"
#include "user/window.h"

namespace w16 {

static SessionHook g_hook;
static std::vector<std::string> g_argv;

void session_set_hook(SessionHook hook) { g_hook = std::move(hook); }
void session_set_argv(const std::vector<std::string>& argv) { g_argv = argv; }
const std::vector<std::string>& session_argv() { return g_argv; }

// The default: the host command configured for the code, if any.
static bool run_configured_command(DWORD code) {
    const char* var = code == EW_REBOOTSYSTEM ? "QV_SESSION_REBOOT" : code == 0 ? "QV_SESSION_EXIT" : nullptr;
    const char* command = var ? std::getenv(var) : nullptr;
    if (!command || !*command) return true;
    return host()->session().run_wait(split_command_line(command)) == 0;
}

// The top-level windows now, front first; the list is taken before any
// message, since a window may go away while it is told.
static std::vector<HWND> top_level_windows() {
    std::vector<HWND> v;
    if (Wnd* d = wnd_desktop()) v = d->children;
    return v;
}

static void tell_all(const std::vector<HWND>& windows, BOOL fEnding) {
    for (HWND h : windows)
        if (IsWindow(h)) SendMessage(h, WM_ENDSESSION, fEnding, 0);
}

void session_end_now() {
    tell_all(top_level_windows(), TRUE);
    profile_flush_all();  // the host's session may end us before we go idle
    PostQuitMessage(0);
}

}  // namespace w16

BOOL ExitWindows(DWORD dwReturnCode, UINT) {
    using namespace w16;
    std::vector<HWND> windows = top_level_windows();
    bool agreed = true;
    for (HWND h : windows)
        if (IsWindow(h) && !SendMessage(h, WM_QUERYENDSESSION, 0, 0)) agreed = false;
    DWORD code = dwReturnCode & 0xFFFF;
    if (agreed) profile_flush_all();  // what every window saved as it agreed
    if (agreed) agreed = g_hook ? g_hook(code) : run_configured_command(code);
    tell_all(windows, agreed);
    if (!agreed) return FALSE;
    throw SessionEnded{code};
}
