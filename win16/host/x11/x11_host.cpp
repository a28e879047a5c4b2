// x11_host.cpp — the X11 host: the connection, the event loop and its dispatch table.
//
// Implements: connecting to $DISPLAY, waiting for X events, a
// signal (SIGINT, SIGTERM, SIGHUP) or a deadline without polling; X events
// turned into host events through a table indexed by the X event type; X
// errors that never end the program; a lost server turned into one
// kTerminate (Xlib 1.8's I/O-error exit handler returns instead of exiting,
// and the host makes no further X requests), so the program ends the orderly
// way and saves.
// The start asks its questions of the server together where it can (through
// the connection's xcb side): the atoms with RandR's presence, then the
// monitors with the window manager's; what the first picture does not need
// (shared memory, RandR's events, the pointer's arrow and raw motion) is set
// up once it is shown (finish_start), and the input method with the first key.
// Does not implement: reconnecting to a server, more than one screen.
#include "host/x11/x11_host.h"

#include <X11/Xlib-xcb.h>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/cursorfont.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstring>

namespace w16 {

namespace {

const char* const kAtomNames[kAtomCount] = {
    "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_STATE", "WM_CHANGE_STATE",
    "_NET_WM_PING", "_NET_WM_NAME", "_NET_WM_ICON_NAME", "_NET_WM_PID",
    "_NET_WM_STATE", "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_HIDDEN",
    "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_STICKY",
    "_NET_WM_DESKTOP", "_NET_WM_ICON", "_NET_ACTIVE_WINDOW", "_NET_CLOSE_WINDOW",
    "_NET_SUPPORTING_WM_CHECK", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_WINDOW_TYPE_DIALOG", "_NET_WM_WINDOW_TYPE_POPUP_MENU",
    "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", "_NET_WM_USER_TIME", "_MOTIF_WM_HINTS",
    "UTF8_STRING", "CLIPBOARD", "TARGETS", "TEXT", "TIMESTAMP",
    "INCR", "_QV_SELECTION",
    "XdndAware", "XdndEnter", "XdndPosition", "XdndStatus",
    "XdndLeave", "XdndDrop", "XdndFinished", "XdndSelection",
    "XdndTypeList", "XdndActionCopy", "text/uri-list",
    "WM_S0",  // for the screen in use: X11Host::init
};

// ---- errors ------------------------------------------------------------------

// The trap in force (one at a time: the host is single-threaded) and what it caught.
int g_trap_depth = 0;
int g_trap_error = 0;
bool g_error_reported = false;

int on_x_error(Display* dpy, XErrorEvent* e) {
    if (g_trap_depth > 0) {
        if (!g_trap_error) g_trap_error = e->error_code;
        return 0;
    }
    // A request about a window that another client destroyed, an owner that
    // vanished: the program goes on. Say it once, for whoever debugs.
    if (!g_error_reported) {
        char text[128];
        XGetErrorText(dpy, e->error_code, text, sizeof text);
        fprintf(stderr, "quorvel: X error %s (request %d.%d); carrying on\n", text,
                e->request_code, e->minor_code);
        g_error_reported = true;
    }
    return 0;
}

// Called by Xlib when the connection breaks. Xlib would print and exit; the
// exit handler below returns instead and the host stops talking to the server.
int on_io_error(Display*) { return 0; }

void on_io_error_exit(Display*, void* user) {
    static_cast<X11Host*>(user)->lost = true;
}

// ---- signals -----------------------------------------------------------------

// A self-pipe: the handler writes one byte, the wait wakes up and reports
// kTerminate. Only the write end is touched in the handler.
int g_sig_pipe[2] = {-1, -1};
volatile sig_atomic_t g_sig_seen = 0;
const int kTermSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction g_old_actions[3];

void on_term_signal(int) {
    g_sig_seen = 1;
    if (g_sig_pipe[1] >= 0) {
        int saved = errno;
        ssize_t n = write(g_sig_pipe[1], "", 1);
        (void)n;
        errno = saved;
    }
}

void install_signals() {
    if (pipe(g_sig_pipe) != 0) {
        g_sig_pipe[0] = g_sig_pipe[1] = -1;
        return;
    }
    for (int fd : g_sig_pipe) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    struct sigaction sa{};
    sa.sa_handler = on_term_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; i++) sigaction(kTermSignals[i], &sa, &g_old_actions[i]);
}

void remove_signals() {
    if (g_sig_pipe[0] < 0) return;
    for (int i = 0; i < 3; i++) sigaction(kTermSignals[i], &g_old_actions[i], nullptr);
    close(g_sig_pipe[0]);
    close(g_sig_pipe[1]);
    g_sig_pipe[0] = g_sig_pipe[1] = -1;
    g_sig_seen = 0;
}

HostEvent terminate_event() {
    HostEvent ev;
    ev.type = HostEventType::kTerminate;
    return ev;
}

// ---- the dispatch table ------------------------------------------------------

typedef void (*XHandler)(X11Host* h, XEvent* xe);

// Pointer coordinates are reported on the screen, whatever window (a grab,
// a frame of the window manager) the event came through.
void on_button(X11Host* h, XEvent* xe, bool down) {
    XButtonEvent* be = &xe->xbutton;
    h->last_time = be->time;
    // Buttons 4..7 are wheel steps; Windows 3.1 has no wheel.
    static const int kButtonMap[4] = {0, 1, 3, 2};  // X left, middle, right
    if (be->button < 1 || be->button > 3) return;
    HostEvent ev;
    ev.type = down ? HostEventType::kButtonDown : HostEventType::kButtonUp;
    ev.x = be->x_root;
    ev.y = be->y_root;
    ev.button = kButtonMap[be->button];
    h->pointer_seen(be->x_root, be->y_root);
    ev.modifiers = x11_modifiers(be->state);
    if (X11Surface* s = h->find_window(be->window)) ev.surface = s->id;
    h->push(std::move(ev));
}

void on_button_press(X11Host* h, XEvent* xe) { on_button(h, xe, true); }
void on_button_release(X11Host* h, XEvent* xe) { on_button(h, xe, false); }

void on_motion(X11Host* h, XEvent* xe) {
    // Only the latest of a run of moves matters; drop the ones behind it.
    while (XEventsQueued(h->dpy, QueuedAlready) > 0) {
        XEvent next;
        XPeekEvent(h->dpy, &next);
        if (next.type != MotionNotify) break;
        XNextEvent(h->dpy, xe);
    }
    XMotionEvent* me = &xe->xmotion;
    h->last_time = me->time;
    h->pointer_seen(me->x_root, me->y_root);
    HostEvent ev;
    ev.type = HostEventType::kPointerMove;
    ev.x = me->x_root;
    ev.y = me->y_root;
    ev.modifiers = x11_modifiers(me->state);
    if (X11Surface* s = h->find_window(me->window)) ev.surface = s->id;
    h->push(std::move(ev));
}

void on_key_press(X11Host* h, XEvent* xe) { h->on_key(&xe->xkey, true); }
void on_key_release(X11Host* h, XEvent* xe) { h->on_key(&xe->xkey, false); }
void on_focus_in(X11Host* h, XEvent* xe) { h->on_focus(&xe->xfocus, true); }
void on_focus_out(X11Host* h, XEvent* xe) { h->on_focus(&xe->xfocus, false); }
void on_expose(X11Host* h, XEvent* xe) { h->on_expose(&xe->xexpose); }
void on_map(X11Host* h, XEvent* xe) { h->on_map_state(xe->xmap.window, true); }
void on_unmap(X11Host* h, XEvent* xe) { h->on_map_state(xe->xunmap.window, false); }
void on_reparent(X11Host* h, XEvent* xe) { h->on_reparent(&xe->xreparent); }
void on_configure(X11Host* h, XEvent* xe) { h->on_configure(&xe->xconfigure); }

void on_property(X11Host* h, XEvent* xe) {
    if (xe->xproperty.time) h->last_time = xe->xproperty.time;
    if (xe->xproperty.atom == h->atoms[kAtomWmState]) h->on_wm_state(&xe->xproperty);
    h->on_transfer_property(&xe->xproperty);
}

void on_client_message(X11Host* h, XEvent* xe) {
    XClientMessageEvent* cm = &xe->xclient;
    if (h->dnd_client_message(cm)) return;
    if (cm->message_type == h->atoms[kAtomNetCloseWindow] ||
        cm->message_type == h->atoms[kAtomNetActiveWindow] ||
        cm->message_type == h->atoms[kAtomWmChangeState]) {
        h->on_root_message(cm);
        return;
    }
    if (cm->message_type != h->atoms[kAtomWmProtocols] || cm->format != 32) return;
    Atom proto = (Atom)cm->data.l[0];
    if (proto == h->atoms[kAtomNetWmPing]) {
        // Answer the desktop's "are you alive" so it never offers to kill us.
        XClientMessageEvent reply = *cm;
        reply.window = h->root;
        XSendEvent(h->dpy, h->root, False, SubstructureNotifyMask | SubstructureRedirectMask,
                   (XEvent*)&reply);
        return;
    }
    if (proto != h->atoms[kAtomWmDeleteWindow]) return;
    X11Surface* s = h->find_window(cm->window);
    if (!s) return;
    HostEvent ev;
    ev.type = HostEventType::kCloseRequest;
    ev.surface = s->id;
    h->push(std::move(ev));
}

void on_crossing(X11Host* h, XEvent* xe) {
    h->last_time = xe->xcrossing.time;
    h->on_crossing(&xe->xcrossing);
}
void on_generic(X11Host* h, XEvent* xe) { h->on_generic(&xe->xcookie); }
void on_destroy(X11Host* h, XEvent* xe) {
    h->on_transfer_window_gone(xe->xdestroywindow.window);
}

void on_selection_request(X11Host* h, XEvent* xe) {
    h->on_selection_request(&xe->xselectionrequest);
}
void on_selection_clear(X11Host* h, XEvent* xe) { h->on_selection_clear(&xe->xselectionclear); }

void on_mapping(X11Host*, XEvent* xe) {
    if (xe->xmapping.request == MappingKeyboard || xe->xmapping.request == MappingModifier)
        XRefreshKeyboardMapping(&xe->xmapping);
}

// Indexed by the core X event type; a null entry is an event the host ignores
// (visibility, gravity, ...).
struct HandlerTable {
    XHandler at[LASTEvent] = {};
    constexpr HandlerTable() {
        at[KeyPress] = on_key_press;
        at[KeyRelease] = on_key_release;
        at[ButtonPress] = on_button_press;
        at[ButtonRelease] = on_button_release;
        at[MotionNotify] = on_motion;
        at[EnterNotify] = on_crossing;
        at[LeaveNotify] = on_crossing;
        at[GenericEvent] = on_generic;
        at[DestroyNotify] = on_destroy;
        at[FocusIn] = on_focus_in;
        at[FocusOut] = on_focus_out;
        at[Expose] = on_expose;
        at[UnmapNotify] = on_unmap;
        at[MapNotify] = on_map;
        at[ReparentNotify] = on_reparent;
        at[ConfigureNotify] = on_configure;
        at[PropertyNotify] = on_property;
        at[SelectionClear] = on_selection_clear;
        at[SelectionRequest] = on_selection_request;
        at[ClientMessage] = on_client_message;
        at[MappingNotify] = on_mapping;
    }
};
constexpr HandlerTable kHandlers;

}  // namespace

