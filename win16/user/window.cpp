// window.cpp — window classes, the window table, creation and destruction,
// window texts and the GetWindowLong family.
#include "user/window.h"
#include "user/menu.h"

#include <cassert>
#include <cstring>

#include "gdi/icon.h"
#include "host/fault_switch.h"
#include "kernel/cp932.h"
#include "user/dialog.h"
#include "user/queue.h"
#include "win16/kernel.h"

namespace w16 {

UserGlobals g_user;

namespace {

// Slot 0 is the desktop, set up by user_start; slot_alloc hands out the slots from 1 up. Pointers
// into this table stay valid as addresses, but the slot behind one can be emptied or reused while
// a message runs.
Wnd g_wnds[kMaxWindows];
WndClass g_classes[kMaxClasses];
// Survives user_stop, so after a restart a slot goes on counting and a handle kept from the
// earlier run is unlikely to match the new window.
BYTE g_generation[kMaxWindows];
ATOM g_next_atom = 0xC000;
FaultSwitch g_window_fault;  // the injected creation failure; kept by user_stop

constexpr WORD kSlotMask = (1u << kWindowSlotBits) - 1;
constexpr const char* kDesktopClass = "#32769";

bool names_equal(const std::string& a, LPCSTR b) {
    return lstrcmpi(a.c_str(), b) == 0;
}

// A class name is a string or an atom given as MAKEINTRESOURCE.
int class_find(LPCSTR name, HINSTANCE hinst) {
    // The first matching slot wins. A global class is visible to every instance, and a zero hinst
    // accepts a class of whatever instance, which is how the built-in lookups work.
    for (int i = 0; i < kMaxClasses; i++) {
        const WndClass& c = g_classes[i];
        if (!c.used) continue;
        bool match = IS_INTRESOURCE(name) ? c.atom == (ATOM)(uintptr_t)name
                                          : names_equal(c.name, name);
        if (match && (c.global || c.instance == hinst || hinst == 0)) return i;
    }
    return -1;
}

// Packs the generation above the slot number. As generations start at 1, a handle is nonzero even
// for the desktop in slot 0, which leaves 0 free to mean no window.
HWND handle_for(int slot) {
    return (HWND)((g_generation[slot] << kWindowSlotBits) | slot);
}

int slot_alloc() {
    for (int i = 1; i < kMaxWindows; i++) {
        if (g_wnds[i].used) continue;
        // The generation runs 1, 2 and so on up to kMaxGeneration and then back to 1, skipping 0.
        // A reused slot therefore gets a different handle, and wnd_get rejects the old one until
        // the count has gone round.
        g_generation[i] = (BYTE)(g_generation[i] % kMaxGeneration + 1);
        return i;
    }
    return -1;
}

LRESULT desktop_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT: {
        // Every window shows from its own buffer, so the desktop's paint is
        // the moment the picture so far reaches the screen: one frame.
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        paint_present_all();
        if (host()) host()->frame();
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    default:
        return DefWindowProc(hwnd, msg, wp, lp);
    }
}

// Rounds a text's length up to 16 byte steps: 0 costs 0, 1 and 16 cost 16, 17 costs 32. Taking and
// giving back must both use this function, or heap_used drifts.
int text_cost(size_t n) { return (int)((n + 15) & ~size_t(15)); }

void wnd_set_text_raw(Wnd* w, LPCSTR text) {
    // The old text is given back first, so its room can serve the new one. If the new text still
    // does not fit, the window ends up with an empty text, which costs nothing and keeps the
    // accounting right.
    user_heap_give(text_cost(w->text.size()));
    w->text = text ? text : "";
    if (!user_heap_take(text_cost(w->text.size()))) w->text.clear();
    if (w->host_id && host()->has_display()) host()->surface_set_title(w->host_id, cp932_to_utf8(w->text));
}

// Fills in the position of CW_USEDEFAULT and makes the rectangle.
RECT initial_rect(DWORD style, int x, int y, int cx, int cy) {
    if (!(style & WS_CHILD)) {
        // A defaulted x also overrides y, and a defaulted cx overrides cy, so the caller's second
        // value is ignored. On a 640 by 480 screen a top-level window gets 480 by 360, while a
        // child gets no size at all.
        if (x == CW_USEDEFAULT) { x = 0; y = 0; }
        if (cx == CW_USEDEFAULT) { cx = g_user.screen_cx * 3 / 4; cy = g_user.screen_cy * 3 / 4; }
    } else {
        if (x == CW_USEDEFAULT) { x = 0; y = 0; }
        if (cx == CW_USEDEFAULT) { cx = 0; cy = 0; }
    }
    if (cx < 0) cx = 0;
    if (cy < 0) cy = 0;
    RECT r;
    SetRect(&r, x, y, x + cx, y + cy);
    return r;
}

// The text's cost must be worked out before the slot is cleared. Clearing resets the used flag
// too, and from then on wnd_get no longer finds the handle.
void wnd_free_slot(Wnd* w) {
    user_heap_give(w->heap_cost + text_cost(w->text.size()));
    if (w->host_id && host()->has_display()) host()->surface_destroy(w->host_id);
    *w = Wnd{};
}

// What the desktop makes of a top-level window, from its styles. Tracked
// menus and drop-down lists are popups (outside the window manager's hands,
// info.popup). An owned window is its owner's dialog, as Windows keeps it
// above its owner; a dialog or message box without an owner (one shown
// before the program's window exists) is a dialog too. An unowned WS_POPUP
// without a caption is a bar along the screen, a piece of the desktop rather
// than a document: on every workspace and out of the taskbar. Anything else
// is a window of its own.
HostSurfaceKind kind_of(const Wnd* w) {
    const WndClass* c = wnd_class(w);
    if (w->owner || (c && c->name == kDialogClass)) return HostSurfaceKind::kDialog;
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared: a
    // popup with just a border has no caption and is a panel.
    if ((w->style & WS_POPUP) && (w->style & WS_CAPTION) != WS_CAPTION) return HostSurfaceKind::kPanel;
    return HostSurfaceKind::kNormal;
}

// The icon taskbars show for a window: its class icon, else its owner's
// (a dialog's class has none: it shows the program's).
void set_icon(const Wnd* w, HostSurfaceInfo* info) {
    // Walks up the owners until a class icon converts to pixels. The depth limit ends the walk if
    // owners form a ring, which SetWindowWord with GWW_HWNDPARENT does not prevent.
    for (int depth = 0; w && depth < kMaxWindows; depth++, w = wnd_get(w->owner)) {
        WndClass* c = wnd_class(w);
        if (c && c->icon && gdi_icon_argb(c->icon, &info->icon_width, &info->icon_height, &info->icon))
            return;
    }
}

bool make_surface(Wnd* w) {
    w->surface = std::make_unique<Surface>();
    surface_resize(w->surface.get(), w->rect.right - w->rect.left, w->rect.bottom - w->rect.top);
    // Without a display the window still has its drawing surface, but host_id stays 0; that is
    // success here, while a host_id of 0 with a display means the creation failed.
    if (!host()->has_display()) return true;
    HostSurfaceInfo info;
    info.rect = w->rect;
    Wnd* owner = wnd_get(w->owner);
    // The owner is passed as the host's own surface id, not as an HWND; 0 stands for no owner or
    // one without a host surface.
    info.owner = owner ? owner->host_id : 0;
    info.topmost = (w->ex_style & WS_EX_TOPMOST) != 0;
    info.accept_files = (w->ex_style & WS_EX_ACCEPTFILES) != 0;
    // Tracked menus and drop-down lists stay out of the window manager's hands.
    WndClass* c = wnd_class(w);
    info.popup = c && (c->name == kMenuClass ||
                       (lstrcmpi(c->name.c_str(), "LISTBOX") == 0 && (w->style & WS_POPUP)));
    if (c) info.class_name = cp932_to_utf8(c->name);
    info.title = cp932_to_utf8(w->text);
    info.kind = kind_of(w);
    set_icon(w, &info);
    w->host_id = host()->surface_create(info);
    return w->host_id != 0;
}

// Fills the new slot from the creation arguments; false when it cannot be.
bool wnd_init(Wnd* w, int cls, const CREATESTRUCT& cs, HWND parent, HWND owner) {
    WndClass& c = g_classes[cls];
    w->used = true;
    w->cls = cls;
    // The procedure is copied from the class, so SetWindowLong with GWL_WNDPROC changes this
    // window alone.
    w->proc = c.proc;
    // WS_VISIBLE is held back so that the window stays hidden through its creation messages;
    // run_creation shows it at the end from the style in the CREATESTRUCT.
    w->style = (DWORD)cs.style & ~WS_VISIBLE;
    w->ex_style = cs.dwExStyle;
    w->parent = parent;
    w->owner = owner;
    w->instance = cs.hInstance;
    // The hMenu argument has two meanings: for a child it is the control id, cut to 16 bits, and
    // for other windows it is not an id, so theirs is 0.
    w->id = (cs.style & WS_CHILD) ? (WORD)cs.hMenu : 0;
    w->rect = initial_rect(cs.style, cs.x, cs.y, cs.cx, cs.cy);
    w->normal = w->rect;
    w->extra.assign(c.cb_wnd_extra, 0);
    w->heap_cost = kWindowCost + c.cb_wnd_extra;
    if (!user_heap_take(w->heap_cost)) {
        // Nothing was taken, so the cost is zeroed before the caller runs wnd_free_slot, which
        // would otherwise give back bytes the heap never lent.
        w->heap_cost = 0;
        return false;
    }
    // Surfaces belong to windows directly under the desktop; a child gets none. If this fails the
    // heap cost stays recorded in the slot and wnd_free_slot returns it.
    if (parent == desktop_hwnd() && !make_surface(w)) return false;
    return true;
}

void link_child(Wnd* parent, Wnd* w) {
    if (wnd_is_top_level(w) && !(w->ex_style & WS_EX_TOPMOST)) {
        Wnd* owner = wnd_get(w->owner);
        // An owned window takes over topmost from its owner, before it enters the z-order list.
        if (owner && (owner->ex_style & WS_EX_TOPMOST)) w->ex_style |= WS_EX_TOPMOST;
    }
    z_insert_front(parent, w);
    if (wnd_is_top_level(w)) z_restack_host();
}

// Destroys w's descendants and owned windows, then w. Messages go out in the
// order of Windows: WM_DESTROY to a window before its children; WM_NCDESTROY
// after the children are gone.
void destroy_tree(Wnd* w) {
    HWND hwnd = w->hwnd;
    // Set before the first message, so a DestroyWindow call made from the WM_DESTROY handler
    // returns FALSE instead of starting a second teardown.
    w->destroying = true;
    wnd_send(w, WM_DESTROY, 0, 0);
    // Window and list are looked up afresh on each round because a child's handlers may destroy or
    // move others. Each round must shorten the list: a stale handle is erased, a live child is
    // destroyed, and one already being destroyed further up the call stack is just unlinked,
    // without which the loop would not end.
    while ((w = wnd_get(hwnd)) && !w->children.empty()) {
        Wnd* c = wnd_get(w->children.front());
        if (!c) { w->children.erase(w->children.begin()); continue; }
        if (!c->destroying) destroy_tree(c);
        else z_unlink(c);
    }
    if (!(w = wnd_get(hwnd))) return;
    wnd_send(w, WM_NCDESTROY, 0, 0);
    if (!(w = wnd_get(hwnd))) return;
    // The other modules drop what they hold for this handle while it still resolves; the slot is
    // freed last, since after that a new window may move into it.
    paint_forget(w);
    menu_forget_window(hwnd);
    queue_forget_window(hwnd);
    timers_forget_window(hwnd);
    input_forget_window(hwnd);
    z_unlink(w);
    wnd_free_slot(w);
}

void destroy_owned(HWND owner) {
    // Scans the table by slot instead of keeping a list, because each DestroyWindow runs program
    // code that may create or destroy further windows. Slot 0, the desktop, is left out.
    for (int i = 1; i < kMaxWindows; i++) {
        Wnd* o = &g_wnds[i];
        if (o->used && o->owner == owner && !o->destroying) DestroyWindow(o->hwnd);
    }
}

}  // namespace

