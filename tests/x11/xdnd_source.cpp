// xdnd_source.cpp — the drag source of the drop tests: XDND versions 3 to 5, copy.
#include "xdnd_source.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace x11test {

namespace {

// Plays the dragging program in an XDND copy, on a display connection of its own. It finds the
// aware window under a point, enters it, sends a position, then answers the status with a drop and
// selection requests with the URI list until the target reports the end. A plain drop does this at
// one point; a drag walks several stops under a pointer grab and ends in the same drop loop. Both
// first take XdndSelection with the source window that every message names. The async forms fork,
// and the child's exit status carries the result to the waiting function.
struct Atoms {
    Atom aware, enter, position, status, drop, leave, finished, selection, copy, uri_list;
    explicit Atoms(Display* d)
        : aware(XInternAtom(d, "XdndAware", False)),
          enter(XInternAtom(d, "XdndEnter", False)),
          position(XInternAtom(d, "XdndPosition", False)),
          status(XInternAtom(d, "XdndStatus", False)),
          drop(XInternAtom(d, "XdndDrop", False)),
          leave(XInternAtom(d, "XdndLeave", False)),
          finished(XInternAtom(d, "XdndFinished", False)),
          selection(XInternAtom(d, "XdndSelection", False)),
          copy(XInternAtom(d, "XdndActionCopy", False)),
          uri_list(XInternAtom(d, "text/uri-list", False)) {}
};

bool is_aware(Display* d, Window w, Atom aware) {
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    // A missing property also returns Success, with type None and no items, so the item count
    // decides. One item is enough: the version stored there is not looked at.
    bool yes = XGetWindowProperty(d, w, aware, 0, 1, False, XA_ATOM, &type, &format, &n, &after,
                                  &data) == Success &&
               n == 1;
    if (data) XFree(data);
    return yes;
}

// The XDND-aware window under the point, descending from the root.
Window target_at(Display* d, const Atoms& a, int x, int y) {
    Window root = DefaultRootWindow(d), w = root;
    for (int depth = 0; depth < 16; depth++) {
        if (w != root && is_aware(d, w, a.aware)) return w;
        int tx, ty;
        Window child = 0;
        // Coordinates are always given relative to the root; `child` is the child of `w` that
        // contains the point, or 0 at the bottom. The walk therefore goes from the root through a
        // window manager's frame, if there is one, to the client, and the outermost aware window
        // wins.
        if (!XTranslateCoordinates(d, root, w, x, y, &tx, &ty, &child) || !child) return 0;
        w = child;
    }
    return 0;
}

void send(Display* d, Window to, Atom type, long d0, long d1, long d2, long d3, long d4) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = to;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    long v[5] = {d0, d1, d2, d3, d4};
    for (int i = 0; i < 5; i++) e.xclient.data.l[i] = v[i];
    // With an empty event mask the server delivers to the client that created `to`, whatever
    // events that client selected.
    XSendEvent(d, to, False, NoEventMask, &e);
    XFlush(d);
}

bool next_event(Display* d, XEvent* e, std::chrono::steady_clock::time_point end) {
    // The queue is checked before polling, because Xlib may already have read events off the
    // socket, and poll would then wait for bytes that are no longer there. `end` is a fixed
    // moment, so wake-ups without a complete event do not extend the wait.
    while (!XPending(d)) {
        int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(
                       end - std::chrono::steady_clock::now())
                       .count();
        if (left <= 0) return false;
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, left);
    }
    XNextEvent(d, e);
    return true;
}

void serve(Display* d, XSelectionRequestEvent* req, const Atoms& a, const std::string& data) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.requestor = req->requestor;
    reply.selection = req->selection;
    reply.target = req->target;
    reply.time = req->time;
    // None tells the requestor that the conversion was refused; it stays so for any target but
    // text/uri-list.
    reply.property = None;
    if (req->target == a.uri_list && req->property != None) {
        // The data must be in place before the notify goes out, since the requestor reads the
        // property on receiving it. It is written in one piece, without INCR.
        XChangeProperty(d, req->requestor, req->property, a.uri_list, 8, PropModeReplace,
                        (const unsigned char*)data.data(), (int)data.size());
        reply.property = req->property;
    }
    XSendEvent(d, req->requestor, False, NoEventMask, (XEvent*)&reply);
    XFlush(d);
}

