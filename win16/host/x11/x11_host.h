// x11_host.h — the X11 host's state, shared by its files (internal to win16/host/x11).
//
// One Display connection; one X window per top-level surface of the layer,
// each with a host-side copy of its pixels (a MIT-SHM segment where the server
// shares memory with us, a plain XImage otherwise) so that exposure is served
// without waking USER. The files split the host by concern: x11_host.cpp (the
// connection, the event loop and its dispatch table, errors and signals),
// x11_surface.cpp (windows and the window manager), x11_present.cpp (pixels),
// x11_keyboard.cpp (keys and the input method), x11_dnd.cpp (XDND drops),
// x11_clipboard.cpp (the CLIPBOARD selection) and x11_screen.cpp (RandR).
// The clocks, files, processes, memory and the session come from PosixHost.
//
// What each window is to the desktop (x11_surface.cpp). USER decides the kind
// from the window's styles (user/window.cpp) and the host maps it on EWMH:
//   tracked menu, drop-down list (info.popup)
//       override-redirect, _NET_WM_WINDOW_TYPE_POPUP_MENU, holding the
//       pointer and keyboard while shown: no workspace, no taskbar;
//   owned window, dialog, message box (kDialog: any window with an owner,
//   and a window of the dialog class without one)
//       _NET_WM_WINDOW_TYPE_DIALOG, WM_TRANSIENT_FOR its owner (when it has
//       one), on the workspace it opens on (the window manager's choice:
//       the current one);
//   unowned WS_POPUP without a caption (kPanel: the bar)
//       _NET_WM_WINDOW_TYPE_NORMAL, _NET_WM_DESKTOP 0xFFFFFFFF and
//       _NET_WM_STATE_STICKY (every workspace, left in place by a switch),
//       _NET_WM_STATE_SKIP_PAGER, and _NET_WM_STATE_SKIP_TASKBAR except
//       while minimised, when the taskbar is the way back to it. Not DOCK
//       or UTILITY: window managers keep docks above everything (the bar's
//       "on top" setting could not be turned off), never focus them and
//       refuse to minimise them or utility windows, and the bar has a
//       minimise box;
//   anything else (kNormal)
//       _NET_WM_WINDOW_TYPE_NORMAL, on the workspace it opens on.
// Every kind but popups carries _NET_WM_ICON: the window class's icon, or
// its owner's (a dialog shows the program's icon). Topmost adds
// _NET_WM_STATE_ABOVE. Window managers erase _NET_WM_STATE and
// _NET_WM_DESKTOP when a window is withdrawn (the bar hiding to a thin
// strip, or wholly off the screen): both are written again before each map.
// The kind is fixed when the surface is made.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "host/posix/posix_host.h"

