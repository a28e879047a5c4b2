// session.h — the end of the Windows session as the layer plays it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "win16/types.h"

namespace w16 {

// Thrown by ExitWindows when the session really ends: the stack unwinds to
// the entry (or the test harness), which ends or restarts the program, as
// the end of a Windows session ends its tasks.
struct SessionEnded {
    DWORD code;  // 0 end, EW_RESTARTWINDOWS, EW_REBOOTSYSTEM
};

// What decides whether the session may end once every window agreed: the
// default runs the configured host command (QV_SESSION_EXIT for code 0,
// QV_SESSION_REBOOT for EW_REBOOTSYSTEM; none set: nothing to run) and
// refuses when it fails. Tests install a recorder; nullptr restores it.
typedef std::function<bool(DWORD code)> SessionHook;
void session_set_hook(SessionHook hook);

// The host's session is over (the display went away): every top-level
// window gets WM_ENDSESSION(TRUE), then the program is asked to quit.
void session_end_now();

// The program's arguments, kept by the entry for a restart of Windows.
void session_set_argv(const std::vector<std::string>& argv);
const std::vector<std::string>& session_argv();

}  // namespace w16
