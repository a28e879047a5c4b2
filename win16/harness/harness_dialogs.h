// harness_dialogs.h — script steps and inspection for dialogs and message boxes.
//
//     Harness h;
//     wait_for_dialog(h, "IDD_SETUP");
//     click_control(h, "IDD_SETUP", IDC_SET_HIDETOOLBAR);
//     answer_message_box(h, IDOK, &seen);
//     h.check([](Harness& h) { EXPECT_TRUE(control(h, "IDD_SETUP", 1811).checked); });
//
// A dialog is named by its template name ("IDD_SETUP") or its caption
// (CP932); the newest open dialog of that name is meant. Steps run inside
// whichever modal loop waits, as a user's input would arrive.
#pragma once

#include <string>

#include "harness/harness.h"
#include "user/dialog.h"

namespace w16 {

// The newest visible dialog (message boxes included) with this template name
// or caption; 0 when none.
HWND find_dialog(const char* name_or_caption);
// The newest visible message box; 0 when none.
HWND find_message_box();

struct ControlInfo {
    bool exists = false;
    std::string text;  // CP932
    UINT checked = 0;
    bool enabled = false;
    bool visible = false;
    bool focused = false;
    RECT rect{};  // screen coordinates
};
ControlInfo control(HWND dlg, int id);
ControlInfo control(const char* dialog, int id);

// Waits until the dialog is open and visible.
Harness& wait_for_dialog(Harness& h, const char* dialog, int64_t timeout_ms = Harness::kDefaultTimeoutMs);
// Moves the pointer to the control's centre and clicks it there (a real click
// through the host: a disabled control does not answer).
Harness& click_control(Harness& h, const char* dialog, int id);
// Changes a control directly, as a program would (no notification).
Harness& set_control_text(Harness& h, const char* dialog, int id, const std::string& cp932);
Harness& set_control_check(Harness& h, const char* dialog, int id, UINT check);
Harness& set_control_enabled(Harness& h, const char* dialog, int id, bool enabled);
// Puts the focus on a control.
Harness& focus_control(Harness& h, const char* dialog, int id);
// Types CP932 text into the focused control (as an input method delivers it).
Harness& type_text(Harness& h, const std::string& cp932);
// Waits for a message box, notes what it shows in *seen (when given) and
// clicks the button `id`; a box without that button is a failure.
Harness& answer_message_box(Harness& h, int id, MessageBoxFacts* seen = nullptr,
                            int64_t timeout_ms = Harness::kDefaultTimeoutMs);
// The Nth dialog or message box from now cannot be made (0: off); takes
// effect at once.
void fail_dialog(int nth);
// Writes the dialog's window (frame included) as a PNG.
Harness& dump_dialog(Harness& h, const char* dialog, const std::string& png_path);

}  // namespace w16
