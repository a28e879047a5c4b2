// dialog.cpp — the dialog manager: the dialog class (#32770) and its default
// procedure, dialogs made from templates, the modal loop, EndDialog.
//
// A template's dialog units become pixels with the dialog font's average
// character width and height, as Windows does it: x * cx / 4, y * cy / 8.
// The caption and modal frame are USER's non-client drawing (DefWindowProc),
// in the Windows 3.1 style. The keyboard (Tab, arrows, mnemonics, Enter, Escape) lives in
// dialog_keys.cpp, the item calls (SetDlgItemText ...) in dialog_items.cpp.
#include "user/dialog.h"

#include <algorithm>
#include <cstring>

#include "ctl3d/ctl3d.h"
#include "host/fault_switch.h"
#include "kernel/resource.h"
#include "user/dialog_internal.h"
#include "user/queue.h"
#include "user/window.h"
#include "win16/kernel.h"

namespace w16 {

namespace {

DlgState g_dialogs[kMaxDialogs];
unsigned g_serial = 0;
FaultSwitch g_fault;  // fault injection: the Nth dialog from now fails
constexpr WORD kEnSetFocus = 0x0100;  // EN_SETFOCUS of the edit control
constexpr int kMaxFontPixels = 128;   // the largest dialog font a template gets

DlgState* slot_alloc() {
    for (DlgState& s : g_dialogs)
        if (!s.hwnd) return &s;
    return nullptr;
}

// Messages whose answer is the dialog procedure's own BOOL, not DWL_MSGRESULT.
bool answers_directly(UINT msg) {
    switch (msg) {
    case WM_CTLCOLOR:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
    case WM_INITDIALOG: return true;
    default: return false;
    }
}

LRESULT dialog_wndproc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    DlgState* s = dlg_state(hwnd);
    // An edit field that takes the focus by a click tells the dialog, so
    // that the default push button shows again.
    if (s && msg == WM_COMMAND && HIWORD(lp) == kEnSetFocus) dlg_check_default(hwnd, (HWND)LOWORD(lp));
    if (s && s->proc) {
        SetWindowLong(hwnd, DWL_MSGRESULT, 0);
        BOOL handled = s->proc(hwnd, msg, wp, lp);
        if (!IsWindow(hwnd)) return 0;
        if (handled) {
            if (!answers_directly(msg)) return GetWindowLong(hwnd, DWL_MSGRESULT);
            // A brush or an icon is a handle (unsigned); the item answers are signed.
            bool handle = msg == WM_CTLCOLOR || msg == WM_QUERYDRAGICON;
            return handle ? (LRESULT)(WORD)handled : (LRESULT)handled;
        }
    }
    return DefDlgProc(hwnd, msg, wp, lp);
}

// The dialog font of a template: its face at its point size (96 pixels per
// inch), or the system font. *owned tells whether the dialog deletes it.
HFONT make_font(const DialogTemplate& t, bool* owned) {
    *owned = false;
    if (t.has_font && t.point_size > 0) {
        LOGFONT lf{};
        lf.lfHeight = (int16_t)-std::min(t.point_size * 96 / 72, kMaxFontPixels);
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = SHIFTJIS_CHARSET;
        size_t n = std::min(t.face.size(), (size_t)LF_FACESIZE - 1);
        memcpy(lf.lfFaceName, t.face.data(), n);
        if (HFONT f = CreateFontIndirect(&lf)) {
            *owned = true;
            return f;
        }
    }
    return (HFONT)GetStockObject(SYSTEM_FONT);
}

void measure_font(HFONT font, int* bx, int* by) {
    *bx = 8;
    *by = 16;
    HDC hdc = CreateCompatibleDC(0);
    if (!hdc) return;
    HGDIOBJ old = SelectObject(hdc, font);
    TEXTMETRIC tm{};
    if (GetTextMetrics(hdc, &tm) && tm.tmAveCharWidth > 0 && tm.tmHeight > 0) {
        *bx = tm.tmAveCharWidth;
        *by = tm.tmHeight;
    }
    if (old) SelectObject(hdc, old);
    DeleteDC(hdc);
}

// Every control class of the template exists (a missing one fails the dialog).
bool classes_exist(const DialogTemplate& t, HINSTANCE hinst) {
    WNDCLASS wc;
    if (!t.class_name.empty() && !GetClassInfo(hinst, t.class_name.c_str(), &wc)) return false;
    for (const DialogItem& it : t.items)
        if (it.class_name.empty() || !GetClassInfo(hinst, it.class_name.c_str(), &wc)) return false;
    return true;
}

// The dialog's window rectangle: template units to pixels, the non-client
// frame around the client area, placed relative to the owner's client area
// (the screen for DS_ABSALIGN) and kept on the screen.
RECT window_rect(const DialogTemplate& t, DWORD style, DWORD ex, HWND owner, int bx, int by) {
    RECT in = nc_insets(style, ex);
    int sx = GetSystemMetrics(SM_CXSCREEN), sy = GetSystemMetrics(SM_CYSCREEN);
    // No dialog is larger than the screen: a template from elsewhere may
    // ask for any size, and every top-level window owns a pixel buffer.
    int cx = std::clamp(t.cx * bx / 4 + in.left + in.right, 0, sx);
    int cy = std::clamp(t.cy * by / 8 + in.top + in.bottom, 0, sy);
    POINT o{0, 0};
    if (owner && !(t.style & DS_ABSALIGN)) ClientToScreen(owner, &o);
    int x = o.x + t.x * bx / 4, y = o.y + t.y * by / 8;
    x = std::max(0, std::min(x, sx - cx));
    y = std::max(0, std::min(y, sy - cy));
    RECT r;
    SetRect(&r, x, y, x + cx, y + cy);
    return r;
}

bool create_items(DlgState* s, const DialogTemplate& t, HINSTANCE hinst) {
    for (const DialogItem& it : t.items) {
        LPCSTR text = it.text_is_ordinal ? MAKEINTRESOURCE(it.text_ordinal) : it.text.c_str();
        void* param = it.create_data.empty() ? nullptr : (void*)it.create_data.data();
        HWND hc = CreateWindowEx(WS_EX_NOPARENTNOTIFY, it.class_name.c_str(), text,
                                 (it.style | WS_CHILD) & ~WS_POPUP, it.x * s->bx / 4, it.y * s->by / 8,
                                 it.cx * s->bx / 4, it.cy * s->by / 8, s->hwnd, (HMENU)it.id, hinst, param);
        if (!hc || !IsWindow(s->hwnd)) return false;
        s->items.push_back(hc);
        if (!s->def_id && button_is_push(hc) && (it.style & 0x0F) == BS_DEFPUSHBUTTON) s->def_id = it.id;
        SendMessage(hc, WM_SETFONT, s->font, FALSE);
    }
    return true;
}

void free_state(DlgState* s) {
    if (s->done) *s->done = true;
    if (s->own_font && s->font) DeleteObject(s->font);
    *s = DlgState{};
}

}  // namespace

