// msgbox.cpp — MessageBox: a dialog made on the spot, sized to its text with
// DrawText (DT_CALCRECT), centred on the screen, with the system's icon and
// the buttons as Japanese Windows 3.1 labels them.
//
// The box is a dialog in the system font (so one dialog unit is two pixels)
// and runs through the dialog manager's modal loop: its owner is disabled,
// and a system-modal box stays above everything and disables every other
// window of the program. MB_TASKMODAL is taken as MB_APPLMODAL.
#include <algorithm>
#include <string>
#include <vector>

#include "kernel/cp932.h"
#include "user/dialog.h"
#include "user/dlgtemplate.h"
#include "win16/gdi.h"
#include "win16/kernel.h"

namespace w16 {

namespace {

// The layer's own texts, in UTF-8 here and CP932 on the screen.
struct ButtonText {
    int id;
    const char* utf8;
};
const ButtonText kButtonTexts[] = {
    {IDOK, "OK"},
    {IDCANCEL, "ｷｬﾝｾﾙ"},
    {IDABORT, "中止(&A)"},
    {IDRETRY, "再試行(&R)"},
    {IDIGNORE, "無視(&I)"},
    {IDYES, "はい(&Y)"},
    {IDNO, "いいえ(&N)"},
};

// The buttons of each MB_ type, left to right.
const std::vector<int> kButtonSets[] = {
    {IDOK},                      // MB_OK
    {IDOK, IDCANCEL},            // MB_OKCANCEL
    {IDABORT, IDRETRY, IDIGNORE},// MB_ABORTRETRYIGNORE
    {IDYES, IDNO, IDCANCEL},     // MB_YESNOCANCEL
    {IDYES, IDNO},               // MB_YESNO
    {IDRETRY, IDCANCEL},         // MB_RETRYCANCEL
};

// The icon of each MB_ICON value (by its high nibble).
const int kIcons[] = {0, 32513 /* IDI_HAND */, 32514 /* IDI_QUESTION */, 32515 /* IDI_EXCLAMATION */,
                      32516 /* IDI_ASTERISK */};

// Layout, in pixels (all even: the box's dialog units are two pixels).
constexpr int kMargin = 16;
constexpr int kIconGap = 16;
constexpr int kButtonHeight = 24;
constexpr int kButtonMinWidth = 64;
constexpr int kButtonGap = 8;
constexpr int kTextMaxFraction = 3;  // the text is at most 3/4 of the screen wide

struct Box {
    MessageBoxFacts facts;
    int default_id = 0;
};
std::vector<Box*> g_open;
int g_beeps = 0;

std::string button_text(int id) {
    for (const ButtonText& b : kButtonTexts) {
        if (b.id != id) continue;
        std::string out;
        utf8_to_cp932(b.utf8, &out);
        return out;
    }
    return "";
}

SIZE measure(const std::string& text, UINT format, int max_width) {
    SIZE s{0, 0};
    HDC hdc = CreateCompatibleDC(0);
    if (!hdc) return s;
    HGDIOBJ old = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    RECT rc;
    SetRect(&rc, 0, 0, max_width, 0);
    DrawText(hdc, text.c_str(), (int)text.size(), &rc, format | DT_CALCRECT);
    s.cx = (int16_t)(rc.right - rc.left);
    s.cy = (int16_t)(rc.bottom - rc.top);
    if (old) SelectObject(hdc, old);
    DeleteDC(hdc);
    return s;
}

int even(int v) { return (v + 1) & ~1; }

DialogItem item(BYTE atom, const char* cls, WORD id, DWORD style, int x, int y, int cx, int cy) {
    DialogItem it;
    it.class_atom = atom;
    it.class_name = cls;
    it.id = id;
    it.style = style | WS_CHILD | WS_VISIBLE;
    it.x = (SHORT)(x / 2);
    it.y = (SHORT)(y / 2);
    it.cx = (SHORT)(even(cx) / 2);
    it.cy = (SHORT)(even(cy) / 2);
    return it;
}

// Lays the box out: icon at the left, the text beside it, the buttons in a
// row centred below; the template in the system font's units.
DialogTemplate layout(const Box& box, int icon) {
    const MessageBoxFacts& f = box.facts;
    int max_text = GetSystemMetrics(SM_CXSCREEN) * kTextMaxFraction / 4;
    SIZE ts = measure(f.text, DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX, max_text);
    int icon_size = icon ? GetSystemMetrics(SM_CXICON) : 0;
    int text_x = kMargin + (icon ? icon_size + kIconGap : 0);
    int content_h = std::max<int>(ts.cy, icon_size);
    int text_y = kMargin + (content_h - ts.cy) / 2;
    int bw = kButtonMinWidth;
    for (int id : f.buttons) bw = std::max<int>(bw, measure(button_text(id), DT_SINGLELINE, 1000).cx + 16);
    bw = even(bw);
    int n = (int)f.buttons.size();
    int row = n * bw + (n - 1) * kButtonGap;
    int width = even(std::max(text_x + ts.cx + kMargin, row + 2 * kMargin));
    int by = even(kMargin + content_h + kMargin);
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_ABSALIGN |
              ((f.style & MB_SYSTEMMODAL) ? DS_SYSMODAL : 0);
    t.caption = f.caption;
    t.cx = (SHORT)(width / 2);
    t.cy = (SHORT)((by + kButtonHeight + kMargin - 4) / 2);
    if (icon) {
        DialogItem it = item(kDlgClassStatic, "STATIC", 0xFFFF, SS_ICON, kMargin, kMargin + (content_h - icon_size) / 2, icon_size, icon_size);
        it.text_is_ordinal = true;
        it.text_ordinal = (WORD)icon;
        t.items.push_back(it);
    }
    DialogItem text = item(kDlgClassStatic, "STATIC", 0xFFFF, SS_LEFT | SS_NOPREFIX, text_x, even(text_y), ts.cx + 2, ts.cy);
    text.text = f.text;
    t.items.push_back(text);
    int bx = (width - row) / 2;
    for (int i = 0; i < n; i++) {
        int id = f.buttons[i];
        DWORD style = WS_TABSTOP | (i == 0 ? WS_GROUP : 0) | (id == box.default_id ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        DialogItem b = item(kDlgClassButton, "BUTTON", (WORD)id, style, even(bx + i * (bw + kButtonGap)), by, bw, kButtonHeight);
        b.text = button_text(id);
        t.items.push_back(b);
    }
    return t;
}

Box* box_of(HWND hwnd) {
    for (Box* b : g_open)
        if (b->facts.hwnd == hwnd) return b;
    return nullptr;
}

bool has_button(const Box* b, int id) {
    return std::find(b->facts.buttons.begin(), b->facts.buttons.end(), id) != b->facts.buttons.end();
}

// Escape and Close mean Cancel where there is one; a box with OK alone
// takes them as OK; a Yes/No box cannot be closed without an answer.
void on_command(HWND hwnd, Box* b, int id) {
    if (id == IDCANCEL && !has_button(b, IDCANCEL)) {
        if (b->facts.buttons.size() == 1 && b->facts.buttons[0] == IDOK) EndDialog(hwnd, IDOK);
        return;
    }
    if (has_button(b, id)) EndDialog(hwnd, id);
}

BOOL msgbox_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_INITDIALOG: {
        Box* b = static_cast<Box*>(LPTR(lp));
        b->facts.hwnd = hwnd;
        RECT r;
        GetWindowRect(hwnd, &r);
        int cx = r.right - r.left, cy = r.bottom - r.top;
        SetWindowPos(hwnd, 0, (GetSystemMetrics(SM_CXSCREEN) - cx) / 2, (GetSystemMetrics(SM_CYSCREEN) - cy) / 2,
                     0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (HWND def = GetDlgItem(hwnd, b->default_id)) SetFocus(def);
        return FALSE;
    }
    case WM_COMMAND:
        if (Box* b = box_of(hwnd)) on_command(hwnd, b, wp);
        return TRUE;
    default: return FALSE;
    }
}

}  // namespace

bool msgbox_facts(HWND hwnd, MessageBoxFacts* out) {
    Box* b = box_of(hwnd);
    if (!b || !out) return false;
    *out = b->facts;
    return true;
}

int message_beep_count() { return g_beeps; }

}  // namespace w16

