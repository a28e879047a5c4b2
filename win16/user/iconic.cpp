// iconic.cpp — the icons of minimized windows where the desktop shows none.
//
// A window manager shows a minimized window's surface as its own icon or
// taskbar entry; without one (the host tells: shows_iconic_windows) the
// surface simply goes away, so USER shows the icon as Windows 3.1 does: the
// window class's 32 x 32 icon at the window's icon place (its rectangle while
// minimized, along the bottom of the screen), its title in the system font
// below it, on a COLOR_HIGHLIGHT label while the window is active. The icon
// is one small top-level window of the layer's own class, owned by the
// minimized window, never activated itself. A click activates the window and
// opens its menu of 元のサイズに戻す and 閉じる above the icon; a double click
// restores the window (SC_RESTORE, as the menu's item); a drag moves the icon,
// the minimized window's rectangle with it.
#include <algorithm>
#include <cstdlib>

#include "user/menu.h"
#include "user/window.h"
#include "win16/gdi.h"

namespace w16 {

namespace {

constexpr const char* kIconClass = "#32772";
constexpr int kLabelGap = 2;     // between the icon and its title
constexpr int kLabelPadX = 2;    // left and right of the title text
constexpr int kLabelPadY = 1;    // above and below it
constexpr int kDragStart = 3;    // pixels the pointer moves before a press drags

HBRUSH sys_brush(int colour) { return (HBRUSH)(colour + 1); }

int width_of(const RECT& r) { return r.right - r.left; }

bool same_rect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

LRESULT icon_wndproc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

bool is_icon(const Wnd* w) { return w && w->proc == icon_wndproc; }

Wnd* icon_of(HWND owner) {
    for (HWND h : wnd_desktop()->children)
        if (Wnd* o = wnd_get(h); is_icon(o) && o->owner == owner) return o;
    return nullptr;
}

Wnd* owner_of_icon(HWND icon) {
    Wnd* w = wnd_get(icon);
    return is_icon(w) ? wnd_get(w->owner) : nullptr;
}

// The width of the title text and the height of a line, in the system font.
void measure_title(const std::string& text, int* cx, int* line_h) {
    HDC hdc = CreateCompatibleDC(0);
    SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    *cx = LOWORD(GetTextExtent(hdc, text.c_str(), (int)text.size()));
    *line_h = tm.tmHeight;
    DeleteDC(hdc);
}

// The icon window of w: the icon at w's icon place, its title centred below,
// no wider than the icon spacing.
RECT icon_window_rect(const Wnd* w) {
    int icon_cx = GetSystemMetrics(SM_CXICON), icon_cy = GetSystemMetrics(SM_CYICON);
    int text_cx, line_h;
    measure_title(w->text, &text_cx, &line_h);
    int label_cx = std::min(text_cx + 2 * kLabelPadX, GetSystemMetrics(SM_CXICONSPACING) - 2);
    int cx = std::max(icon_cx, label_cx);
    int cy = icon_cy + kLabelGap + line_h + 2 * kLabelPadY;
    int x = w->rect.left + icon_cx / 2 - cx / 2;
    RECT r;
    SetRect(&r, x, w->rect.top, x + cx, w->rect.top + cy);
    return r;
}

// ---- Drawing ----

// Black or white, whichever reads on the desktop's colour.
COLORREF title_colour_on_desktop() {
    COLORREF c = GetSysColor(COLOR_BACKGROUND);
    int luma = (GetRValue(c) * 299 + GetGValue(c) * 587 + GetBValue(c) * 114) / 1000;
    return luma < 128 ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

void paint_icon(HWND hwnd, HDC hdc) {
    Wnd* owner = owner_of_icon(hwnd);
    RECT cr;
    GetClientRect(hwnd, &cr);
    FillRect(hdc, &cr, sys_brush(COLOR_BACKGROUND));
    if (!owner) return;
    WndClass* c = wnd_class(owner);
    HICON hicon = c && c->icon ? c->icon : LoadIcon(0, IDI_APPLICATION);
    int icon_cx = GetSystemMetrics(SM_CXICON), icon_cy = GetSystemMetrics(SM_CYICON);
    DrawIcon(hdc, (cr.right - icon_cx) / 2, 0, hicon);

    int text_cx, line_h;
    measure_title(owner->text, &text_cx, &line_h);
    int label_cx = std::min(text_cx + 2 * kLabelPadX, (int)cr.right);
    RECT label;
    SetRect(&label, (cr.right - label_cx) / 2, icon_cy + kLabelGap, 0, cr.bottom);
    label.right = label.left + label_cx;
    bool active = g_user.active == owner->hwnd;
    if (active) FillRect(hdc, &label, sys_brush(COLOR_HIGHLIGHT));
    SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, active ? GetSysColor(COLOR_HIGHLIGHTTEXT) : title_colour_on_desktop());
    // A title too long for the label shows its beginning.
    bool fits = text_cx + 2 * kLabelPadX <= label_cx;
    InflateRect(&label, -kLabelPadX, 0);
    DrawText(hdc, owner->text.c_str(), (int)owner->text.size(), &label,
             DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (fits ? DT_CENTER : DT_LEFT));
}

// ---- The pointer ----

// The press on an icon being followed: where it began and what it moved.
struct Press {
    HWND icon = 0;
    DWORD time = 0;
    POINT start{};     // screen coordinates
    RECT start_rect{}; // the minimized window's rectangle then
    bool dragging = false;
};
Press g_press;

POINT screen_point(HWND hwnd, LPARAM lp) {
    POINT p = MAKEPOINT(lp);
    ClientToScreen(hwnd, &p);
    return p;
}

void on_press(HWND hwnd, LPARAM lp) {
    Wnd* owner = owner_of_icon(hwnd);
    if (!owner || (owner->style & WS_DISABLED)) return;
    g_press = Press{};
    g_press.icon = hwnd;
    g_press.time = GetMessageTime();
    g_press.start = screen_point(hwnd, lp);
    g_press.start_rect = owner->rect;
    SetCapture(hwnd);
}

void on_drag(HWND hwnd, LPARAM lp) {
    if (g_press.icon != hwnd || GetCapture() != hwnd) return;
    Wnd* owner = owner_of_icon(hwnd);
    if (!owner) return;
    POINT p = screen_point(hwnd, lp);
    int dx = p.x - g_press.start.x, dy = p.y - g_press.start.y;
    if (!g_press.dragging && std::abs(dx) <= kDragStart && std::abs(dy) <= kDragStart) return;
    g_press.dragging = true;
    SetWindowPos(owner->hwnd, 0, g_press.start_rect.left + dx, g_press.start_rect.top + dy, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A release that ends a click (no drag) opens the menu; its second click,
// within the double-click time, restores the window instead.
void on_release(HWND hwnd) {
    if (g_press.icon != hwnd) return;
    Press press = g_press;
    g_press = Press{};
    if (GetCapture() == hwnd) ReleaseCapture();
    Wnd* owner = owner_of_icon(hwnd);
    if (!owner || press.dragging) return;
    menu_track_icon(owner->hwnd, hwnd, press.time ? press.time : 1);
}

void on_double_click(HWND hwnd) {
    g_press = Press{};
    Wnd* owner = owner_of_icon(hwnd);
    if (owner && !(owner->style & WS_DISABLED))
        PostMessage(owner->hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
}

// A click on the icon is a click on its window: that one becomes active.
LRESULT on_mouse_activate(HWND hwnd) {
    Wnd* owner = owner_of_icon(hwnd);
    if (owner && !(owner->style & WS_DISABLED) && g_user.active != owner->hwnd)
        wnd_activate(owner, WA_CLICKACTIVE);
    return MA_NOACTIVATE;
}

LRESULT icon_wndproc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        if (hdc) paint_icon(hwnd, hdc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_MOUSEACTIVATE: return on_mouse_activate(hwnd);
    case WM_LBUTTONDOWN: on_press(hwnd, lp); return 0;
    case WM_MOUSEMOVE: on_drag(hwnd, lp); return 0;
    case WM_LBUTTONUP: on_release(hwnd); return 0;
    case WM_LBUTTONDBLCLK: on_double_click(hwnd); return 0;
    case WM_CANCELMODE:
        if (g_press.icon == hwnd && GetCapture() == hwnd) ReleaseCapture();
        g_press = Press{};
        return 0;
    case WM_DESTROY:
        if (g_press.icon == hwnd) g_press = Press{};
        return 0;
    default: return DefWindowProc(hwnd, msg, wp, lp);
    }
}

void register_icon_class() {
    WNDCLASS wc{};
    if (GetClassInfo(0, kIconClass, &wc)) return;
    wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
    wc.lpfnWndProc = icon_wndproc;
    wc.lpszClassName = kIconClass;
    user_register_system_class(&wc);
}

// Its surface goes with it: hiding it first would only ask the host for
// nothing.
void destroy_icon(Wnd* icon) {
    icon->style &= ~WS_VISIBLE;
    g_user.frame_owed = true;
    DestroyWindow(icon->hwnd);
}

bool wants_icon(const Wnd* w) {
    return wnd_is_top_level(w) && !is_icon(w) && !w->destroying && !w->desktop_icon &&
           (w->style & WS_MINIMIZE) && (w->style & WS_VISIBLE) && host()->has_display() &&
           !host()->shows_iconic_windows();
}

}  // namespace

void icon_sync(Wnd* w) {
    if (!w || is_icon(w)) return;
    HWND hwnd = w->hwnd;
    Wnd* icon = icon_of(hwnd);
    if (!wants_icon(w)) {
        if (icon) destroy_icon(icon);
        return;
    }
    RECT r = icon_window_rect(w);
    if (!icon) {
        register_icon_class();
        HWND h = CreateWindowEx(0, kIconClass, w->text.c_str(), WS_POPUP, r.left, r.top,
                                width_of(r), r.bottom - r.top, hwnd, 0, 0, nullptr);
        if (!h) return;  // the USER heap is full: the window stays without an icon
        SetWindowPos(h, HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        return;
    }
    HWND h = icon->hwnd;
    if (icon->text != w->text) SetWindowText(h, w->text.c_str());
    if ((icon = wnd_get(h)) && !same_rect(icon->rect, r))
        SetWindowPos(h, 0, r.left, r.top, width_of(r), r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(h, nullptr, FALSE);
}

void icon_redraw(HWND owner) {
    if (!owner) return;
    if (Wnd* icon = icon_of(owner)) InvalidateRect(icon->hwnd, nullptr, FALSE);
}

bool icon_is_icon_window(const Wnd* w) { return is_icon(w); }

}  // namespace w16
