// xdnd_source.h — a tiny XDND drag source, as a file manager drops files.
#pragma once

#include <string>
#include <vector>

namespace x11test {

// Results of xdnd_drop.
enum XdndResult {
    kXdndDone = 0,       // the target accepted the drop and finished it
    kXdndRefused = 1,    // the target refused (status or finished said no)
    kXdndNoTarget = 2,   // no XDND-aware window under the point
    kXdndTimeout = 3,    // the target stopped answering
    kXdndNoDisplay = 4,
    kXdndBadReply = 5,   // a reply broke the protocol of the version spoken
};

// How the source speaks. The default is a source of version 5 offering
// text/uri-list alone and suggesting a copy.
struct XdndStyle {
    int version = 5;
    // Types offered before text/uri-list; with more than three types in all
    // the list goes into the source's XdndTypeList.
    int types_before = 0;
    bool suggest_action = true;  // false: XdndPosition names no action
};

// Drags `uri_list` (text/uri-list) to screen point (x, y) of the display and
// drops it, serving the data when the target asks. Every reply must name the
// window the source addressed, and XdndFinished must carry no outcome before
// version 5 (which ends the drag as done: the source cannot tell otherwise).
// Blocking; meant for a forked child (the target runs in the parent).
XdndResult xdnd_drop(const std::string& display, int x, int y, const std::string& uri_list,
                     const XdndStyle& style = XdndStyle{});

// One stop of a drag: the pointer is moved to (x, y) as the user's hand
// moves it (or, with warp, warped there, which no raw motion reports) and
// the XDND-aware window under it told, then held there hold_ms, or, with
// until_x >= 0, until the window at (until_x, until_y) is XDND-aware (5 s
// at most).
struct DragStop {
    int x = 0, y = 0;
    int hold_ms = 0;
    int until_x = -1, until_y = -1;
    bool warp = false;
};

// Drags `uri_list` along the stops as a file manager does: the pointer is
// grabbed for the whole drag, so the windows it passes get none of its
// events; XdndEnter, XdndPosition and XdndLeave go to the aware windows it
// crosses, and the drop is made at the last stop. Then, after a moment at
// rest, the pointer is moved to (leave_x, leave_y) and let go. Blocking, for a forked child
// (xdnd_drag_async).
XdndResult xdnd_drag(const std::string& display, const std::vector<DragStop>& stops,
                     const std::string& uri_list, int leave_x, int leave_y);
int xdnd_drag_async(const std::string& display, const std::vector<DragStop>& stops,
                    const std::string& uri_list, int leave_x, int leave_y);

// Runs xdnd_drop (or xdnd_drag) in a child process; returns its pid. xdnd_wait collects
// its result (or kXdndTimeout when it does not end in time).
int xdnd_drop_async(const std::string& display, int x, int y, const std::string& uri_list,
                    const XdndStyle& style = XdndStyle{});
XdndResult xdnd_wait(int pid, int timeout_ms);

}  // namespace x11test
