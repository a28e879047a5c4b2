// harness_dialogs.cpp — the dialog and message box steps of harness_dialogs.h.
#include "harness/harness_dialogs.h"

#include "user/window.h"
#include "win16/kernel.h"

namespace w16 {

namespace {

// Finds open dialogs and message boxes for a script and builds the steps that wait for them,
// click, change or focus their controls and save their picture. A dialog answers to its template
// name, whatever the case, or to its exact caption. The steps store that name and look the dialog
// up when they run, so a script can be written before it opens. Clicks go through the host as
// pointer events, while the set_control steps and focus_control() change the control directly.
bool matches(HWND dlg, const std::string& name) {
    DialogFacts f;
    if (!dialog_facts(dlg, &f)) return false;
    if (!f.template_name.empty() && lstrcmpi(f.template_name.c_str(), name.c_str()) == 0) return true;
    char caption[256];
    GetWindowText(dlg, caption, sizeof caption);
    return name == caption;
}

}  // namespace

// Searches from the end of dialog_list(), so of two dialogs with the same name the later entry
// wins. Hidden dialogs are passed over, which makes wait_for_dialog() wait until the dialog is
// shown and not merely created.
HWND find_dialog(const char* name_or_caption) {
    std::string name = name_or_caption ? name_or_caption : "";
    std::vector<HWND> open = dialog_list();
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if (IsWindowVisible(*it) && matches(*it, name)) return *it;
    return 0;
}

HWND find_message_box() {
    std::vector<HWND> open = dialog_list();
    MessageBoxFacts f;
    // msgbox_facts() serves as the test for a message box here; the facts it fills in are dropped,
    // and answer_message_box() asks for them again.
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if (IsWindowVisible(*it) && msgbox_facts(*it, &f)) return *it;
    return 0;
}

// A missing control gives a default ControlInfo with exists false, so a test can check for absence
// without a failure being recorded.
ControlInfo control(HWND dlg, int id) {
    ControlInfo ci;
    HWND h = GetDlgItem(dlg, id);
    if (!h) return ci;
    ci.exists = true;
    char buf[1024];
    // Longer text is cut to 1023 bytes, as the buffer also holds the terminating zero.
    int n = GetWindowText(h, buf, sizeof buf);
    ci.text.assign(buf, n > 0 ? n : 0);
    // Sent whatever the control's class; the result means something for buttons only.
    ci.checked = (UINT)SendMessage(h, BM_GETCHECK, 0, 0);
    ci.enabled = IsWindowEnabled(h) != 0;
    ci.visible = IsWindowVisible(h) != 0;
    // The focus may sit in a child of the control, as with the edit field inside a combo box.
    ci.focused = GetFocus() == h || IsChild(h, GetFocus());
    GetWindowRect(h, &ci.rect);
    return ci;
}

ControlInfo control(const char* dialog, int id) { return control(find_dialog(dialog), id); }

Harness& wait_for_dialog(Harness& h, const char* dialog, int64_t timeout_ms) {
    std::string name = dialog;
    return h.wait_until("wait for dialog " + name, [name](Harness&) { return find_dialog(name.c_str()) != 0; },
                        timeout_ms);
}

Harness& click_control(Harness& h, const char* dialog, int id) {
    std::string name = dialog;
    return h.step("click " + name + " #" + std::to_string(id), [name, id](Harness& hh) {
        HWND dlg = find_dialog(name.c_str());
        HWND c = GetDlgItem(dlg, id);
        if (!c) {
            hh.fail("click: no control " + std::to_string(id) + " in " + name);
            return Harness::Step::kDone;
        }
        RECT r;
        GetWindowRect(c, &r);
        // The middle in screen coordinates, with integer division: edges 100 and 161 give 130. The
        // click goes to that point and not to the handle, so a disabled control does not react.
        int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        hh.click_now(POINT{(int16_t)x, (int16_t)y});
        return Harness::Step::kDone;
    });
}

Harness& set_control_text(Harness& h, const char* dialog, int id, const std::string& cp932) {
    std::string name = dialog;
    return h.call([name, id, cp932](Harness& hh) {
        HWND dlg = find_dialog(name.c_str());
        if (!GetDlgItem(dlg, id)) hh.fail("set text: no control " + std::to_string(id) + " in " + name);
        SetDlgItemText(dlg, id, cp932.c_str());
    });
}

Harness& set_control_check(Harness& h, const char* dialog, int id, UINT check) {
    std::string name = dialog;
    return h.call([name, id, check](Harness& hh) {
        HWND dlg = find_dialog(name.c_str());
        if (!GetDlgItem(dlg, id)) hh.fail("set check: no control " + std::to_string(id) + " in " + name);
        // CheckDlgButton changes the mark without sending BN_CLICKED, so the dialog's own reaction
        // to a click does not run; click_control() is the way to get that.
        CheckDlgButton(dlg, id, check);
    });
}

Harness& set_control_enabled(Harness& h, const char* dialog, int id, bool enabled) {
    std::string name = dialog;
    return h.call([name, id, enabled](Harness& hh) {
        HWND c = GetDlgItem(find_dialog(name.c_str()), id);
        if (!c) hh.fail("enable: no control " + std::to_string(id) + " in " + name);
        else EnableWindow(c, enabled ? TRUE : FALSE);
    });
}

// Takes effect when called and is not a step; to arm it partway through a script, call it from
// inside one.
void fail_dialog(int nth) { fail_nth(Fault::kDialog, nth); }

Harness& focus_control(Harness& h, const char* dialog, int id) {
    std::string name = dialog;
    return h.call([name, id](Harness& hh) {
        HWND c = GetDlgItem(find_dialog(name.c_str()), id);
        if (!c) hh.fail("focus: no control " + std::to_string(id) + " in " + name);
        else SetFocus(c);
    });
}

// The characters go to whichever window has the focus when the step runs, so focus_control() or a
// click usually comes first.
Harness& type_text(Harness& h, const std::string& cp932) { return h.chars(cp932); }

// Waits for a box, then clicks the button whose control id is id, such as IDOK. seen may be null;
// otherwise it is written while the program runs, so it must outlive run().
Harness& answer_message_box(Harness& h, int id, MessageBoxFacts* seen, int64_t timeout_ms) {
    h.wait_until("wait for a message box", [](Harness&) { return find_message_box() != 0; }, timeout_ms);
    return h.step("answer message box with " + std::to_string(id), [id, seen](Harness& hh) {
        HWND box = find_message_box();
        MessageBoxFacts f;
        // The box is looked up again because the program runs between the two steps and may have
        // closed it.
        if (!box || !msgbox_facts(box, &f)) {
            hh.fail("answer: the message box went away");
            return Harness::Step::kDone;
        }
        // Copied before the button is looked for, so the test can still see which box came up when
        // id is not among its buttons.
        if (seen) *seen = f;
        HWND b = GetDlgItem(box, id);
        if (!b) {
            hh.fail("answer: the message box has no button " + std::to_string(id));
            return Harness::Step::kDone;
        }
        RECT r;
        GetWindowRect(b, &r);
        int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        hh.click_now(POINT{(int16_t)x, (int16_t)y});
        return Harness::Step::kDone;
    });
}

Harness& dump_dialog(Harness& h, const char* dialog, const std::string& png_path) {
    std::string name = dialog;
    return h.call([name, png_path](Harness& hh) {
        HWND dlg = find_dialog(name.c_str());
        // Paints what is still pending, since save_png() copies the surface as it stands.
        UpdateWindow(dlg);
        if (!dlg || !hh.save_png(dlg, png_path)) hh.fail("dump: cannot write " + name + " to " + png_path);
    });
}

}  // namespace w16