// ---- Lookup -------------------------------------------------------------------

Wnd* wnd_get(HWND hwnd) {
    if (!hwnd) return nullptr;
    Wnd* w = &g_wnds[hwnd & kSlotMask];
    return (w->used && w->hwnd == hwnd) ? w : nullptr;
}

Wnd* wnd_desktop() { return g_wnds[0].used ? &g_wnds[0] : nullptr; }
HWND desktop_hwnd() { return g_wnds[0].used ? g_wnds[0].hwnd : 0; }

WndClass* wnd_class(const Wnd* w) {
    return (w && w->cls >= 0) ? &g_classes[w->cls] : nullptr;
}

// True for direct children of the desktop; the desktop itself has no parent and is not top-level.
bool wnd_is_top_level(const Wnd* w) { return w && w->parent && w->parent == desktop_hwnd(); }

// Gives null for the desktop and for a null window, since the climb then runs out of parents.
Wnd* wnd_top_level(Wnd* w) {
    while (w && !wnd_is_top_level(w)) w = wnd_get(w->parent);
    return w;
}

bool wnd_visible_chain(const Wnd* w) {
    // The desktop ends the climb and its own style is not tested. A chain that breaks off before
    // the desktop counts as not visible, as does a null window.
    for (; w && w->hwnd != desktop_hwnd(); w = wnd_get(w->parent))
        if (!(w->style & WS_VISIBLE)) return false;
    return w != nullptr;
}