// ---- error trap --------------------------------------------------------------

X11ErrorTrap::X11ErrorTrap(Display* dpy, Mode mode) : dpy_(dpy), mode_(mode) {
    if (g_trap_depth++ == 0) g_trap_error = 0;
}

X11ErrorTrap::~X11ErrorTrap() { end(); }

int X11ErrorTrap::end() {
    if (ended_) return g_trap_error;
    ended_ = true;
    if (mode_ == kSync) XSync(dpy_, False);
    int code = g_trap_error;
    if (--g_trap_depth == 0) g_trap_error = 0;
    return code;
}

// ---- the host ----------------------------------------------------------------

bool X11Host::init(const char* display_name) {
    // The input method and the window titles need the user's character set.
    XSetErrorHandler(on_x_error);
    XSetIOErrorHandler(on_io_error);
    dpy = XOpenDisplay(display_name);
    if (!dpy) return false;
    XSetIOErrorExitHandler(dpy, on_io_error_exit, this);
    xcb = XGetXCBConnection(dpy);
    screen = DefaultScreen(dpy);
    root = RootWindow(dpy, screen);
    visual = DefaultVisual(dpy, screen);
    depth = DefaultDepth(dpy, screen);
    // Whether the server has RandR goes out ahead of the atoms and comes
    // back with them.
    ask_randr();
    char wm_selection[24];
    snprintf(wm_selection, sizeof wm_selection, "WM_S%d", screen);
    const char* names[kAtomCount];
    std::copy(kAtomNames, kAtomNames + kAtomCount, names);
    names[kAtomWmScreenSelection] = wm_selection;
    XInternAtoms(dpy, (char**)names, kAtomCount, False, atoms);

    XSetWindowAttributes wa{};
    wa.event_mask = PropertyChangeMask;
    helper = XCreateWindow(dpy, root, -1, -1, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent,
                           CWEventMask, &wa);
    // The monitors and the window manager in one round trip: the first
    // questions are sent, the second wait for all the answers.
    ask_screen();
    // Without a window manager nobody turns a pager's close or activate
    // request into something for us, so listen for them on the root.
    no_wm_at_start = !wm_running();
    if (no_wm_at_start) XSelectInput(dpy, root, SubstructureNotifyMask);
    if (!take_screen()) {
        // An older RandR without the monitor list: asked the long way.
        watch_screen();
        update_screen_size(false);
    }
    init_present();
    install_signals();
    return !lost;
}