// Offers the types of `style` and enters the target (XdndEnter).
void enter(Display* d, const Atoms& a, Window src, Window target, const XdndStyle& style) {
    std::vector<Atom> types;
    for (int i = 0; i < style.types_before; i++)
        types.push_back(XInternAtom(d, ("text/x-test-" + std::to_string(i)).c_str(), False));
    types.push_back(a.uri_list);
    // The version sits in the top byte and bit 0 announces XdndTypeList. With version 3 and
    // types_before 3 there are four types, so flags become 0x03000001 and the message itself holds
    // only the three test types: text/uri-list can be found only through the list.
    long flags = (long)style.version << 24;
    if (types.size() > 3) {
        XChangeProperty(d, src, XInternAtom(d, "XdndTypeList", False), XA_ATOM, 32,
                        PropModeReplace, (unsigned char*)types.data(), (int)types.size());
        flags |= 1;
    }
    long t[3] = {0, 0, 0};
    for (size_t i = 0; i < types.size() && i < 3; i++) t[i] = (long)types[i];
    send(d, target, a.enter, (long)src, flags, t[0], t[1], t[2]);
}

void position(Display* d, const Atoms& a, Window src, Window target, int x, int y,
              const XdndStyle& style) {
    // Root coordinates share one item, x in the high 16 bits and y in the low: (70, 75) is sent as
    // 0x0046004B. Both must be non-negative and fit 16 bits.
    send(d, target, a.position, (long)src, 0, ((long)x << 16) | y, CurrentTime,
         style.suggest_action ? (long)a.copy : 0);
}

// The pointer at (x, y) over an entered target: the last position, the
// drop once the target's status accepts it, and the data served.
XdndResult drop_at(Display* d, const Atoms& a, Window src, Window target, int x, int y,
                   const std::string& uri_list, const XdndStyle& style) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    position(d, a, src, target, x, y, style);
    bool dropped = false;
    XEvent e;
    while (next_event(d, &e, end)) {
        if (e.type == SelectionRequest) {
            serve(d, &e.xselectionrequest, a, uri_list);
            continue;
        }
        if (e.type != ClientMessage) continue;
        const long* l = e.xclient.data.l;
        bool status = e.xclient.message_type == a.status;
        bool finished = e.xclient.message_type == a.finished;
        if ((status || finished) && (Window)l[0] != target) return kXdndBadReply;
        // Only the first status decides; those that arrive after the drop are ignored, so the drop
        // is sent once.
        if (status && !dropped) {
            if (!(l[1] & 1)) {
                send(d, target, a.leave, (long)src, 0, 0, 0, 0);
                return kXdndRefused;
            }
            send(d, target, a.drop, (long)src, 0, CurrentTime, 0, 0);
            dropped = true;
        } else if (finished) {
            // Before version 5 XdndFinished carries nothing but the target window, so the other
            // items must be zero. From version 5 on, bit 0 tells whether the target took the drop.
            if (style.version < 5) return l[1] == 0 && l[2] == 0 ? kXdndDone : kXdndBadReply;
            return (l[1] & 1) ? kXdndDone : kXdndRefused;
        }
    }
    return kXdndTimeout;
}

XdndResult run(Display* d, int x, int y, const std::string& uri_list, const XdndStyle& style) {
    Atoms a(d);
    Window src = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(d, a.selection, src, CurrentTime);
    Window target = target_at(d, a, x, y);
    if (!target) return kXdndNoTarget;
    enter(d, a, src, target, style);
    return drop_at(d, a, src, target, x, y, uri_list, style);
}

// The user's hand moves the pointer (XTest: the server's input path, as a
// pointing device), or a program warps it.
void move(Display* d, int x, int y, bool warp) {
    if (warp)
        XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, x, y);
    else
        XTestFakeMotionEvent(d, DefaultScreen(d), x, y, CurrentTime);
    XSync(d, False);
}