// Starts at the parent, so a window is not its own descendant; callers test for equality
// themselves.
bool wnd_is_descendant(const Wnd* ancestor, const Wnd* w) {
    for (w = w ? wnd_get(w->parent) : nullptr; w; w = wnd_get(w->parent))
        if (w == ancestor) return true;
    return false;
}

// ---- Start and stop -------------------------------------------------------------

void user_start() {
    // Starting again first drops the previous state, so this may be called repeatedly.
    user_stop();
    int cx = 640, cy = 480;
    if (host()) host()->screen_size(&cx, &cy);
    // The reset must come before RegisterClass, which charges the heap counter kept in g_user, and
    // the screen size is stored after it or it would be lost.
    g_user = UserGlobals{};
    g_user.screen_cx = cx;
    g_user.screen_cy = cy;
    WNDCLASS wc{};
    wc.lpfnWndProc = desktop_proc;
    wc.lpszClassName = kDesktopClass;
    wc.style = CS_GLOBALCLASS;
    RegisterClass(&wc);
    // The desktop is filled in by hand: CreateWindowEx refuses to work until a desktop exists. It
    // gets no creation messages, no surface and no heap charge of its own.
    Wnd* d = &g_wnds[0];
    g_generation[0] = 1;
    d->used = true;
    d->hwnd = handle_for(0);
    d->cls = class_find(kDesktopClass, 0);
    d->proc = desktop_proc;
    d->style = WS_VISIBLE | WS_CLIPCHILDREN;
    SetRect(&d->rect, 0, 0, cx, cy);
    d->normal = d->rect;
    input_reset();
    user_register_builtins();
}

