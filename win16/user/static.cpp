// static.cpp — the STATIC class: texts (left with word wrap, centred, right,
// simple and left without wrap), icons (STM_SETICON, STM_GETICON; the control
// takes the icon's size, as on Windows) and filled or framed rectangles.
// Colours come from the parent's WM_CTLCOLOR (CTLCOLOR_STATIC); a disabled
// text is grey.
#include <string>

#include "user/dialog.h"
#include "user/window.h"
#include "win16/gdi.h"
#include "win16/kernel.h"

namespace w16 {

namespace {

constexpr int kFontOffset = 0;
constexpr int kIconOffset = 2;
constexpr int kOwnIconOffset = 4;  // the icon the control loaded from its text; it goes with the control

DWORD type_of(HWND h) { return (DWORD)GetWindowLong(h, GWL_STYLE) & 0x0F; }

bool is_text(DWORD t) {
    return t == SS_LEFT || t == SS_CENTER || t == SS_RIGHT || t == SS_SIMPLE || t == SS_LEFTNOWORDWRAP;
}

UINT text_format(DWORD style) {
    UINT f = DT_EXPANDTABS;
    switch (style & 0x0F) {
    case SS_CENTER: f |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: f |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP: f |= DT_LEFT | DT_SINGLELINE; break;
    default: f |= DT_LEFT | DT_WORDBREAK; break;
    }
    if (style & SS_NOPREFIX) f |= DT_NOPREFIX;
    return f;
}

void paint_text(HWND hwnd, HDC hdc, const RECT& rc) {
    HBRUSH bg = control_brush(hwnd, hdc, CTLCOLOR_STATIC);
    FillRect(hdc, &rc, bg);
    char buf[1024];
    int n = GetWindowText(hwnd, buf, sizeof buf);
    if (n <= 0) return;
    HGDIOBJ old = SelectObject(hdc, control_font(hwnd, kFontOffset));
    SetBkMode(hdc, TRANSPARENT);
    if (!IsWindowEnabled(hwnd)) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    RECT area = rc;
    DrawText(hdc, buf, n, &area, text_format((DWORD)GetWindowLong(hwnd, GWL_STYLE)));
    if (old) SelectObject(hdc, old);
}

// Black, grey and white are the window frame, desktop and window colours.
int shape_color(DWORD t) {
    switch (t) {
    case SS_BLACKRECT:
    case SS_BLACKFRAME: return COLOR_WINDOWFRAME;
    case SS_GRAYRECT:
    case SS_GRAYFRAME: return COLOR_BACKGROUND;
    default: return COLOR_WINDOW;
    }
}

void paint_shape(HDC hdc, const RECT& rc, DWORD t) {
    HBRUSH b = (HBRUSH)(shape_color(t) + 1);
    if (t <= SS_WHITERECT) FillRect(hdc, &rc, b);
    else FrameRect(hdc, &rc, b);
}

void paint(HWND hwnd, HDC hdc) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    DWORD t = type_of(hwnd);
    if (is_text(t)) {
        paint_text(hwnd, hdc, rc);
    } else if (t == SS_ICON) {
        FillRect(hdc, &rc, control_brush(hwnd, hdc, CTLCOLOR_STATIC));
        if (HICON icon = GetWindowWord(hwnd, kIconOffset)) DrawIcon(hdc, 0, 0, icon);
    } else if (t >= SS_BLACKRECT && t <= SS_WHITEFRAME) {
        paint_shape(hdc, rc, t);
    }
}

void redraw(HWND hwnd) {
    if (!IsWindowVisible(hwnd)) return;
    if (HDC hdc = GetDC(hwnd)) {
        paint(hwnd, hdc);
        ReleaseDC(hwnd, hdc);
    }
}

void fit_icon(HWND hwnd, HICON icon) {
    if (!icon) return;
    SetWindowPos(hwnd, 0, 0, 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// An icon static names its icon by its text: a resource name or number of
// the program, or one of the system's IDI_ numbers.
LRESULT on_create(HWND hwnd, const CREATESTRUCT* cs) {
    if (!cs || type_of(hwnd) != SS_ICON || !cs->lpszName) return 0;
    LPCSTR name = cs->lpszName;
    if (!IS_INTRESOURCE(name) && !name[0]) return 0;
    if (IS_INTRESOURCE(name) && !(uintptr_t)name) return 0;
    HICON icon = cs->hInstance ? LoadIcon(cs->hInstance, name) : 0;
    if (!icon) icon = LoadIcon(0, name);
    SetWindowWord(hwnd, kIconOffset, icon);
    if (cs->hInstance && icon) SetWindowWord(hwnd, kOwnIconOffset, icon);
    fit_icon(hwnd, icon);
    return 0;
}

// The icon the control loaded itself goes with it, unless a program took it
// back through STM_SETICON; an icon a program set stays the program's.
void on_destroy(HWND hwnd) {
    if (HICON own = GetWindowWord(hwnd, kOwnIconOffset)) DestroyIcon(own);
    SetWindowWord(hwnd, kOwnIconOffset, 0);
}

LRESULT set_icon(HWND hwnd, HICON icon) {
    HICON old = GetWindowWord(hwnd, kIconOffset);
    if (old && old == GetWindowWord(hwnd, kOwnIconOffset)) SetWindowWord(hwnd, kOwnIconOffset, 0);
    SetWindowWord(hwnd, kIconOffset, icon);
    fit_icon(hwnd, icon);
    redraw(hwnd);
    return old;
}

LRESULT static_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CREATE: return on_create(hwnd, static_cast<const CREATESTRUCT*>(LPTR(lp)));
    case WM_DESTROY: on_destroy(hwnd); return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        if (hdc) paint(hwnd, hdc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_ENABLE: redraw(hwnd); return 0;
    case WM_SETTEXT: {
        LRESULT r = DefWindowProc(hwnd, msg, wp, lp);
        redraw(hwnd);
        return r;
    }
    case WM_SETFONT:
        SetWindowWord(hwnd, kFontOffset, wp);
        if (lp) redraw(hwnd);
        return 0;
    case WM_GETFONT: return GetWindowWord(hwnd, kFontOffset);
    case STM_SETICON: return set_icon(hwnd, (HICON)wp);
    case STM_GETICON: return GetWindowWord(hwnd, kIconOffset);
    default: return DefWindowProc(hwnd, msg, wp, lp);
    }
}

}  // namespace

void static_register_class() {
    WNDCLASS wc{};
    if (GetClassInfo(0, "STATIC", &wc)) return;
    wc = WNDCLASS{};
    wc.style = CS_PARENTDC;
    wc.lpfnWndProc = static_proc;
    wc.cbWndExtra = 6;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = "STATIC";
    user_register_system_class(&wc);
}

}  // namespace w16
