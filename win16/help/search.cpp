// search.cpp — the viewer's 検索 (search) dialog: an edit field over the
// list of topic headings and keywords (helpdoc.h, help_index). The list
// holds the entries that contain what is typed and narrows with every
// change; 表示 (or a double click, or Enter) shows the chosen entry's topic.
//
// The dialog is made from a template built here, as COMMDLG makes its own,
// and runs modally over the viewer.
#include "help/help.h"
#include "user/dialog.h"
#include "win16/kernel.h"

namespace w16 {

namespace {

struct Search {
    std::vector<HelpIndexEntry> entries;
    int chosen = -1;  // index into entries
};

// The dialog's controls, in tab order (dialog units; texts in UTF-8).
struct ControlDef {
    BYTE class_atom;
    const char* class_name;
    WORD id;
    DWORD style;
    SHORT x, y, cx, cy;
    const char* utf8;
};
const ControlDef kControls[] = {
    {kDlgClassStatic, "STATIC", 0xFFFF, SS_LEFT, 6, 6, 176, 9, "検索するキーワード(&W):"},
    {kDlgClassEdit, "EDIT", kHelpSearchEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, 6, 18, 176, 12, ""},
    {kDlgClassListBox, "LISTBOX", kHelpSearchList, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, 6,
     34, 176, 84, ""},
    {kDlgClassButton, "BUTTON", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 190, 18, 48, 14, "表示(&D)"},
    {kDlgClassButton, "BUTTON", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 190, 36, 48, 14, "キャンセル"},
};

DialogTemplate search_template() {
    DialogTemplate t;
    t.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.x = 8;
    t.y = 20;
    t.cx = 244;
    t.cy = 124;
    t.caption = help_text("検索");
    for (const ControlDef& c : kControls) {
        DialogItem it;
        it.x = c.x;
        it.y = c.y;
        it.cx = c.cx;
        it.cy = c.cy;
        it.id = c.id;
        it.style = c.style | WS_CHILD | WS_VISIBLE;
        it.class_atom = c.class_atom;
        it.class_name = c.class_name;
        it.text = help_text(c.utf8);
        t.items.push_back(std::move(it));
    }
    return t;
}

// The open search (there is one viewer, and the dialog is modal over it).
Search* g_search = nullptr;

// Fills the list with the entries that contain `typed`; the first is chosen.
void narrow(HWND dlg, const Search& s, const std::string& typed) {
    HWND list = GetDlgItem(dlg, kHelpSearchList);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    for (size_t i = 0; i < s.entries.size(); i++) {
        if (!help_contains(s.entries[i].text, typed)) continue;
        LRESULT at = SendMessage(list, LB_ADDSTRING, 0, MAKELP_PTR(s.entries[i].text.c_str()));
        if (at >= 0) SendMessage(list, LB_SETITEMDATA, (WPARAM)at, (LPARAM)i);
    }
    bool any = SendMessage(list, LB_GETCOUNT, 0, 0) > 0;
    if (any) SendMessage(list, LB_SETCURSEL, 0, 0);
    EnableWindow(GetDlgItem(dlg, IDOK), any);
}

void on_edit_change(HWND dlg, const Search& s) {
    char typed[kHelpMaxKeywordBytes + 1] = {};
    GetWindowText(GetDlgItem(dlg, kHelpSearchEdit), typed, sizeof typed);
    narrow(dlg, s, typed);
}

void on_show(HWND dlg, Search* s) {
    HWND list = GetDlgItem(dlg, kHelpSearchList);
    LRESULT sel = SendMessage(list, LB_GETCURSEL, 0, 0);
    if (sel < 0) return;
    LRESULT entry = SendMessage(list, LB_GETITEMDATA, (WPARAM)sel, 0);
    if (entry < 0 || (size_t)entry >= s->entries.size()) return;
    s->chosen = (int)entry;
    EndDialog(dlg, IDOK);
}

BOOL on_command(HWND dlg, Search* s, WORD id, WORD code) {
    if (id == kHelpSearchEdit && code == EN_CHANGE) on_edit_change(dlg, *s);
    else if (id == IDOK || (id == kHelpSearchList && code == LBN_DBLCLK)) on_show(dlg, s);
    else if (id == IDCANCEL) EndDialog(dlg, IDCANCEL);
    else return FALSE;
    return TRUE;
}

BOOL CALLBACK search_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_INITDIALOG:
        g_search = static_cast<Search*>(LPTR(lp));
        SendMessage(GetDlgItem(dlg, kHelpSearchEdit), EM_LIMITTEXT, kHelpMaxKeywordBytes, 0);
        narrow(dlg, *g_search, "");
        return TRUE;  // the focus goes to the edit field, the first tab stop
    case WM_COMMAND: {
        return g_search ? on_command(dlg, g_search, (WORD)wp, HIWORD(lp)) : FALSE;
    }
    case WM_DESTROY: g_search = nullptr; return FALSE;
    default: return FALSE;
    }
}

}  // namespace

int help_search_run(HWND owner, const HelpDoc& doc) {
    Search s;
    s.entries = help_index(doc);
    HWND dlg = dialog_create(search_template(), kHelpSearchDialog, 0, owner, search_proc, MAKELP_PTR(&s));
    if (!dlg) return -1;
    if (dialog_run_modal(dlg, owner) != IDOK || s.chosen < 0) return -1;
    return s.entries[s.chosen].topic;
}

}  // namespace w16