X11Host::~X11Host() {
    if (dpy) {
        while (!surfaces.empty()) surface_destroy(surfaces.back()->id);
        if (!lost) {
            unwatch_im();
            close_im();
            if (helper) XDestroyWindow(dpy, helper);
            if (arrow) XFreeCursor(dpy, arrow);
        }
        // Xlib keeps the GC in our memory: free it even when the server is
        // gone (the request goes nowhere; Xlib makes none once the display
        // is marked broken). XCloseDisplay likewise only frees.
        if (gc) XFreeGC(dpy, gc);
        XCloseDisplay(dpy);
    }
    remove_signals();
}


X11Surface* X11Host::find(HostSurfaceId id) {
    for (auto& s : surfaces)
        if (s->id == id) return s.get();
    return nullptr;
}

X11Surface* X11Host::find_window(Window w) {
    for (auto& s : surfaces)
        if (s->win == w) return s.get();
    return nullptr;
}

// The window a WINDOW property names; none without the property, with
// another one, or when its window is gone.
static xcb_window_t window_named(xcb_connection_t* c, xcb_get_property_cookie_t asked) {
    xcb_generic_error_t* error = nullptr;
    xcb_get_property_reply_t* r = xcb_get_property_reply(c, asked, &error);
    free(error);
    xcb_window_t w = XCB_NONE;
    if (r && r->format == 32 && r->type == XCB_ATOM_WINDOW && xcb_get_property_value_length(r) == 4)
        memcpy(&w, xcb_get_property_value(r), sizeof w);
    free(r);
    return w;
}

