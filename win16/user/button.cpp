// button.cpp — the BUTTON class: push and default push buttons, check boxes
// (automatic and not, two and three states), radio buttons (automatic and
// not) and group boxes, drawn in the Windows 3.1 style or, while CTL3D is
// active, with its three-dimensional boxes and etched group frames.
//
// A click (pointer released over the button, Space released, a mnemonic)
// toggles an automatic check box, checks an automatic radio button and
// unchecks the others of its group, and sends BN_CLICKED to the parent as
// WM_COMMAND (wParam the id, lParam MAKELPARAM(button, BN_CLICKED)). Owner
// drawn buttons (BS_OWNERDRAW) are drawn as push buttons: the bar has none.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "ctl3d/ctl3d.h"
#include "user/dialog.h"
#include "user/window.h"
#include "user/dialog_internal.h"
#include "win16/gdi.h"

namespace w16 {

namespace {

// Window extra bytes: the state word and the font.
constexpr int kStateOffset = 0;
constexpr int kFontOffset = 2;
constexpr WORD kCheckMask = 0x0003;
constexpr WORD kHighlight = 0x0004;
constexpr WORD kFocus = 0x0008;
constexpr WORD kTracking = 0x0010;  // the left button went down on us
constexpr WORD kSpaceDown = 0x0020;
constexpr int kBoxSize = 12;        // check and radio boxes, in pixels

DWORD type_of(HWND h) { return (DWORD)GetWindowLong(h, GWL_STYLE) & 0x0F; }
WORD state_of(HWND h) { return GetWindowWord(h, kStateOffset); }
void set_state(HWND h, WORD s) { SetWindowWord(h, kStateOffset, s); }

bool is_check(DWORD t) { return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE; }
bool is_radio(DWORD t) { return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON; }
bool is_push(DWORD t) { return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON || t == BS_OWNERDRAW || t == BS_USERBUTTON; }

void fill(HDC hdc, int l, int t, int r, int b, int color) {
    RECT rc;
    SetRect(&rc, l, t, r, b);
    FillRect(hdc, &rc, (HBRUSH)(color + 1));
}

std::string text_of(HWND h) {
    char buf[256];
    int n = GetWindowText(h, buf, sizeof buf);
    return std::string(buf, n > 0 ? n : 0);
}

// The text in its colour (grey when disabled), and its bounds for the focus rectangle.
RECT draw_label(HWND hwnd, HDC hdc, RECT area, UINT format) {
    std::string text = text_of(hwnd);
    HGDIOBJ old = SelectObject(hdc, control_font(hwnd, kFontOffset));
    SetBkMode(hdc, TRANSPARENT);
    if (!IsWindowEnabled(hwnd)) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    RECT bounds = area;
    DrawText(hdc, text.c_str(), (int)text.size(), &bounds, format | DT_CALCRECT);
    int h = bounds.bottom - bounds.top, w = bounds.right - bounds.left;
    int top = area.top + ((area.bottom - area.top) - h) / 2;
    int left = (format & DT_CENTER) ? area.left + ((area.right - area.left) - w) / 2 : area.left;
    SetRect(&bounds, left, top, left + w, top + h);
    DrawText(hdc, text.c_str(), (int)text.size(), &area, format);
    if (old) SelectObject(hdc, old);
    return bounds;
}

void focus_around(HDC hdc, RECT r, const RECT& limit) {
    InflateRect(&r, 1, 1);
    IntersectRect(&r, &r, &limit);
    if (!IsRectEmpty(&r)) DrawFocusRect(hdc, &r);
}

// Windows 3.1 push buttons: a black outline without its corner pixels (two
// pixels wide for the default button), a grey face lit at top and left and
// shaded at bottom and right; pressed, the face is flat and the text moves.
void draw_push(HWND hwnd, HDC hdc, const RECT& rc, WORD st) {
    int l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
    HWND parent = GetParent(hwnd);
    HBRUSH bg = parent ? (HBRUSH)SendMessage(parent, WM_CTLCOLOR, hdc, MAKELPARAM(hwnd, CTLCOLOR_BTN)) : 0;
    FillRect(hdc, &rc, bg ? bg : ctlcolor_default(hdc, CTLCOLOR_BTN));
    fill(hdc, l + 1, t, r - 1, t + 1, COLOR_WINDOWFRAME);
    fill(hdc, l + 1, b - 1, r - 1, b, COLOR_WINDOWFRAME);
    fill(hdc, l, t + 1, l + 1, b - 1, COLOR_WINDOWFRAME);
    fill(hdc, r - 1, t + 1, r, b - 1, COLOR_WINDOWFRAME);
    int k = 1;
    if (type_of(hwnd) == BS_DEFPUSHBUTTON) {
        fill(hdc, l + 1, t + 1, r - 1, t + 2, COLOR_WINDOWFRAME);
        fill(hdc, l + 1, b - 2, r - 1, b - 1, COLOR_WINDOWFRAME);
        fill(hdc, l + 1, t + 1, l + 2, b - 1, COLOR_WINDOWFRAME);
        fill(hdc, r - 2, t + 1, r - 1, b - 1, COLOR_WINDOWFRAME);
        k = 2;
    }
    RECT face;
    SetRect(&face, l + k, t + k, r - k, b - k);
    fill(hdc, face.left, face.top, face.right, face.bottom, COLOR_BTNFACE);
    bool down = (st & kHighlight) != 0;
    if (down) {
        fill(hdc, face.left, face.top, face.right, face.top + 1, COLOR_BTNSHADOW);
        fill(hdc, face.left, face.top, face.left + 1, face.bottom, COLOR_BTNSHADOW);
    } else {
        fill(hdc, face.left, face.top, face.right - 1, face.top + 1, COLOR_BTNHIGHLIGHT);
        fill(hdc, face.left, face.top, face.left + 1, face.bottom - 1, COLOR_BTNHIGHLIGHT);
        fill(hdc, face.left, face.bottom - 2, face.right, face.bottom, COLOR_BTNSHADOW);
        fill(hdc, face.right - 2, face.top, face.right, face.bottom, COLOR_BTNSHADOW);
    }
    RECT area = face;
    if (down) OffsetRect(&area, 1, 1);
    SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
    RECT text = draw_label(hwnd, hdc, area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (st & kFocus) focus_around(hdc, text, face);
}

// The box of a check box: plain, a black square with an X when checked;
// CTL3D, a sunken white square with a tick. A third state is grey inside.
void draw_check_box(HDC hdc, int x, int y, WORD st) {
    int n = kBoxSize, check = st & kCheckMask;
    bool down = (st & kHighlight) != 0;
    if (ctl3d_active()) {
        fill(hdc, x, y, x + n, y + n, COLOR_BTNHIGHLIGHT);
        fill(hdc, x, y, x + n - 1, y + 1, COLOR_BTNSHADOW);
        fill(hdc, x, y, x + 1, y + n - 1, COLOR_BTNSHADOW);
        fill(hdc, x + 1, y + 1, x + n - 2, y + 2, COLOR_WINDOWFRAME);
        fill(hdc, x + 1, y + 1, x + 2, y + n - 2, COLOR_WINDOWFRAME);
        fill(hdc, x + 1, y + n - 2, x + n - 1, y + n - 1, COLOR_BTNFACE);
        fill(hdc, x + n - 2, y + 1, x + n - 1, y + n - 1, COLOR_BTNFACE);
        fill(hdc, x + 2, y + 2, x + n - 2, y + n - 2, down || check == 2 ? COLOR_BTNFACE : COLOR_WINDOW);
        if (check == 1) {
            static const int kTick[][2] = {{3, 5}, {4, 6}, {5, 7}, {6, 6}, {7, 5}, {8, 4}, {9, 3}};
            for (const auto& p : kTick) fill(hdc, x + p[0], y + p[1], x + p[0] + 1, y + p[1] + 2, COLOR_WINDOWTEXT);
        }
        return;
    }
    fill(hdc, x, y, x + n, y + n, COLOR_WINDOWFRAME);
    int k = down ? 2 : 1;
    fill(hdc, x + k, y + k, x + n - k, y + n - k, check == 2 ? COLOR_BTNFACE : COLOR_WINDOW);
    if (check == 1) {
        for (int i = 1; i < n - 1; i++) {
            fill(hdc, x + i, y + i, x + i + 1, y + i + 1, COLOR_WINDOWFRAME);
            fill(hdc, x + n - 1 - i, y + i, x + n - i, y + i + 1, COLOR_WINDOWFRAME);
        }
    }
}

// The circle of a radio button, pixel by pixel: plain, a black ring; CTL3D,
// a sunken ring (dark above left, light below right); a dot when checked.
void draw_radio_box(HDC hdc, int x, int y, WORD st) {
    bool ctl3d = ctl3d_active(), down = (st & kHighlight) != 0, checked = (st & kCheckMask) != 0;
    double c = (kBoxSize - 1) / 2.0;
    for (int j = 0; j < kBoxSize; j++) {
        for (int i = 0; i < kBoxSize; i++) {
            double dx = i - c, dy = j - c, d2 = dx * dx + dy * dy;
            bool upper_left = dx + dy < 0;
            int color;
            if (d2 > 36.0) continue;
            if (d2 > 25.0) color = ctl3d ? (upper_left ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT) : COLOR_WINDOWFRAME;
            else if (ctl3d && d2 > 16.0) color = upper_left ? COLOR_WINDOWFRAME : COLOR_BTNFACE;
            else if (checked && d2 <= 4.5) color = COLOR_WINDOWTEXT;
            else color = down ? COLOR_BTNFACE : COLOR_WINDOW;
            fill(hdc, x + i, y + j, x + i + 1, y + j + 1, color);
        }
    }
}

void draw_check_or_radio(HWND hwnd, HDC hdc, const RECT& rc, WORD st) {
    HBRUSH bg = control_brush(hwnd, hdc, CTLCOLOR_BTN);
    FillRect(hdc, &rc, bg);
    bool left_text = (GetWindowLong(hwnd, GWL_STYLE) & BS_LEFTTEXT) != 0;
    int box = std::min<int>(kBoxSize, rc.bottom - rc.top);
    int by = rc.top + ((rc.bottom - rc.top) - box) / 2;
    int bx = left_text ? rc.right - kBoxSize : rc.left;
    if (is_radio(type_of(hwnd))) draw_radio_box(hdc, bx, by, st);
    else draw_check_box(hdc, bx, by, st);
    RECT area = rc;
    if (left_text) area.right = (int16_t)(bx - 4);
    else area.left = (int16_t)(bx + kBoxSize + 4);
    RECT text = draw_label(hwnd, hdc, area, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (st & kFocus) focus_around(hdc, text, rc);
}

// A group box: a frame (black, or etched with CTL3D) whose top line runs
// through the middle of the text; the inside is left alone, since the
// controls of the group sit there.
void draw_group(HWND hwnd, HDC hdc, const RECT& rc) {
    HBRUSH bg = control_brush(hwnd, hdc, CTLCOLOR_BTN);
    HGDIOBJ old = SelectObject(hdc, control_font(hwnd, kFontOffset));
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    if (old) SelectObject(hdc, old);
    int top = rc.top + tm.tmHeight / 2;
    auto frame = [&](int l, int t, int r, int b, int color) {
        fill(hdc, l, t, r, t + 1, color);
        fill(hdc, l, b - 1, r, b, color);
        fill(hdc, l, t, l + 1, b, color);
        fill(hdc, r - 1, t, r, b, color);
    };
    if (ctl3d_active()) {
        frame(rc.left, top, rc.right - 1, rc.bottom - 1, COLOR_BTNSHADOW);
        frame(rc.left + 1, top + 1, rc.right, rc.bottom, COLOR_BTNHIGHLIGHT);
    } else {
        frame(rc.left, top, rc.right, rc.bottom, COLOR_WINDOWFRAME);
    }
    std::string text = text_of(hwnd);
    if (text.empty()) return;
    RECT area;
    SetRect(&area, rc.left + 8, rc.top, rc.right - 8, rc.top + tm.tmHeight);
    RECT calc = area;
    old = SelectObject(hdc, control_font(hwnd, kFontOffset));
    DrawText(hdc, text.c_str(), (int)text.size(), &calc, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
    if (old) SelectObject(hdc, old);
    calc.right = (int16_t)std::min<int>(calc.right + 2, area.right);
    calc.left = (int16_t)(calc.left - 2);
    FillRect(hdc, &calc, bg);
    draw_label(hwnd, hdc, area, DT_LEFT | DT_TOP | DT_SINGLELINE);
}

void paint(HWND hwnd, HDC hdc) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    DWORD t = type_of(hwnd);
    WORD st = state_of(hwnd);
    if (t == BS_GROUPBOX) draw_group(hwnd, hdc, rc);
    else if (is_check(t) || is_radio(t)) draw_check_or_radio(hwnd, hdc, rc, st);
    else draw_push(hwnd, hdc, rc, st);
}

// Changes are drawn at once, and only the button is drawn.
void redraw(HWND hwnd) {
    if (!IsWindowVisible(hwnd)) return;
    if (HDC hdc = GetDC(hwnd)) {
        paint(hwnd, hdc);
        ReleaseDC(hwnd, hdc);
    }
}

void set_flag(HWND hwnd, WORD flag, bool on) {
    WORD st = state_of(hwnd), ns = on ? (WORD)(st | flag) : (WORD)(st & ~flag);
    if (ns == st) return;
    set_state(hwnd, ns);
    if (flag & (kHighlight | kFocus | kCheckMask)) redraw(hwnd);
}

void set_check(HWND hwnd, UINT check) {
    DWORD t = type_of(hwnd);
    if (!is_check(t) && !is_radio(t)) return;
    UINT most = (t == BS_3STATE || t == BS_AUTO3STATE) ? 2 : 1;
    WORD st = state_of(hwnd);
    WORD ns = (WORD)((st & ~kCheckMask) | std::min(check, most));
    if (ns == st) return;
    set_state(hwnd, ns);
    redraw(hwnd);
}

// The other radio buttons of the group: the siblings from the control with
// WS_GROUP at or before this one up to the next control with WS_GROUP.
void uncheck_group(HWND hwnd) {
    HWND parent = GetParent(hwnd);
    std::vector<HWND> sib = dlg_state(parent) ? dlg_items(parent) : std::vector<HWND>{};
    if (sib.empty())
        for (HWND h = GetWindow(hwnd, GW_HWNDLAST); h; h = GetWindow(h, GW_HWNDPREV)) sib.push_back(h);
    int at = (int)(std::find(sib.begin(), sib.end(), hwnd) - sib.begin());
    if (at >= (int)sib.size()) return;
    int a = at;
    while (a > 0 && !(GetWindowLong(sib[a], GWL_STYLE) & WS_GROUP)) a--;
    for (int i = a; i < (int)sib.size(); i++) {
        if (i > a && (GetWindowLong(sib[i], GWL_STYLE) & WS_GROUP)) break;
        if (sib[i] != hwnd && is_radio(type_of(sib[i])) && GetParent(sib[i]) == parent)
            SendMessage(sib[i], BM_SETCHECK, 0, 0);
    }
}

void notify(HWND hwnd, WORD code) {
    HWND parent = GetParent(hwnd);
    if (parent) SendMessage(parent, WM_COMMAND, (WPARAM)GetDlgCtrlID(hwnd), MAKELPARAM(hwnd, code));
}

LRESULT on_button_up(HWND hwnd, LPARAM lp) {
    WORD st = state_of(hwnd);
    if (!(st & kTracking)) return 0;
    set_state(hwnd, st & ~kTracking);
    ReleaseCapture();
    RECT rc;
    GetClientRect(hwnd, &rc);
    bool inside = PtInRect(&rc, MAKEPOINT(lp));
    set_flag(hwnd, kHighlight, false);
    if (inside) button_click(hwnd);
    return 0;
}

LRESULT on_button_down(HWND hwnd) {
    if (GetFocus() != hwnd) SetFocus(hwnd);
    if (!IsWindow(hwnd)) return 0;
    SetCapture(hwnd);
    set_state(hwnd, state_of(hwnd) | kTracking);
    set_flag(hwnd, kHighlight, true);
    return 0;
}

LRESULT on_mouse_move(HWND hwnd, LPARAM lp) {
    if (!(state_of(hwnd) & kTracking)) return 0;
    RECT rc;
    GetClientRect(hwnd, &rc);
    set_flag(hwnd, kHighlight, PtInRect(&rc, MAKEPOINT(lp)) != 0);
    return 0;
}

LRESULT on_key(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (wp != VK_SPACE) return 0;
    WORD st = state_of(hwnd);
    if (msg == WM_KEYDOWN) {
        if (!(lp & (1L << 30))) {
            set_state(hwnd, st | kSpaceDown);
            set_flag(hwnd, kHighlight, true);
        }
        return 0;
    }
    if (!(st & kSpaceDown)) return 0;
    set_state(hwnd, st & ~kSpaceDown);
    set_flag(hwnd, kHighlight, false);
    button_click(hwnd);
    return 0;
}

LRESULT on_focus(HWND hwnd, bool gained) {
    set_flag(hwnd, kFocus, gained);
    if (gained) {
        HWND parent = GetParent(hwnd);
        if (dlg_state(parent)) dlg_check_default(parent, hwnd);
        return 0;
    }
    WORD st = state_of(hwnd);
    if (st & (kTracking | kSpaceDown)) {
        set_state(hwnd, st & ~(kTracking | kSpaceDown));
        if (GetCapture() == hwnd) ReleaseCapture();
        set_flag(hwnd, kHighlight, false);
    }
    return 0;
}

UINT dlg_code(HWND hwnd) {
    DWORD t = type_of(hwnd);
    if (t == BS_GROUPBOX) return DLGC_STATIC;
    if (is_radio(t)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
    if (t == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    if (is_push(t)) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    return DLGC_BUTTON;
}

LRESULT set_style(HWND hwnd, WPARAM wp, LPARAM lp) {
    DWORD style = (DWORD)GetWindowLong(hwnd, GWL_STYLE);
    SetWindowLong(hwnd, GWL_STYLE, (LONG)((style & ~0x0FUL) | (wp & 0x0F)));
    if (lp) redraw(hwnd);
    return 0;
}

LRESULT button_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        if (hdc) paint(hwnd, hdc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return dlg_code(hwnd);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return type_of(hwnd) == BS_GROUPBOX ? 0 : on_button_down(hwnd);
    case WM_LBUTTONUP: return on_button_up(hwnd, lp);
    case WM_MOUSEMOVE: return on_mouse_move(hwnd, lp);
    case WM_KEYDOWN:
    case WM_KEYUP: return on_key(hwnd, msg, wp, lp);
    case WM_SETFOCUS: return on_focus(hwnd, true);
    case WM_KILLFOCUS: return on_focus(hwnd, false);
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
    case BM_GETCHECK: return state_of(hwnd) & kCheckMask;
    case BM_SETCHECK: set_check(hwnd, wp); return 0;
    case BM_GETSTATE: return state_of(hwnd) & (kCheckMask | kHighlight | kFocus);
    case BM_SETSTATE: set_flag(hwnd, kHighlight, wp != 0); return 0;
    case BM_SETSTYLE: return set_style(hwnd, wp, lp);
    default: return DefWindowProc(hwnd, msg, wp, lp);
    }
}

}  // namespace

void button_register_class() {
    WNDCLASS wc{};
    if (GetClassInfo(0, "BUTTON", &wc)) return;
    wc = WNDCLASS{};
    wc.style = CS_DBLCLKS | CS_PARENTDC;
    wc.lpfnWndProc = button_proc;
    wc.cbWndExtra = 4;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = "BUTTON";
    user_register_system_class(&wc);
}

bool button_is_push(HWND hwnd) {
    char cls[16];
    if (!GetClassName(hwnd, cls, sizeof cls) || lstrcmpi(cls, "BUTTON") != 0) return false;
    return is_push(type_of(hwnd));
}

void button_click(HWND hwnd) {
    DWORD t = type_of(hwnd);
    UINT check = (UINT)(state_of(hwnd) & kCheckMask);
    if (t == BS_AUTOCHECKBOX) set_check(hwnd, check ? 0 : 1);
    else if (t == BS_AUTO3STATE) set_check(hwnd, (check + 1) % 3);
    else if (t == BS_AUTORADIOBUTTON) {
        set_check(hwnd, 1);
        uncheck_group(hwnd);
    }
    if (IsWindow(hwnd)) notify(hwnd, BN_CLICKED);
}

}  // namespace w16
