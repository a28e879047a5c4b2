// harness_controls.h — script steps and inspection for list boxes, combo
// boxes and edit fields of open dialogs.
//
//     wait_for_dialog(h, "IDD_CMDLIN");
//     pick_combo_item(h, "IDD_CMDLIN", 1301, 0);     // the newest history entry
//     type_into(h, "IDD_CMDLIN", 1302, cp932_dir);
//     h.check([](Harness&) { EXPECT_EQ(0, list_info("IDD_CMDLIN", 1301).selected); });
//
// The picks are real pointer clicks through the host, as a user makes them:
// a disabled control does not answer, and the notifications are the ones a
// click gives (LBN_SELCHANGE, CBN_DROPDOWN, CBN_SELCHANGE, ...).
#pragma once

#include <string>
#include <vector>

#include "harness/harness.h"
#include "win16/user.h"

namespace w16 {

// The rows of a list box or of a combo box's list: their texts (empty for
// rows without strings), item data, the selection (-1 none) and the first
// row shown.
struct ListInfo {
    bool exists = false;
    std::vector<std::string> items;  // CP932
    std::vector<DWORD> data;
    int selected = -1;
    int top = 0;
};
ListInfo list_info(HWND list_or_combo);
ListInfo list_info(const char* dialog, int id);

// Clicks row `index` of a list box (scrolled into view first when hidden).
Harness& pick_list_item(Harness& h, const char* dialog, int id, int index);
// Double-clicks it (LBN_DBLCLK).
Harness& open_list_item(Harness& h, const char* dialog, int id, int index);
// Opens a combo box's list with its button and clicks row `index` in it.
Harness& pick_combo_item(Harness& h, const char* dialog, int id, int index);
// Puts the focus on a control (an edit field's text is then selected, as
// the dialog keyboard does) and types CP932 text into it.
Harness& type_into(Harness& h, const char* dialog, int id, const std::string& cp932);

}  // namespace w16
