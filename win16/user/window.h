// window.h — USER's window and class tables, shared by the files of the module.
//
// Windows live in one finite table (as in the 64 KiB USER heap of Windows 3.1);
// a handle is the slot index in the low 9 bits and a generation above it, so a
// stale handle is noticed. Slot 0 is the desktop window. Every window's
// rectangle is kept in its parent's client coordinates (screen coordinates for
// top-level windows); each top-level window owns the pixel buffer its children
// draw into. The z-order of siblings is the order of the parent's child list,
// front first; among top-level windows the topmost ones come first.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gdi/surface.h"
#include "host/host.h"
#include "win16/user.h"

namespace w16 {

constexpr int kMaxWindows = 512;
constexpr int kWindowSlotBits = 9;
constexpr int kMaxClasses = 64;
constexpr int kMaxGeneration = 126;  // keeps handles below HWND_NOTOPMOST

// The USER heap: every window, class and timer takes its share, so
// GetFreeSystemResources moves as objects are made and freed.
constexpr int kUserHeapBytes = 65536;
constexpr int kUserHeapReserved = 12288;  // the system's own part
constexpr int kWindowCost = 96;
constexpr int kClassCost = 48;
constexpr int kTimerCost = 16;

struct WndClass {
    bool used = false;
    ATOM atom = 0;
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int cb_cls_extra = 0;
    int cb_wnd_extra = 0;
    HINSTANCE instance = 0;
    HICON icon = 0;
    HCURSOR cursor = 0;
    HBRUSH background = 0;
    std::string menu_name;
    std::vector<BYTE> extra;
    bool global = false;  // CS_GLOBALCLASS or a system class: found from any instance
};

struct Wnd {
    bool used = false;
    HWND hwnd = 0;
    int cls = -1;  // index into the class table
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD ex_style = 0;
    HWND parent = 0;  // the desktop for a top-level window
    HWND owner = 0;   // top-level windows only
    std::vector<HWND> children;  // front first
    RECT rect{};      // parent's client coordinates
    RECT normal{};    // the restored place while minimized or maximized
    WORD id = 0;      // the child id (the menu of a top-level window)
    HINSTANCE instance = 0;
    std::string text;
    std::vector<BYTE> extra;
    int heap_cost = 0;

    // Painting: the update region is kept as its bounding rectangle in client
    // coordinates; an erase is owed when any invalidation asked for one.
    bool has_update = false;
    RECT update{};
    bool erase_owed = false;
    bool internal_paint = false;
    bool painted = false;  // BeginPaint ran since the WM_PAINT was dispatched
    bool nc_dirty = false; // the frame and caption want drawing (WM_NCPAINT)

