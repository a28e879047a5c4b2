// harness_menus.h — script steps and inspection for tracked popup menus.
//
// While a menu is tracked (TrackPopupMenu, the system menu), a script reads
// the items of each open level, picks an item by command or by text as a
// user would (the pointer moves onto it, presses and releases there), and
// dismisses the menu:
//
//     h.wait_for_window("QUORVL");
//     h.right_click(...);
//     pick_menu_command(h, 10002);
//
// The steps wait (within their timeout) until a menu with the item is open.
#pragma once

#include <string>
#include <vector>

#include "harness/harness.h"

namespace w16 {

struct TrackedMenuItem {
    UINT id = 0;          // the command (the submenu's handle for a popup item)
    UINT flags = 0;       // MF_ flags of the item
    std::string text;     // CP932, as given (with "&" and "\t")
    HMENU submenu = 0;
    DWORD data = 0;       // owner-drawn items: the item data
    RECT rect{};          // screen coordinates
    bool selected = false;
};

// Open levels now: 0 when no menu is tracked, 1 the root alone, 2 a cascade...
int tracked_menu_depth();
// The items of open level `level` (0 the root, -1 the deepest); empty when
// there is no such level.
std::vector<TrackedMenuItem> tracked_menu_items(int level = -1);
// The menu window of a level (0 when none).
HWND tracked_menu_window(int level = -1);

// Waits until at least `depth` levels are open.
Harness& wait_for_menu(Harness& h, int depth = 1, int64_t timeout_ms = Harness::kDefaultTimeoutMs);
// Clicks (left button, or `button`) the item with command id in an open
// level; fails when it does not appear before the timeout.
Harness& pick_menu_command(Harness& h, UINT id, int button = 1,
                           int64_t timeout_ms = Harness::kDefaultTimeoutMs);
// The same for the item whose text, without "&" marks and the part after a
// tab, is `cp932` (submenu items open their submenu).
Harness& pick_menu_text(Harness& h, const std::string& cp932, int button = 1,
                        int64_t timeout_ms = Harness::kDefaultTimeoutMs);
// Ends the tracking without a choice, as a click elsewhere does.
Harness& dismiss_menu(Harness& h, int64_t timeout_ms = Harness::kDefaultTimeoutMs);

}  // namespace w16