// Clears the tables without sending a message, so window procedures do not hear of it. Heap costs
// are not given back one by one, because resetting g_user at the end zeroes the counter as a
// whole.
void user_stop() {
    for (int i = kMaxWindows - 1; i >= 0; i--) {
        if (g_wnds[i].used && g_wnds[i].host_id && host()->has_display()) host()->surface_destroy(g_wnds[i].host_id);
        g_wnds[i] = Wnd{};
    }
    for (auto& c : g_classes) c = WndClass{};
    queue_forget_window(0);
    timers_forget_window(0);
    menu_reset();
    input_reset();
    clipboard_reset();
    g_user = UserGlobals{};
}

void user_fail_window_nth(int n, bool from_then_on) { g_window_fault.arm(n, from_then_on); }
int user_window_fault_points() { return g_window_fault.seen; }

void user_register_system_class(const WNDCLASS* wc) {
    // Works on a copy, so the caller's structure keeps its style. The added flag lets class_find
    // return the class to programs of every instance.
    WNDCLASS c = *wc;
    c.style |= CS_GLOBALCLASS;
    RegisterClass(&c);
}

}  // namespace w16

using namespace w16;

// ---- Classes -----------------------------------------------------------------------

ATOM RegisterClass(const WNDCLASS* lpwc) {
    if (!lpwc || !lpwc->lpfnWndProc || !lpwc->lpszClassName) return 0;
    if (IS_INTRESOURCE(lpwc->lpszClassName) || !lpwc->lpszClassName[0]) return 0;
    if (lpwc->cbClsExtra < 0 || lpwc->cbWndExtra < 0 || lpwc->cbClsExtra > 512 ||
        lpwc->cbWndExtra > 512)
        return 0;
    int found = class_find(lpwc->lpszClassName, lpwc->hInstance);
    // A name already found is refused if that class has the same instance or the new one is to be
    // global; otherwise the registration goes on.
    if (found >= 0 && (g_classes[found].instance == lpwc->hInstance ||
                       (lpwc->style & CS_GLOBALCLASS)))
        return 0;
    for (WndClass& c : g_classes) {
        if (c.used) continue;
        if (!user_heap_take(kClassCost + lpwc->cbClsExtra)) return 0;
        c = WndClass{};
        c.used = true;
        c.atom = g_next_atom++;
        // Atoms run from 0xC000 to 0xFFFF. The 16-bit counter then wraps to 0, which would read as
        // failure, so it goes back to 0xC000.
        if (g_next_atom == 0) g_next_atom = 0xC000;
        c.name = lpwc->lpszClassName;
        c.style = lpwc->style;
        c.proc = lpwc->lpfnWndProc;
        c.cb_cls_extra = lpwc->cbClsExtra;
        c.cb_wnd_extra = lpwc->cbWndExtra;
        c.instance = lpwc->hInstance;
        c.icon = lpwc->hIcon;
        c.cursor = lpwc->hCursor;
        c.background = lpwc->hbrBackground;
        if (lpwc->lpszMenuName && !IS_INTRESOURCE(lpwc->lpszMenuName)) c.menu_name = lpwc->lpszMenuName;
        c.extra.assign(lpwc->cbClsExtra, 0);
        c.global = (lpwc->style & CS_GLOBALCLASS) != 0;
        return c.atom;
    }
    return 0;
}

BOOL UnregisterClass(LPCSTR lpszClassName, HINSTANCE hinst) {
    int i = class_find(lpszClassName, hinst);
    if (i < 0) return FALSE;
    // Windows refer to their class by table index, so a class in use must stay: emptying the slot
    // would leave them pointing at nothing or at a later class.
    for (const Wnd& w : g_wnds)
        if (w.used && w.cls == i) return FALSE;
    user_heap_give(kClassCost + g_classes[i].cb_cls_extra);
    g_classes[i] = WndClass{};
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE hinst, LPCSTR lpszClassName, WNDCLASS* lpwc) {
    int i = class_find(lpszClassName, hinst);
    if (i < 0 || !lpwc) return FALSE;
    const WndClass& c = g_classes[i];
    lpwc->style = c.style;
    lpwc->lpfnWndProc = c.proc;
    lpwc->cbClsExtra = c.cb_cls_extra;
    lpwc->cbWndExtra = c.cb_wnd_extra;
    lpwc->hInstance = c.instance;
    lpwc->hIcon = c.icon;
    lpwc->hCursor = c.cursor;
    lpwc->hbrBackground = c.background;
    lpwc->lpszMenuName = c.menu_name.empty() ? nullptr : c.menu_name.c_str();
    // The name pointers lead into the class table itself. They hold until the class is
    // unregistered or user_stop runs, so copy the strings to keep them longer.
    lpwc->lpszClassName = c.name.c_str();
    return TRUE;
}

