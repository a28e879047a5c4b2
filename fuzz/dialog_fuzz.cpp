// dialog_fuzz.cpp — the dialog manager on arbitrary templates: a template
// that parses is made into a dialog (any size, place, style, class or number
// of controls) and painted, or refused; nothing crashes or leaks a window.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "harness/harness.h"
#include "user/dialog.h"
#include "user/dlgtemplate.h"

namespace {

BOOL fuzz_dlgproc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static w16::Harness* harness = new w16::Harness();
    (void)harness;
    std::vector<uint8_t> copy(data, data + size);
    w16::DialogTemplate t;
    if (!w16::dialog_template_parse(copy.data(), copy.size(), &t)) return 0;
    HWND dlg = w16::dialog_create(t, "fuzz", w16::Harness::kInstance, 0, fuzz_dlgproc, 0);
    if (!dlg) return 0;
    ShowWindow(dlg, SW_SHOWNORMAL);
    UpdateWindow(dlg);
    MSG msg{dlg, WM_KEYDOWN, VK_TAB, 1, 0, {0, 0}};
    IsDialogMessage(dlg, &msg);
    DestroyWindow(dlg);
    if (!w16::dialog_list().empty()) std::abort();
    return 0;
}
