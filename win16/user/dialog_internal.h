// dialog_internal.h — the record of an open dialog and the helpers the
// dialog manager's files share (not for other modules: see dialog.h).
#pragma once

#include <string>
#include <vector>

#include "win16/user.h"

namespace w16 {

struct DlgState {
    HWND hwnd = 0;
    DLGPROC proc = nullptr;
    HFONT font = 0;
    bool own_font = false;
    int bx = 8, by = 16;  // dialog base units: average width, height
    WORD def_id = 0;      // the default push button, 0 for none
    HWND focus = 0;       // the focus when the dialog was last deactivated
    bool modal = false;
    bool system_modal = false;
    bool ended = false;
    int result = 0;
    bool* done = nullptr;      // the modal loop's end flag, while it runs
    int* result_out = nullptr;
    unsigned serial = 0;
    std::string name;
    std::vector<HWND> items;  // the template's controls, in template order
};

DlgState* dlg_state(HWND hwnd);
// The dialog's controls in tab order: the template's, then later children.
std::vector<HWND> dlg_items(HWND dlg);
// Moves the focus to a control as the dialog keyboard does: an edit field's
// text is selected, and the default push button follows.
void dlg_set_focus(HWND dlg, HWND ctl);
void dlg_set_default_id(HWND dlg, DlgState* s, WORD id);
// Shows which push button Enter would press: a focused push button, else the
// dialog's default button.
void dlg_check_default(HWND dlg, HWND focus);
// The dialog keyboard; true when the message was used up.
bool dlg_filter(HWND dlg, MSG* msg);

}  // namespace w16