int GetClassName(HWND hwnd, LPSTR lpszClassName, int cchClassName) {
    WndClass* c = wnd_class(wnd_get(hwnd));
    if (!c || !lpszClassName || cchClassName <= 0) return 0;
    int n = (int)c->name.size();
    if (n > cchClassName - 1) n = cchClassName - 1;
    memcpy(lpszClassName, c->name.data(), n);
    lpszClassName[n] = 0;
    return n;
}

namespace {
// Finds the word behind an index. The named fields yield a pointer to the real field; extra bytes
// yield a copy in a shared static, good for reading until the next call. A write through the
// pointer would miss the extra bytes, so SetClassWord stores those itself.
bool class_word_slot(WndClass* c, int nIndex, WORD** slot) {
    static WORD scratch;
    switch (nIndex) {
    case GCW_HBRBACKGROUND: *slot = &c->background; return true;
    case GCW_HCURSOR: *slot = &c->cursor; return true;
    case GCW_HICON: *slot = &c->icon; return true;
    case GCW_HMODULE: *slot = &c->instance; return true;
    case GCW_STYLE: *slot = &c->style; return true;
    default: break;
    }
    if (nIndex >= 0 && nIndex + 2 <= c->cb_cls_extra) {
        *slot = &scratch;
        memcpy(&scratch, &c->extra[nIndex], 2);
        return true;
    }
    return false;
}
}  // namespace

WORD GetClassWord(HWND hwnd, int nIndex) {
    WndClass* c = wnd_class(wnd_get(hwnd));
    if (!c) return 0;
    // The two sizes are answered here and not in class_word_slot, which makes them read-only:
    // SetClassWord does not find them and returns 0.
    if (nIndex == GCW_CBWNDEXTRA) return (WORD)c->cb_wnd_extra;
    if (nIndex == GCW_CBCLSEXTRA) return (WORD)c->cb_cls_extra;
    WORD* slot = nullptr;
    return class_word_slot(c, nIndex, &slot) ? *slot : 0;
}

// The change reaches the class entry and so is shared by the windows of that class.
WORD SetClassWord(HWND hwnd, int nIndex, WORD wNewWord) {
    WndClass* c = wnd_class(wnd_get(hwnd));
    WORD* slot = nullptr;
    if (!c || !class_word_slot(c, nIndex, &slot)) return 0;
    WORD old = *slot;
    if (nIndex >= 0) memcpy(&c->extra[nIndex], &wNewWord, 2);
    else *slot = wNewWord;
    return old;
}

LONG GetClassLong(HWND hwnd, int nIndex) {
    WndClass* c = wnd_class(wnd_get(hwnd));
    if (!c) return 0;
    if (nIndex == GCL_WNDPROC) return LongFromWndProc(c->proc);
    if (nIndex >= 0 && nIndex + 4 <= c->cb_cls_extra) {
        LONG v;
        memcpy(&v, &c->extra[nIndex], 4);
        return v;
    }
    // Named indices and the last two extra bytes have no four-byte value; they are read as a word
    // and widened.
    return GetClassWord(hwnd, nIndex);
}

// ---- Creation ------------------------------------------------------------------------

namespace {

// The messages of a creation: WM_NCCREATE and WM_CREATE (either can refuse),
// then WM_SIZE, WM_MOVE, the parent's notification and the first show.
HWND run_creation(HWND hwnd, CREATESTRUCT* cs) {
    Wnd* w = wnd_get(hwnd);
    LPARAM lcs = MAKELP_PTR(cs);
    // Either handler may destroy the window, so it is looked up after each message. A zero from
    // WM_NCCREATE or -1 from WM_CREATE refuses the creation, and what is left of the window is
    // then torn down.
    bool ok = wnd_send(w, WM_NCCREATE, 0, lcs) && (w = wnd_get(hwnd)) &&
              wnd_send(w, WM_CREATE, 0, lcs) != -1 && (w = wnd_get(hwnd));
    if (!ok) {
        if ((w = wnd_get(hwnd))) destroy_tree(w);
        return 0;
    }
    // The window is already linked and reachable here, so the handlers run from now on may also
    // destroy it; the checks below turn that into a return of 0.
    wnd_notify_size_move(hwnd, true, true);
    DWORD style = (DWORD)cs->style;
    if ((w = wnd_get(hwnd)) && (style & WS_CHILD) && !(cs->dwExStyle & WS_EX_NOPARENTNOTIFY))
        SendMessage(w->parent, WM_PARENTNOTIFY, WM_CREATE, MAKELPARAM(hwnd, w->id));
    if (!IsWindow(hwnd)) return 0;
    // One show command is chosen: WS_MINIMIZE goes before WS_MAXIMIZE, and both go before plain
    // WS_VISIBLE.
    if (style & WS_MINIMIZE) ShowWindow(hwnd, SW_SHOWMINIMIZED);
    else if (style & WS_MAXIMIZE) ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    else if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
    return IsWindow(hwnd) ? hwnd : 0;
}

bool creation_fault() { return g_window_fault.fires(); }

}  // namespace