namespace w16 {

class X11Host;

// What the input method composes in a surface, when it lets us show it
// ourselves (on the spot): its characters, each with how it is shown
// (XIMFeedback bits), and the caret among them.
struct X11Composing {
    X11Host* host = nullptr;
    HostSurfaceId id = 0;
    std::u32string text;
    std::vector<unsigned long> looks;
    int caret = 0;
};

// The atoms the host uses, interned in one round trip.
enum X11Atom : int {
    kAtomWmProtocols, kAtomWmDeleteWindow, kAtomWmState, kAtomWmChangeState,
    kAtomNetWmPing, kAtomNetWmName, kAtomNetWmIconName, kAtomNetWmPid,
    kAtomNetWmState, kAtomNetWmStateAbove, kAtomNetWmStateHidden,
    kAtomNetWmStateSkipTaskbar, kAtomNetWmStateSkipPager, kAtomNetWmStateSticky,
    kAtomNetWmDesktop, kAtomNetWmIcon, kAtomNetActiveWindow, kAtomNetCloseWindow,
    kAtomNetSupportingWmCheck, kAtomNetWmWindowType, kAtomNetWmWindowTypeNormal,
    kAtomNetWmWindowTypeDialog, kAtomNetWmWindowTypePopupMenu,
    kAtomNetWmWindowTypeDropdownMenu, kAtomNetWmUserTime, kAtomMotifWmHints,
    kAtomUtf8String, kAtomClipboard, kAtomTargets, kAtomText, kAtomTimestamp,
    kAtomIncr, kAtomQvSelection,
    kAtomXdndAware, kAtomXdndEnter, kAtomXdndPosition, kAtomXdndStatus,
    kAtomXdndLeave, kAtomXdndDrop, kAtomXdndFinished, kAtomXdndSelection,
    kAtomXdndTypeList, kAtomXdndActionCopy, kAtomTextUriList,
    kAtomWmScreenSelection,  // WM_S<screen>, which a window manager owns
    kAtomCount
};

// One top-level surface.
struct X11Surface {
    HostSurfaceId id = 0;
    Window win = 0;
    HostSurfaceInfo info;
    RECT rect{};            // where the layer wants it, screen coordinates
    // The X window covers only the part of `rect` on the screen, so that no
    // window manager can push a partly hidden window back (`vis`, screen
    // coordinates); `away` when no part is on the screen and it is unmapped.
    RECT vis{};
    bool away = false;
    // Override-redirect for now: a managed window's visible part is too thin
    // for window managers, which push such a strip off or back.
    bool unmanaged = false;
    HostShow show = HostShow::kHidden;
    bool mapped = false;    // MapNotify seen and no UnmapNotify since
    // On the screen for sure since it was mapped: exposed by the server, or
    // a window that nobody frames (a managed one is mapped before its
    // window manager's frame is, and shows nothing until then).
    bool exposed = false;
    bool topmost = false;
    bool accept_files = false;
    // The _NET_WM_STATE atoms last written or asked for, and whether the
    // window manager forgot the properties (a new window, one withdrawn
    // since): they are written again before it maps the window.
    std::vector<Atom> states;
    bool props_stale = true;
    XIC xic = nullptr;
    bool xic_spot = false;  // over the spot: the input method composes at `spot`
    X11Composing composing;  // on the spot: we show it (x11_keyboard.cpp)
    XPoint spot{};          // as last given to it, X window coordinates
    // The caret, as USER last showed it (surface coordinates); height 0
    // before it ever showed.
    int caret_x = 0, caret_y = 0, caret_height = 0;
    // What the desktop does to the window is told apart from the answers to
    // our own requests (x11_surface.cpp).
    struct Asked {
        unsigned long serial;  // of the request
        int64_t time_ms;       // when it was made (tick_ms)
        RECT vis;              // the geometry asked for, screen coordinates
    };
    std::vector<Asked> asked;        // configure requests not yet answered, oldest first
    unsigned long asked_serial = 0;  // the latest configure request
    Window parent = 0;               // the window manager's frame; 0 for the root
    long wm_state = 0;               // WM_STATE as last read (0 withdrawn, 1 normal, 3 iconic)
    bool iconify_asked = false;      // our iconify, not yet seen in WM_STATE
    bool normal_asked = false;       // our map of an icon, not yet seen in WM_STATE
    // The host-side copy of the pixels, in the server's format.
    XImage* image = nullptr;
    XShmSegmentInfo shm{};
    bool shm_used = false;
};

// A text being served in pieces (INCR) to one requestor: a copy of the bytes
// as they were when it asked, so a new copy or a new owner leaves it intact.
struct X11Transfer {
    Window requestor = 0;
    Atom property = 0;
    Atom type = 0;            // UTF8_STRING or STRING
    std::string data;
    size_t sent = 0;          // bytes written so far
    int64_t deadline_ms = 0;  // given up when the requestor has not read by then
};

// A drop in progress (XDND): one at a time, as the protocol has it.
struct X11Drop {
    Window source = 0;
    Window target = 0;       // our window the pointer is over
    HostSurfaceId surface = 0;
    int version = 0;
    bool has_uri_list = false;
    bool accepted = false;   // what the last XdndStatus said
    int x = 0, y = 0;        // root coordinates of the last position
    Time drop_time = 0;
    bool converting = false; // XdndDrop received; waiting for the data
};

class X11Host final : public PosixHost {
public:
    X11Host() = default;
    ~X11Host() override;
    // Connects to the display (null: $DISPLAY); false, with the host unusable,
    // when there is no display.
    bool init(const char* display_name);

    bool poll_event(HostEvent* ev) override;
    bool wait_event(int64_t deadline_ms, HostEvent* ev) override;
    void screen_size(int* cx, int* cy) override;

    HostSurfaceId surface_create(const HostSurfaceInfo& info) override;
    void surface_destroy(HostSurfaceId id) override;
    void surface_move(HostSurfaceId id, const RECT& rect) override;
    void surface_show(HostSurfaceId id, HostShow show) override;
    void surface_set_topmost(HostSurfaceId id, bool topmost) override;
    void surface_set_title(HostSurfaceId id, const std::string& title) override;
    void surface_restack(const std::vector<HostSurfaceId>& front_to_back) override;
    void present(HostSurfaceId id, const Surface& pixels, const RECT& dirty) override;
    void frame() override;

