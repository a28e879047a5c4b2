// harness_menus.cpp — the menu steps of harness_menus.h, over the tracker's view.
#include "harness/harness_menus.h"

#include <functional>

#include "user/menu.h"

namespace w16 {

namespace {

// Finds an item in the open levels, deepest first; false when none matches.
bool find_item(const std::function<bool(const TrackedMenuItem&)>& match, TrackedMenuItem* out) {
    // tracked_menu_items builds a fresh list for each level, so the match is copied into *out
    // before that list goes away. When the root and an open cascade both hold a match, the
    // cascade's item wins; with no menu open the loop starts at -1 and does not run.
    for (int level = tracked_menu_depth() - 1; level >= 0; level--)
        for (const TrackedMenuItem& it : tracked_menu_items(level))
            if (match(it)) {
                *out = it;
                return true;
            }
    return false;
}

Harness& pick(Harness& h, const std::string& name,
              std::function<bool(const TrackedMenuItem&)> match, int button, int64_t timeout_ms) {
    // The step is polled: each try looks the item up afresh and keeps nothing from the last one,
    // so a menu or cascade that opens late is still found, with its current rectangle.
    return h.step(name, [match = std::move(match), button](Harness& hh) {
        TrackedMenuItem it;
        if (!menu_tracking() || !find_item(match, &it)) return Harness::Step::kPending;
        // The sum is halved before it is narrowed to 16 bits. Edges 10 and 31 give 20, and a sum
        // above 32767 does not wrap.
        POINT c{(int16_t)((it.rect.left + it.rect.right) / 2),
                (int16_t)((it.rect.top + it.rect.bottom) / 2)};
        // Clicked in the same call that read the rectangle, so no other step comes between the
        // two.
        hh.click_now(c, button);
        return Harness::Step::kDone;
    }, timeout_ms);
}

}  // namespace

int tracked_menu_depth() { return (int)menu_tracked_levels().size(); }

std::vector<TrackedMenuItem> tracked_menu_items(int level) {
    std::vector<TrackedLevel> levels = menu_tracked_levels();
    // With no level open, -1 stays -1 here and the range check below returns the empty list.
    if (level < 0) level = (int)levels.size() - 1;
    std::vector<TrackedMenuItem> out;
    if (level < 0 || level >= (int)levels.size()) return out;
    const TrackedLevel& l = levels[level];
    Menu* m = menu_get(l.hmenu);
    // The menu gives each item's contents and the tracker its rectangle, paired by index. The
    // shorter list ends the loop, and a null menu gives no items.
    for (size_t i = 0; m && i < m->items.size() && i < l.items.size(); i++) {
        const MenuItem& mi = m->items[i];
        TrackedMenuItem it;
        it.id = mi.id;
        it.flags = mi.flags;
        it.text = mi.text;
        it.submenu = mi.submenu;
        it.data = mi.data;
        it.rect = l.items[i];
        it.selected = (int)i == l.selected;
        out.push_back(std::move(it));
    }
    return out;
}

HWND tracked_menu_window(int level) {
    std::vector<TrackedLevel> levels = menu_tracked_levels();
    if (level < 0) level = (int)levels.size() - 1;
    return level >= 0 && level < (int)levels.size() ? levels[level].hwnd : 0;
}

Harness& wait_for_menu(Harness& h, int depth, int64_t timeout_ms) {
    // A deeper cascade also satisfies the wait: depth 1 is met with two levels open.
    return h.wait_until("menu level " + std::to_string(depth),
                        [depth](Harness&) { return tracked_menu_depth() >= depth; }, timeout_ms);
}

Harness& pick_menu_command(Harness& h, UINT id, int button, int64_t timeout_ms) {
    return pick(h, "menu command " + std::to_string(id),
                [id](const TrackedMenuItem& it) {
                    // A popup item's id is its submenu's handle, which could equal a command
                    // number, so popups are ruled out before ids are compared.
                    return !(it.flags & (MF_POPUP | MF_SEPARATOR)) && it.id == id;
                },
                button, timeout_ms);
}

Harness& pick_menu_text(Harness& h, const std::string& cp932, int button, int64_t timeout_ms) {
    return pick(h, "menu item " + cp932,
                [cp932](const TrackedMenuItem& it) {
                    // Popups are not ruled out here, unlike in pick_menu_command, so a cascade can
                    // be opened by its text.
                    if (it.flags & (MF_SEPARATOR | MF_OWNERDRAW)) return false;
                    std::string left, right;
                    menu_split_text(it.text, &left, &right);
                    return left == cp932;
                },
                button, timeout_ms);
}

Harness& dismiss_menu(Harness& h, int64_t timeout_ms) {
    return h.step("dismiss menu", [](Harness&) {
        // Pending until a menu is up, so this step may directly follow the one that opens it.
        if (!menu_tracking()) return Harness::Step::kPending;
        menu_cancel_tracking();
        return Harness::Step::kDone;
    }, timeout_ms);
}

}  // namespace w16