using namespace w16;

int MessageBox(HWND hwndParent, LPCSTR lpszText, LPCSTR lpszTitle, UINT fuStyle) {
    if (hwndParent && !IsWindow(hwndParent)) hwndParent = 0;
    UINT type = fuStyle & MB_TYPEMASK;
    Box box;
    box.facts.text = lpszText ? lpszText : "";
    box.facts.caption = lpszTitle ? lpszTitle : "";
    box.facts.style = fuStyle;
    box.facts.buttons = kButtonSets[type < 6 ? type : 0];
    size_t def = ((fuStyle & MB_DEFMASK) >> 8);
    box.default_id = box.facts.buttons[def < box.facts.buttons.size() ? def : 0];
    UINT icon_kind = (fuStyle & MB_ICONMASK) >> 4;
    int icon = icon_kind < 5 ? kIcons[icon_kind] : 0;
    DialogTemplate t = layout(box, icon);
    g_open.push_back(&box);
    HWND dlg = dialog_create(t, "", 0, hwndParent, msgbox_proc, MAKELP_PTR(&box));
    int r = 0;
    if (dlg) {
        MessageBeep(fuStyle & MB_ICONMASK);
        r = dialog_run_modal(dlg, hwndParent);
    }
    g_open.erase(std::remove(g_open.begin(), g_open.end(), &box), g_open.end());
    return r > 0 ? r : 0;
}

void MessageBeep(UINT) { g_beeps++; }