    bool clipboard_set_text(const std::string& text) override;
    bool clipboard_get_text(std::string* text) override;

    void pointer_capture(HostSurfaceId id) override;
    bool pointer_position(int* x, int* y) override;
    void surface_activate(HostSurfaceId id) override;
    void surface_accept_files(HostSurfaceId id, bool accept) override;
    void surface_set_caret(HostSurfaceId id, int x, int y, int height) override;
    bool shows_iconic_windows() override;

    // ---- inside the host ---------------------------------------------------
    Display* dpy = nullptr;
    // The same connection, for questions sent together and answered in one
    // round trip (Xlib waits for each answer before the next question).
    xcb_connection_t* xcb = nullptr;
    int screen = 0;
    Window root = 0;
    Visual* visual = nullptr;
    int depth = 0;
    Atom atoms[kAtomCount] = {};
    Window helper = 0;           // unmapped: owns selections, receives their data
    bool lost = false;           // the connection to the server is gone
    bool terminate_reported = false;
    bool no_wm_at_start = false;
    int64_t wm_checked_ms = -1;     // when wm_running last looked
    bool wm_found = false;          // and what it found
    Time last_time = CurrentTime;   // the server time of the latest event

    std::vector<std::unique_ptr<X11Surface>> surfaces;
    HostSurfaceId next_id = 1;
    HostSurfaceId capture = 0;
    HostSurfaceId active = 0;       // ours with the focus, as last reported
    HostSurfaceId activate_when_mapped = 0;  // USER activated it before it showed
    Cursor arrow = 0;
    std::vector<Window> last_stack;  // the last restack asked for
    HostSurfaceId grab_popup = 0;  // a shown popup that holds the grab

    std::deque<HostEvent> pending;  // translated, not yet handed out
    // The socket is read when poll() says so, and between waits at most
    // every kSocketCheckMs (x11_host.cpp).
    int64_t last_read_ms = -1;
    // NextRequest() when the connection was last read to the end: while it
    // is unchanged no reply wait can have read events behind our back.
    unsigned long read_up_to = 0;
    // What the first picture does not need is set up once it has been shown.
    bool shown_once = false;
    bool start_finished = false;

    // Presenting.
    bool shm_available = false;
    bool presented_since_frame = false;
    int64_t next_frame_us = -1;     // the refresh the next frame of a sequence waits for
    int64_t last_frame_us = -1;     // when the last frame was done
    unsigned frame_done_asked = 0;  // the request whose answer says the last frame is done
    int frame_interval_ms = 16;
    int64_t frame_interval_us = 16667;

    // Screen (RandR). Its monitors are asked at the start through xcb; Xlib's
    // side of RandR (its events) is set up once the first picture is shown.
    bool randr_present = false;     // the server has RandR
    unsigned randr_version_asked = 0, randr_monitors_asked = 0;  // requests sent, not answered yet
    bool randr_available = false;   // Xlib knows RandR: its events reach us
    bool randr_monitors = false;    // 1.5: the monitor list
    int randr_event_base = 0;
    int screen_cx = 0, screen_cy = 0;

    // Pointer (x11_pointer.cpp): the last known position and what keeps it true.
    int xi_opcode = -1;             // XInput 2.2's major opcode; -1 without it
    bool raw_armed = false;         // raw motion selected on the root
    unsigned long query_serial = 0; // the request number of the last XQueryPointer
    bool pointer_inside = false;    // over one of ours: its events tell where
    bool pointer_known = false;
    int pointer_x = 0, pointer_y = 0;
    int64_t pointer_ms = 0;         // when pointer_x, pointer_y were learnt
    int pointer_fresh_ms = 300000;  // how long a query answers at most (tests shorten it)

    // Keyboard and input method.
    XIM xim = nullptr;
    bool xim_tried = false;
    XFontSet xim_fonts = nullptr;  // what over-the-spot input contexts are given
    bool im_watched = false;       // waiting for the named input method to come

    // Clipboard: what we own, UTF-8.
    bool clip_owned = false;
    std::string clip_utf8;
    // Serving with INCR: the transfers running, one per requestor window and
    // property, and how long a requestor may leave a piece unread (tests
    // shorten it).
    std::vector<X11Transfer> transfers;
    int transfer_stall_ms = 5000;

    X11Drop drop;

    // x11_host.cpp
    X11Surface* find(HostSurfaceId id);
    X11Surface* find_window(Window w);
    void push(HostEvent ev) { pending.push_back(std::move(ev)); }
    bool read_events(int timeout_ms);   // false when the server is gone
    void take_queued();                 // handles what Xlib has read already
    bool picture_awaited() const;
    void finish_start();
    void handle(XEvent* xe);
    bool wm_running();
    void send_root_message(Window w, Atom type, long d0, long d1, long d2, long d3, long d4);

