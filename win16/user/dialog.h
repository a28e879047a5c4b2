// dialog.h — the dialog manager's internals, shared by the dialog, button,
// static and message box files and by the harness.
//
// A dialog is a window of the class "#32770" whose procedure (the dialog
// window's own) calls the program's dialog procedure first and does the
// default (DefDlgProc) with what that leaves. Each open dialog has a record
// here: its procedure, font, base units, default button, the focus it had
// when it was last deactivated, and the state of its modal loop.
#pragma once

#include <string>
#include <vector>

#include "user/dlgtemplate.h"
#include "win16/gdi.h"
#include "win16/user.h"

namespace w16 {

constexpr int kMaxDialogs = 32;  // open at once, nested and modeless together
constexpr const char* kDialogClass = "#32770";

// Registers the dialog class and the BUTTON and STATIC classes when they are
// not registered yet (USER's start empties the class table). Cheap when done.
void dialog_register_classes();
void button_register_class();
void static_register_class();

// Makes a dialog from a parsed template: the window (hidden), its controls in
// template order with the dialog font, then WM_SETFONT and WM_INITDIALOG
// (lParamInit) and the first focus. `name` is the template's name for the
// harness ("IDD_SETUP", "#12"). 0 when a control's class does not exist or a
// window or font cannot be made; nothing of it is left then.
HWND dialog_create(const DialogTemplate& t, const std::string& name, HINSTANCE hinst,
                   HWND owner, DLGPROC proc, LPARAM lParamInit);
// Runs a dialog made by dialog_create modally: the owner (and, for a
// system-modal dialog, every other window of the program) is disabled, the
// dialog shown and its loop run until EndDialog, the dialog's destruction or
// WM_QUIT; then the owner is enabled again and the dialog destroyed. The
// result of EndDialog, or -1 when it was never called.
int dialog_run_modal(HWND dlg, HWND owner);

// Fault injection: the Nth dialog from now (1 = the next, message boxes
// included) cannot be made, once or every one from the Nth on
// (from_then_on); 0 switches it off. The dialogs made since it was last set.
void dialog_fail_nth(int n, bool from_then_on = false);
int dialog_fault_points();

// What the harness reads of an open dialog.
struct DialogFacts {
    HWND hwnd = 0;
    std::string template_name;  // empty for a message box
    bool modal = false;
    bool system_modal = false;
    bool ended = false;
    int result = 0;
    int base_x = 0, base_y = 0;  // the dialog units of its font
};
bool dialog_facts(HWND hwnd, DialogFacts* out);
std::vector<HWND> dialog_list();  // open dialogs, oldest first

// The colours of a control whose parent leaves WM_CTLCOLOR alone: the text
// and background colours go into hdc; the result is the brush. The dialog's
// default answer is the same.
HBRUSH ctlcolor_default(HDC hdc, int type);
// Asks the control's parent for its colours (WM_CTLCOLOR) and falls back to
// ctlcolor_default when the parent gives no brush.
HBRUSH control_brush(HWND ctl, HDC hdc, int type);

// The font a control draws with: its WM_SETFONT font or the system font.
HFONT control_font(HWND ctl, int extra_offset);

// A click of a button as the dialog keyboard makes it (a mnemonic, Space):
// an auto check box toggles, an auto radio button is checked (and the others
// of its group unchecked), and BN_CLICKED goes to the parent.
void button_click(HWND hwnd);
bool button_is_push(HWND hwnd);

// Message boxes, as the harness reads them.
struct MessageBoxFacts {
    HWND hwnd = 0;
    std::string text;     // CP932
    std::string caption;  // CP932
    UINT style = 0;
    std::vector<int> buttons;  // ids, left to right
};
bool msgbox_facts(HWND hwnd, MessageBoxFacts* out);

// MessageBeep calls so far (the host has no sound).
int message_beep_count();

}  // namespace w16
