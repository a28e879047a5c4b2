// input.cpp — host events become messages: the pointer and its buttons
// (with double-clicks, capture and activation on a click), keys and typed
// characters, dropped files, exposure, activation by the desktop, windows
// minimised, restored or moved by the desktop, a changed screen, the end
// of the host's session and what the input method is composing. One handler per host event type, in a table indexed
// by that type. The host types UTF-8; the program reads CP932, made here.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "kernel/cp932.h"
#include "user/queue.h"
#include "user/session.h"
#include "user/window.h"

namespace w16 {

namespace {

// The last button press, for double-click detection.
struct LastClick {
    HWND hwnd = 0;
    int button = 0;
    DWORD time = 0;
    POINT pt{};
    bool non_client = false;
};

// Characters that a key press typed, until TranslateMessage asks for them.
struct Translation {
    WORD vk;
    DWORD time;
    std::string text;
};
constexpr size_t kMaxTranslations = 64;

LastClick g_last_click;
std::vector<Translation> g_translations;
BYTE g_key_state[256];
BYTE g_sync_key_state[256];  // as of the input message taken last
HCURSOR g_cursor = 0;
int g_cursor_shown = 0;
bool g_buttons_swapped = false;

WORD mouse_key_flags(unsigned mods) {
    WORD f = 0;
    if (g_key_state[VK_LBUTTON] & 0x80) f |= MK_LBUTTON;
    if (g_key_state[VK_RBUTTON] & 0x80) f |= MK_RBUTTON;
    if (g_key_state[VK_MBUTTON] & 0x80) f |= MK_MBUTTON;
    if (mods & kModShift) f |= MK_SHIFT;
    if (mods & kModControl) f |= MK_CONTROL;
    return f;
}

int vk_of_button(int button) {
    if (g_buttons_swapped && button != 3) button = 3 - button;
    return button == 1 ? VK_LBUTTON : button == 2 ? VK_RBUTTON : VK_MBUTTON;
}

// Message numbers by button (1 left, 2 right, 3 middle) and kind.
UINT button_msg(int button, int kind /*0 down, 1 up, 2 dblclk*/, bool non_client) {
    if (g_buttons_swapped && button != 3) button = 3 - button;
    UINT base = button == 1 ? WM_LBUTTONDOWN : button == 2 ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
    UINT msg = base + kind;
    if (non_client) msg = msg - WM_MOUSEFIRST + WM_NCMOUSEMOVE;
    return msg;
}

// The window under a screen point, top-level windows that are disabled included.
Wnd* window_under(POINT pt) {
    HWND h = WindowFromPoint(pt);
    return wnd_get(h);
}

bool is_double_click(const Wnd* w, int button, DWORD time, POINT pt, bool non_client) {
    const LastClick& lc = g_last_click;
    if (lc.hwnd != w->hwnd || lc.button != button || lc.non_client != non_client) return false;
    if (time - lc.time > g_user.dblclk_ms) return false;
    int dx = std::abs(pt.x - lc.pt.x), dy = std::abs(pt.y - lc.pt.y);
    if (dx > GetSystemMetrics(SM_CXDOUBLECLK) / 2 || dy > GetSystemMetrics(SM_CYDOUBLECLK) / 2) return false;
    if (non_client) return true;
    const WndClass* c = wnd_class(w);
    return c && (c->style & CS_DBLCLKS);
}

// Activation on a click: the top-level window is asked (WM_MOUSEACTIVATE)
// and activated; false when the click is to be eaten.
bool activate_on_click(Wnd* w, int hit, UINT msg) {
    Wnd* top = wnd_top_level(w);
    if (!top || top->hwnd == g_user.active) return true;
    HWND hwnd = w->hwnd;
    LRESULT r = wnd_send(w, WM_MOUSEACTIVATE, top->hwnd, MAKELPARAM(hit, msg));
    if (r == MA_NOACTIVATE) return true;
    if ((top = wnd_top_level(wnd_get(hwnd))) && !(top->style & WS_DISABLED)) wnd_activate(top, WA_CLICKACTIVE);
    return r != MA_ACTIVATEANDEAT && wnd_get(hwnd) != nullptr;
}

void on_pointer(const HostEvent& ev, int kind /*-1 move, 0 down, 1 up*/) {
    g_user.cursor = POINT{(int16_t)ev.x, (int16_t)ev.y};
    DWORD time = (DWORD)user_now();
    if (kind >= 0) {
        BYTE& ks = g_key_state[vk_of_button(ev.button)];
        ks = kind == 0 ? (BYTE)((ks ^ 1) | 0x80) : (BYTE)(ks & 1);
    }
    Wnd* w = wnd_get(g_user.capture);
    int hit = HTCLIENT;
    if (!w) {
        w = window_under(g_user.cursor);
        if (!w) return;
        if (Wnd* top = wnd_top_level(w); top && (top->style & WS_DISABLED)) return;
        HWND hwnd = w->hwnd;
        hit = (int)(int16_t)wnd_send(w, WM_NCHITTEST, 0, MAKELPARAM(ev.x, ev.y));
        if (!(w = wnd_get(hwnd))) return;
    }
    bool nc = hit != HTCLIENT;
    UINT msg = kind < 0 ? (nc ? WM_NCMOUSEMOVE : WM_MOUSEMOVE) : button_msg(ev.button, kind, nc);
    if (kind == 0) {
        HWND hwnd = w->hwnd;
        if (!activate_on_click(w, hit, msg)) return;
        if (!(w = wnd_get(hwnd))) return;
        if (is_double_click(w, ev.button, time, g_user.cursor, nc)) {
            msg = button_msg(ev.button, 2, nc);
            g_last_click = LastClick{};
        } else {
            g_last_click = LastClick{hwnd, ev.button, time, g_user.cursor, nc};
        }
    }
    if (!nc) {
        POINT p = g_user.cursor;
        ScreenToClient(w->hwnd, &p);
        input_post(w->hwnd, msg, mouse_key_flags(ev.modifiers), MAKELPARAM(p.x, p.y), time);
    } else {
        input_post(w->hwnd, msg, (WPARAM)hit, MAKELPARAM(ev.x, ev.y), time);
    }
}

void on_move(const HostEvent& ev) { on_pointer(ev, -1); }
void on_down(const HostEvent& ev) { on_pointer(ev, 0); }
void on_up(const HostEvent& ev) { on_pointer(ev, 1); }

HWND key_target(bool* sys) {
    *sys = false;
    if (g_user.focus) return g_user.focus;
    *sys = true;  // an active window without focus (minimized) gets system keys
    return g_user.active;
}

void on_key(const HostEvent& ev, bool down) {
    BYTE& ks = g_key_state[ev.vk & 0xFF];
    bool was_down = (ks & 0x80) != 0;
    ks = down ? (BYTE)((was_down ? ks : ks ^ 1) | 0x80) : (BYTE)(ks & 1);
    bool sys = false;
    HWND target = key_target(&sys);
    if (!target) return;
    bool alt = (ev.modifiers & kModAlt) != 0;
    if (alt || ev.vk == VK_F10 || ev.vk == VK_MENU) sys = true;
    UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    DWORD lp = 1;
    if (alt) lp |= 1u << 29;
    if (was_down) lp |= 1u << 30;
    if (!down) lp |= (1u << 30) | (1u << 31);
    DWORD time = (DWORD)user_now();
    std::string text = down ? utf8_to_cp932_lossy(ev.text) : std::string();
    if (!text.empty()) input_keep_translation(ev.vk, time, text);
    input_post(target, msg, ev.vk, (LPARAM)lp, time);
}

void on_key_down(const HostEvent& ev) { on_key(ev, true); }
void on_key_up(const HostEvent& ev) { on_key(ev, false); }

void on_chars(const HostEvent& ev) {
    bool sys = false;
    HWND target = key_target(&sys);
    if (!target) return;
    DWORD time = (DWORD)user_now();
    for (unsigned char c : utf8_to_cp932_lossy(ev.text)) input_post(target, WM_CHAR, c, 1, time);
}

// The input method's composing, in the window that had the focus when it
// last told of it.
Composition g_composition;

// The CP932 bytes of the first n characters of a UTF-8 text.
int cp932_bytes_of(const std::string& utf8, int n) {
    size_t i = 0;
    for (int k = 0; k < n && i < utf8.size(); k++) {
        i++;
        while (i < utf8.size() && ((unsigned char)utf8[i] & 0xC0) == 0x80) i++;
    }
    return (int)utf8_to_cp932_lossy(std::string_view(utf8).substr(0, i)).size();
}

// The window that showed the composing, and the one that shows it now, are
// drawn again.
void on_composition(const HostEvent& ev) {
    bool sys = false;
    HWND target = ev.text.empty() ? 0 : key_target(&sys);
    Composition now;
    if (target) {
        now.hwnd = target;
        now.text = utf8_to_cp932_lossy(ev.text);
        now.caret = cp932_bytes_of(ev.text, ev.x);
        now.target_from = cp932_bytes_of(ev.text, ev.area.left);
        now.target_to = std::max(now.target_from, cp932_bytes_of(ev.text, ev.area.right));
    }
    HWND was = g_composition.hwnd;
    g_composition = std::move(now);
    if (was && was != target && IsWindow(was)) InvalidateRect(was, nullptr, FALSE);
    if (target) InvalidateRect(target, nullptr, FALSE);
}

DropHandler g_drop;  // installed by SHELL

bool accepts_files(const Wnd* w) {
    return (w->ex_style & WS_EX_ACCEPTFILES) || (g_drop.accepts && g_drop.accepts(w->hwnd));
}

void on_drop(const HostEvent& ev) {
    g_user.cursor = POINT{(int16_t)ev.x, (int16_t)ev.y};
    Wnd* w = window_under(g_user.cursor);
    while (w && !wnd_is_top_level(w) && !accepts_files(w)) w = wnd_get(w->parent);
    if (!w || !accepts_files(w) || (wnd_top_level(w)->style & WS_DISABLED)) return;
    POINT p = g_user.cursor;
    ScreenToClient(w->hwnd, &p);
    RECT cr = wnd_client_rect(w);
    if (!PtInRect(&cr, p)) p = POINT{-1, -1};
    HDROP hdrop = g_drop.make ? g_drop.make(p, ev.files) : 0;
    if (hdrop) input_post(w->hwnd, WM_DROPFILES, hdrop, 0, (DWORD)user_now());
}

void on_expose(const HostEvent& ev) {
    // The host lost the picture of a surface: show it again from the buffer.
    Wnd* d = wnd_desktop();
    for (HWND h : d->children) {
        Wnd* w = wnd_get(h);
        if (!w || w->host_id != ev.surface || !w->surface) continue;
        RECT all;
        SetRect(&all, 0, 0, w->surface->width, w->surface->height);
        RECT r = ev.area;
        if (IsRectEmpty(&r) || !IntersectRect(&r, &r, &all)) r = all;
        surface_mark_dirty(w->surface.get(), r);
    }
}

Wnd* by_surface(HostSurfaceId id) {
    if (!id) return nullptr;  // windows without a surface have id 0 too
    for (HWND h : wnd_desktop()->children)
        if (Wnd* w = wnd_get(h); w && w->host_id == id) return w;
    return nullptr;
}

void on_close_request(const HostEvent& ev) {
    if (Wnd* w = by_surface(ev.surface)) PostMessage(w->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void on_activate(const HostEvent& ev) {
    Wnd* w = by_surface(ev.surface);
    if (w && !(w->style & WS_DISABLED)) wnd_activate(w, WA_ACTIVE);
}

void on_deactivate(const HostEvent&) { wnd_activate(nullptr, WA_INACTIVE); }
void on_screen_changed(const HostEvent&) { user_screen_changed(); }
// The host's session is over: the program ends the orderly way.
void on_terminate(const HostEvent&) { session_end_now(); }
void on_none(const HostEvent&) {}

// The desktop minimised, restored or moved one of our windows itself: USER
// catches up as if the program had done it. A window already gone is no news.
void on_desktop_minimized(const HostEvent& ev) {
    if (Wnd* w = by_surface(ev.surface)) wnd_desktop_minimized(w);
}
void on_desktop_restored(const HostEvent& ev) {
    if (Wnd* w = by_surface(ev.surface)) wnd_desktop_restored(w, ev.area);
}
void on_desktop_moved(const HostEvent& ev) {
    if (Wnd* w = by_surface(ev.surface)) wnd_desktop_moved(w, ev.area);
}

typedef void (*EventHandler)(const HostEvent&);
const EventHandler kHandlers[] = {
    on_none,          // kNone
    on_move,          // kPointerMove
    on_down,          // kButtonDown
    on_up,            // kButtonUp
    on_key_down,      // kKeyDown
    on_key_up,        // kKeyUp
    on_chars,         // kChars
    on_drop,          // kDropFiles
    on_expose,        // kExpose
    on_close_request, // kCloseRequest
    on_activate,      // kActivate
    on_deactivate,    // kDeactivate
    on_screen_changed,// kScreenChanged
    on_terminate,     // kTerminate
    on_desktop_minimized, // kDesktopMinimized
    on_desktop_restored,  // kDesktopRestored
    on_desktop_moved,     // kDesktopMoved
    on_composition,       // kComposition
};
static_assert(sizeof(kHandlers) / sizeof(kHandlers[0]) == (size_t)HostEventType::kCount,
              "one handler per host event type");

}  // namespace

void input_host_event(const HostEvent& ev) {
    size_t i = (size_t)ev.type;
    if (i < (size_t)HostEventType::kCount && wnd_desktop()) kHandlers[i](ev);
}

const Composition* input_composition(HWND hwnd) {
    return hwnd && g_composition.hwnd == hwnd ? &g_composition : nullptr;
}

void input_keep_translation(WORD vk, DWORD time, const std::string& text) {
    if (g_translations.size() >= kMaxTranslations) g_translations.erase(g_translations.begin());
    g_translations.push_back(Translation{vk, time, text});
}

bool input_take_translation(WORD vk, DWORD time, std::string* text) {
    for (size_t i = 0; i < g_translations.size(); i++) {
        if (g_translations[i].vk != vk || g_translations[i].time != time) continue;
        *text = g_translations[i].text;
        // Older ones were never translated and never will be.
        g_translations.erase(g_translations.begin(), g_translations.begin() + (long)i + 1);
        return true;
    }
    return false;
}

void input_sync_key_state(const MSG& m) {
    int vk = -1;
    bool down = false;
    switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: vk = m.wParam & 0xFF; down = true; break;
    case WM_KEYUP:
    case WM_SYSKEYUP: vk = m.wParam & 0xFF; break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: vk = VK_LBUTTON; down = true; break;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP: vk = VK_LBUTTON; break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK: vk = VK_RBUTTON; down = true; break;
    case WM_RBUTTONUP:
    case WM_NCRBUTTONUP: vk = VK_RBUTTON; break;
    default: return;
    }
    BYTE& ks = g_sync_key_state[vk];
    bool was_down = (ks & 0x80) != 0;
    ks = down ? (BYTE)((was_down ? ks : ks ^ 1) | 0x80) : (BYTE)(ks & 1);
}

void input_forget_window(HWND hwnd) {
    if (g_last_click.hwnd == hwnd) g_last_click = LastClick{};
    if (g_drop.forget) g_drop.forget(hwnd);
}

void input_set_drop_handler(const DropHandler& handler) { g_drop = handler; }

void input_reset() {
    g_last_click = LastClick{};
    g_translations.clear();
    g_composition = Composition{};
    memset(g_key_state, 0, sizeof g_key_state);
    memset(g_sync_key_state, 0, sizeof g_sync_key_state);
    g_cursor = 0;
    g_cursor_shown = 0;
    g_buttons_swapped = false;
}

void user_screen_changed() {
    if (!host()->has_display()) return;
    int cx = 640, cy = 480;
    host()->screen_size(&cx, &cy);
    g_user.screen_cx = cx;
    g_user.screen_cy = cy;
    if (Wnd* d = wnd_desktop()) SetRect(&d->rect, 0, 0, cx, cy);
}

}  // namespace w16

using namespace w16;

void GetCursorPos(POINT* lppt) {
    int x, y;
    if (host()->has_display() && host()->pointer_position(&x, &y)) g_user.cursor = POINT{(int16_t)x, (int16_t)y};
    if (lppt) *lppt = g_user.cursor;
}

void SetCursorPos(int x, int y) { g_user.cursor = POINT{(int16_t)x, (int16_t)y}; }

UINT GetDoubleClickTime(void) { return g_user.dblclk_ms; }
void SetDoubleClickTime(UINT wCount) { g_user.dblclk_ms = wCount ? wCount : 500; }

int GetKeyState(int vkey) {
    BYTE s = g_sync_key_state[vkey & 0xFF];
    return (int)(int16_t)(((s & 0x80) ? 0xFF80 : 0) | (s & 1));
}

int GetAsyncKeyState(int vkey) { return (g_key_state[vkey & 0xFF] & 0x80) ? (int)(int16_t)0x8000 : 0; }

BOOL SwapMouseButton(BOOL fSwap) {
    BOOL old = g_buttons_swapped ? TRUE : FALSE;
    g_buttons_swapped = fSwap != 0;
    return old;
}

// Cursors: the system's shapes by number; the host shows the arrow for all
// of them, so the handle only records which one the program asked for.
HCURSOR LoadCursor(HINSTANCE hinst, LPCSTR pszCursor) {
    if (hinst || !IS_INTRESOURCE(pszCursor)) return 0;
    WORD id = (WORD)(uintptr_t)pszCursor;
    return (id >= 32512 && id <= 32645) ? (HCURSOR)id : 0;
}

HCURSOR SetCursor(HCURSOR hcur) {
    HCURSOR old = g_cursor;
    g_cursor = hcur;
    return old;
}

int ShowCursor(BOOL fShow) { return fShow ? ++g_cursor_shown : --g_cursor_shown; }