    bool destroying = false;   // WM_DESTROY is on its way
    bool desktop_icon = false; // minimized by the desktop, which shows its icon
    std::unique_ptr<Surface> surface;  // top-level windows only
    HostSurfaceId host_id = 0;
};

// Lookup: null for 0, a stale or unknown handle.
Wnd* wnd_get(HWND hwnd);
Wnd* wnd_desktop();
HWND desktop_hwnd();
WndClass* wnd_class(const Wnd* w);
bool wnd_is_top_level(const Wnd* w);  // a child of the desktop
Wnd* wnd_top_level(Wnd* w);           // the top-level window containing w
bool wnd_visible_chain(const Wnd* w); // w and all its parents are visible
bool wnd_is_descendant(const Wnd* ancestor, const Wnd* w);

// Registers a class that every instance finds (the controls, dialogs, menus
// of the layer's later modules).
void user_register_system_class(const WNDCLASS* wc);
// Registers the layer's own classes and built-in libraries (builtins.cpp);
// user_start calls it.
void user_register_builtins();

// Geometry. The non-client insets of a style; client rectangle in the
// window's own coordinates; the window's and its client's origin in screen
// and in top-level surface coordinates.
RECT nc_insets(DWORD style, DWORD ex_style);
RECT wnd_client_rect(const Wnd* w);
POINT wnd_screen_origin(const Wnd* w);  // top-left of the window rectangle
POINT wnd_client_screen_origin(const Wnd* w);
POINT wnd_client_surface_origin(const Wnd* w);
// The visible part of the client area of w in surface coordinates (clipped
// by every parent's client area); empty when nothing shows.
RECT wnd_client_surface_clip(const Wnd* w);

// Z-order (window.cpp / winpos.cpp).
void z_unlink(Wnd* w);
void z_insert_front(Wnd* parent, Wnd* w);     // front of its band
void z_restack_host();
void wnd_bring_to_top(Wnd* w);                 // with its owned windows
void wnd_set_rect(Wnd* w, const RECT& r, bool redraw);
void wnd_activate(Wnd* w, WORD how);           // null deactivates the program
void wnd_activate_other(Wnd* leaving);
void wnd_release_focus_within(Wnd* w);
void wnd_set_capture(HWND hwnd);  // tells the host too

// Painting (paint.cpp).
void paint_invalidate(Wnd* w, const RECT* client, bool erase, bool children);
void paint_validate(Wnd* w, const RECT* client);
Wnd* paint_find_pending(HWND filter);
void paint_forget(Wnd* w);
bool paint_present_all();
HBRUSH wnd_class_brush(const Wnd* w);

// The frame and caption (ncpaint.cpp).
bool nc_has_area(const Wnd* w);
void nc_paint(HWND hwnd, bool active);

// Message plumbing (queue.cpp).
LRESULT wnd_send(Wnd* w, UINT msg, WPARAM wp, LPARAM lp);
void queue_forget_window(HWND hwnd);
void timers_forget_window(HWND hwnd);
void input_forget_window(HWND hwnd);

// The test harness's switches (harness/test_hooks.h): the Nth window creation
// from now (1 = the next) fails as if the USER heap were full, once or every
// one from the Nth on (from_then_on), 0 switches it off; the creations since
// it was last set; GetFreeSystemResources reports these shares (percent)
// instead of the real heaps, a negative value returns to the real figure.
void user_fail_window_nth(int n, bool from_then_on = false);
int user_window_fault_points();
// The same for the USER heap's other takers: menus (CreateMenu,
// CreatePopupMenu and the system and icon menus) and timers (SetTimer).
void user_fail_menu_nth(int n, bool from_then_on = false);
int user_menu_fault_points();
void user_fail_timer_nth(int n, bool from_then_on = false);
int user_timer_fault_points();
void user_resources_override(int user_percent, int gdi_percent);

// The defaults behind WM_SETTEXT, WM_GETTEXT (window.cpp): the text is cut to
// the buffer without splitting a double-byte character.
void wnd_default_set_text(Wnd* w, LPCSTR text);
int wnd_default_get_text(const Wnd* w, LPSTR buffer, int cb);

// Sends WM_SIZE (with the window's size kind) and WM_MOVE as asked.
void wnd_notify_size_move(HWND hwnd, bool size, bool move);
// The default of WM_WINDOWPOSCHANGED: WM_SIZE and WM_MOVE as the flags say.
void wnd_default_windowposchanged(HWND hwnd, const WINDOWPOS* wp);
// A change the desktop made to a visible top-level window's surface (winpos.cpp),
// applied as the program's own ShowWindow(SW_SHOWMINNOACTIVE),
// ShowWindow(SW_SHOWNOACTIVATE) or SetWindowPos would apply it: the state,
// WM_SIZE, WM_MOVE, repainting. The host is not told again what it reported;
// what the program changes in answer (a refused WM_QUERYOPEN, a position
// corrected in WM_WINDOWPOSCHANGING) does reach it. `where` is the place the
// host shows a restored window at; moving an icon changes its restored place.
void wnd_desktop_minimized(Wnd* w);
void wnd_desktop_restored(Wnd* w, const RECT& where);
void wnd_desktop_moved(Wnd* w, const RECT& rect);

// USER's own icons of minimized top-level windows (iconic.cpp), shown where
// the host's desktop shows none and the desktop did not minimize the window
// itself. icon_sync makes, moves, retitles or removes w's icon window as w's
// state asks now (minimized, visible, its icon place and title); call it
// after each such change. icon_redraw repaints the icon of owner (its label
// follows activation). The icon windows are never activated.
void icon_sync(Wnd* w);
void icon_redraw(HWND owner);
bool icon_is_icon_window(const Wnd* w);

// Frees what the clipboard holds (clipboard.cpp), when USER stops.
void clipboard_reset();

// The USER heap.
bool user_heap_take(int bytes);
void user_heap_give(int bytes);
int user_heap_free_percent();

// Process-wide USER state that spans the files.
struct UserGlobals {
    HWND active = 0;
    HWND focus = 0;
    HWND capture = 0;
    bool app_active = false;
    POINT cursor{};
    int screen_cx = 640;
    int screen_cy = 480;
    int paint_pending = 0;  // windows with an update region or internal paint
    int heap_used = 0;
    UINT dblclk_ms = 500;
    bool frame_owed = false;  // surfaces moved or restacked since the last frame
};
extern UserGlobals g_user;

}  // namespace w16
