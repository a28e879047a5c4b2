// ncpaint.cpp — the non-client area in the Windows 3.1 style, drawn by the
// layer itself so a window looks the same with or without a window manager:
// the frame (thin border, dialog frame or sizing frame), the caption in the
// active or inactive colours with the title centred, the system-menu box
// and the minimize and maximize buttons. Menus bars and scroll bars are not
// drawn here.
#include "user/window.h"
#include "win16/gdi.h"

namespace w16 {

namespace {

HBRUSH sys_brush(int colour) { return (HBRUSH)(colour + 1); }

void fill(HDC hdc, int l, int t, int r, int b, int colour) {
    RECT rc;
    SetRect(&rc, l, t, r, b);
    FillRect(hdc, &rc, sys_brush(colour));
}

// A frame of width `w` just inside rc.
void frame(HDC hdc, const RECT& rc, int w, int colour) {
    fill(hdc, rc.left, rc.top, rc.right, rc.top + w, colour);
    fill(hdc, rc.left, rc.bottom - w, rc.right, rc.bottom, colour);
    fill(hdc, rc.left, rc.top, rc.left + w, rc.bottom, colour);
    fill(hdc, rc.right - w, rc.top, rc.right, rc.bottom, colour);
}

// The system-menu box: a grey square with the bar that stands for the menu.
void sysmenu_box(HDC hdc, int x, int top, int size, int height) {
    fill(hdc, x, top, x + size, top + height, COLOR_BTNFACE);
    fill(hdc, x + size - 1, top, x + size, top + height, COLOR_WINDOWFRAME);
    int mid = top + height / 2;
    fill(hdc, x + 3, mid - 1, x + size - 4, mid + 2, COLOR_BTNHIGHLIGHT);
    fill(hdc, x + 4, mid + 2, x + size - 3, mid + 3, COLOR_WINDOWFRAME);
    fill(hdc, x + size - 4, mid, x + size - 3, mid + 3, COLOR_WINDOWFRAME);
}

// A caption button with a triangle pointing down (minimize) or up (maximize).
void arrow_box(HDC hdc, int x, int top, int size, int height, bool down) {
    fill(hdc, x, top, x + 1, top + height, COLOR_WINDOWFRAME);
    fill(hdc, x + 1, top, x + size, top + height, COLOR_BTNFACE);
    fill(hdc, x + 1, top, x + size, top + 1, COLOR_BTNHIGHLIGHT);
    fill(hdc, x + 1, top + height - 1, x + size, top + height, COLOR_BTNSHADOW);
    int cx = x + 1 + (size - 1) / 2, cy = top + height / 2;
    for (int i = 0; i < 4; i++) {
        int y = down ? cy - 2 + i : cy + 1 - i;
        fill(hdc, cx - 3 + i, y, cx + 4 - i, y + 1, COLOR_BTNTEXT);
    }
}

void caption(HDC hdc, const Wnd* w, const RECT& band, bool active) {
    fill(hdc, band.left, band.top, band.right, band.bottom, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    fill(hdc, band.left, band.bottom, band.right, band.bottom + 1, COLOR_WINDOWFRAME);
    int size = GetSystemMetrics(SM_CXSIZE), height = band.bottom - band.top;
    RECT text = band;
    if (w->style & WS_SYSMENU) {
        sysmenu_box(hdc, band.left, band.top, size, height);
        text.left += size;
    }
    if (w->style & WS_MINIMIZEBOX) {
        text.right -= size;
        arrow_box(hdc, text.right, band.top, size, height, true);
    }
    if (w->style & WS_MAXIMIZEBOX) {
        text.right -= size;
        arrow_box(hdc, text.right, band.top, size, height, false);
    }
    if (w->text.empty() || IsRectEmpty(&text)) return;
    HGDIOBJ old_font = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    DrawText(hdc, w->text.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (old_font) SelectObject(hdc, old_font);
}

}  // namespace

bool nc_has_area(const Wnd* w) {
    RECT in = nc_insets(w->style, w->ex_style);
    return in.left || in.top || in.right || in.bottom;
}

void nc_paint(HWND hwnd, bool active) {
    Wnd* w = wnd_get(hwnd);
    if (!w || !nc_has_area(w) || !wnd_visible_chain(w) || (w->style & WS_MINIMIZE)) return;
    HDC hdc = GetWindowDC(hwnd);
    if (!hdc) return;
    RECT rc;
    SetRect(&rc, 0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top);
    RECT in = nc_insets(w->style, w->ex_style);
    frame(hdc, rc, 1, COLOR_WINDOWFRAME);
    int band = in.left - 1;
    if (band > 0) {
        // A dialog frame takes the caption's colour; a sizing frame the border's.
        bool dialog = !(w->style & WS_THICKFRAME);
        int colour = dialog ? (active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION)
                            : (active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER);
        RECT inner = rc;
        InflateRect(&inner, -1, -1);
        frame(hdc, inner, band, colour);
    }
    if ((w->style & WS_CAPTION) == WS_CAPTION) {
        RECT cap;
        SetRect(&cap, in.left, in.left, rc.right - in.right, in.top - 1);
        caption(hdc, w, cap, active);
    }
    ReleaseDC(hwnd, hdc);
}

}  // namespace w16