XdndResult drag(Display* d, const std::vector<DragStop>& stops, const std::string& uri_list, int leave_x,
                int leave_y) {
    Atoms a(d);
    XdndStyle style;
    Window root = DefaultRootWindow(d);
    Window src = XCreateSimpleWindow(d, root, 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(d, a.selection, src, CurrentTime);
    // While the grab holds, pointer events are reported to this connection instead of the windows
    // passed over. An empty list returns before the grab is tried.
    if (stops.empty() || XGrabPointer(d, root, False, ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                                      GrabModeAsync, None, None, CurrentTime) != GrabSuccess)
        return kXdndNoTarget;
    Window target = 0;
    XdndResult result = kXdndNoTarget;
    for (size_t i = 0; i < stops.size(); i++) {
        const DragStop& st = stops[i];
        move(d, st.x, st.y, st.warp);
        Window t = target_at(d, a, st.x, st.y);
        // The old target gets its leave before the new one is entered. Over no aware window `t` is
        // 0: moving from A across bare root to B sends leave to A, then nothing, then enter to B.
        if (t != target) {
            if (target) send(d, target, a.leave, (long)src, 0, 0, 0, 0);
            if (t) enter(d, a, src, t, style);
            target = t;
        }
        // The last stop has no hold, and drop_at sends its position itself.
        if (i + 1 == stops.size()) {
            if (target) result = drop_at(d, a, src, target, st.x, st.y, uri_list, style);
            break;
        }
        if (target) position(d, a, src, target, st.x, st.y, style);
        // Held: the target's statuses are read and the condition watched.
        auto end = std::chrono::steady_clock::now() +
                   std::chrono::milliseconds(st.until_x >= 0 ? 5000 : st.hold_ms);
        while (std::chrono::steady_clock::now() < end) {
            // A stop with until_x set ends as soon as an aware window appears at that point, or
            // after 5 seconds; either way the drag goes on to the next stop.
            if (st.until_x >= 0 && target_at(d, a, st.until_x, st.until_y)) break;
            // Statuses read here are discarded, so drop_at does not take them for the answer to
            // its own position; the grab's motion events go with them.
            while (XPending(d)) {
                XEvent e;
                XNextEvent(d, &e);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // The hand rests a moment after letting go, as hands do (the target
    // reads the pointer when it takes the drop), then leaves.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    move(d, leave_x, leave_y, false);
    XUngrabPointer(d, CurrentTime);
    XSync(d, False);
    return result;
}

}  // namespace

XdndResult xdnd_drop(const std::string& display, int x, int y, const std::string& uri_list,
                     const XdndStyle& style) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return kXdndNoDisplay;
    XdndResult r = run(d, x, y, uri_list, style);
    // Closing the connection destroys the source window and gives up the selection, so nothing
    // remains for the next drop.
    XCloseDisplay(d);
    return r;
}

int xdnd_drop_async(const std::string& display, int x, int y, const std::string& uri_list,
                    const XdndStyle& style) {
    pid_t pid = fork();
    // The child opens its own connection, sharing none with the parent. _exit skips the exit
    // handlers and stdio buffers inherited from the test program.
    if (pid == 0) _exit(xdnd_drop(display, x, y, uri_list, style));
    return pid;
}

XdndResult xdnd_drag(const std::string& display, const std::vector<DragStop>& stops,
                     const std::string& uri_list, int leave_x, int leave_y) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return kXdndNoDisplay;
    XdndResult r = drag(d, stops, uri_list, leave_x, leave_y);
    XCloseDisplay(d);
    return r;
}

int xdnd_drag_async(const std::string& display, const std::vector<DragStop>& stops,
                    const std::string& uri_list, int leave_x, int leave_y) {
    pid_t pid = fork();
    if (pid == 0) _exit(xdnd_drag(display, stops, uri_list, leave_x, leave_y));
    return pid;
}

// Polls so that the timeout can be kept. A child still running by then is killed and reaped,
// leaving no zombie. Pass each pid only once, as a reaped child cannot be waited for again.
XdndResult xdnd_wait(int pid, int timeout_ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return kXdndTimeout;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A child ended by a signal has no exit code to turn into a result, so it counts as a timeout.
    return WIFEXITED(status) ? (XdndResult)WEXITSTATUS(status) : kXdndTimeout;
}

}  // namespace x11test
