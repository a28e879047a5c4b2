// dialog_keys.cpp — the dialog keyboard: Tab and Shift+Tab over WS_TABSTOP
// controls, the arrow keys inside a WS_GROUP group, mnemonics ("&X", typed
// alone when the focused control takes no characters, or with Alt), Enter for
// the focused or default push button, Escape for Cancel; IsDialogMessage,
// GetNextDlgTabItem and GetNextDlgGroupItem.
//
// A group of radio buttons is one tab stop: Tab lands on its checked button
// (the first one when none is checked) and leaves the group with the next
// Tab, as users know it from Windows, even though the resource compiler
// gives every radio button WS_TABSTOP.
#include <algorithm>

#include "kernel/cp932.h"
#include "user/dialog.h"
#include "user/dialog_internal.h"
#include "win16/kernel.h"

namespace w16 {

namespace {

constexpr UINT kEmSetSel = WM_USER + 1;  // EM_SETSEL of the edit control
constexpr int kMaxGroupWalk = 256;

DWORD style_of(HWND h) { return (DWORD)GetWindowLong(h, GWL_STYLE); }

// The control's own visibility counts, not its dialog's: the first focus is
// chosen before the dialog is shown.
bool usable(HWND h) { return (style_of(h) & WS_VISIBLE) && IsWindowEnabled(h); }

UINT dlg_code(HWND h, MSG* msg = nullptr) {
    return (UINT)SendMessage(h, WM_GETDLGCODE, msg ? msg->wParam : 0, msg ? MAKELP_PTR(msg) : 0);
}

bool is_radio(HWND h) { return (dlg_code(h) & DLGC_RADIOBUTTON) != 0; }

// The control of the dialog that holds h (h itself, or the child of the
// dialog that h sits in, as the edit field of a combo box does).
HWND direct_child(HWND dlg, HWND h) {
    while (h && IsWindow(h) && GetParent(h) != dlg) {
        if (!IsChild(dlg, h)) return 0;
        h = GetParent(h);
    }
    return h;
}

int index_of(const std::vector<HWND>& items, HWND h) {
    auto it = std::find(items.begin(), items.end(), h);
    return it == items.end() ? -1 : (int)(it - items.begin());
}

// The group around index i: from the control with WS_GROUP at or before it
// up to the next control with WS_GROUP.
void group_bounds(const std::vector<HWND>& items, int i, int* first, int* end) {
    int a = i;
    while (a > 0 && !(style_of(items[a]) & WS_GROUP)) a--;
    int b = i + 1;
    while (b < (int)items.size() && !(style_of(items[b]) & WS_GROUP)) b++;
    *first = a;
    *end = b;
}

bool same_group(const std::vector<HWND>& items, int i, int j) {
    int a, b;
    group_bounds(items, i, &a, &b);
    return j >= a && j < b;
}

// The checked radio button of the group around i, else items[i].
HWND checked_in_group(const std::vector<HWND>& items, int i) {
    int a, b;
    group_bounds(items, i, &a, &b);
    for (int k = a; k < b; k++)
        if (usable(items[k]) && is_radio(items[k]) && SendMessage(items[k], BM_GETCHECK, 0, 0))
            return items[k];
    return items[i];
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c; }

// The mnemonic of a control text: the character after a single '&', in
// upper case; 0 when there is none ("&&" is a plain '&').
char mnemonic_of(const char* text) {
    for (const char* p = text; *p; p = cp932_next(p)) {
        if (*p != '&') continue;
        if (p[1] == '&') {
            p++;
            continue;
        }
        return cp932_is_lead((uint8_t)p[1]) ? 0 : upper(p[1]);
    }
    return 0;
}

bool is_static_class(HWND h) {
    char cls[16];
    GetClassName(h, cls, sizeof cls);
    return lstrcmpi(cls, "STATIC") == 0;
}

// Pictures, frames and SS_NOPREFIX texts have no mnemonic.
bool has_mnemonic(HWND h, char ch) {
    if (!ch) return false;
    if (is_static_class(h)) {
        DWORD type = style_of(h) & 0x0F;
        if ((style_of(h) & SS_NOPREFIX) || (type >= SS_ICON && type <= SS_WHITEFRAME)) return false;
    }
    char text[256];
    GetWindowText(h, text, sizeof text);
    return mnemonic_of(text) == ch;
}

// A mnemonic chooses its control: a push button is pressed; a check box or
// radio button gets the focus and is clicked; a label (a static or a group
// box) sends the focus on to the next control in tab order.
void choose(HWND dlg, HWND h) {
    UINT code = dlg_code(h);
    if (code & DLGC_STATIC) {
        HWND next = GetNextDlgTabItem(dlg, h, FALSE);
        if (next && next != h) dlg_set_focus(dlg, next);
        return;
    }
    if ((code & DLGC_BUTTON) && button_is_push(h)) {
        button_click(h);
        return;
    }
    dlg_set_focus(dlg, h);
    if (code & DLGC_BUTTON) button_click(h);
}

bool mnemonic(HWND dlg, HWND focus, BYTE ch) {
    std::vector<HWND> items = dlg_items(dlg);
    int n = (int)items.size(), at = index_of(items, direct_child(dlg, focus));
    char want = upper((char)ch);
    for (int k = 1; k <= n; k++) {
        HWND h = items[((at < 0 ? -1 : at) + k + n) % n];
        if (usable(h) && has_mnemonic(h, want)) {
            choose(dlg, h);
            return true;
        }
    }
    return false;
}

void press_enter(HWND dlg, HWND focus) {
    HWND ctl = direct_child(dlg, focus);
    WORD id;
    if (ctl && (dlg_code(ctl) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
        id = (WORD)GetDlgCtrlID(ctl);
    } else {
        DWORD def = (DWORD)SendMessage(dlg, DM_GETDEFID, 0, 0);
        id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
        ctl = GetDlgItem(dlg, id);
    }
    if (ctl && !IsWindowEnabled(ctl)) {
        MessageBeep(0);
        return;
    }
    SendMessage(dlg, WM_COMMAND, id, MAKELPARAM(ctl, BN_CLICKED));
}

void press_escape(HWND dlg) {
    HWND cancel = GetDlgItem(dlg, IDCANCEL);
    if (cancel && !IsWindowEnabled(cancel)) {
        MessageBeep(0);
        return;
    }
    SendMessage(dlg, WM_COMMAND, IDCANCEL, MAKELPARAM(cancel, BN_CLICKED));
}

// The arrows move through the group's controls, passing over labels.
void press_arrow(HWND dlg, HWND focus, bool back) {
    HWND from = direct_child(dlg, focus), next = from;
    for (int guard = 0; guard < kMaxGroupWalk; guard++) {
        next = GetNextDlgGroupItem(dlg, next, back);
        if (!next || next == from || !(dlg_code(next) & DLGC_STATIC)) break;
    }
    if (!next || next == from || (dlg_code(next) & DLGC_STATIC)) return;
    dlg_set_focus(dlg, next);
    // Moving onto an automatic radio button checks it.
    if (is_radio(next) && (style_of(next) & 0x0F) == BS_AUTORADIOBUTTON) button_click(next);
}

// One key press in the dialog; false when the control gets it after all.
bool on_key(HWND dlg, MSG* msg, UINT code) {
    if (code & DLGC_WANTALLKEYS) return false;
    switch (msg->wParam) {
    case VK_TAB: {
        if (code & DLGC_WANTTAB) return false;
        bool back = GetKeyState(VK_SHIFT) < 0;
        HWND next = GetNextDlgTabItem(dlg, direct_child(dlg, GetFocus()), back);
        if (next) dlg_set_focus(dlg, next);
        return true;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        if (code & DLGC_WANTARROWS) return false;
        press_arrow(dlg, GetFocus(), msg->wParam == VK_LEFT || msg->wParam == VK_UP);
        return true;
    case VK_RETURN:
    case VK_EXECUTE: press_enter(dlg, GetFocus()); return true;
    case VK_ESCAPE:
    case VK_CANCEL: press_escape(dlg); return true;
    default: return false;
    }
}

}  // namespace

bool dlg_filter(HWND dlg, MSG* msg) {
    if (!msg || (msg->hwnd != dlg && !IsChild(dlg, msg->hwnd))) return false;
    switch (msg->message) {
    case WM_KEYDOWN: return on_key(dlg, msg, dlg_code(msg->hwnd, msg));
    case WM_CHAR: {
        UINT code = dlg_code(msg->hwnd, msg);
        if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) return false;
        BYTE ch = (BYTE)msg->wParam;
        if (ch == '\t' || ch == '\r' || ch == 0x1B) return true;
        if (!mnemonic(dlg, GetFocus(), ch) && ch > ' ') MessageBeep(0);
        return true;
    }
    case WM_SYSCHAR: return mnemonic(dlg, GetFocus(), (BYTE)msg->wParam);
    default: return false;
    }
}

void dlg_set_focus(HWND dlg, HWND ctl) {
    if (!ctl || !IsWindow(ctl)) return;
    if (dlg_code(ctl) & DLGC_HASSETSEL) SendMessage(ctl, kEmSetSel, 0, MAKELPARAM(0, 0xFFFF));
    SetFocus(ctl);
    dlg_check_default(dlg, ctl);
}

void dlg_check_default(HWND dlg, HWND focus) {
    DlgState* s = dlg_state(dlg);
    if (!s) return;
    HWND ctl = direct_child(dlg, focus);
    bool push_focused = ctl && button_is_push(ctl);
    HWND def = s->def_id ? GetDlgItem(dlg, s->def_id) : 0;
    for (HWND h : dlg_items(dlg)) {
        if (!button_is_push(h)) continue;
        bool want = push_focused ? h == ctl : h == def;
        bool is = (style_of(h) & 0x0F) == BS_DEFPUSHBUTTON;
        if (want != is) SendMessage(h, BM_SETSTYLE, want ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
}

void dlg_set_default_id(HWND dlg, DlgState* s, WORD id) {
    s->def_id = id;
    dlg_check_default(dlg, GetFocus());
}

}  // namespace w16

using namespace w16;

HWND GetNextDlgTabItem(HWND hwndDlg, HWND hwndCtrl, BOOL fPrevious) {
    std::vector<HWND> items = dlg_items(hwndDlg);
    int n = (int)items.size();
    if (n == 0) return 0;
    int at = index_of(items, direct_child(hwndDlg, hwndCtrl));
    bool from_radio = at >= 0 && is_radio(items[at]);
    int start = at >= 0 ? at : (fPrevious ? 0 : n - 1);
    for (int k = 1; k <= n; k++) {
        int i = ((start + (fPrevious ? -k : k)) % n + n) % n;
        HWND h = items[i];
        if (!(style_of(h) & WS_TABSTOP) || !usable(h)) continue;
        if (from_radio && i != at && is_radio(h) && same_group(items, at, i)) continue;
        if (i == at) return h;
        return is_radio(h) ? checked_in_group(items, i) : h;
    }
    return at >= 0 ? items[at] : 0;
}

HWND GetNextDlgGroupItem(HWND hwndDlg, HWND hwndCtrl, BOOL fPrevious) {
    std::vector<HWND> items = dlg_items(hwndDlg);
    int at = index_of(items, direct_child(hwndDlg, hwndCtrl));
    if (at < 0) return items.empty() ? 0 : items[0];
    int a, b;
    group_bounds(items, at, &a, &b);
    int len = b - a;
    for (int k = 1; k < len; k++) {
        int i = a + ((at - a + (fPrevious ? -k : k)) % len + len) % len;
        if (usable(items[i])) return items[i];
    }
    return items[at];
}

BOOL IsDialogMessage(HWND hwndDlg, MSG* lpmsg) {
    if (!lpmsg || !IsWindow(hwndDlg)) return FALSE;
    if (lpmsg->hwnd != hwndDlg && !IsChild(hwndDlg, lpmsg->hwnd)) return FALSE;
    if (dlg_filter(hwndDlg, lpmsg)) return TRUE;
    TranslateMessage(lpmsg);
    DispatchMessage(lpmsg);
    return TRUE;
}