// How long one look for a window manager answers (wm_running).
constexpr int64_t kWmCheckKeepMs = 200;

bool X11Host::wm_running() {
    if (lost) return false;
    // Asked in bursts (a window shown, activated and stacked at once): one
    // answer serves a short while.
    int64_t now = tick_ms();
    if (wm_checked_ms >= 0 && now - wm_checked_ms < kWmCheckKeepMs) return wm_found;
    wm_checked_ms = now;
    // A window manager owns the screen's WM_Sn selection; one that does not
    // names its check window on the root, which must exist and point at
    // itself, or the property is stale. Both asked at once.
    const xcb_atom_t check_atom = (xcb_atom_t)atoms[kAtomNetSupportingWmCheck];
    xcb_get_selection_owner_cookie_t owner_asked =
        xcb_get_selection_owner(xcb, (xcb_atom_t)atoms[kAtomWmScreenSelection]);
    xcb_get_property_cookie_t check_asked =
        xcb_get_property(xcb, 0, (xcb_window_t)root, check_atom, XCB_ATOM_WINDOW, 0, 1);
    xcb_generic_error_t* error = nullptr;
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(xcb, owner_asked, &error);
    bool found = owner && owner->owner != XCB_NONE;
    free(owner);
    free(error);
    xcb_window_t check = window_named(xcb, check_asked);
    if (!found && check)
        found = window_named(xcb, xcb_get_property(xcb, 0, check, check_atom, XCB_ATOM_WINDOW, 0, 1)) == check;
    // The waits may have read events that Xlib has not taken yet: the next
    // wait looks at the connection first.
    read_up_to = 0;
    wm_found = found;
    return wm_found;
}

