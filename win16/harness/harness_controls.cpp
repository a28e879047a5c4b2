// harness_controls.cpp — the list, combo and edit steps of harness_controls.h.
#include "harness/harness_controls.h"

#include <cstring>

#include "harness/harness_dialogs.h"
#include "user/controls.h"
#include "win16/kernel.h"

namespace w16 {

namespace {

// Builds script steps that work list boxes, combo boxes and edit fields of open dialogs, and reads
// list contents back. The steps keep the dialog name and control id and look the window up when
// they run, because the dialog need not exist while the script is being written. For a pick,
// row_point() asks the list where the row is and click_at() queues pointer events there; the
// program handles them after the step returns, so results belong in a later step.
bool class_is(HWND h, const char* cls) {
    char name[16];
    return h && GetClassName(h, name, sizeof name) && lstrcmpi(name, cls) == 0;
}

// A double click is two full clicks queued together, with no clock advance between them here. The
// event is rebuilt on each pass, so the move goes out before button is set.
void click_at(Harness& h, POINT p, bool twice) {
    for (int i = 0; i < (twice ? 2 : 1); i++) {
        HostEvent ev;
        ev.x = p.x;
        ev.y = p.y;
        ev.type = HostEventType::kPointerMove;
        h.host().push_event(ev);
        ev.button = 1;
        ev.type = HostEventType::kButtonDown;
        h.host().push_event(ev);
        ev.type = HostEventType::kButtonUp;
        h.host().push_event(ev);
    }
}

// The middle of row `index` in screen coordinates, scrolled into view first.
bool row_point(HWND list, int index, POINT* out) {
    // On an error LB_GETCOUNT gives LB_ERR, which is -1, and then no index passes the range test.
    int count = (int)SendMessage(list, LB_GETCOUNT, 0, 0);
    if (index < 0 || index >= count) return false;
    RECT rc{}, cr{};
    GetClientRect(list, &cr);
    SendMessage(list, LB_GETITEMRECT, (WPARAM)index, MAKELP_PTR(&rc));
    // A partly hidden row counts as hidden: one from 90 to 106 in a client area 100 high is
    // scrolled. The rectangle must be asked for again afterwards, as the row need not land at the
    // very top when it is near the end of the list.
    if (rc.top < 0 || rc.bottom > cr.bottom) {
        SendMessage(list, LB_SETTOPINDEX, (WPARAM)index, 0);
        SendMessage(list, LB_GETITEMRECT, (WPARAM)index, MAKELP_PTR(&rc));
    }
    POINT p{(int16_t)((rc.left + rc.right) / 2), (int16_t)((rc.top + rc.bottom) / 2)};
    ClientToScreen(list, &p);
    *out = p;
    return true;
}

Harness& list_click(Harness& h, const char* dialog, int id, int index, bool twice) {
    std::string name = dialog;
    return h.step("pick list item " + std::to_string(index) + " of " + name + " #" + std::to_string(id),
                  [name, id, index, twice](Harness& hh) {
                      HWND list = GetDlgItem(find_dialog(name.c_str()), id);
                      POINT p;
                      // class_is() turns away a null handle, so a missing dialog, a missing
                      // control and a bad row end in the same failure.
                      if (!class_is(list, "LISTBOX") || !row_point(list, index, &p)) {
                          hh.fail("pick list item: no row " + std::to_string(index) + " in " + name + " #" +
                                  std::to_string(id));
                          return Harness::Step::kDone;
                      }
                      click_at(hh, p, twice);
                      return Harness::Step::kDone;
                  });
}

}  // namespace

// Takes a list box or a combo box, whose inner list is then read; a handle of another class leaves
// exists false.
ListInfo list_info(HWND h) {
    ListInfo info;
    HWND list = class_is(h, "COMBOBOX") ? combobox_list(h) : h;
    if (!class_is(list, "LISTBOX")) return info;
    info.exists = true;
    int n = (int)SendMessage(list, LB_GETCOUNT, 0, 0);
    // An owner-drawn list without LBS_HASSTRINGS stores only item data, and LB_GETTEXT would copy
    // that instead of text. Such rows still get an empty string, so items and data keep the same
    // indexes.
    bool strings = (GetWindowLong(list, GWL_STYLE) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) == 0 ||
                   (GetWindowLong(list, GWL_STYLE) & LBS_HASSTRINGS);
    for (int i = 0; i < n; i++) {
        std::string text;
        int len = (int)SendMessage(list, LB_GETTEXTLEN, (WPARAM)i, 0);
        if (strings && len > 0) {
            // LB_GETTEXTLEN leaves out the terminating zero, so one byte is added for it and cut
            // off again: "abc" needs 4 bytes and ends up 3 long.
            text.assign((size_t)len + 1, '\0');
            SendMessage(list, LB_GETTEXT, (WPARAM)i, MAKELP_PTR(&text[0]));
            text.resize(strlen(text.c_str()));
        }
        info.items.push_back(text);
        info.data.push_back((DWORD)SendMessage(list, LB_GETITEMDATA, (WPARAM)i, 0));
    }
    info.selected = (int)SendMessage(list, LB_GETCURSEL, 0, 0);
    info.top = (int)SendMessage(list, LB_GETTOPINDEX, 0, 0);
    return info;
}

ListInfo list_info(const char* dialog, int id) { return list_info(GetDlgItem(find_dialog(dialog), id)); }

Harness& pick_list_item(Harness& h, const char* dialog, int id, int index) {
    return list_click(h, dialog, id, index, false);
}

Harness& open_list_item(Harness& h, const char* dialog, int id, int index) {
    return list_click(h, dialog, id, index, true);
}

// Two steps are needed because the program has to handle the click on the button before the list
// is open and its rows can be clicked.
Harness& pick_combo_item(Harness& h, const char* dialog, int id, int index) {
    std::string name = dialog, what = name + " #" + std::to_string(id);
    h.step("open the list of " + what, [name, id, what](Harness& hh) {
        HWND combo = GetDlgItem(find_dialog(name.c_str()), id);
        if (!class_is(combo, "COMBOBOX")) {
            hh.fail("pick combo item: no combo box " + what);
            return Harness::Step::kDone;
        }
        // Clicking the button of an open list would close it.
        if (SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0)) return Harness::Step::kDone;
        RECT r;
        GetWindowRect(combo, &r);
        // Four pixels in from the right edge lies on the drop-down button: a combo box from
        // (100,50) to (220,70) is clicked at (216,60).
        click_at(hh, POINT{(int16_t)(r.right - 4), (int16_t)((r.top + r.bottom) / 2)}, false);
        return Harness::Step::kDone;
    });
    return h.step("pick combo item " + std::to_string(index) + " of " + what, [name, id, index, what](Harness& hh) {
        HWND combo = GetDlgItem(find_dialog(name.c_str()), id);
        // Retried until the list is down; if it never opens, the step's timeout ends the script.
        if (!combo || !SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0)) return Harness::Step::kPending;
        POINT p;
        if (!row_point(combobox_list(combo), index, &p)) {
            hh.fail("pick combo item: no row " + std::to_string(index) + " in " + what);
            // Closes the list again, so that the steps that follow do not meet an open one.
            SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
            return Harness::Step::kDone;
        }
        click_at(hh, p, false);
        return Harness::Step::kDone;
    });
}

Harness& type_into(Harness& h, const char* dialog, int id, const std::string& cp932) {
    std::string name = dialog;
    h.call([name, id](Harness& hh) {
        HWND dlg = find_dialog(name.c_str());
        HWND c = GetDlgItem(dlg, id);
        if (!c) {
            hh.fail("type: no control " + std::to_string(id) + " in " + name);
            return;
        }
        SetFocus(c);
        // The focus is read back because a combo box passes it on to its edit field. Only controls
        // that report DLGC_HASSETSEL get the selection message; 0 to 0xFFFF selects all the text,
        // so what is typed next replaces it.
        if (HWND f = GetFocus(); f && (SendMessage(f, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL))
            SendMessage(f, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    });
    return h.chars(cp932);
}

}  // namespace w16
