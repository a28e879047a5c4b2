// menu.h — USER's menu table and the popup-menu tracker, for the layer's own modules.
//
// Menus live in one finite table beside the windows; a handle is the slot
// index in the low 9 bits and a generation above it, so a stale handle is
// noticed. Each menu and each item takes its share of the USER heap, as in
// Windows 3.1. A menu owns the submenus of its popup items. At most one menu
// is tracked at a time (menutrack.cpp); the harness reads what is open.
#pragma once

#include <string>
#include <vector>

#include "win16/user.h"

namespace w16 {

constexpr int kMaxMenus = 512;
constexpr int kMenuSlotBits = 9;
constexpr int kMaxMenuGeneration = 126;
constexpr int kMaxMenuItems = 256;  // per menu
constexpr int kMaxMenuDepth = 8;    // cascading levels open at once
constexpr int kMenuCost = 32;       // USER heap bytes of a menu
constexpr int kMenuItemCost = 12;   // and of an item, besides its text

// The class of the menu windows, as Windows names it.
constexpr const char* kMenuClass = "#32768";

struct MenuItem {
    UINT flags = 0;    // MF_ bits as given (MF_BYPOSITION and the like removed)
    UINT id = 0;       // the command; 0 for a separator
    HMENU submenu = 0; // MF_POPUP
    std::string text;  // CP932, with "&" and "\t" as given
    DWORD data = 0;    // MF_OWNERDRAW: the item data
    bool measured = false;  // an owner-drawn item is measured once
    int od_cx = 0, od_cy = 0;
};

struct Menu {
    bool used = false;
    HMENU hmenu = 0;
    bool popup = false;      // CreatePopupMenu (CreateMenu makes a bar menu)
    HWND sys_owner = 0;      // the window whose system menu this is
    std::vector<MenuItem> items;
    int heap_cost = 0;
};

// Lookup: null for 0, a stale or unknown handle.
Menu* menu_get(HMENU hmenu);
// The item idItem (by command: searched depth first through the submenus;
// by position: in hmenu itself). *owner_menu is the menu holding it; *pos
// its place there. Null when there is none.
MenuItem* menu_find_item(HMENU hmenu, UINT idItem, UINT fuFlags, Menu** owner_menu, int* pos);
// The window's system menu copy (0 when it has none), and the window whose
// system menu hmenu is (0 when it is none).
HMENU menu_system_of(HWND hwnd);
HWND menu_system_owner(HMENU hmenu);
// Greys and enables the standard items of a system menu for its window's
// styles and state now (minimized, maximized).
void menu_update_system(HMENU hmenu);
// A new popup menu with the system menu's 元のサイズに戻す and 閉じる, as a
// click on a minimized window's icon offers them (閉じる greyed for a
// CS_NOCLOSE class); 0 when it cannot be made. The caller destroys it.
HMENU menu_make_icon_menu(HWND hwnd);
// Destroys the system menu copy of a window that goes away.
void menu_forget_window(HWND hwnd);
// Forgets every menu without giving heap back (USER's heap starts again).
void menu_reset();

// The text of an item with the mnemonic marks removed, split at the tab.
void menu_split_text(const std::string& text, std::string* left, std::string* right);
// The mnemonic character of a text ("&x"), lower-cased ASCII; 0 when none.
char menu_mnemonic(const std::string& text);

// ---- Tracking (menutrack.cpp) ----
// Runs TrackPopupMenu's loop: false when it could not start.
bool menu_track(HMENU hmenu, UINT flags, int x, int y, HWND owner, const RECT* keep);
// Opens the system menu of hwnd under its system-menu box (or at the top
// left of the window without a caption), as Alt+Space and a click on the
// box do; the chosen command goes to hwnd as WM_SYSCOMMAND.
// box_click_time: the time of the click on the system-menu box that opens
// it (0: opened from the keyboard); a second click there closes the window.
bool menu_track_system(HWND hwnd, DWORD box_click_time = 0);
// Opens the icon menu (menu_make_icon_menu) of the minimized window hwnd
// just above its icon window `icon`, after a click on the icon at
// click_time; the chosen command goes to hwnd as WM_SYSCOMMAND, and a second
// click on the icon within the double-click time chooses SC_RESTORE.
bool menu_track_icon(HWND hwnd, HWND icon, DWORD click_time);

// What is open now, for the harness: one level per cascaded menu, the root
// first. Item rectangles are in screen coordinates.
struct TrackedLevel {
    HMENU hmenu = 0;
    HWND hwnd = 0;       // the menu window
    int selected = -1;   // position of the highlighted item, -1 none
    std::vector<RECT> items;
};
bool menu_tracking();
HWND menu_tracking_owner();
std::vector<TrackedLevel> menu_tracked_levels();
// Ends the tracking as if the user dismissed the menu.
void menu_cancel_tracking();
// A menu is being destroyed: a tracking that shows it ends.
void menu_track_forget(HMENU hmenu);

}  // namespace w16
