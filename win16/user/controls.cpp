// controls.cpp — what the edit, list box, combo box and scroll bar share:
// their registration at USER's start, the frame of a control (plain, or
// CTL3D's sunken one) and the CP932 helpers that keep a double-byte
// character whole (on kernel/cp932.h, in the int offsets the controls use).
#include <algorithm>

#include "ctl3d/ctl3d.h"
#include "kernel/cp932.h"
#include "user/controls.h"
#include "user/window.h"
#include "win16/gdi.h"
#include "win16/kernel.h"

namespace w16 {

namespace {

void fill(HDC hdc, int l, int t, int r, int b, int colour) {
    RECT rc;
    SetRect(&rc, l, t, r, b);
    FillRect(hdc, &rc, (HBRUSH)(colour + 1));
}

// A ring of one pixel just inside rc: `lt` above and left, `rb` below and right.
void ring(HDC hdc, const RECT& rc, int lt, int rb) {
    fill(hdc, rc.left, rc.top, rc.right - 1, rc.top + 1, lt);
    fill(hdc, rc.left, rc.top, rc.left + 1, rc.bottom - 1, lt);
    fill(hdc, rc.left, rc.bottom - 1, rc.right, rc.bottom, rb);
    fill(hdc, rc.right - 1, rc.top, rc.right, rc.bottom, rb);
}

}  // namespace

void controls_register_classes() {
    // USER starts again with empty tables: nothing of the last run's
    // controls (their state, the caret, the bars' figures) may be taken for
    // a new window that gets the same handle.
    caret_forget(0);
    scroll_forget_all();
    edit_reset();
    listbox_reset();
    combobox_reset();
    edit_register_class();
    listbox_register_class();
    combobox_register_class();
    scrollbar_register_class();
}

void control_draw_3d_frame(HWND hwnd) {
    if (!ctl3d_active() || !IsWindowVisible(hwnd)) return;
    HWND parent = GetParent(hwnd);
    if (!parent || !(GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) return;
    RECT r;
    GetWindowRect(hwnd, &r);
    POINT tl{r.left, r.top}, br{r.right, r.bottom};
    ScreenToClient(parent, &tl);
    ScreenToClient(parent, &br);
    SetRect(&r, tl.x - 1, tl.y - 1, br.x + 1, br.y + 1);
    if (HDC hdc = GetDC(parent)) {
        ring(hdc, r, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
        ReleaseDC(parent, hdc);
    }
}

void control_nc_paint(HWND hwnd) {
    if (!ctl3d_active()) {
        DefWindowProc(hwnd, WM_NCPAINT, 1, 0);
        return;
    }
    if (GetWindowLong(hwnd, GWL_STYLE) & WS_BORDER) {
        if (HDC hdc = GetWindowDC(hwnd)) {
            RECT r;
            GetWindowRect(hwnd, &r);
            OffsetRect(&r, -r.left, -r.top);
            ring(hdc, r, COLOR_WINDOWFRAME, COLOR_BTNFACE);
            ReleaseDC(hwnd, hdc);
        }
    }
    control_draw_3d_frame(hwnd);
}

int dbcs_next(const std::string& s, int i) { return (int)cp932_next(s, (size_t)std::max(i, 0)); }

int dbcs_prev(const std::string& s, int i) { return i <= 0 ? 0 : (int)cp932_prev(s, (size_t)i); }

void dbcs_cut(std::string* s, int n) {
    size_t keep = cp932_cut(*s, (size_t)std::max(n, 0));
    // A lone lead byte at the very end is no character of a control's text.
    if (keep == s->size() && cp932_ends_in_lone_lead(*s)) keep--;
    s->resize(keep);
}

}  // namespace w16