// A window manager iconifies our windows and shows them; without one at the
// start (and none come since), an iconic surface is unmapped and nobody shows
// it: USER then draws the icon itself.
bool X11Host::shows_iconic_windows() { return !no_wm_at_start || wm_running(); }

void X11Host::send_root_message(Window w, Atom type, long d0, long d1, long d2, long d3,
                                long d4) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    long d[5] = {d0, d1, d2, d3, d4};
    for (int i = 0; i < 5; i++) e.xclient.data.l[i] = d[i];
    XSendEvent(dpy, root, False, SubstructureNotifyMask | SubstructureRedirectMask, &e);
}

void X11Host::handle(XEvent* xe) {
    if (screen_event(xe)) return;
    if (xe->type > 0 && xe->type < LASTEvent && kHandlers.at[xe->type]) kHandlers.at[xe->type](this, xe);
}

// Between two waits, a program asking for messages in a loop finds the
// socket read at most this often (each look is a system call).
constexpr int64_t kSocketCheckMs = 2;

void X11Host::take_queued() {
    while (!lost && XEventsQueued(dpy, QueuedAlready) > 0) {
        XEvent xe;
        XNextEvent(dpy, &xe);
        // The input method opens with the first key that reaches us, and
        // that key goes through it like every later one: a start, and a bar
        // nobody types into, pay nothing for it (a locale's compose table
        // takes longer to read than all of the first picture).
        if (xe.type == KeyPress && !xim_tried) open_im();
        // The input method sees every event first and may keep it.
        if (XFilterEvent(&xe, None)) continue;
        handle(&xe);
    }
}

// How long a wait for the first picture may last before the rest of the
// start is done anyway.
constexpr int kPictureWaitMs = 250;