HWND CreateWindowEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName,
                    DWORD dwStyle, int x, int y, int nWidth, int nHeight, HWND hwndParent,
                    HMENU hmenu, HINSTANCE hinst, void* lpvParam) {
    if (!wnd_desktop() || !lpszClassName) return 0;
    int cls = class_find(lpszClassName, hinst);
    Wnd* parent_w = wnd_get(hwndParent);
    if (cls < 0 || (hwndParent && !parent_w) || ((dwStyle & WS_CHILD) && !parent_w)) return 0;
    // Asked after the argument checks, so a call with an unknown class or a bad parent does not
    // reach the fault counter.
    if (creation_fault()) return 0;
    // A popup's "parent" is its owner: the top-level window of the one given.
    HWND parent = (dwStyle & WS_CHILD) ? hwndParent : desktop_hwnd();
    // The owner is raised to top level: a popup given a button as its parent is owned by the
    // window that contains the button.
    Wnd* owner_w = (dwStyle & WS_CHILD) ? nullptr : wnd_top_level(parent_w);
    HWND owner = owner_w ? owner_w->hwnd : 0;
    int slot = slot_alloc();
    if (slot < 0) return 0;
    Wnd* w = &g_wnds[slot];
    *w = Wnd{};
    // The handle must be in place before wnd_init marks the slot used, because wnd_get compares
    // against it.
    w->hwnd = handle_for(slot);
    CREATESTRUCT cs{lpvParam, hinst, hmenu, hwndParent, (int16_t)nHeight, (int16_t)nWidth,
                    (int16_t)y, (int16_t)x, (LONG)dwStyle, lpszWindowName, lpszClassName, dwExStyle};
    if (!wnd_init(w, cls, cs, parent, owner)) {
        // No message has gone out yet and the window is in no list, so freeing the slot is the
        // whole cleanup.
        wnd_free_slot(w);
        return 0;
    }
    // Linked before the creation messages, so handlers can already find the window through its
    // parent.
    link_child(wnd_get(parent), w);
    return run_creation(w->hwnd, &cs);
}

HWND CreateWindow(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                  int nWidth, int nHeight, HWND hwndParent, HMENU hmenu, HINSTANCE hinst,
                  void* lpvParam) {
    return CreateWindowEx(0, lpszClassName, lpszWindowName, dwStyle, x, y, nWidth, nHeight,
                          hwndParent, hmenu, hinst, lpvParam);
}

