// commdlg.cpp — COMMDLG's shared parts: CommDlgExtendedError, texts, the
// template builder and placing a dialog.
#include <algorithm>

#include "commdlg/commdlg_internal.h"
#include "kernel/cp932.h"
#include "win16/kernel.h"
#include "win16/user.h"

namespace w16 {

namespace {
// Keeps the one error code that CommDlgExtendedError hands back, and gives the dialogs their text
// conversion, template building and placement. The code stays until the next commdlg_set_error, as
// reading it does not clear it. A template starts in the builder's constructor and grows by
// chained add calls, each appending one control.
DWORD g_last_error = 0;
}  // namespace

void commdlg_set_error(DWORD code) { g_last_error = code; }

std::string commdlg_text(const char* utf8) {
    std::string out;
    utf8_to_cp932(utf8, &out);
    return out;
}

TemplateBuilder::TemplateBuilder(DWORD style, int x, int y, int cx, int cy, const std::string& caption) {
    t_.style = style;
    t_.x = (SHORT)x;
    t_.y = (SHORT)y;
    t_.cx = (SHORT)cx;
    t_.cy = (SHORT)cy;
    t_.caption = caption;
}

TemplateBuilder& TemplateBuilder::add(BYTE class_atom, WORD id, DWORD style, int x, int y, int cx,
                                      int cy, const std::string& text) {
    // Indexed by the distance from kDlgClassButton, so the names must keep the order of the class
    // atoms, and class_atom must be one of these six.
    static const char* const kNames[] = {"BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX"};
    add_class(kNames[class_atom - kDlgClassButton], id, style, x, y, cx, cy, text);
    // add_class has just appended the item, so back() is the one to mark.
    t_.items.back().class_atom = class_atom;
    return *this;
}

TemplateBuilder& TemplateBuilder::add_class(const char* class_name, WORD id, DWORD style, int x, int y,
                                            int cx, int cy, const std::string& text) {
    DialogItem it;
    it.x = (SHORT)x;
    it.y = (SHORT)y;
    it.cx = (SHORT)cx;
    it.cy = (SHORT)cy;
    it.id = id;
    it.style = style | WS_CHILD | WS_VISIBLE;
    it.class_name = class_name;
    it.text = text;
    t_.items.push_back(std::move(it));
    return *this;
}

void commdlg_copy(char* dst, size_t size, const std::string& src) {
    cp932_copy(dst, size, src);
}

void commdlg_centre(HWND dlg, HWND owner) {
    RECT r, area;
    GetWindowRect(dlg, &r);
    if (owner && IsWindowVisible(owner))
        GetWindowRect(owner, &area);
    else
        area = RECT{0, 0, (int16_t)GetSystemMetrics(SM_CXSCREEN), (int16_t)GetSystemMetrics(SM_CYSCREEN)};
    int cx = r.right - r.left, cy = r.bottom - r.top;
    int x = (area.left + area.right - cx) / 2, y = (area.top + area.bottom - cy) / 2;
    // The outer max wins, so a dialog wider than the screen starts at 0. On a 640-pixel screen, a
    // 300-wide dialog centred at x = 500 is pulled back to 340.
    x = std::max(0, std::min(x, GetSystemMetrics(SM_CXSCREEN) - cx));
    y = std::max(0, std::min(y, GetSystemMetrics(SM_CYSCREEN) - cy));
    SetWindowPos(dlg, 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

}  // namespace w16

DWORD CommDlgExtendedError(void) { return w16::g_last_error; }
