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

// How far one press of an arrow key moves a window being moved from the keyboard.
constexpr int kMoveKeyStep = 8;

bool move_by(HWND hwnd, int x, int y) {
    return SetWindowPos(hwnd, 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE) != 0;
}

// SC_MOVE: the window follows the pointer from where the caption was
// pressed until the button is released (by_mouse), or the arrow keys move
// it until Enter; Escape puts it back. The pointer is held meanwhile, and
// the program's timers and paints go on.
void move_loop(HWND hwnd, bool by_mouse) {
    RECT start;
    GetWindowRect(hwnd, &start);
    POINT anchor;
    GetCursorPos(&anchor);
    POINT at = {start.left, start.top};
    SetCapture(hwnd);
    MSG m;
    bool done = false, cancel = false, quit = false;
    while (!done) {
        if (!GetMessage(&m, 0, 0, 0)) {
            quit = true;
            break;
        }
        if (!IsWindow(hwnd)) return;
        if (GetCapture() != hwnd) break;  // someone else took the pointer
        // Pointer messages queued before the capture took effect may be
        // frame messages or another window's: m.pt tells where, all the same.
        switch (m.message) {
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE:
            if (by_mouse) {
                at = POINT{(int16_t)(start.left + m.pt.x - anchor.x),
                           (int16_t)(start.top + m.pt.y - anchor.y)};
                move_by(hwnd, at.x, at.y);
            }
            break;
        case WM_LBUTTONUP:
        case WM_NCLBUTTONUP:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN: done = true; break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            switch (m.wParam) {
            case VK_ESCAPE: cancel = done = true; break;
            case VK_RETURN: done = true; break;
            case VK_LEFT: at.x = (int16_t)(at.x - kMoveKeyStep); break;
            case VK_RIGHT: at.x = (int16_t)(at.x + kMoveKeyStep); break;
            case VK_UP: at.y = (int16_t)(at.y - kMoveKeyStep); break;
            case VK_DOWN: at.y = (int16_t)(at.y + kMoveKeyStep); break;
            default: break;
            }
            if (!done) move_by(hwnd, at.x, at.y);
            break;
        case WM_KEYUP:
        case WM_SYSKEYUP:
        case WM_CHAR:
        case WM_SYSCHAR:
        case WM_RBUTTONUP:
            break;  // the keys and buttons of the move are its own
        default:
            TranslateMessage(&m);
            DispatchMessage(&m);
            break;
        }
    }
    if (GetCapture() == hwnd) ReleaseCapture();
    if (cancel) move_by(hwnd, start.left, start.top);
    if (quit) PostQuitMessage((int)m.wParam);
}

// The minimise box acts when the button is released over it.
bool track_box(HWND hwnd, int box) {
    SetCapture(hwnd);
    MSG m;
    bool over = true;
    for (;;) {
        if (!GetMessage(&m, 0, 0, 0)) {
            PostQuitMessage((int)m.wParam);
            return false;
        }
        if (!IsWindow(hwnd) || GetCapture() != hwnd) return false;
        // As in move_loop, a release queued before the capture may be a frame message.
        bool up = m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP;
        if (up || m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) {
            over = SendMessage(hwnd, WM_NCHITTEST, 0, MAKELPARAM(m.pt.x, m.pt.y)) == box;
            if (up) break;
        } else if ((m.message < WM_MOUSEFIRST || m.message > WM_MOUSELAST) &&
                   (m.message < WM_NCMOUSEMOVE || m.message > WM_NCRBUTTONDBLCLK)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    ReleaseCapture();
    return over;
}

// A press on the frame: the system-menu box opens the menu, the caption
// moves the window, the minimise box minimises it.
LRESULT on_nc_button_down(HWND hwnd, WPARAM hit, LPARAM lp) {
    switch (hit) {
    case HTSYSMENU: SendMessage(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU | HTSYSMENU, lp); break;
    case HTCAPTION: SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lp); break;
    case HTMINBUTTON:
        if (track_box(hwnd, HTMINBUTTON)) SendMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, lp);
        break;
    default: break;
    }
    return 0;
}

LRESULT on_syscommand(HWND hwnd, WPARAM wp) {
    switch (wp & 0xFFF0) {
    case SC_MOVE: move_loop(hwnd, (wp & 0x000F) == HTCAPTION); break;
    case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_SHOWMAXIMIZED); break;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
    case SC_KEYMENU: menu_track_system(hwnd); break;  // Alt+Space
    case SC_MOUSEMENU:  // the system-menu box, pressed at the time of the last message
        menu_track_system(hwnd, GetMessageTime() ? GetMessageTime() : 1);
        break;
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
    case WM_NCLBUTTONDOWN: return on_nc_button_down(hwnd, wParam, lParam);
    case WM_NCLBUTTONDBLCLK:
        // A double click on the system-menu box closes the window.
        if (wParam == HTSYSMENU) SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT && wnd_class(w)) SetCursor(wnd_class(w)->cursor);
        return 0;
    case WM_WINDOWPOSCHANGED:
        wnd_default_windowposchanged(hwnd, static_cast<const WINDOWPOS*>(LPTR(lParam)));
        return 0;
    case WM_SETTEXT:
        wnd_default_set_text(w, static_cast<LPCSTR>(LPTR(lParam)));
        if ((w->style & WS_CAPTION) == WS_CAPTION) nc_paint(hwnd, GetActiveWindow() == hwnd);
        if (w->style & WS_MINIMIZE) icon_sync(w);  // its title under the icon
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
