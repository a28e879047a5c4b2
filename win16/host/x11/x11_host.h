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
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "host/host.h"

namespace w16 {

// The atoms the host uses, interned in one round trip.
enum X11Atom : int {
    kAtomWmProtocols, kAtomWmDeleteWindow, kAtomWmState, kAtomWmChangeState,
    kAtomNetWmPing, kAtomNetWmName, kAtomNetWmIconName, kAtomNetWmPid,
    kAtomNetWmState, kAtomNetWmStateAbove, kAtomNetWmStateHidden,
    kAtomNetWmStateSkipTaskbar, kAtomNetActiveWindow, kAtomNetCloseWindow,
    kAtomNetSupportingWmCheck, kAtomNetWmWindowType, kAtomNetWmWindowTypeNormal,
    kAtomNetWmWindowTypeDialog, kAtomNetWmWindowTypePopupMenu,
    kAtomNetWmWindowTypeDropdownMenu, kAtomNetWmUserTime, kAtomMotifWmHints,
    kAtomUtf8String, kAtomClipboard, kAtomTargets, kAtomText, kAtomTimestamp,
    kAtomIncr, kAtomQvSelection,
    kAtomXdndAware, kAtomXdndEnter, kAtomXdndPosition, kAtomXdndStatus,
    kAtomXdndLeave, kAtomXdndDrop, kAtomXdndFinished, kAtomXdndSelection,
    kAtomXdndTypeList, kAtomXdndActionCopy, kAtomTextUriList,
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
    bool topmost = false;
    bool accept_files = false;
    XIC xic = nullptr;
    // The host-side copy of the pixels, in the server's format.
    XImage* image = nullptr;
    XShmSegmentInfo shm{};
    bool shm_used = false;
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

class X11Host final : public Host {
public:
    X11Host() = default;
    ~X11Host() override;
    // Connects to the display (null: $DISPLAY); false, with the host unusable,
    // when there is no display.
    bool init(const char* display_name);

    int64_t tick_ms() override;
    int64_t wall_ms() override;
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

    // ---- inside the host ---------------------------------------------------
    Display* dpy = nullptr;
    int screen = 0;
    Window root = 0;
    Visual* visual = nullptr;
    int depth = 0;
    Atom atoms[kAtomCount] = {};
    Window helper = 0;           // unmapped: owns selections, receives their data
    bool lost = false;           // the connection to the server is gone
    bool terminate_reported = false;
    bool no_wm_at_start = false;
    Time last_time = CurrentTime;   // the server time of the latest event

    std::vector<std::unique_ptr<X11Surface>> surfaces;
    HostSurfaceId next_id = 1;
    HostSurfaceId capture = 0;
    HostSurfaceId active = 0;       // ours with the focus, as last reported
    Cursor arrow = 0;
    std::vector<Window> last_stack;  // the last restack asked for
    HostSurfaceId grab_popup = 0;  // a shown popup that holds the grab

    std::deque<HostEvent> pending;  // translated, not yet handed out

    // Presenting.
    bool shm_available = false;
    bool presented_since_frame = false;
    int64_t last_frame_ms = -1;
    int frame_interval_ms = 16;

    // Screen (RandR).
    bool randr_available = false;
    int randr_event_base = 0;
    int screen_cx = 0, screen_cy = 0;

    // Keyboard and input method.
    XIM xim = nullptr;
    bool xim_tried = false;

    // Clipboard: what we own, UTF-8.
    bool clip_owned = false;
    std::string clip_utf8;
    std::string clip_cp932;

    X11Drop drop;

    // x11_host.cpp
    X11Surface* find(HostSurfaceId id);
    X11Surface* find_window(Window w);
    void push(HostEvent ev) { pending.push_back(std::move(ev)); }
    bool read_events(int timeout_ms);   // false when the server is gone
    void handle(XEvent* xe);
    bool wm_running();
    void send_root_message(Window w, Atom type, long d0, long d1, long d2, long d3, long d4);

    // x11_surface.cpp
    void set_titles(X11Surface* s);
    void place(X11Surface* s);
    void map_window(X11Surface* s);
    void unmap_window(X11Surface* s);
    void set_managed(X11Surface* s, bool managed);
    void set_net_state(X11Surface* s, Atom state, bool on);
    void release_grab_if(HostSurfaceId id);
    void on_map_state(Window w, bool mapped);
    void on_reparent(XReparentEvent* re);
    void on_focus(XFocusChangeEvent* fe, bool in);
    void on_root_message(XClientMessageEvent* cm);

    // x11_present.cpp
    void init_present();
    void free_image(X11Surface* s);
    void put_area(X11Surface* s, int x, int y, int cx, int cy);
    bool ensure_image(X11Surface* s, int cx, int cy);
    void on_expose(XExposeEvent* xe);
    GC gc = nullptr;

    // x11_keyboard.cpp
    void open_im();
    void close_im();
    void make_ic(X11Surface* s);
    void on_key(XKeyEvent* ke, bool down);

    // x11_dnd.cpp
    void dnd_set_aware(X11Surface* s, bool aware);
    bool dnd_client_message(XClientMessageEvent* cm);

    // x11_clipboard.cpp
    void on_selection_request(XSelectionRequestEvent* req);
    void on_selection_clear(XSelectionClearEvent* sc);
    // Reads a selection into bytes (following INCR), waiting up to timeout_ms
    // for the owner while other events queue up. False when there is none.
    bool read_selection(Atom selection, Atom target, Time time, int timeout_ms,
                        std::string* out, Atom* type_out);

    // x11_screen.cpp
    void init_screen();
    void update_screen_size();
    bool screen_event(XEvent* xe);
};

// The modifier bits (kModShift ...) of an X state mask.
unsigned x11_modifiers(unsigned state);
// UTF-8 to CP932 keeping every character that has a CP932 form; others become '?'.
std::string x11_utf8_to_cp932_lossy(const std::string& utf8);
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
    explicit X11ErrorTrap(Display* dpy);
    ~X11ErrorTrap();
    int end();
private:
    Display* dpy_;
    bool ended_ = false;
};

}  // namespace w16