// Hides the window, tells the parent, destroys owned windows, lets go of focus, activation and
// capture, and then takes down the tree. Most steps can run program code, so the handle is checked
// again in between; if the window has gone meanwhile, the job is done and the answer is TRUE.
BOOL DestroyWindow(HWND hwnd) {
    Wnd* w = wnd_get(hwnd);
    if (!w || w->hwnd == desktop_hwnd() || w->destroying) return FALSE;
    if (w->style & WS_VISIBLE)
        SetWindowPos(hwnd, 0, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    if (!(w = wnd_get(hwnd))) return TRUE;
    if (!wnd_is_top_level(w) && !(w->ex_style & WS_EX_NOPARENTNOTIFY))
        SendMessage(w->parent, WM_PARENTNOTIFY, WM_DESTROY, MAKELPARAM(hwnd, w->id));
    if (!(w = wnd_get(hwnd))) return TRUE;
    destroy_owned(hwnd);
    if (!(w = wnd_get(hwnd))) return TRUE;
    wnd_release_focus_within(w);
    if (g_user.active == hwnd) wnd_activate_other(w);
    if (!(w = wnd_get(hwnd))) return TRUE;
    // Capture held by a descendant is released too, as that window goes down with the tree.
    if (g_user.capture == hwnd || wnd_is_descendant(w, wnd_get(g_user.capture))) wnd_set_capture(0);
    destroy_tree(w);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return wnd_get(hwnd) != nullptr; }

BOOL IsChild(HWND hwndParent, HWND hwnd) {
    Wnd* p = wnd_get(hwndParent);
    Wnd* w = wnd_get(hwnd);
    if (!p || !w) return FALSE;
    // Stops at the top-level window before its parent is compared, so the desktop is not reported
    // as the parent of anything.
    for (Wnd* c = w; c && !wnd_is_top_level(c); c = wnd_get(c->parent))
        if (c->parent == hwndParent) return TRUE;
    return FALSE;
}

HWND GetParent(HWND hwnd) {
    Wnd* w = wnd_get(hwnd);
    if (!w || w->hwnd == desktop_hwnd()) return 0;
    // For a top-level window the answer is its owner, which may be 0, and not the desktop that is
    // its real parent.
    return wnd_is_top_level(w) ? w->owner : w->parent;
}

HWND SetParent(HWND hwndChild, HWND hwndNewParent) {
    Wnd* w = wnd_get(hwndChild);
    Wnd* p = hwndNewParent ? wnd_get(hwndNewParent) : wnd_desktop();
    // Moving a window under itself or one of its descendants would make a ring in the parent
    // chain, and the loops that climb it would not end.
    if (!w || !p || w == p || wnd_is_descendant(w, p)) return 0;
    // Top-level windows must stay under the desktop and children must stay below it, since a
    // surface is made at creation for the former alone.
    if (wnd_is_top_level(w) != (p == wnd_desktop())) return 0;  // no surface hand-over
    HWND old = w->parent;
    z_unlink(w);
    w->parent = p->hwnd;
    z_insert_front(p, w);
    paint_invalidate(w, nullptr, true, true);
    return old;
}

HWND GetDesktopWindow(void) { return desktop_hwnd(); }

HWND GetWindow(HWND hwnd, UINT fuRel) {
    Wnd* w = wnd_get(hwnd);
    if (!w) return 0;
    if (fuRel == GW_CHILD) return w->children.empty() ? 0 : w->children.front();
    if (fuRel == GW_OWNER) return wnd_is_top_level(w) ? w->owner : 0;
    Wnd* p = wnd_get(w->parent);
    if (!p) return 0;
    // The sibling list is kept front first, so next means further back and previous means nearer
    // the front.
    const std::vector<HWND>& sib = p->children;
    size_t i = 0;
    while (i < sib.size() && sib[i] != hwnd) i++;
    if (i == sib.size()) return 0;
    switch (fuRel) {
    case GW_HWNDFIRST: return sib.front();
    case GW_HWNDLAST: return sib.back();
    case GW_HWNDNEXT: return i + 1 < sib.size() ? sib[i + 1] : 0;
    case GW_HWNDPREV: return i > 0 ? sib[i - 1] : 0;
    default: return 0;
    }
}

HWND GetTopWindow(HWND hwnd) { return GetWindow(hwnd ? hwnd : desktop_hwnd(), GW_CHILD); }
HWND GetNextWindow(HWND hwnd, UINT uFlag) { return GetWindow(hwnd, uFlag); }

HWND FindWindow(LPCSTR lpszClassName, LPCSTR lpszWindow) {
    Wnd* d = wnd_desktop();
    if (!d) return 0;
    // Looks through top-level windows from the front. A null class or title matches anything;
    // class names ignore case, while the title must be equal to the byte.
    for (HWND h : d->children) {
        Wnd* w = wnd_get(h);
        WndClass* c = wnd_class(w);
        if (!w || !c) continue;
        if (lpszClassName && !IS_INTRESOURCE(lpszClassName) && !names_equal(c->name, lpszClassName))
            continue;
        if (lpszClassName && IS_INTRESOURCE(lpszClassName) && c->atom != (ATOM)(uintptr_t)lpszClassName)
            continue;
        if (lpszWindow && w->text != lpszWindow) continue;
        return h;
    }
    return 0;
}

HWND GetDlgItem(HWND hwndDlg, int idControl) {
    Wnd* w = wnd_get(hwndDlg);
    if (!w) return 0;
    for (HWND h : w->children) {
        Wnd* c = wnd_get(h);
        // Compares 16-bit ids among direct children, so -1 finds a control whose id is 0xFFFF.
        // With duplicate ids the frontmost one is returned.
        if (c && c->id == (WORD)idControl) return h;
    }
    return 0;
}

int GetDlgCtrlID(HWND hwnd) {
    Wnd* w = wnd_get(hwnd);
    return (w && !wnd_is_top_level(w)) ? w->id : 0;
}

// ---- Texts ------------------------------------------------------------------------------

void SetWindowText(HWND hwnd, LPCSTR lpsz) {
    if (wnd_get(hwnd)) SendMessage(hwnd, WM_SETTEXT, 0, MAKELP_PTR(lpsz ? lpsz : ""));
}

int GetWindowText(HWND hwnd, LPSTR lpsz, int cbMax) {
    if (!lpsz || cbMax <= 0 || !wnd_get(hwnd)) return 0;
    // Terminated in advance, so the caller has a valid empty string even if the window procedure
    // ignores WM_GETTEXT.
    lpsz[0] = 0;
    return (int)SendMessage(hwnd, WM_GETTEXT, (WPARAM)cbMax, MAKELP_PTR(lpsz));
}

int GetWindowTextLength(HWND hwnd) {
    return wnd_get(hwnd) ? (int)SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0) : 0;
}

// The defaults behind WM_SETTEXT, WM_GETTEXT and WM_GETTEXTLENGTH (defwnd.cpp).
void w16::wnd_default_set_text(Wnd* w, LPCSTR text) { wnd_set_text_raw(w, text); }

int w16::wnd_default_get_text(const Wnd* w, LPSTR buffer, int cb) {
    if (!buffer || cb <= 0) return 0;
    return (int)cp932_copy(buffer, (size_t)cb, w->text);  // never half a character
}

// ---- GetWindowLong and friends ---------------------------------------------------------

// Window procedures in GWL_WNDPROC are 32-bit tokens: the index in this table
// with a tag, because a procedure address does not fit into a LONG here.
namespace {
constexpr int kMaxProcTokens = 256;
constexpr LONG kProcTag = 0x50520000;  // "PR"
WNDPROC g_proc_tokens[kMaxProcTokens];
}  // namespace

