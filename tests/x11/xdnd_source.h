// xdnd_source.h — a tiny XDND drag source, as a file manager drops files.
#pragma once

#include <string>

namespace x11test {

// Results of xdnd_drop.
enum XdndResult {
    kXdndDone = 0,       // the target accepted the drop and finished it
    kXdndRefused = 1,    // the target refused (status or finished said no)
    kXdndNoTarget = 2,   // no XDND-aware window under the point
    kXdndTimeout = 3,    // the target stopped answering
    kXdndNoDisplay = 4,
};

// Drags `uri_list` (text/uri-list) to screen point (x, y) of the display and
// drops it, serving the data when the target asks. Blocking; meant for a
// forked child (the target runs in the parent).
XdndResult xdnd_drop(const std::string& display, int x, int y, const std::string& uri_list);

// Runs xdnd_drop in a child process; returns its pid. xdnd_wait collects
// its result (or kXdndTimeout when it does not end in time).
int xdnd_drop_async(const std::string& display, int x, int y, const std::string& uri_list);
XdndResult xdnd_wait(int pid, int timeout_ms);

}  // namespace x11test
