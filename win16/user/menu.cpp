// menu.cpp — menus of USER: the menu table, building and querying menus, and
// the system menu of a window.
//
// A menu is a list of items; a popup item holds a submenu, which the menu
// owns and destroys with itself. The system menu of a window is a copy made
// at the first GetSystemMenu, with the standard commands of Japanese Windows
// 3.1 (their texts are kept here in UTF-8 and turned into CP932 when the copy
// is made). Tracking a menu on the screen is menutrack.cpp.
#include "user/menu.h"

#include <cctype>
#include <cstring>

#include "host/fault_switch.h"
#include "kernel/cp932.h"
#include "user/window.h"

namespace w16 {

namespace {

Menu g_menus[kMaxMenus];
BYTE g_generation[kMaxMenus];
FaultSwitch g_menu_fault;  // the injected menu failure (a full USER heap)

// The item flags a menu keeps; the rest are how a call finds its item.
constexpr UINT kKeptFlags = MF_GRAYED | MF_DISABLED | MF_BITMAP | MF_CHECKED | MF_POPUP |
                            MF_MENUBARBREAK | MF_MENUBREAK | MF_OWNERDRAW | MF_SEPARATOR |
                            MF_HELP;

int item_cost(const MenuItem& it) { return kMenuItemCost + (int)it.text.size(); }

HMENU handle_for(int slot) { return (HMENU)((g_generation[slot] << kMenuSlotBits) | slot); }

int slot_of(const Menu* m) { return (int)(m - g_menus); }

// The menu of a handle, without looking at its window.
Menu* menu_slot(HMENU hmenu) {
    int slot = hmenu & ((1 << kMenuSlotBits) - 1);
    if (!hmenu || slot == 0) return nullptr;
    Menu* m = &g_menus[slot];
    return m->used && m->hmenu == hmenu ? m : nullptr;
}

// A dead window's system menu goes with it, even where the window table was
// not able to tell us.
void sweep_dead_system_menus() {
    for (Menu& m : g_menus)
        if (m.used && m.sys_owner) menu_get(m.hmenu);
}

Menu* menu_new(bool popup) {
    sweep_dead_system_menus();
    for (int i = 1; i < kMaxMenus; i++) {
        if (g_menus[i].used) continue;
        if (g_menu_fault.fires() || !user_heap_take(kMenuCost)) return nullptr;
        g_generation[i] = (BYTE)(g_generation[i] % kMaxMenuGeneration + 1);
        Menu& m = g_menus[i];
        m = Menu{};
        m.used = true;
        m.hmenu = handle_for(i);
        m.popup = popup;
        m.heap_cost = kMenuCost;
        return &m;
    }
    return nullptr;
}

// True when `inner` is `outer` or lies somewhere inside it.
bool menu_contains(HMENU outer, HMENU inner, int depth = 0) {
    if (outer == inner) return true;
    Menu* m = menu_get(outer);
    if (!m || depth > kMaxMenus) return false;
    for (const MenuItem& it : m->items)
        if ((it.flags & MF_POPUP) && menu_contains(it.submenu, inner, depth + 1)) return true;
    return false;
}

// True when some menu already holds `sub` as a submenu.
bool menu_is_held(HMENU sub) {
    for (const Menu& m : g_menus) {
        if (!m.used) continue;
        for (const MenuItem& it : m.items)
            if ((it.flags & MF_POPUP) && it.submenu == sub) return true;
    }
    return false;
}

// Makes the item that AppendMenu and friends describe; false when the
// arguments contradict each other or name an unusable submenu.
bool make_item(HMENU into, UINT flags, UINT idNewItem, LPCSTR lpszNewItem, MenuItem* out,
               HMENU replacing = 0) {
    MenuItem it;
    it.flags = flags & kKeptFlags;
    if (it.flags & MF_BITMAP) return false;  // bitmap items are not supported
    if (it.flags & MF_SEPARATOR) {
        it.flags &= ~(MF_POPUP | MF_OWNERDRAW);
        *out = it;
        return true;
    }
    if (it.flags & MF_POPUP) {
        HMENU sub = (HMENU)idNewItem;
        if (!menu_get(sub) || menu_contains(sub, into)) return false;
        if (sub != replacing && menu_is_held(sub)) return false;
        it.submenu = sub;
        it.id = sub;
    } else {
        it.id = idNewItem;
    }
    if (it.flags & MF_OWNERDRAW) it.data = (DWORD)(uintptr_t)lpszNewItem;
    else if (lpszNewItem) it.text = lpszNewItem;
    *out = std::move(it);
    return true;
}

bool insert_item(Menu* m, int pos, MenuItem it) {
    if ((int)m->items.size() >= kMaxMenuItems) return false;
    if (!user_heap_take(item_cost(it))) return false;
    m->heap_cost += item_cost(it);
    if (pos < 0 || pos > (int)m->items.size()) pos = (int)m->items.size();
    m->items.insert(m->items.begin() + pos, std::move(it));
    return true;
}

// Takes the item out; its submenu is destroyed when `destroy_sub` is set.
void take_item(Menu* m, int pos, bool destroy_sub) {
    MenuItem it = std::move(m->items[pos]);
    m->items.erase(m->items.begin() + pos);
    user_heap_give(item_cost(it));
    m->heap_cost -= item_cost(it);
    if (destroy_sub && (it.flags & MF_POPUP)) DestroyMenu(it.submenu);
}

MenuItem* find_by_command(Menu* m, UINT id, Menu** owner, int* pos, int depth) {
    if (depth > kMaxMenus) return nullptr;
    for (size_t i = 0; i < m->items.size(); i++) {
        MenuItem& it = m->items[i];
        if (!(it.flags & MF_POPUP)) {
            if (it.id == id && !(it.flags & MF_SEPARATOR)) {
                *owner = m;
                *pos = (int)i;
                return &it;
            }
            continue;
        }
        if (Menu* sub = menu_get(it.submenu))
            if (MenuItem* found = find_by_command(sub, id, owner, pos, depth + 1)) return found;
    }
    return nullptr;
}

// ---- The system menu ----

struct SysItem {
    UINT id;  // 0: separator
    const char* utf8;
};

// Japanese Windows 3.1's standard system menu; a dialog frame gets the short one.
const SysItem kSystemItems[] = {
    {SC_RESTORE, "元のサイズに戻す(&R)"},
    {SC_MOVE, "移動(&M)"},
    {SC_SIZE, "サイズ変更(&S)"},
    {SC_MINIMIZE, "アイコン化(&N)"},
    {SC_MAXIMIZE, "最大化(&X)"},
    {0, nullptr},
    {SC_CLOSE, "閉じる(&C)\tAlt+F4"},
    {0, nullptr},
    {SC_TASKLIST, "切り替え(&W)...\tCtrl+Esc"},
};
const SysItem kDialogSystemItems[] = {
    {SC_MOVE, "移動(&M)"},
    {SC_CLOSE, "閉じる(&C)\tAlt+F4"},
};

// The commands of the menu a click on a minimized window's own icon opens.
const UINT kIconCommands[] = {SC_RESTORE, SC_CLOSE};

bool is_icon_command(UINT id) {
    for (UINT c : kIconCommands)
        if (c == id) return true;
    return false;
}

// Appends the items (all of them, or the icon's commands alone).
template <size_t N>
bool fill_system(HMENU hmenu, const SysItem (&items)[N], bool icon_only = false) {
    for (const SysItem& s : items) {
        if (icon_only && !is_icon_command(s.id)) continue;
        if (!s.utf8) {
            if (!AppendMenu(hmenu, MF_SEPARATOR, 0, nullptr)) return false;
            continue;
        }
        std::string text;
        utf8_to_cp932(s.utf8, &text);
        if (!AppendMenu(hmenu, MF_STRING, s.id, text.c_str())) return false;
    }
    return true;
}

HMENU make_system_menu(Wnd* w) {
    HMENU hmenu = CreatePopupMenu();
    if (!hmenu) return 0;
    bool ok = (w->ex_style & WS_EX_DLGMODALFRAME) ? fill_system(hmenu, kDialogSystemItems)
                                                  : fill_system(hmenu, kSystemItems);
    if (!ok) {
        DestroyMenu(hmenu);
        return 0;
    }
    menu_get(hmenu)->sys_owner = w->hwnd;
    menu_update_system(hmenu);
    return hmenu;
}

void set_enabled(HMENU hmenu, UINT id, bool on) {
    EnableMenuItem(hmenu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
}

}  // namespace

// ---- Internal interface ----

Menu* menu_get(HMENU hmenu) {
    Menu* m = menu_slot(hmenu);
    if (m && m->sys_owner && !wnd_get(m->sys_owner)) {
        // Its window is gone: so is the window's system menu.
        DestroyMenu(hmenu);
        return nullptr;
    }
    return m;
}

MenuItem* menu_find_item(HMENU hmenu, UINT idItem, UINT fuFlags, Menu** owner_menu, int* pos) {
    Menu* m = menu_get(hmenu);
    if (!m) return nullptr;
    Menu* dummy_menu;
    int dummy_pos;
    if (!owner_menu) owner_menu = &dummy_menu;
    if (!pos) pos = &dummy_pos;
    if (fuFlags & MF_BYPOSITION) {
        if (idItem >= m->items.size()) return nullptr;
        *owner_menu = m;
        *pos = idItem;
        return &m->items[idItem];
    }
    return find_by_command(m, idItem, owner_menu, pos, 0);
}

HMENU menu_system_of(HWND hwnd) {
    if (!hwnd) return 0;
    for (const Menu& m : g_menus)
        if (m.used && m.sys_owner == hwnd) return m.hmenu;
    return 0;
}

HWND menu_system_owner(HMENU hmenu) {
    Menu* m = menu_get(hmenu);
    return m ? m->sys_owner : 0;
}

void menu_update_system(HMENU hmenu) {
    Menu* m = menu_get(hmenu);
    Wnd* w = m ? wnd_get(m->sys_owner) : nullptr;
    if (!w) return;
    bool iconic = (w->style & WS_MINIMIZE) != 0, zoomed = (w->style & WS_MAXIMIZE) != 0;
    WndClass* c = wnd_class(w);
    set_enabled(hmenu, SC_RESTORE, iconic || zoomed);
    set_enabled(hmenu, SC_MOVE, !zoomed);
    set_enabled(hmenu, SC_SIZE, (w->style & WS_THICKFRAME) && !iconic && !zoomed);
    set_enabled(hmenu, SC_MINIMIZE, (w->style & WS_MINIMIZEBOX) && !iconic);
    set_enabled(hmenu, SC_MAXIMIZE, (w->style & WS_MAXIMIZEBOX) && !zoomed);
    set_enabled(hmenu, SC_CLOSE, !(c && (c->style & CS_NOCLOSE)));
}

HMENU menu_make_icon_menu(HWND hwnd) {
    Wnd* w = wnd_get(hwnd);
    if (!w) return 0;
    HMENU hmenu = CreatePopupMenu();
    if (!hmenu) return 0;
    if (!fill_system(hmenu, kSystemItems, true)) {
        DestroyMenu(hmenu);
        return 0;
    }
    WndClass* c = wnd_class(w);
    set_enabled(hmenu, SC_CLOSE, !(c && (c->style & CS_NOCLOSE)));
    return hmenu;
}

void menu_forget_window(HWND hwnd) {
    if (HMENU h = menu_system_of(hwnd)) DestroyMenu(h);
}

void menu_reset() {
    for (Menu& m : g_menus) m = Menu{};
}

void menu_split_text(const std::string& text, std::string* left, std::string* right) {
    left->clear();
    right->clear();
    std::string* out = left;
    for (size_t i = 0; i < text.size(); i++) {
        unsigned char c = (unsigned char)text[i];
        if (c == '\t' && out == left) {
            out = right;
            continue;
        }
        if (cp932_char_len(text, i) == 2) {
            out->push_back(text[i]);
            out->push_back(text[++i]);
            continue;
        }
        if (c == '&' && i + 1 < text.size()) c = (unsigned char)text[++i];
        else if (c == '&') continue;
        out->push_back((char)c);
    }
}

char menu_mnemonic(const std::string& text) {
    for (size_t i = 0; i < text.size(); i++) {
        unsigned char c = (unsigned char)text[i];
        if (c == '\t') return 0;
        if (cp932_is_lead(c)) {
            i++;
            continue;
        }
        if (c != '&' || i + 1 >= text.size()) continue;
        unsigned char next = (unsigned char)text[++i];
        if (next == '&') continue;
        if (cp932_is_lead(next)) return 0;
        return (char)std::tolower(next);
    }
    return 0;
}

}  // namespace w16

using namespace w16;

// ---- Public API ----

namespace w16 {
void user_fail_menu_nth(int n, bool from_then_on) { g_menu_fault.arm(n, from_then_on); }
int user_menu_fault_points() { return g_menu_fault.seen; }
}  // namespace w16

HMENU CreateMenu(void) {
    Menu* m = menu_new(false);
    return m ? m->hmenu : 0;
}

HMENU CreatePopupMenu(void) {
    Menu* m = menu_new(true);
    return m ? m->hmenu : 0;
}

BOOL DestroyMenu(HMENU hmenu) {
    Menu* m = menu_slot(hmenu);
    if (!m) return FALSE;
    menu_track_forget(hmenu);
    // Mark it gone first, so a submenu held twice by mistake cannot loop.
    std::vector<MenuItem> items = std::move(m->items);
    user_heap_give(m->heap_cost);
    int slot = slot_of(m);
    g_menus[slot] = Menu{};
    for (const MenuItem& it : items)
        if (it.flags & MF_POPUP) DestroyMenu(it.submenu);
    return TRUE;
}

BOOL IsMenu(HMENU hmenu) { return menu_get(hmenu) ? TRUE : FALSE; }

BOOL AppendMenu(HMENU hmenu, UINT fuFlags, UINT idNewItem, LPCSTR lpszNewItem) {
    Menu* m = menu_get(hmenu);
    MenuItem it;
    if (!m || !make_item(hmenu, fuFlags, idNewItem, lpszNewItem, &it)) return FALSE;
    return insert_item(m, -1, std::move(it)) ? TRUE : FALSE;
}

BOOL InsertMenu(HMENU hmenu, UINT idItem, UINT fuFlags, UINT idNewItem, LPCSTR lpszNewItem) {
    Menu* m = menu_get(hmenu);
    if (!m) return FALSE;
    Menu* where = m;
    int pos = -1;  // a position past the end appends, as in Windows
    if (!(fuFlags & MF_BYPOSITION) || idItem < m->items.size()) {
        if (!menu_find_item(hmenu, idItem, fuFlags, &where, &pos)) return FALSE;
    }
    MenuItem it;
    if (!make_item(where->hmenu, fuFlags, idNewItem, lpszNewItem, &it)) return FALSE;
    return insert_item(where, pos, std::move(it)) ? TRUE : FALSE;
}

BOOL ModifyMenu(HMENU hmenu, UINT idItem, UINT fuFlags, UINT idNewItem, LPCSTR lpszNewItem) {
    Menu* where;
    int pos;
    MenuItem* old = menu_find_item(hmenu, idItem, fuFlags, &where, &pos);
    if (!old) return FALSE;
    HMENU old_sub = (old->flags & MF_POPUP) ? old->submenu : 0;
    MenuItem it;
    if (!make_item(where->hmenu, fuFlags, idNewItem, lpszNewItem, &it, old_sub)) return FALSE;
    int delta = item_cost(it) - item_cost(*old);
    if (delta > 0 && !user_heap_take(delta)) return FALSE;
    if (delta < 0) user_heap_give(-delta);
    where->heap_cost += delta;
    // A submenu that is replaced goes away, as DeleteMenu would do it.
    if (old_sub && it.submenu != old_sub) DestroyMenu(old_sub);
    *old = std::move(it);
    return TRUE;
}

BOOL DeleteMenu(HMENU hmenu, UINT idItem, UINT fuFlags) {
    Menu* where;
    int pos;
    if (!menu_find_item(hmenu, idItem, fuFlags, &where, &pos)) return FALSE;
    take_item(where, pos, true);
    return TRUE;
}

BOOL RemoveMenu(HMENU hmenu, UINT idItem, UINT fuFlags) {
    Menu* where;
    int pos;
    if (!menu_find_item(hmenu, idItem, fuFlags, &where, &pos)) return FALSE;
    take_item(where, pos, false);
    return TRUE;
}

int GetMenuItemCount(HMENU hmenu) {
    Menu* m = menu_get(hmenu);
    return m ? (int)m->items.size() : -1;
}

UINT GetMenuItemID(HMENU hmenu, int nPos) {
    Menu* m = menu_get(hmenu);
    if (!m || nPos < 0 || nPos >= (int)m->items.size()) return 0xFFFF;
    const MenuItem& it = m->items[nPos];
    return (it.flags & MF_POPUP) ? 0xFFFF : it.id;
}

HMENU GetSubMenu(HMENU hmenu, int nPos) {
    Menu* m = menu_get(hmenu);
    if (!m || nPos < 0 || nPos >= (int)m->items.size()) return 0;
    const MenuItem& it = m->items[nPos];
    return (it.flags & MF_POPUP) ? it.submenu : 0;
}

UINT GetMenuState(HMENU hmenu, UINT idItem, UINT fuFlags) {
    MenuItem* it = menu_find_item(hmenu, idItem, fuFlags, nullptr, nullptr);
    if (!it) return 0xFFFF;
    UINT state = it->flags;
    if (it->flags & MF_POPUP) {
        Menu* sub = menu_get(it->submenu);
        state = (UINT)(((sub ? sub->items.size() : 0) & 0xFF) << 8) | (state & 0xFF);
    }
    return state;
}

BOOL EnableMenuItem(HMENU hmenu, UINT idEnableItem, UINT uEnable) {
    MenuItem* it = menu_find_item(hmenu, idEnableItem, uEnable, nullptr, nullptr);
    if (!it) return -1;
    UINT old = it->flags & (MF_GRAYED | MF_DISABLED);
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (uEnable & (MF_GRAYED | MF_DISABLED));
    return (BOOL)old;
}

BOOL CheckMenuItem(HMENU hmenu, UINT idCheckItem, UINT uCheck) {
    MenuItem* it = menu_find_item(hmenu, idCheckItem, uCheck, nullptr, nullptr);
    if (!it) return -1;
    UINT old = it->flags & MF_CHECKED;
    it->flags = (it->flags & ~MF_CHECKED) | (uCheck & MF_CHECKED);
    return (BOOL)old;
}

int GetMenuString(HMENU hmenu, UINT idItem, LPSTR lpsz, int cbMax, UINT fuFlags) {
    MenuItem* it = menu_find_item(hmenu, idItem, fuFlags, nullptr, nullptr);
    if (!it || (it->flags & (MF_OWNERDRAW | MF_SEPARATOR))) {
        if (lpsz && cbMax > 0) lpsz[0] = 0;
        return 0;
    }
    if (!lpsz || cbMax <= 0) return (int)it->text.size();
    return (int)cp932_copy(lpsz, (size_t)cbMax, it->text);  // never half a character
}

DWORD GetMenuCheckMarkDimensions(void) { return MAKELONG(11, 11); }

HMENU GetSystemMenu(HWND hwnd, BOOL fRevert) {
    Wnd* w = wnd_get(hwnd);
    if (!w) return 0;
    HMENU copy = menu_system_of(hwnd);
    if (fRevert) {
        if (copy) DestroyMenu(copy);
        return 0;
    }
    if (copy) return copy;
    if (!(w->style & WS_SYSMENU)) return 0;
    return make_system_menu(w);
}
