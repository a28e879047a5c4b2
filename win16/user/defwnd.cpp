// defwnd.cpp — DefWindowProc: what a window does with a message its
// procedure leaves alone.
#include <cstring>

#include "user/menu.h"
#include "user/queue.h"
#include "user/window.h"
#include "win16/gdi.h"
#include "win16/kernel.h"

using namespace w16;

namespace {

LRESULT on_syscommand(HWND hwnd, WPARAM wp) {
    switch (wp & 0xFFF0) {
    case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_SHOWMAXIMIZED); break;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
    case SC_KEYMENU:
    case SC_MOUSEMENU: menu_track_system(hwnd); break;  // Alt+Space, the system-menu box
    default: break;
    }
    return 0;
}

LRESULT on_erase(HWND hwnd, HDC hdc) {
    HBRUSH brush = wnd_class_brush(wnd_get(hwnd));
    if (!brush || !hdc) return 0;
    RECT cr;
    GetClientRect(hwnd, &cr);
    FillRect(hdc, &cr, brush);
    return 1;
}

LRESULT on_hittest(HWND hwnd, LPARAM lp) {
    Wnd* w = wnd_get(hwnd);
    POINT pt = MAKEPOINT(lp);
    RECT wr;
    GetWindowRect(hwnd, &wr);
    if (!w || !PtInRect(&wr, pt)) return HTNOWHERE;
    POINT c = pt;
    ScreenToClient(hwnd, &c);
    RECT cr = wnd_client_rect(w);
    if (PtInRect(&cr, c)) return HTCLIENT;
    if ((w->style & WS_CAPTION) == WS_CAPTION && c.y < 0) {
        RECT in = nc_insets(w->style, w->ex_style);
        int box = GetSystemMetrics(SM_CXSIZE);
        if (c.y >= -(in.top - in.left)) {
            if ((w->style & WS_SYSMENU) && c.x < box) return HTSYSMENU;
            if ((w->style & WS_MINIMIZEBOX) && c.x >= cr.right - box) return HTMINBUTTON;
            return HTCAPTION;
        }
    }
    return (w->style & WS_THICKFRAME) ? HTBORDER : HTNOWHERE;
}

LRESULT on_mouseactivate(HWND hwnd, WPARAM wp, LPARAM lp) {
    Wnd* w = wnd_get(hwnd);
    // A child asks its parent first, as Windows does.
    if (w && !wnd_is_top_level(w)) {
        LRESULT r = SendMessage(w->parent, WM_MOUSEACTIVATE, wp, lp);
        if (r) return r;
    }
    return MA_ACTIVATE;
}

}  // namespace

LRESULT DefWindowProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    Wnd* w = wnd_get(hwnd);
    if (!w) return 0;
    switch (uMsg) {
    case WM_NCCREATE: {
        const CREATESTRUCT* cs = static_cast<const CREATESTRUCT*>(LPTR(lParam));
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) wnd_default_set_text(w, cs->lpszName);
        return TRUE;
    }
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND: return on_syscommand(hwnd, wParam);
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
    case WM_ICONERASEBKGND: return on_erase(hwnd, (HDC)wParam);
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN: return TRUE;
    case WM_NCACTIVATE: nc_paint(hwnd, wParam != 0); return TRUE;
    case WM_NCPAINT: nc_paint(hwnd, GetActiveWindow() == hwnd); return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !(w->style & WS_MINIMIZE)) SetFocus(hwnd);
        return 0;
    case WM_MOUSEACTIVATE: return on_mouseactivate(hwnd, wParam, lParam);
    case WM_NCHITTEST: return on_hittest(hwnd, lParam);
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT && wnd_class(w)) SetCursor(wnd_class(w)->cursor);
        return 0;
    case WM_WINDOWPOSCHANGED:
        wnd_default_windowposchanged(hwnd, static_cast<const WINDOWPOS*>(LPTR(lParam)));
        return 0;
    case WM_SETTEXT:
        wnd_default_set_text(w, static_cast<LPCSTR>(LPTR(lParam)));
        if ((w->style & WS_CAPTION) == WS_CAPTION) nc_paint(hwnd, GetActiveWindow() == hwnd);
        return TRUE;
    case WM_GETTEXT: return wnd_default_get_text(w, static_cast<LPSTR>(LPTR(lParam)), wParam);
    case WM_GETTEXTLENGTH: return (LRESULT)w->text.size();
    case WM_SYSCHAR:
        if (wParam == ' ') SendMessage(hwnd, WM_SYSCOMMAND, SC_KEYMENU, ' ');
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4 && (lParam & (1L << 29))) SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_GETMINMAXINFO: return 0;
    default: return 0;
    }
}