// The same procedure gives the same token while the program runs. Entries fill from the front and
// are not removed, so the first empty one ends the search: the third distinct procedure gets
// 0x50520002.
LONG LongFromWndProc(WNDPROC proc) {
    if (!proc) return 0;
    for (int i = 0; i < kMaxProcTokens; i++) {
        if (g_proc_tokens[i] == proc) return kProcTag | i;
        if (!g_proc_tokens[i]) {
            g_proc_tokens[i] = proc;
            return kProcTag | i;
        }
    }
    assert(!"window procedure token table full");
    return 0;
}

WNDPROC WndProcFromLong(LONG lProc) {
    // A value without the tag, or with an index past the table or not yet handed out, gives null,
    // so an arbitrary number is not called as a procedure.
    if ((lProc & 0xFFFF0000) != kProcTag) return nullptr;
    int i = lProc & 0xFFFF;
    return i < kMaxProcTokens ? g_proc_tokens[i] : nullptr;
}

LRESULT CallWindowProc(WNDPROC wndprcPrev, HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return wndprcPrev ? wndprcPrev(hwnd, uMsg, wParam, lParam) : 0;
}

LONG GetWindowLong(HWND hwnd, int nOffset) {
    Wnd* w = wnd_get(hwnd);
    if (!w) return 0;
    switch (nOffset) {
    case GWL_WNDPROC: return LongFromWndProc(w->proc);
    case GWL_STYLE: return (LONG)w->style;
    case GWL_EXSTYLE: return (LONG)w->ex_style;
    default: break;
    }
    // With 6 extra bytes, offset 2 reads a full LONG, but offset 4 has two bytes left and is read
    // as a word. Negative word offsets such as GWW_ID come this way too.
    if (nOffset < 0 || nOffset + 4 > (int)w->extra.size()) return GetWindowWord(hwnd, nOffset);
    LONG v;
    memcpy(&v, &w->extra[nOffset], 4);
    return v;
}

LONG SetWindowLong(HWND hwnd, int nOffset, LONG nVal) {
    Wnd* w = wnd_get(hwnd);
    if (!w) return 0;
    LONG old = GetWindowLong(hwnd, nOffset);
    switch (nOffset) {
    case GWL_WNDPROC: {
        WNDPROC p = WndProcFromLong(nVal);
        // An unknown token leaves the present procedure in place.
        if (!p) return 0;
        w->proc = p;
        return old;
    }
    // Styles are stored as they are; nothing is repainted, shown or restacked here.
    case GWL_STYLE: w->style = (DWORD)nVal; return old;
    case GWL_EXSTYLE: w->ex_style = (DWORD)nVal; return old;
    default: break;
    }
    if (nOffset < 0 || nOffset + 4 > (int)w->extra.size()) return 0;
    memcpy(&w->extra[nOffset], &nVal, 4);
    return old;
}

WORD GetWindowWord(HWND hwnd, int nOffset) {
    Wnd* w = wnd_get(hwnd);
    if (!w) return 0;
    switch (nOffset) {
    case GWW_HINSTANCE: return w->instance;
    case GWW_HWNDPARENT: return GetParent(hwnd);
    case GWW_ID: return w->id;
    default: break;
    }
    if (nOffset < 0 || nOffset + 2 > (int)w->extra.size()) return 0;
    WORD v;
    // Copied by bytes because the offset may be odd and the extra storage is a plain byte array.
    memcpy(&v, &w->extra[nOffset], 2);
    return v;
}

WORD SetWindowWord(HWND hwnd, int nOffset, WORD nVal) {
    Wnd* w = wnd_get(hwnd);
    if (!w) return 0;
    WORD old = GetWindowWord(hwnd, nOffset);
    switch (nOffset) {
    case GWW_HINSTANCE: w->instance = nVal; return old;
    case GWW_ID: w->id = nVal; return old;
    case GWW_HWNDPARENT:
        // Changes the owner of a top-level window, to 0 or an existing window. A child keeps its
        // parent; SetParent is the way to move it.
        if (wnd_is_top_level(w) && (!nVal || wnd_get(nVal))) w->owner = nVal;
        return old;
    default: break;
    }
    if (nOffset < 0 || nOffset + 2 > (int)w->extra.size()) return 0;
    memcpy(&w->extra[nOffset], &nVal, 2);
    return old;
}

// ---- The USER heap -----------------------------------------------------------------------

bool w16::user_heap_take(int bytes) {
    if (g_user.heap_used + bytes > kUserHeapBytes - kUserHeapReserved) return false;
    g_user.heap_used += bytes;
    return true;
}

void w16::user_heap_give(int bytes) {
    g_user.heap_used -= bytes;
    assert(g_user.heap_used >= 0);
    // Builds without assert carry on from zero, so an accounting slip does not enlarge the heap
    // beyond its size.
    if (g_user.heap_used < 0) g_user.heap_used = 0;
}

int w16::user_heap_free_percent() {
    int free_bytes = kUserHeapBytes - kUserHeapReserved - g_user.heap_used;
    // The share is of the whole heap while the reserved part counts as used, so an empty heap
    // reports the unreserved share, rounded down.
    return free_bytes * 100 / kUserHeapBytes;
}