DlgState* dlg_state(HWND hwnd) {
    if (!hwnd) return nullptr;
    for (DlgState& s : g_dialogs)
        if (s.hwnd == hwnd) return &s;
    return nullptr;
}

std::vector<HWND> dlg_items(HWND dlg) {
    std::vector<HWND> out;
    DlgState* s = dlg_state(dlg);
    if (s)
        for (HWND h : s->items)
            if (IsWindow(h) && GetParent(h) == dlg) out.push_back(h);
    // Children made later by the program come after the template's, oldest first.
    std::vector<HWND> extra;
    for (HWND h = GetWindow(dlg, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        if (std::find(out.begin(), out.end(), h) == out.end()) extra.push_back(h);
    out.insert(out.end(), extra.rbegin(), extra.rend());
    return out;
}

void dialog_register_classes() {
    WNDCLASS wc{};
    if (!GetClassInfo(0, kDialogClass, &wc)) {
        wc = WNDCLASS{};
        wc.style = CS_SAVEBITS;
        wc.lpfnWndProc = dialog_wndproc;
        wc.cbWndExtra = DLGWINDOWEXTRA;
        wc.hCursor = LoadCursor(0, IDC_ARROW);
        wc.lpszClassName = kDialogClass;
        user_register_system_class(&wc);
    }
    button_register_class();
    static_register_class();
}

HWND dialog_create(const DialogTemplate& t, const std::string& name, HINSTANCE hinst, HWND owner,
                   DLGPROC proc, LPARAM lParamInit) {
    dialog_register_classes();
    if ((owner && !IsWindow(owner)) || !classes_exist(t, hinst)) return 0;
    if (g_fault.fires()) return 0;
    DlgState* s = slot_alloc();
    if (!s) return 0;
    bool own_font = false;
    HFONT font = make_font(t, &own_font);
    DWORD style = t.style & ~WS_VISIBLE & ~WS_CHILD;
    DWORD ex = (t.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0;
    if (t.style & DS_SYSMODAL) ex |= WS_EX_TOPMOST;
    int bx, by;
    measure_font(font, &bx, &by);
    RECT r = window_rect(t, style, ex, owner, bx, by);
    const char* cls = t.class_name.empty() ? kDialogClass : t.class_name.c_str();
    HWND hwnd = CreateWindowEx(ex, cls, t.caption.c_str(), style | WS_POPUP, r.left, r.top,
                               r.right - r.left, r.bottom - r.top, owner, 0, hinst, nullptr);
    if (!hwnd) {
        if (own_font) DeleteObject(font);
        return 0;
    }
    *s = DlgState{};
    s->hwnd = hwnd;
    s->font = font;
    s->own_font = own_font;
    s->bx = bx;
    s->by = by;
    s->name = name;
    s->serial = ++g_serial;
    s->system_modal = (t.style & DS_SYSMODAL) != 0;
    // The procedure hears from the controls as they are made (an owner-drawn
    // list box with fixed rows asks for its row height then).
    s->proc = proc;
    if (!create_items(s, t, hinst)) {
        DestroyWindow(hwnd);
        return 0;
    }
    if (t.has_font) SendMessage(hwnd, WM_SETFONT, font, 0);
    HWND first = GetNextDlgTabItem(hwnd, 0, FALSE);
    BOOL focus_first = (BOOL)SendMessage(hwnd, WM_INITDIALOG, first, lParamInit);
    if (!IsWindow(hwnd)) return 0;
    if (focus_first && IsWindow(first) && IsChild(hwnd, first)) dlg_set_focus(hwnd, first);
    if ((t.style & WS_VISIBLE) && (s = dlg_state(hwnd)) && !s->ended) ShowWindow(hwnd, SW_SHOWNORMAL);
    return hwnd;
}

namespace {

bool modal_filter(MSG* msg, void* context) {
    HWND dlg = (HWND)(uintptr_t)context;
    return IsWindow(dlg) && dlg_filter(dlg, msg);
}

// The windows a modal dialog disables: its owner and, for a system-modal
// dialog, every other enabled top-level window of the program.
std::vector<HWND> disable_others(HWND dlg, const DlgState* s) {
    std::vector<HWND> off;
    HWND owner = GetWindow(dlg, GW_OWNER);
    if (owner && IsWindowEnabled(owner)) {
        EnableWindow(owner, FALSE);
        off.push_back(owner);
    }
    if (!s->system_modal) return off;
    for (HWND h = GetTopWindow(0); h; h = GetWindow(h, GW_HWNDNEXT)) {
        if (h == dlg || !IsWindowEnabled(h)) continue;
        EnableWindow(h, FALSE);
        off.push_back(h);
    }
    return off;
}

}  // namespace

int dialog_run_modal(HWND dlg, HWND owner) {
    DlgState* s = dlg_state(dlg);
    if (!s) return -1;
    bool done = s->ended;
    int result = s->ended ? s->result : -1;
    s->modal = true;
    s->done = &done;
    s->result_out = &result;
    std::vector<HWND> off = disable_others(dlg, s);
    if (!done) {
        ShowWindow(dlg, SW_SHOWNORMAL);
        UpdateWindow(dlg);
        ModalLoop loop;
        loop.done = &done;
        loop.pre_translate = modal_filter;
        loop.context = (void*)(uintptr_t)dlg;
        loop.idle_owner = (GetWindowLong(dlg, GWL_STYLE) & DS_NOIDLEMSG) ? 0 : owner;
        if (!done) user_modal_loop(loop);
    }
    // The owner comes back before the dialog goes, so that it is activated again.
    for (auto it = off.rbegin(); it != off.rend(); ++it)
        if (IsWindow(*it)) EnableWindow(*it, TRUE);
    if ((s = dlg_state(dlg))) {
        s->done = nullptr;
        s->result_out = nullptr;
        DestroyWindow(dlg);
    }
    return result;
}

void dialog_fail_nth(int n, bool from_then_on) { g_fault.arm(n, from_then_on); }
int dialog_fault_points() { return g_fault.seen; }

bool dialog_facts(HWND hwnd, DialogFacts* out) {
    DlgState* s = dlg_state(hwnd);
    if (!s || !out) return false;
    out->hwnd = hwnd;
    out->template_name = s->name;
    out->modal = s->modal;
    out->system_modal = s->system_modal;
    out->ended = s->ended;
    out->result = s->result;
    out->base_x = s->bx;
    out->base_y = s->by;
    return true;
}

std::vector<HWND> dialog_list() {
    std::vector<std::pair<unsigned, HWND>> open;
    for (const DlgState& s : g_dialogs)
        if (s.hwnd && IsWindow(s.hwnd)) open.push_back({s.serial, s.hwnd});
    std::sort(open.begin(), open.end());
    std::vector<HWND> out;
    for (auto& p : open) out.push_back(p.second);
    return out;
}

HBRUSH ctlcolor_default(HDC hdc, int type) {
    bool grey = ctl3d_active() && type != CTLCOLOR_EDIT && type != CTLCOLOR_LISTBOX;
    if (type == CTLCOLOR_SCROLLBAR) {
        SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
        SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
        return (HBRUSH)GetStockObject(LTGRAY_BRUSH);
    }
    SetBkColor(hdc, GetSysColor(grey ? COLOR_BTNFACE : COLOR_WINDOW));
    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
    return (HBRUSH)GetStockObject(grey ? LTGRAY_BRUSH : WHITE_BRUSH);
}

HBRUSH control_brush(HWND ctl, HDC hdc, int type) {
    HWND parent = GetParent(ctl);
    HBRUSH b = parent ? (HBRUSH)SendMessage(parent, WM_CTLCOLOR, hdc, MAKELPARAM(ctl, type)) : 0;
    return b ? b : ctlcolor_default(hdc, type);
}

HFONT control_font(HWND ctl, int extra_offset) {
    HFONT f = (HFONT)GetWindowWord(ctl, extra_offset);
    return f ? f : (HFONT)GetStockObject(SYSTEM_FONT);
}

}  // namespace w16

using namespace w16;

// ---- The default procedure ------------------------------------------------------

namespace {

LRESULT on_erase(HWND hwnd, HDC hdc) {
    HBRUSH b = (HBRUSH)SendMessage(hwnd, WM_CTLCOLOR, hdc, MAKELPARAM(hwnd, CTLCOLOR_DLG));
    if (!b) b = ctlcolor_default(hdc, CTLCOLOR_DLG);
    RECT rc;
    GetClientRect(hwnd, &rc);
    FillRect(hdc, &rc, b);
    return 1;
}

// The focus goes back where it was when the dialog was left, else to the
// first control in tab order.
void restore_focus(HWND hwnd, DlgState* s) {
    HWND f = s->focus;
    if (!IsWindow(f) || !IsChild(hwnd, f) || !IsWindowEnabled(f)) f = GetNextDlgTabItem(hwnd, 0, FALSE);
    if (f && f != hwnd) dlg_set_focus(hwnd, f);
}

LRESULT on_activate(HWND hwnd, DlgState* s, WPARAM wp) {
    if (LOWORD(wp) == WA_INACTIVE) {
        HWND f = GetFocus();
        if (f && IsChild(hwnd, f)) s->focus = f;
        return 0;
    }
    if (!IsIconic(hwnd)) restore_focus(hwnd, s);
    return 0;
}

// WM_CLOSE (the system menu's Close, Alt+F4, the desktop's close button)
// means Cancel, unless the Cancel button is there and disabled.
void on_close(HWND hwnd) {
    HWND cancel = GetDlgItem(hwnd, IDCANCEL);
    if (cancel && !IsWindowEnabled(cancel)) {
        MessageBeep(0);
        return;
    }
    PostMessage(hwnd, WM_COMMAND, IDCANCEL, MAKELPARAM(cancel, BN_CLICKED));
}

void on_nextdlgctl(HWND hwnd, WPARAM wp, LPARAM lp) {
    HWND target = LOWORD(lp) ? (HWND)wp : GetNextDlgTabItem(hwnd, GetFocus(), wp != 0);
    if (target && IsChild(hwnd, target)) dlg_set_focus(hwnd, target);
}

}  // namespace

LRESULT DefDlgProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    DlgState* s = dlg_state(hwnd);
    switch (uMsg) {
    case WM_ERASEBKGND: return on_erase(hwnd, (HDC)wParam);
    case WM_CTLCOLOR: return ctlcolor_default((HDC)wParam, HIWORD(lParam));
    case WM_ACTIVATE: return s ? on_activate(hwnd, s, wParam) : DefWindowProc(hwnd, uMsg, wParam, lParam);
    case WM_SETFOCUS:
        if (s) restore_focus(hwnd, s);
        return 0;
    case WM_CLOSE: on_close(hwnd); return 0;
    case WM_NCDESTROY:
        if (s) free_state(s);
        return DefWindowProc(hwnd, uMsg, wParam, lParam);
    case WM_SETFONT:
        if (s) s->font = (HFONT)wParam;
        return 0;
    case WM_GETFONT: return s ? s->font : 0;
    case DM_GETDEFID: return (s && s->def_id) ? MAKELRESULT(s->def_id, DC_HASDEFID) : 0;
    case DM_SETDEFID:
        if (s) dlg_set_default_id(hwnd, s, (WORD)wParam);
        return TRUE;
    case WM_NEXTDLGCTL: on_nextdlgctl(hwnd, wParam, lParam); return 0;
    case WM_COMMAND:
    case WM_INITDIALOG: return 0;
    default: return DefWindowProc(hwnd, uMsg, wParam, lParam);
    }
}

// ---- The calls ----------------------------------------------------------------------

namespace {

std::string template_label(LPCSTR name) {
    if (!name) return "";
    if (IS_INTRESOURCE(name)) {
        std::string label = std::to_string((WORD)(uintptr_t)name);
        label.insert(label.begin(), '#');
        return label;
    }
    return name;
}

HWND create_from_resource(HINSTANCE hinst, LPCSTR name, HWND owner, DLGPROC proc, LPARAM init) {
    const ResourceEntry* e = resource_find(name, RT_DIALOG);
    DialogTemplate t;
    if (!e || !dialog_template_parse(e->data, e->size, &t)) return 0;
    return dialog_create(t, template_label(name), hinst, owner, proc, init);
}

HWND create_from_memory(HINSTANCE hinst, HGLOBAL hglb, HWND owner, DLGPROC proc, LPARAM init) {
    const BYTE* data = static_cast<const BYTE*>(GlobalLock(hglb));
    if (!data) return 0;
    DialogTemplate t;
    bool ok = dialog_template_parse(data, GlobalSize(hglb), &t);
    GlobalUnlock(hglb);
    return ok ? dialog_create(t, "", hinst, owner, proc, init) : 0;
}

}  // namespace

int DialogBoxParam(HINSTANCE hinst, LPCSTR lpszTemplate, HWND hwndOwner, DLGPROC dlgprc,
                   LPARAM lParamInit) {
    HWND dlg = create_from_resource(hinst, lpszTemplate, hwndOwner, dlgprc, lParamInit);
    return dlg ? dialog_run_modal(dlg, hwndOwner) : -1;
}

int DialogBox(HINSTANCE hinst, LPCSTR lpszTemplate, HWND hwndOwner, DLGPROC dlgprc) {
    return DialogBoxParam(hinst, lpszTemplate, hwndOwner, dlgprc, 0);
}

int DialogBoxIndirectParam(HINSTANCE hinst, HGLOBAL hglbDlgTemplate, HWND hwndOwner, DLGPROC dlgprc,
                           LPARAM lParamInit) {
    HWND dlg = create_from_memory(hinst, hglbDlgTemplate, hwndOwner, dlgprc, lParamInit);
    return dlg ? dialog_run_modal(dlg, hwndOwner) : -1;
}

int DialogBoxIndirect(HINSTANCE hinst, HGLOBAL hglbDlgTemplate, HWND hwndOwner, DLGPROC dlgprc) {
    return DialogBoxIndirectParam(hinst, hglbDlgTemplate, hwndOwner, dlgprc, 0);
}

HWND CreateDialogParam(HINSTANCE hinst, LPCSTR lpszTemplate, HWND hwndOwner, DLGPROC dlgprc,
                       LPARAM lParamInit) {
    return create_from_resource(hinst, lpszTemplate, hwndOwner, dlgprc, lParamInit);
}

HWND CreateDialog(HINSTANCE hinst, LPCSTR lpszTemplate, HWND hwndOwner, DLGPROC dlgprc) {
    return CreateDialogParam(hinst, lpszTemplate, hwndOwner, dlgprc, 0);
}

BOOL EndDialog(HWND hwndDlg, int nResult) {
    DlgState* s = dlg_state(hwndDlg);
    if (!s) return FALSE;
    s->ended = true;
    s->result = nResult;
    if (s->result_out) *s->result_out = nResult;
    if (s->done) *s->done = true;
    if (!s->modal) ShowWindow(hwndDlg, SW_HIDE);
    return TRUE;
}

FARPROC MakeProcInstance(FARPROC lpProc, HINSTANCE) { return lpProc; }
void FreeProcInstance(FARPROC) {}