// Takes every event the server has sent, waiting up to timeout_ms (negative:
// without end) for the first one when none is there. False once the server is gone.
bool X11Host::read_events(int timeout_ms) {
    take_queued();
    if (lost) return false;
    if (!pending.empty()) return true;
    if (timeout_ms == 0) {
        // A question between two waits: the socket was read a moment ago.
        int64_t now = tick_ms();
        if (now - last_read_ms < kSocketCheckMs) return true;
        last_read_ms = now;
        XEventsQueued(dpy, QueuedAfterFlush);
        read_up_to = NextRequest(dpy);
        take_queued();
        return !lost;
    }
    if (!start_finished && (shown_once || !picture_awaited())) {
        finish_start();
        take_queued();
        if (!pending.empty()) return !lost;
    }
    // Flushing also takes in what the connection read while waiting for
    // replies, which poll() cannot see any more; with no request since the
    // last look there is nothing to send and nothing taken in, and the two
    // system calls of a flush are spared.
    if (NextRequest(dpy) != read_up_to) {
        XFlush(dpy);
        read_up_to = NextRequest(dpy);
        take_queued();
        if (lost) return false;
        if (!pending.empty()) return true;
    }
    // A first picture that does not come soon (a window mapped under
    // others is never exposed) holds the rest of the start back no longer.
    bool picture_late = !start_finished && (timeout_ms < 0 || timeout_ms > kPictureWaitMs);
    int wait = picture_late ? kPictureWaitMs : timeout_ms;
    pollfd fds[2] = {{ConnectionNumber(dpy), POLLIN, 0}, {g_sig_pipe[0], POLLIN, 0}};
    int r = poll(fds, g_sig_pipe[0] >= 0 ? 2 : 1, wait);
    last_read_ms = tick_ms();
    if (r == 0 && picture_late) finish_start();
    if (r <= 0 || g_sig_seen) return !lost;
    if (fds[0].revents & (POLLIN | POLLERR | POLLHUP)) {
        // Xlib reads (and finds a broken connection) for itself, so that its
        // state matches ours.
        XEventsQueued(dpy, QueuedAfterReading);
        read_up_to = NextRequest(dpy);
        take_queued();
    }
    return !lost;
}

// Some window is to be on the screen: until one of them shows, its picture
// is awaited.
bool X11Host::picture_awaited() const {
    for (auto& s : surfaces)
        if (s->show == HostShow::kShown && !s->away) return true;
    return false;
}

// The rest of the start, once the first picture is on the screen (or the
// program waits with nothing to show): shared memory for the pixels, RandR's
// events and the refresh rate, raw pointer motion, the pointer's arrow (a
// cursor theme costs files and round trips), and held keys repeating as
// presses alone, as Windows sends them.
void X11Host::finish_start() {
    start_finished = true;
    if (lost) return;
    start_shm();
    finish_screen();
    init_pointer();
    if (!arrow) arrow = XCreateFontCursor(dpy, XC_left_ptr);
    for (auto& s : surfaces) XDefineCursor(dpy, s->win, arrow);
    Bool detectable = False;
    XkbSetDetectableAutoRepeat(dpy, True, &detectable);
}

bool X11Host::poll_event(HostEvent* ev) {
    if (g_sig_seen) {
        // One kTerminate per signal; the display stays usable for the goodbye.
        g_sig_seen = 0;
        char buf[16];
        while (read(g_sig_pipe[0], buf, sizeof buf) > 0) {
        }
        *ev = terminate_event();
        return true;
    }
    if (pending.empty() && !lost) read_events(0);
    if (!pending.empty()) {
        *ev = std::move(pending.front());
        pending.pop_front();
        return true;
    }
    if (lost && !terminate_reported) {
        terminate_reported = true;
        *ev = terminate_event();
        return true;
    }
    return false;
}

bool X11Host::wait_event(int64_t deadline_ms, HostEvent* ev) {
    for (;;) {
        if (poll_event(ev)) return true;
        int64_t now = tick_ms();
        if (deadline_ms >= 0 && now >= deadline_ms) return false;
        int timeout = -1;
        if (deadline_ms >= 0) timeout = (int)std::min<int64_t>(deadline_ms - now, 1 << 30);
        if (lost) {
            // Nothing more can arrive from the server. Without a deadline the
            // program would sleep for ever: tell it again that the session ended.
            if (timeout < 0) {
                *ev = terminate_event();
                return true;
            }
            poll(nullptr, 0, timeout);
            return false;
        }
        read_events(timeout);
    }
}

Host* host_x11_create() {
    auto* h = new X11Host();
    if (!h->init(nullptr)) {
        delete h;
        return nullptr;
    }
    return h;
}

}  // namespace w16
