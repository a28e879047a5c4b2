// caret.cpp — the caret: one for the whole system, owned by the window that
// made it (the focused edit field), drawn by inverting its rectangle in the
// owner's client area, and blinking on the owner's timer while shown.
//
// The caret is drawn by inversion, so drawing it twice takes it away. A
// window that repaints the place where the caret stands hides it first and
// shows it afterwards (the edit field does so around its painting); the
// inversion then stays in step with what is on the screen.
//
// The host hears where the caret stands, in its top-level surface, whenever
// that changes (shown, moved, hidden, gone): the desktop's input method shows
// the text being composed there, over the field being typed into.
#include "host/host.h"
#include "user/controls.h"
#include "user/window.h"
#include "win16/gdi.h"

namespace w16 {

namespace {

constexpr UINT kCaretTimerId = 0x7FF1;
constexpr UINT kDefaultBlinkMs = 500;

struct Caret {
    HWND owner = 0;
    int cx = 0, cy = 0;
    bool grey = false;
    POINT pos{};
    int hide_count = 1;  // a new caret is hidden until ShowCaret
    bool drawn = false;  // the inversion is on the screen now
};

Caret g_caret;
UINT g_blink_ms = kDefaultBlinkMs;

// What the host was last told: the surface, and where on it the caret stands.
struct Told {
    HostSurfaceId id = 0;
    int x = 0, y = 0, height = 0;
    bool operator==(const Told&) const = default;
};
Told g_told;

// Tells the host where the caret shows now, when that changed; a surface
// that lost it hears so.
void tell_host() {
    Told now;
    Wnd* w = g_caret.owner ? wnd_get(g_caret.owner) : nullptr;
    Wnd* top = w ? wnd_top_level(w) : nullptr;
    if (top && top->host_id && g_caret.hide_count == 0 && wnd_visible_chain(w)) {
        POINT o = wnd_client_surface_origin(w);
        now = Told{top->host_id, o.x + g_caret.pos.x, o.y + g_caret.pos.y, g_caret.cy};
    }
    if (now == g_told) return;
    if (g_told.id && g_told.id != now.id) host()->surface_set_caret(g_told.id, 0, 0, 0);
    if (now.id) host()->surface_set_caret(now.id, now.x, now.y, now.height);
    g_told = now;
}

void invert(const Caret& c) {
    HDC hdc = GetDC(c.owner);
    if (!hdc) return;
    if (c.grey) {
        // A grey caret inverts every other pixel, as the grey bitmap does.
        for (int y = 0; y < c.cy; y++)
            for (int x = (y & 1); x < c.cx; x += 2) PatBlt(hdc, c.pos.x + x, c.pos.y + y, 1, 1, DSTINVERT);
    } else {
        PatBlt(hdc, c.pos.x, c.pos.y, c.cx, c.cy, DSTINVERT);
    }
    ReleaseDC(c.owner, hdc);
}

void set_drawn(bool on) {
    if (!g_caret.owner || g_caret.drawn == on) return;
    if (!IsWindow(g_caret.owner)) {
        g_caret = Caret{};
        return;
    }
    // A hidden window shows nothing: its caret is drawn when it paints again.
    if (!IsWindowVisible(g_caret.owner)) {
        g_caret.drawn = false;
        return;
    }
    invert(g_caret);
    g_caret.drawn = on;
}

void blink(HWND, UINT, UINT, DWORD) {
    if (!g_caret.owner || g_caret.hide_count > 0) return;
    set_drawn(!g_caret.drawn);
}

void start_blinking() {
    if (g_caret.owner) SetTimer(g_caret.owner, kCaretTimerId, g_blink_ms, blink);
}

}  // namespace

void caret_forget(HWND hwnd) {
    if (hwnd && g_caret.owner != hwnd) return;
    if (g_caret.owner && IsWindow(g_caret.owner)) KillTimer(g_caret.owner, kCaretTimerId);
    g_caret = Caret{};
    tell_host();
}

}  // namespace w16

using namespace w16;

void CreateCaret(HWND hwnd, HBITMAP hbm, int nWidth, int nHeight) {
    if (!IsWindow(hwnd)) return;
    DestroyCaret();
    g_caret.owner = hwnd;
    g_caret.cx = nWidth > 0 ? nWidth : GetSystemMetrics(SM_CXBORDER);
    g_caret.cy = nHeight > 0 ? nHeight : GetSystemMetrics(SM_CYBORDER);
    g_caret.grey = hbm == 1;
    g_caret.pos = POINT{0, 0};
    g_caret.hide_count = 1;
    g_caret.drawn = false;
    tell_host();
}

void DestroyCaret(void) {
    set_drawn(false);
    caret_forget(0);
}

void HideCaret(HWND hwnd) {
    if (!g_caret.owner || (hwnd && hwnd != g_caret.owner)) return;
    g_caret.hide_count++;
    set_drawn(false);
    tell_host();
}

void ShowCaret(HWND hwnd) {
    if (!g_caret.owner || (hwnd && hwnd != g_caret.owner) || g_caret.hide_count <= 0) return;
    if (--g_caret.hide_count > 0) return;
    set_drawn(true);
    start_blinking();
    tell_host();
}

void SetCaretPos(int x, int y) {
    if (!g_caret.owner) return;
    bool was = g_caret.drawn;
    set_drawn(false);
    g_caret.pos = POINT{(int16_t)x, (int16_t)y};
    if (was || g_caret.hide_count == 0) {
        set_drawn(g_caret.hide_count == 0);
        start_blinking();  // a moved caret shows at once and blinks from there
    }
    tell_host();
}

void GetCaretPos(POINT* lppt) {
    if (lppt) *lppt = g_caret.pos;
}

void SetCaretBlinkTime(UINT uMSeconds) {
    g_blink_ms = uMSeconds ? uMSeconds : kDefaultBlinkMs;
    if (g_caret.owner && g_caret.hide_count == 0) start_blinking();
}

UINT GetCaretBlinkTime(void) { return g_blink_ms; }