    // x11_surface.cpp
    void set_titles(X11Surface* s);
    void place(X11Surface* s);
    void map_window(X11Surface* s);
    void unmap_window(X11Surface* s);
    void set_managed(X11Surface* s, bool managed);
    std::vector<Atom> wanted_states(const X11Surface* s) const;
    void update_net_state(X11Surface* s);
    void write_wm_props(X11Surface* s);  // what the window manager reads at the map
    void release_grab_if(HostSurfaceId id);
    void on_map_state(Window w, bool mapped);
    void on_reparent(XReparentEvent* re);
    void on_focus(XFocusChangeEvent* fe, bool in);
    void on_root_message(XClientMessageEvent* cm);
    void configure(X11Surface* s);  // moves the X window to s->vis, remembering the request
    void on_configure(XConfigureEvent* ce);
    void on_wm_state(XPropertyEvent* pe);
    void report_desktop(HostEventType type, X11Surface* s);

    // x11_present.cpp
    void init_present();
    void start_shm();
    void free_image(X11Surface* s);
    void put_area(X11Surface* s, int x, int y, int cx, int cy);
    bool ensure_image(X11Surface* s, int cx, int cy);
    void on_expose(XExposeEvent* xe);
    GC gc = nullptr;

    // x11_pointer.cpp
    void init_pointer();
    void arm_raw_motion(bool on);
    void pointer_seen(int x, int y);
    void on_crossing(XCrossingEvent* ce);
    void on_generic(XGenericEventCookie* cookie);

    // x11_keyboard.cpp
    void open_im();
    void close_im();
    void watch_for_im();
    void unwatch_im();
    void make_ic(X11Surface* s);
    XPoint caret_spot(const X11Surface* s) const;
    void send_spot(X11Surface* s);
    void on_key(XKeyEvent* ke, bool down);

    // x11_dnd.cpp
    void dnd_set_aware(X11Surface* s, bool aware);
    bool dnd_client_message(XClientMessageEvent* cm);

    // x11_clipboard.cpp
    void on_selection_request(XSelectionRequestEvent* req);
    void on_selection_clear(XSelectionClearEvent* sc);
    // PropertyNotify on any window: a requestor that deleted a piece gets
    // the next one. DestroyNotify of a requestor ends its transfers.
    void on_transfer_property(XPropertyEvent* pe);
    void on_transfer_window_gone(Window w);
    // Reads a selection into bytes (following INCR), waiting up to timeout_ms
    // for the owner while other events queue up. False when there is none.
    bool read_selection(Atom selection, Atom target, Time time, int timeout_ms,
                        std::string* out, Atom* type_out);

    // x11_screen.cpp
    void ask_randr();     // whether the server has RandR, answered with the next reply
    void ask_screen();    // sends the questions about the monitors
    bool take_screen();   // their answers; false when they did not tell the size
    void watch_screen();  // RandR's events through Xlib
    void finish_screen();
    void screen_changed_from(int cx, int cy);
    void update_screen_size(bool quick);   // quick: without the refresh rate
    void update_refresh();
    bool screen_event(XEvent* xe);
};

// The modifier bits (kModShift ...) of an X state mask.
unsigned x11_modifiers(unsigned state);
// The host paths of the local files in a text/uri-list (RFC 2483): file URIs
// of this machine, percent-decoded; comments, other schemes, other hosts and
// malformed entries are left out. At most kDropMaxFiles are kept.
constexpr size_t kDropMaxFiles = 4096;
std::vector<std::string> x11_parse_uri_list(const std::string& data);
// A Windows virtual-key code for a keysym; 0 for none.
WORD x11_keysym_to_vk(KeySym sym);

// Traps X errors around a few requests that may fail (a shared-memory attach,
// a property of a window that went away): the error handler records the code
// instead of reporting it. end() syncs and returns the first error code, or 0.
class X11ErrorTrap {
public:
    // kRepliesOnly: every trapped request has a reply, so its error has
    // arrived when the call returns and end() needs no round trip of its own.
    enum Mode { kSync, kRepliesOnly };
    explicit X11ErrorTrap(Display* dpy, Mode mode = kSync);
    ~X11ErrorTrap();
    int end();
private:
    Display* dpy_;
    Mode mode_;
    bool ended_ = false;
};

}  // namespace w16
