// controls.cpp — what the edit, list box, combo box and scroll bar share:
// their registration at USER's start, the frame of a control (plain, or
// CTL3D's sunken one) and the CP932 helpers that keep a double-byte
// character whole.
#include "ctl3d/ctl3d.h"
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

int dbcs_next(const std::string& s, int i) {
    int n = (int)s.size();
    if (i >= n) return n;
    if (IsDBCSLeadByte((BYTE)s[(size_t)i]) && i + 1 < n) return i + 2;
    return i + 1;
}

int dbcs_prev(const std::string& s, int i) {
    if (i <= 0) return 0;
    int at = 0, prev = 0;
    while (at < i) {
        prev = at;
        at = dbcs_next(s, at);
    }
    return prev;
}

void dbcs_cut(std::string* s, int n) {
    if (n < 0) n = 0;
    if ((int)s->size() <= n) {
        // A lone lead byte at the very end is no character.
        int at = 0, last = 0;
        while (at < (int)s->size()) {
            last = at;
            at = dbcs_next(*s, at);
        }
        if (!s->empty() && last == (int)s->size() - 1 && IsDBCSLeadByte((BYTE)s->back())) s->pop_back();
        return;
    }
    int at = 0;
    while (at < n) {
        int next = dbcs_next(*s, at);
        if (next > n) break;
        at = next;
    }
    s->resize((size_t)at);
}

}  // namespace w16
