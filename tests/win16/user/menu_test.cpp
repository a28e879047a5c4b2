// menu_test.cpp — menus: building and querying them, the system menu, and
// TrackPopupMenu driven by the pointer and the keys through the harness.
#include <algorithm>
#include <cstring>
#include <functional>

#include "support/cp932.h"
#include "harness/harness_menus.h"
#include "kernel/cp932.h"
#include "user/menu.h"
#include "user/window.h"
#include "user_fixture.h"

namespace qvtest {
namespace {

using w16::Harness;

// A system colour as the harness reports pixels (0xRRGGBB).
uint32_t sys_pixel(int index) {
    // A COLORREF keeps red in its low byte and blue in its third, the reverse of the harness's
    // pixel value, so the channels are taken apart and put back in the other order: RGB(255, 0, 0)
    // is 0x0000FF here and comes out as 0xFF0000.
    COLORREF c = GetSysColor(index);
    return ((uint32_t)GetRValue(c) << 16) | ((uint32_t)GetGValue(c) << 8) | GetBValue(c);
}

using qvtest::cp932;

// Tests that track a menu work in two phases. The calls on h, along with start() and ended(),
// queue a script; loop() then runs the messages and that script together. Assertions on rec,
// results or commands() therefore belong after loop(), while those about an open menu go inside
// h.check(). Locals captured by reference in the steps must stay alive until loop() returns.
class MenuTest : public UserTest {
protected:
    // The reset comes before the base class sets up, so the new USER state starts with no menus
    // left over.
    void SetUp() override {
        w16::menu_reset();  // menus of an earlier test belong to an earlier USER
        UserTest::SetUp();
    }

    // A popup menu: 101 "&Open", separator, 102 "&Close\tCtrl+W", 103 greyed,
    // 104 checked.
    HMENU file_menu() {
        // The separator takes a position of its own, so position and command differ: position 1 is
        // the separator, 2 is command 102, 3 is the greyed 103 and 4 is 104. Tests index tracked
        // items by these positions. The caller owns the menu and destroys it where a test goes
        // through several cases.
        HMENU m = CreatePopupMenu();
        EXPECT_TRUE(AppendMenu(m, MF_STRING, 101, "&Open"));
        EXPECT_TRUE(AppendMenu(m, MF_SEPARATOR, 0, nullptr));
        EXPECT_TRUE(AppendMenu(m, MF_STRING, 102, "&Close\tCtrl+W"));
        EXPECT_TRUE(AppendMenu(m, MF_STRING | MF_GRAYED, 103, "&Greyed"));
        EXPECT_TRUE(AppendMenu(m, MF_STRING | MF_CHECKED, 104, "C&hecked"));
        return m;
    }

    // The owner tracks `menu` at (x, y) with `flags` when it gets WM_USER; the
    // script posts it with start().
    HWND tracking_owner(HMENU* menu, UINT* flags, POINT* at) {
        // The window only waits for WM_USER; the menu opens once start() has posted it and loop()
        // dispatches it. The arguments are pointers, so the caller's variables are read at that
        // moment and must outlive loop().
        HWND owner = popup(20, 20, 400, 300, WS_VISIBLE);
        // The capture copies the pointers and the owner's handle, not the values pointed to. This
        // assignment replaces the current reaction, so a test that wants to handle more messages
        // saves this one first and calls it from its own; otherwise WM_USER would no longer open
        // the menu.
        rec.react = [=, this](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT* r) {
            if (hwnd != owner || msg != WM_USER) return false;
            *r = TrackPopupMenu(*menu, *flags, at->x, at->y, 0, owner, nullptr);
            // TrackPopupMenu returns when its loop is over, so an entry here means tracking has
            // finished, and its value is what the call answered.
            results.push_back(*r);
            return true;
        };
        return owner;
    }
    void start(HWND owner) {
        // The message is posted, not sent: TrackPopupMenu does not return until the menu closes,
        // and a send would hold this script step inside it. Posting lets the step finish, and the
        // next one waits for the menu to appear.
        h.call([owner](Harness&) { PostMessage(owner, WM_USER, 0, 0); });
        w16::wait_for_menu(h);
    }
    // Waits until the tracking loop has ended.
    void ended() {
        // This queues a wait and does not block the test body. A script must close the menu by a
        // pick, a key, a dismissal or a destroyed handle before this step, or the condition is not
        // met.
        h.wait_until("menu closed", [](Harness&) { return !w16::menu_tracking(); });
    }
    // Gives the wParam of each logged message of the given kind sent to that window, in log order.
    // For WM_COMMAND from a menu this is the item's id; the system menu tests pass WM_SYSCOMMAND
    // instead.
    std::vector<WPARAM> commands(HWND owner, UINT msg = WM_COMMAND) const {
        std::vector<WPARAM> out;
        for (const Logged& l : rec.of(msg, owner)) out.push_back(l.wp);
        return out;
    }

    // Collects across the cases of one test, so a test that compares it inside a loop has to clear
    // it after each case.
    std::vector<LRESULT> results;
};

// ---- Building and querying ----

TEST_F(MenuTest, AppendMenuKeepsEachKindOfItem) {
    // Each case gets a fresh menu with at most one item, so position 0 is the item under test. The
    // last three fields are compared for accepted items and mean nothing in the refused rows.
    struct Case {
        const char* name;
        UINT flags;
        UINT id;
        const char* text;
        BOOL ok;
        UINT state;  // GetMenuState by position
        UINT item_id;
        const char* string;
    };
    // MF_STRING is zero, so the rows with only MF_DISABLED or MF_CHECKED still make text items.
    // The owner-drawn row passes the number 77 in place of a text pointer; it is item data and
    // must not be read as a string, hence the expected empty text.
    const Case cases[] = {
        {"string", MF_STRING, 100, "&Open", TRUE, 0, 100, "&Open"},
        {"separator", MF_SEPARATOR, 0, nullptr, TRUE, MF_SEPARATOR, 0, ""},
        {"greyed", MF_STRING | MF_GRAYED, 101, "x", TRUE, MF_GRAYED, 101, "x"},
        {"disabled", MF_DISABLED, 102, "y", TRUE, MF_DISABLED, 102, "y"},
        {"checked", MF_CHECKED, 103, "z", TRUE, MF_CHECKED, 103, "z"},
        {"owner-drawn", MF_OWNERDRAW, 104, (const char*)(uintptr_t)77, TRUE, MF_OWNERDRAW, 104, ""},
        {"bitmap", MF_BITMAP, 105, nullptr, FALSE, 0, 0, nullptr},
        {"popup of no menu", MF_POPUP, 0x1234, "p", FALSE, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HMENU m = CreatePopupMenu();
        ASSERT_NE(0, m);
        EXPECT_EQ(c.ok, AppendMenu(m, c.flags, c.id, c.text));
        // A refused append must leave no half-made item behind, so the count stays 0.
        EXPECT_EQ(c.ok ? 1 : 0, GetMenuItemCount(m));
        if (c.ok) {
            EXPECT_EQ(c.state, GetMenuState(m, 0, MF_BYPOSITION));
            EXPECT_EQ(c.item_id, GetMenuItemID(m, 0));
            // The buffer starts with other text so that an empty result proves something: for the
            // separator the call must return 0 and also write the terminator over the "j".
            char buf[32] = "junk";
            EXPECT_EQ((int)strlen(c.string), GetMenuString(m, 0, buf, sizeof buf, MF_BYPOSITION));
            EXPECT_STREQ(c.string, buf);
        }
        EXPECT_TRUE(DestroyMenu(m));
        EXPECT_FALSE(IsMenu(m));
    }
}

TEST_F(MenuTest, ItemsAreFoundByCommandThroughSubmenusAndByPosition) {
    // The tree is root with "Outer" at position 0 and the popup "&Sub" at 1, and command 201 lies
    // one level down. Lookups by command start at root and have to descend; lookups by position
    // stay in the menu they are given.
    HMENU root = CreatePopupMenu(), sub = CreatePopupMenu();
    AppendMenu(sub, MF_STRING, 201, "Inner");
    AppendMenu(root, MF_STRING, 101, "Outer");
    // With MF_POPUP the id argument carries the submenu's handle in place of a command, which
    // leaves the item without a command of its own.
    ASSERT_TRUE(AppendMenu(root, MF_POPUP, sub, "&Sub"));
    EXPECT_EQ(sub, GetSubMenu(root, 1));
    EXPECT_EQ(0, GetSubMenu(root, 0));
    EXPECT_EQ(0xFFFF, GetMenuItemID(root, 1));  // a popup item has no command
    EXPECT_EQ(0xFFFF, GetMenuItemID(root, 2));  // no such position
    // The popup's state carries its item count in the high byte.
    EXPECT_EQ((1u << 8) | MF_POPUP, GetMenuState(root, 1, MF_BYPOSITION));

    // EnableMenuItem and CheckMenuItem answer the previous state, -1 for no item.
    EXPECT_EQ(0, EnableMenuItem(root, 201, MF_BYCOMMAND | MF_GRAYED));
    // Leaving out MF_BYPOSITION means by command, since MF_BYCOMMAND is zero. The answer is the
    // state set by the call before, so these lines depend on their order.
    EXPECT_EQ(MF_GRAYED, EnableMenuItem(root, 201, MF_ENABLED));
    EXPECT_EQ(-1, EnableMenuItem(root, 999, MF_GRAYED));
    // The root has two items, so position 5 fails in the same way as the unknown command 999.
    EXPECT_EQ(-1, EnableMenuItem(root, 5, MF_BYPOSITION | MF_GRAYED));
    EXPECT_EQ(0, CheckMenuItem(root, 0, MF_BYPOSITION | MF_CHECKED));
    EXPECT_EQ(MF_CHECKED, GetMenuState(root, 101, MF_BYCOMMAND));
    // The item was checked by position two calls earlier and is now unchecked by command, which
    // shows that both ways reach the same item.
    EXPECT_EQ(MF_CHECKED, CheckMenuItem(root, 101, MF_UNCHECKED));
    EXPECT_EQ(0xFFFF, GetMenuState(root, 999, MF_BYCOMMAND));

    char buf[16];
    EXPECT_EQ(5, GetMenuString(root, 201, buf, sizeof buf, MF_BYCOMMAND));
    EXPECT_STREQ("Inner", buf);
    // The buffer still holds "Inner" from the call above, so the empty string below shows that a
    // failed lookup clears the buffer.
    EXPECT_EQ(0, GetMenuString(root, 999, buf, sizeof buf, MF_BYCOMMAND));
    EXPECT_STREQ("", buf);
    // Destroying the root takes sub with it, so sub needs no call of its own.
    DestroyMenu(root);
}

TEST_F(MenuTest, GetMenuStringNeverCutsADoubleByteCharacter) {
    HMENU m = CreatePopupMenu();
    // Each of the three characters is two bytes in code page 932, so a valid cut falls after 0, 2,
    // 4 or 6 bytes.
    std::string text = cp932("日本語");  // six bytes
    AppendMenu(m, MF_STRING, 1, text.c_str());
    struct Case {
        int cb;
        int copied;
    };
    // The size counts the terminator. With 4 there is room for three bytes of text, but the third
    // would be half a character, so 2 are copied; with 6 there is room for five and 4 are copied;
    // 7 is the smallest size that takes all six.
    const Case cases[] = {{1, 0}, {2, 0}, {3, 2}, {4, 2}, {6, 4}, {7, 6}, {40, 6}};
    for (Case c : cases) {
        SCOPED_TRACE(c.cb);
        char buf[48];
        // Filling the buffer with a known byte lets the check on buf[c.cb] notice a write one past
        // the stated size. The largest size, 40, still leaves that index inside the 48 bytes.
        memset(buf, 'x', sizeof buf);
        EXPECT_EQ(c.copied, GetMenuString(m, 1, buf, c.cb, MF_BYCOMMAND));
        EXPECT_EQ(text.substr(0, c.copied), std::string(buf));
        EXPECT_EQ('x', buf[c.cb]) << "wrote past the buffer";
    }
    DestroyMenu(m);
}

TEST_F(MenuTest, InsertModifyDeleteAndRemove) {
    HMENU m = CreatePopupMenu();
    AppendMenu(m, MF_STRING, 1, "one");
    AppendMenu(m, MF_STRING, 3, "three");
    ASSERT_TRUE(InsertMenu(m, 3, MF_BYCOMMAND | MF_STRING, 2, "two"));   // before "three"
    ASSERT_TRUE(InsertMenu(m, 99, MF_BYPOSITION | MF_STRING, 4, "four"));  // past the end: appended
    // An unknown command gives no place to insert at, so the call fails. This differs from a
    // position past the end, which appends.
    EXPECT_FALSE(InsertMenu(m, 99, MF_BYCOMMAND | MF_STRING, 5, "five"));
    // Reading the ids back in position order checks where each insert landed and that the refused
    // item 5 is absent.
    std::vector<UINT> ids;
    for (int i = 0; i < GetMenuItemCount(m); i++) ids.push_back(GetMenuItemID(m, i));
    EXPECT_EQ((std::vector<UINT>{1, 2, 3, 4}), ids);

    // The item is found by its old command 2 and takes the new id 20, so lookups by command after
    // this line must use 20. Its position stays 1.
    ASSERT_TRUE(ModifyMenu(m, 2, MF_BYCOMMAND | MF_STRING | MF_GRAYED, 20, "TWO"));
    char buf[8];
    GetMenuString(m, 1, buf, sizeof buf, MF_BYPOSITION);
    EXPECT_STREQ("TWO", buf);
    EXPECT_EQ(20u, GetMenuItemID(m, 1));
    EXPECT_EQ(MF_GRAYED, GetMenuState(m, 20, MF_BYCOMMAND));

    // DeleteMenu destroys a submenu, RemoveMenu hands it back.
    HMENU a = CreatePopupMenu(), b = CreatePopupMenu();
    // Four items are already present, so a goes to position 4 and b to position 5.
    AppendMenu(m, MF_POPUP, a, "a");
    AppendMenu(m, MF_POPUP, b, "b");
    // Once position 4 is deleted, b moves down from 5 to 4, which is why the RemoveMenu below uses
    // the same index.
    ASSERT_TRUE(DeleteMenu(m, 4, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(a));
    ASSERT_TRUE(RemoveMenu(m, 4, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(b));
    EXPECT_EQ(4, GetMenuItemCount(m));
    EXPECT_FALSE(DeleteMenu(m, 77, MF_BYCOMMAND));
    // After RemoveMenu, b no longer belongs to m, so destroying m leaves it valid and the test has
    // to destroy it separately.
    DestroyMenu(m);
    EXPECT_TRUE(IsMenu(b));
    DestroyMenu(b);
}

TEST_F(MenuTest, DestroyMenuTakesItsSubmenusAndGivesTheHeapBack) {
    // Taken before the first menu is created, so the comparison at the end covers menus, items and
    // texts at all three levels.
    int before = w16::g_user.heap_used;
    HMENU root = CreatePopupMenu(), sub = CreatePopupMenu(), subsub = CreatePopupMenu();
    AppendMenu(subsub, MF_STRING, 3, "deep");
    AppendMenu(sub, MF_POPUP, subsub, "subsub");
    AppendMenu(root, MF_POPUP, sub, "sub");
    AppendMenu(root, MF_STRING, 1, "a fairly long item text");
    EXPECT_GT(w16::g_user.heap_used, before);
    // Only the root is destroyed by hand; sub and subsub must go through the chain of popup items,
    // or the heap figure would stay above its starting value.
    ASSERT_TRUE(DestroyMenu(root));
    EXPECT_FALSE(IsMenu(sub));
    EXPECT_FALSE(IsMenu(subsub));
    EXPECT_EQ(before, w16::g_user.heap_used);
    EXPECT_FALSE(DestroyMenu(root));  // a stale handle
    EXPECT_EQ(-1, GetMenuItemCount(root));
}

TEST_F(MenuTest, AFullUserHeapRefusesItemsAndLeavesTheMenuAsItWas) {
    int before = w16::g_user.heap_used;
    HMENU m = CreatePopupMenu();
    // Long texts fill the heap after comparatively few items, so the heap runs out before the
    // limit on the number of items is reached.
    std::string text(1000, 'x');
    int appended = 0;
    // The refusal itself ends the loop. The bound inside makes sure that the refusal came from the
    // heap and not from the item limit, and keeps the loop finite if no append is refused.
    while (AppendMenu(m, MF_STRING, 1, text.c_str())) {
        appended++;
        ASSERT_LT(appended, w16::kMaxMenuItems);
    }
    EXPECT_GT(appended, 10);
    EXPECT_EQ(appended, GetMenuItemCount(m));
    // The new text of 2000 bytes is twice the size the heap has just refused. The item must keep
    // its old id 1, which shows that a failed change does not alter the item first.
    EXPECT_FALSE(ModifyMenu(m, 0, MF_BYPOSITION | MF_STRING, 2, (text + text).c_str()));
    EXPECT_EQ(1u, GetMenuItemID(m, 0));
    // The result is a percentage of free space, so a heap that refuses 1000 bytes should report a
    // low figure.
    EXPECT_LT(GetFreeSystemResources(GFSR_USERRESOURCES), 20);
    DestroyMenu(m);
    // Equality with the starting figure also shows that the refused append and the refused change
    // left no allocation behind.
    EXPECT_EQ(before, w16::g_user.heap_used);
}

TEST_F(MenuTest, ASubmenuCannotHoldItselfNorBeHeldTwice) {
    // Menus form a tree with one parent each. A loop would make any walk from the root to its
    // submenus endless, and a second parent would mean two menus each destroying the same child.
    HMENU root = CreatePopupMenu(), sub = CreatePopupMenu(), other = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(root, MF_POPUP, sub, "sub"));
    EXPECT_FALSE(AppendMenu(sub, MF_POPUP, root, "loop"));
    EXPECT_FALSE(AppendMenu(root, MF_POPUP, root, "self"));
    EXPECT_FALSE(AppendMenu(other, MF_POPUP, sub, "twice"));
    // The refusal leaves the other menu empty, so destroying it below does not touch sub, which
    // went with root.
    EXPECT_EQ(0, GetMenuItemCount(other));
    DestroyMenu(root);
    DestroyMenu(other);
}

// ---- The system menu ----

TEST_F(MenuTest, SystemMenuHasTheJapaneseItemsGreyedByTheWindowsStyles) {
    // An id of 0 with a null text stands for a separator.
    struct Item {
        UINT id;
        const char* utf8;
    };
    const Item items[] = {
        {SC_RESTORE, "元のサイズに戻す(&R)"}, {SC_MOVE, "移動(&M)"},
        {SC_SIZE, "サイズ変更(&S)"},          {SC_MINIMIZE, "アイコン化(&N)"},
        {SC_MAXIMIZE, "最大化(&X)"},          {0, nullptr},
        {SC_CLOSE, "閉じる(&C)\tAlt+F4"},     {0, nullptr},
        {SC_TASKLIST, "切り替え(&W)...\tCtrl+Esc"},
    };
    struct Case {
        const char* name;
        DWORD style;
        std::vector<UINT> greyed;
    };
    // Restore is greyed unless the window is minimized or maximized. The first style has neither a
    // sizing frame nor a maximize box, so Size and Maximize are greyed as well. A minimized window
    // can be moved but not sized, and a maximized one can be neither moved nor sized.
    const Case cases[] = {
        {"the bar's popup", WS_SYSMENU | WS_MINIMIZEBOX, {SC_RESTORE, SC_SIZE, SC_MAXIMIZE}},
        {"overlapped", WS_OVERLAPPEDWINDOW, {SC_RESTORE}},
        {"minimized", WS_OVERLAPPEDWINDOW | WS_MINIMIZE, {SC_SIZE, SC_MINIMIZE}},
        {"maximized", WS_OVERLAPPEDWINDOW | WS_MAXIMIZE, {SC_MOVE, SC_SIZE, SC_MAXIMIZE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND w = CreateWindow("REC", "w", c.style, 0, 0, 200, 100, 0, 0, Harness::kInstance,
                              nullptr);
        ASSERT_NE(0, w);
        HMENU m = GetSystemMenu(w, FALSE);
        ASSERT_NE(0, m);
        EXPECT_EQ(m, GetSystemMenu(w, FALSE));  // the same copy
        ASSERT_EQ((int)std::size(items), GetMenuItemCount(m));
        for (int i = 0; i < (int)std::size(items); i++) {
            SCOPED_TRACE(i);
            EXPECT_EQ(items[i].id, GetMenuItemID(m, i));
            // Separators have no text or grey state to compare; their id and their place in the
            // count have been checked by now.
            if (!items[i].utf8) continue;
            char buf[64];
            GetMenuString(m, i, buf, sizeof buf, MF_BYPOSITION);
            EXPECT_EQ(cp932(items[i].utf8), std::string(buf));
            bool greyed =
                std::find(c.greyed.begin(), c.greyed.end(), items[i].id) != c.greyed.end();
            // Masking with MF_GRAYED leaves other state bits out of the comparison, so the test
            // looks at greying alone.
            EXPECT_EQ(greyed ? MF_GRAYED : 0u, GetMenuState(m, i, MF_BYPOSITION) & MF_GRAYED);
        }
        DestroyWindow(w);
        EXPECT_FALSE(IsMenu(m));  // the copy went with its window
    }
}

TEST_F(MenuTest, SystemMenuRevertsAndDialogFramesGetTheShortOne) {
    HWND w = popup(0, 0, 100, 100, WS_SYSMENU);
    HMENU m = GetSystemMenu(w, FALSE);
    // The standard menu has nine items, so the extra one makes ten; after the revert a new copy
    // has nine again.
    AppendMenu(m, MF_STRING, 10002, "extra");
    EXPECT_EQ(10, GetMenuItemCount(m));
    // With TRUE the call throws the window's copy away and answers 0, not a new handle. The handle
    // m is stale from here on and the menu has to be fetched again.
    EXPECT_EQ(0, GetSystemMenu(w, TRUE));
    EXPECT_FALSE(IsMenu(m));
    HMENU fresh = GetSystemMenu(w, FALSE);
    EXPECT_EQ(9, GetMenuItemCount(fresh));

    HWND plain = popup(0, 0, 100, 100, 0);
    EXPECT_EQ(0, GetSystemMenu(plain, FALSE));  // no WS_SYSMENU, no system menu
    EXPECT_EQ(0, GetSystemMenu(0x4321, FALSE));

    // The modal dialog frame together with a caption selects the two-item menu of Move and Close
    // in place of the nine-item one.
    HWND dlg = popup(0, 0, 100, 100, WS_CAPTION | WS_SYSMENU, "REC", 0, WS_EX_DLGMODALFRAME);
    HMENU dm = GetSystemMenu(dlg, FALSE);
    ASSERT_EQ(2, GetMenuItemCount(dm));
    EXPECT_EQ(SC_MOVE, GetMenuItemID(dm, 0));
    EXPECT_EQ(SC_CLOSE, GetMenuItemID(dm, 1));
}

// ---- Tracking with the pointer ----

TEST_F(MenuTest, ClickingAnItemPostsItsCommandAfterTheLoopEnds) {
    HMENU menu = file_menu();
    UINT flags = TPM_LEFTALIGN;
    POINT at{100, 100};
    HWND owner = tracking_owner(&menu, &flags, &at);
    start(owner);
    // This step runs while the menu is open, between start() and the pick. It shows that the
    // command has not yet been sent and that the popup holds the mouse capture without becoming
    // the active window.
    h.check([&](Harness&) {
        std::vector<w16::TrackedMenuItem> items = w16::tracked_menu_items();
        ASSERT_EQ(5u, items.size());
        EXPECT_EQ(101, items[0].rect.left - 0);  // inside the one-pixel frame
        EXPECT_EQ(101, items[0].rect.top);
        EXPECT_EQ(items[0].rect.right, items[2].rect.right);  // one column
        EXPECT_EQ(w16::tracked_menu_window(), GetCapture());
        w16::WindowInfo wi = h.info(w16::tracked_menu_window());
        EXPECT_TRUE(wi.topmost);
        EXPECT_EQ(owner, GetActiveWindow());  // the menu never takes activation
        EXPECT_TRUE(commands(owner).empty());
    });
    w16::pick_menu_command(h, 102);
    ended();
    // The script queued above is carried out here. Everything below reads what was recorded, after
    // TrackPopupMenu has returned and the posted WM_COMMAND has been dispatched.
    loop();
    ASSERT_TRUE(h.ok()) << h.report();
    EXPECT_EQ((std::vector<WPARAM>{102}), commands(owner));
    EXPECT_EQ(0, rec.of(WM_COMMAND, owner)[0].lp);
    EXPECT_EQ((std::vector<LRESULT>{TRUE}), results);
    EXPECT_EQ(0, GetCapture());
    // The owner heard of the popup before it showed, and of each selection.
    ASSERT_FALSE(rec.of(WM_INITMENUPOPUP, owner).empty());
    EXPECT_EQ(menu, rec.of(WM_INITMENUPOPUP, owner)[0].wp);
    // In WM_MENUSELECT the low word of lParam holds the item's flags and the high word the menu's
    // handle. One message must show 102 highlighted through the mouse in this very menu; others
    // may come before or after it.
    bool selected = false;
    for (const Logged& l : rec.of(WM_MENUSELECT, owner))
        if (l.wp == 102 && (LOWORD(l.lp) & MF_HILITE) && (LOWORD(l.lp) & MF_MOUSESELECT) &&
            HIWORD(l.lp) == menu)
            selected = true;
    EXPECT_TRUE(selected);
    EXPECT_EQ(0xFFFF, LOWORD(rec.of(WM_MENUSELECT, owner).back().lp));  // the menu closed
    ASSERT_FALSE(rec.of(WM_ENTERIDLE, owner).empty());  // while it waited for the user
    EXPECT_EQ(MSGF_MENU, rec.of(WM_ENTERIDLE, owner)[0].wp);
}

TEST_F(MenuTest, PointerCasesThatChooseNothing) {
    struct Case {
        const char* name;
        UINT flags;
        // The action gets the items' rectangles when it runs, because they do not exist until the
        // menu is open.
        std::function<void(Harness&, const std::vector<w16::TrackedMenuItem>&)> act;
        bool still_open;  // the menu stays open after the act
    };
    // The casts are there because POINT has 16-bit fields and brace initialization does not accept
    // a narrowing int.
    auto centre = [](const RECT& r) {
        return POINT{(int16_t)((r.left + r.right) / 2), (int16_t)((r.top + r.bottom) / 2)};
    };
    // The last number of each event is the button, 1 for left and 2 for right. The outside click
    // at x = 5 is well to the left of a menu whose edge is at 100. The other cases press and
    // release on the same item, a full click that must still choose nothing.
    const Case cases[] = {
        {"a click outside dismisses", TPM_LEFTALIGN,
         [](Harness& hh, const auto&) {
             hh.host().push_event({w16::HostEventType::kButtonDown, 5, 460, 1});
             hh.host().push_event({w16::HostEventType::kButtonUp, 5, 460, 1});
         },
         false},
        {"a greyed item is not chosen", TPM_LEFTALIGN,
         [&](Harness& hh, const auto& items) {
             POINT c = centre(items[3].rect);
             hh.host().push_event({w16::HostEventType::kButtonDown, c.x, c.y, 1});
             hh.host().push_event({w16::HostEventType::kButtonUp, c.x, c.y, 1});
         },
         true},
        {"a separator is not chosen", TPM_LEFTALIGN,
         [&](Harness& hh, const auto& items) {
             POINT c = centre(items[1].rect);
             hh.host().push_event({w16::HostEventType::kButtonDown, c.x, c.y, 1});
             hh.host().push_event({w16::HostEventType::kButtonUp, c.x, c.y, 1});
         },
         true},
        {"without TPM_RIGHTBUTTON the right button does not choose", TPM_LEFTALIGN,
         [&](Harness& hh, const auto& items) {
             POINT c = centre(items[0].rect);
             hh.host().push_event({w16::HostEventType::kButtonDown, c.x, c.y, 2});
             hh.host().push_event({w16::HostEventType::kButtonUp, c.x, c.y, 2});
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HMENU menu = file_menu();
        UINT flags = c.flags;
        POINT at{100, 100};
        HWND owner = tracking_owner(&menu, &flags, &at);
        start(owner);
        // A step of its own delays tracked_menu_items() until the script gets here; called in the
        // test body it would run before the menu had opened.
        h.step("act", [&](Harness& hh) {
            c.act(hh, w16::tracked_menu_items());
            return Harness::Step::kDone;
        });
        // The events are only pushed by the step above, so the loop needs time to handle them
        // before the state is checked; otherwise a menu that wrongly closed could still look open.
        h.wait(10);
        h.check([&](Harness&) { EXPECT_EQ(c.still_open, w16::menu_tracking()); });
        // Where the click was ignored the menu is still up and must be dismissed, or the wait in
        // ended() would not be satisfied.
        if (c.still_open) w16::dismiss_menu(h);
        ended();
        loop();
        ASSERT_TRUE(h.ok()) << h.report();
        EXPECT_TRUE(commands(owner).empty());
        EXPECT_EQ(0, GetCapture());
        DestroyWindow(owner);
        DestroyMenu(menu);
        // The log is shared by the cases, so it is emptied for the next one.
        rec.clear();
    }
}

TEST_F(MenuTest, TheReleaseOfTheOpeningRightClickDoesNotChoose) {
    // As the bar does it: the right press opens the menu 4 pixels up and
    // left of the pointer, so the pointer rests on the first item when the
    // right button comes up.
    HMENU menu = file_menu();
    UINT flags = TPM_RIGHTBUTTON;
    POINT at{100, 100};
    HWND owner = tracking_owner(&menu, &flags, &at);
    // The pointer is placed before the menu opens. With the menu at (100, 100) and its first item
    // starting at (101, 101), the point (104, 104) lies on command 101.
    h.move(104, 104);
    start(owner);
    // A release with no press before it in this script stands for the end of the click that opened
    // the menu. The menu must stay open in spite of TPM_RIGHTBUTTON.
    h.release(104, 104, 2).wait(10);
    h.check([&](Harness&) { EXPECT_TRUE(w16::menu_tracking()); });
    w16::pick_menu_command(h, 101, 2);  // a real right click on it chooses
    ended();
    loop();
    ASSERT_TRUE(h.ok()) << h.report();
    EXPECT_EQ((std::vector<WPARAM>{101}), commands(owner));
}

TEST_F(MenuTest, AlignmentAndTheScreenEdgesPlaceTheMenu) {
    struct Case {
        const char* name;
        UINT flags;
        POINT at;
        int expect_left;  // -1: measured from the width, see below
        char rule;        // 'l' at x, 'c' centred, 'r' ending at x, 'e' kept inside the screen
    };
    // The first three cases share the point (200, 100) and differ only in what x refers to: the
    // left edge, the middle or the right edge. The last starts ten pixels from both far edges, so
    // the menu cannot fit there.
    const Case cases[] = {
        {"left", TPM_LEFTALIGN, {200, 100}, 0, 'l'},
        {"centre", TPM_CENTERALIGN, {200, 100}, 0, 'c'},
        {"right", TPM_RIGHTALIGN, {200, 100}, 0, 'r'},
        {"near the bottom right corner", TPM_LEFTALIGN, {630, 470}, 0, 'e'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HMENU menu = file_menu();
        UINT flags = c.flags;
        POINT at = c.at;
        HWND owner = tracking_owner(&menu, &flags, &at);
        start(owner);
        h.check([&](Harness&) {
            RECT r = h.info(w16::tracked_menu_window()).rect;
            // The width depends on the item texts, so the expected left edge is worked out from
            // the measured window and not written as a number.
            int w = r.right - r.left;
            switch (c.rule) {
            case 'l': EXPECT_EQ(c.at.x, r.left); break;
            case 'c': EXPECT_EQ(c.at.x - w / 2, r.left); break;
            case 'r': EXPECT_EQ(c.at.x - w, r.left); break;
            default:
                // The screen is 640 by 480. The menu is pushed back just far enough for its right
                // and bottom edges to touch the screen's.
                EXPECT_EQ(640, r.right);
                EXPECT_EQ(480, r.bottom);
            }
            if (c.rule != 'e') {
                EXPECT_EQ(c.at.y, r.top);
            }
        });
        w16::dismiss_menu(h);
        ended();
        loop();
        ASSERT_TRUE(h.ok()) << h.report();
        DestroyWindow(owner);
        DestroyMenu(menu);
    }
}

TEST_F(MenuTest, AMenuTallerThanTheScreenGoesOnInAnotherColumn) {
    struct Case {
        const char* name;
        int count;
        int break_at;  // MF_MENUBREAK on this item, -1 none
        std::vector<int> column_starts;
    };
    // With the one-pixel frame on both sides, 26 rows take 26 * 18 + 2 = 470 pixels, while 27
    // would take 488 and exceed 480. Of the 40 items, 0 to 25 therefore fill the first column and
    // 26 to 39 the second.
    const Case cases[] = {
        {"fits", 10, -1, {0}},
        {"asked for", 10, 4, {0, 4}},
        {"too tall", 40, -1, {0, 26}},  // 26 rows of 18 pixels fit 480
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HMENU menu = CreatePopupMenu();
        for (int i = 0; i < c.count; i++)
            AppendMenu(menu, MF_STRING | (i == c.break_at ? MF_MENUBREAK : 0), 100 + i, "item");
        UINT flags = 0;
        POINT at{10, 10};
        HWND owner = tracking_owner(&menu, &flags, &at);
        start(owner);
        h.check([&](Harness&) {
            std::vector<w16::TrackedMenuItem> items = w16::tracked_menu_items();
            std::vector<int> starts;
            // A column starts wherever an item's left edge differs from that of the item before
            // it; item 0 always starts one.
            for (size_t i = 0; i < items.size(); i++)
                if (i == 0 || items[i].rect.left != items[i - 1].rect.left)
                    starts.push_back((int)i);
            EXPECT_EQ(c.column_starts, starts);
            RECT r = h.info(w16::tracked_menu_window()).rect;
            EXPECT_LE(r.bottom, 480);
            // The extra pixel is the frame, so the window ends right after the last column with no
            // spare space.
            EXPECT_EQ(items.back().rect.right + 1, r.right);
        });
        w16::dismiss_menu(h);
        ended();
        loop();
        ASSERT_TRUE(h.ok()) << h.report();
        DestroyWindow(owner);
        DestroyMenu(menu);
    }
}

// ---- Tracking with the keys ----

TEST_F(MenuTest, KeysMoveChooseAndLeave) {
    struct Case {
        const char* name;
        // Each pair is a virtual key and the text it types; keys that produce no character have an
        // empty text.
        std::vector<std::pair<WORD, std::string>> keys;
        std::vector<WPARAM> commands;
    };
    // From no selection the first Down lights 101 and the second passes over the separator to 102,
    // while Up goes straight to 104. "C&hecked" answers to H, so C finds 102 alone. In the greyed
    // case Enter leaves the menu open, and the Escape after it is what closes it.
    const Case cases[] = {
        {"down skips the separator", {{VK_DOWN, ""}, {VK_DOWN, ""}, {VK_RETURN, ""}}, {102}},
        {"up wraps to the last item", {{VK_UP, ""}, {VK_RETURN, ""}}, {104}},
        {"a mnemonic chooses", {{'C', "c"}}, {102}},
        {"a mnemonic in the middle of the text", {{'H', "h"}}, {104}},
        {"the greyed item is not chosen by Enter",
         {{'G', "g"}, {VK_RETURN, ""}, {VK_ESCAPE, ""}},
         {}},
        {"escape leaves", {{VK_DOWN, ""}, {VK_ESCAPE, ""}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HMENU menu = file_menu();
        UINT flags = 0;
        POINT at{100, 100};
        HWND owner = tracking_owner(&menu, &flags, &at);
        // The owner is made active before the keys are typed, so a key that the menu failed to
        // take would show up in its log, which is checked after the loop.
        SetActiveWindow(owner);
        start(owner);
        for (const auto& k : c.keys) h.key(k.first, k.second);
        ended();
        loop();
        ASSERT_TRUE(h.ok()) << h.report();
        EXPECT_EQ(c.commands, commands(owner));
        // Keys taken by the menu never reach the focus window.
        EXPECT_TRUE(rec.of(WM_KEYDOWN, owner).empty());
        EXPECT_TRUE(rec.of(WM_CHAR, owner).empty());
        DestroyWindow(owner);
        DestroyMenu(menu);
        rec.clear();
    }
}

TEST_F(MenuTest, AnUnknownMnemonicAsksTheOwner) {
    HMENU menu = file_menu();
    UINT flags = 0;
    POINT at{100, 100};
    HWND owner = tracking_owner(&menu, &flags, &at);
    // The tracking reaction is copied before it is replaced, and the new lambda holds that copy.
    // Reaching it through rec.react instead would make the lambda call itself.
    auto inner = rec.react;
    rec.react = [&, inner](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT* r) {
        // No item of the menu has Q as its mnemonic, so the owner is asked. The answer has the
        // action in the high word, where 2 means choose, and the position in the low word.
        // Position 2 is command 102, because the separator occupies position 1.
        if (msg == WM_MENUCHAR && wp == 'q') {
            *r = MAKELRESULT(2, 2);  // choose position 2
            return true;
        }
        return inner(hwnd, msg, wp, lp, r);
    };
    SetActiveWindow(owner);
    start(owner);
    h.key('Q', "q");
    ended();
    loop();
    ASSERT_TRUE(h.ok()) << h.report();
    ASSERT_EQ(1u, rec.of(WM_MENUCHAR, owner).size());
    EXPECT_EQ(menu, HIWORD(rec.of(WM_MENUCHAR, owner)[0].lp));
    EXPECT_EQ((std::vector<WPARAM>{102}), commands(owner));
}

// ---- Submenus ----

TEST_F(MenuTest, SubmenusCascadeByPointerAndByKeys) {
    // Both routes run on the same menus and must end with command 202 from the submenu.
    struct Case {
        const char* name;
        bool keys;
    };
    for (Case c : {Case{"pointer", false}, Case{"keys", true}}) {
        SCOPED_TRACE(c.name);
        HMENU menu = CreatePopupMenu(), sub = CreatePopupMenu();
        AppendMenu(sub, MF_STRING, 201, "&Inner");
        AppendMenu(sub, MF_STRING, 202, "I&nner two");
        AppendMenu(menu, MF_STRING, 101, "&Top");
        AppendMenu(menu, MF_POPUP, sub, "&More");
        UINT flags = 0;
        POINT at{100, 100};
        HWND owner = tracking_owner(&menu, &flags, &at);
        SetActiveWindow(owner);
        start(owner);
        if (c.keys) {
            // Down twice passes from "Top" to "More", and Right opens the submenu. The wait for
            // depth 2 has to follow, as the next key is meant for the submenu.
            h.key(VK_DOWN).key(VK_DOWN).key(VK_RIGHT);  // opens with its first item selected
            w16::wait_for_menu(h, 2);
            // Left closes the submenu alone, so the depth falls from 2 to 1 while tracking goes
            // on.
            h.key(VK_LEFT).wait(5);
            h.check([](Harness&) { EXPECT_EQ(1, w16::tracked_menu_depth()); });
            h.key(VK_RETURN);  // Enter on the popup item opens it again
            w16::wait_for_menu(h, 2);
            // The reopened submenu starts with 201 selected, so one Down reaches 202 before Enter
            // chooses it.
            h.key(VK_DOWN).key(VK_RETURN);
        } else {
            w16::pick_menu_text(h, "More");
            w16::wait_for_menu(h, 2);
            h.check([&](Harness&) {
                // Window 0 is the outer menu and window 1 the submenu. The child has to overlap
                // the parent's right edge by fewer than eight pixels, and its top lies one pixel
                // above the popup item, so that inside its frame the first row lines up with that
                // item.
                RECT parent = h.info(w16::tracked_menu_window(0)).rect;
                RECT child = h.info(w16::tracked_menu_window(1)).rect;
                EXPECT_LT(child.left, parent.right);  // over the parent's edge
                EXPECT_GT(child.left, parent.right - 8);
                EXPECT_EQ(w16::tracked_menu_items(0)[1].rect.top - 1, child.top);
            });
            w16::pick_menu_command(h, 202);
        }
        ended();
        loop();
        ASSERT_TRUE(h.ok()) << h.report();
        EXPECT_EQ((std::vector<WPARAM>{202}), commands(owner));
        // For WM_INITMENUPOPUP, wParam is the popup about to open and the low word of lParam is
        // its position in the parent, here 1 for "More".
        bool init_sub = false;
        for (const Logged& l : rec.of(WM_INITMENUPOPUP, owner))
            if (l.wp == sub && LOWORD(l.lp) == 1) init_sub = true;
        EXPECT_TRUE(init_sub);
        DestroyWindow(owner);
        DestroyMenu(menu);
        rec.clear();
    }
}

// ---- The look ----

TEST_F(MenuTest, LooksLikeWindows31) {
    // With "More" appended, the menu has six items, and position 5 is the one with a submenu
    // arrow.
    HMENU menu = file_menu(), sub = CreatePopupMenu();
    AppendMenu(sub, MF_STRING, 201, "&Inner");
    AppendMenu(menu, MF_POPUP, sub, "&More");
    UINT flags = 0;
    POINT at{100, 100};
    HWND owner = tracking_owner(&menu, &flags, &at);
    SetActiveWindow(owner);
    start(owner);
    h.key(VK_DOWN).wait(5);  // "&Open" lit
    h.check([&](Harness&) {
        HWND mw = w16::tracked_menu_window();
        RECT wr = h.info(mw).rect;
        std::vector<w16::TrackedMenuItem> items = w16::tracked_menu_items();
        // Item rectangles are in screen coordinates while h.pixel() counts from the window's
        // corner, so the corner is subtracted before the offset is added.
        auto local = [&](const RECT& r, int dx, int dy) {
            return h.pixel(mw, r.left - wr.left + dx, r.top - wr.top + dy);
        };
        EXPECT_EQ(0x000000u, h.pixel(mw, 0, 0));  // the frame
        EXPECT_EQ(0x000000u, h.pixel(mw, wr.right - wr.left - 1, wr.bottom - wr.top - 1));
        EXPECT_EQ(sys_pixel(COLOR_HIGHLIGHT), local(items[0].rect, 2, 2));
        EXPECT_EQ(sys_pixel(COLOR_MENU), local(items[2].rect, 2, 2));
        // The separator is one line across the middle of its item.
        const RECT& sep = items[1].rect;
        EXPECT_EQ(sys_pixel(COLOR_MENUTEXT), local(sep, 5, (sep.bottom - sep.top) / 2));
        EXPECT_EQ(sys_pixel(COLOR_MENU), local(sep, 5, 1));
        // The check mark and the submenu arrow are drawn in the text colour.
        auto dark_in = [&](const RECT& r, int x0, int x1) {
            int n = 0;
            for (int y = 0; y < r.bottom - r.top; y++)
                for (int x = x0; x < x1; x++)
                    if (local(r, x, y) == sys_pixel(COLOR_MENUTEXT)) n++;
            return n;
        };
        // The arrow is looked for in the last 14 columns of the item, so its range is measured
        // back from the right edge.
        int width = items[4].rect.right - items[4].rect.left;
        EXPECT_GT(dark_in(items[4].rect, 0, 14), 10);  // checked
        EXPECT_EQ(0, dark_in(items[2].rect, 0, 14));    // not checked
        EXPECT_GT(dark_in(items[5].rect, width - 14, width), 10);  // the arrow
        // Greyed text is grey.
        int grey = 0;
        // The scan covers one row height of 18 pixels and starts at column 16, past the first 14
        // columns where the check mark was looked for.
        for (int y = 0; y < 18; y++)
            for (int x = 16; x < 60; x++)
                if (local(items[3].rect, x, y) == sys_pixel(COLOR_GRAYTEXT)) grey++;
        EXPECT_GT(grey, 10);
        // The picture is for a person to look at; no assertion compares it.
        h.save_png(mw, std::string(QV_BINARY_DIR) + "/menu_look.png");
    });
    w16::pick_menu_text(h, "More");
    w16::wait_for_menu(h, 2);
    h.call([](Harness& hh) {
        hh.save_screen_png(std::string(QV_BINARY_DIR) + "/menu_cascade.png");
    });
    // Two levels are open at this point, and the single dismissal must end the tracking of both
    // for ended() to pass.
    w16::dismiss_menu(h);
    ended();
    loop();
    ASSERT_TRUE(h.ok()) << h.report();
}

// ---- Owner-drawn items ----

TEST_F(MenuTest, OwnerDrawnItemsAreMeasuredOnceAndDrawnThroughTheOwner) {
    HMENU menu = CreatePopupMenu();
    // The text argument carries a plain number as item data, which comes back in the measure and
    // draw messages. The commands are 307, 308 and 309.
    for (DWORD data : {7u, 8u, 9u})
        AppendMenu(menu, MF_OWNERDRAW, 300 + data, (LPCSTR)(uintptr_t)data);
    UINT flags = 0;
    POINT at{100, 100};
    HWND owner = tracking_owner(&menu, &flags, &at);
    // Both lists are declared outside the rounds so that they gather the messages of both
    // openings.
    std::vector<DWORD> measured;
    std::vector<DRAWITEMSTRUCT> drawn;
    auto inner = rec.react;
    rec.react = [&, inner](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT* r) {
        if (msg == WM_MEASUREITEM) {
            // The structure is shared with the sender through lParam, so writing the width and
            // height into it is how the owner answers.
            auto* mis = static_cast<MEASUREITEMSTRUCT*>(LPTR(lp));
            EXPECT_EQ((UINT)ODT_MENU, mis->CtlType);
            measured.push_back(mis->itemData);
            mis->itemWidth = 120;
            mis->itemHeight = 20;
            *r = TRUE;
            return true;
        }
        if (msg == WM_DRAWITEM) {
            auto* dis = static_cast<DRAWITEMSTRUCT*>(LPTR(lp));
            // The structure is copied because the list is read long after the message, when the
            // pointer may no longer be valid.
            drawn.push_back(*dis);
            // Red for selected and blue for the rest lets a single pixel tell which state an item
            // was drawn in.
            COLORREF c = (dis->itemState & ODS_SELECTED) ? RGB(255, 0, 0) : RGB(0, 0, 255);
            HBRUSH b = CreateSolidBrush(c);
            FillRect(dis->hDC, &dis->rcItem, b);
            DeleteObject(b);
            *r = TRUE;
            return true;
        }
        return inner(hwnd, msg, wp, lp, r);
    };
    SetActiveWindow(owner);
    // The same menu is opened twice. The sizes from the first round have to be kept, so the second
    // must add nothing to the measured list while the layout stays 120 by 20.
    for (int round = 0; round < 2; round++) {
        start(owner);
        h.wait(5);
        h.check([&](Harness&) {
            std::vector<w16::TrackedMenuItem> items = w16::tracked_menu_items();
            ASSERT_EQ(3u, items.size());
            EXPECT_EQ(120, items[0].rect.right - items[0].rect.left);
            EXPECT_EQ(20, items[0].rect.bottom - items[0].rect.top);
            EXPECT_EQ(8u, items[1].data);
        });
        if (round == 0) {
            h.key(VK_DOWN).wait(5);
            h.check([&](Harness&) {
                HWND mw = w16::tracked_menu_window();
                // With the one-pixel frame and rows of 20, y = 10 falls in the first item (1 to
                // 20) and y = 30 in the second (21 to 40).
                EXPECT_EQ(0xFF0000u, h.pixel(mw, 10, 10));   // first item, selected
                EXPECT_EQ(0x0000FFu, h.pixel(mw, 10, 30));   // second item
                std::string png = std::string(QV_BINARY_DIR) + "/menu_owner_drawn.png";
                h.save_png(mw, png);
            });
        }
        w16::dismiss_menu(h);
        ended();
    }
    loop();
    ASSERT_TRUE(h.ok()) << h.report();
    EXPECT_EQ((std::vector<DWORD>{7, 8, 9}), measured);  // once per item, both rounds
    // Two kinds of drawing are wanted: a complete draw, looked for on the last item, and a redraw
    // for the change of selection, looked for on the first after the Down key.
    bool entire = false, select = false;
    for (const DRAWITEMSTRUCT& d : drawn) {
        EXPECT_EQ((UINT)ODT_MENU, d.CtlType);
        if (d.itemAction == ODA_DRAWENTIRE && d.itemData == 9) entire = true;
        if (d.itemAction == ODA_SELECT && d.itemData == 7 && (d.itemState & ODS_SELECTED)) {
            select = true;
            EXPECT_EQ(307u, d.itemID);
        }
    }
    EXPECT_TRUE(entire);
    EXPECT_TRUE(select);
}

TEST_F(MenuTest, OwnerDrawnPopupItemsCascadeToOwnerDrawnSubmenus) {
    // The shape of the bar's page menu: one owner-drawn popup item per page.
    HMENU menu = CreatePopupMenu();
    std::vector<HMENU> pages;
    // Page 0 gets commands 30000 and 30001 with data 0 and 1; page 1 gets 30010 and 30011 with
    // data 10 and 11. The popup item itself has the submenu as its id and the page's first number
    // as its data.
    for (DWORD page = 0; page < 2; page++) {
        HMENU sub = CreatePopupMenu();
        AppendMenu(sub, MF_OWNERDRAW, 30000 + page * 10, (LPCSTR)(uintptr_t)(page * 10));
        AppendMenu(sub, MF_SEPARATOR, 0, nullptr);
        AppendMenu(sub, MF_OWNERDRAW, 30001 + page * 10, (LPCSTR)(uintptr_t)(page * 10 + 1));
        AppendMenu(menu, MF_OWNERDRAW | MF_POPUP, sub, (LPCSTR)(uintptr_t)(page * 10));
        pages.push_back(sub);
    }
    UINT flags = TPM_RIGHTBUTTON;
    POINT at{100, 100};
    HWND owner = tracking_owner(&menu, &flags, &at);
    std::vector<UINT> measured_ids;
    auto inner = rec.react;
    rec.react = [&, inner](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT* r) {
        if (msg == WM_MEASUREITEM) {
            auto* mis = static_cast<MEASUREITEMSTRUCT*>(LPTR(lp));
            measured_ids.push_back(mis->itemID);
            mis->itemWidth = 100;
            mis->itemHeight = 20;
            return true;
        }
        if (msg == WM_DRAWITEM) {
            auto* dis = static_cast<DRAWITEMSTRUCT*>(LPTR(lp));
            int face = (dis->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHT : COLOR_MENU;
            // FillRect takes a system colour index plus one in place of a brush handle. No brush
            // is created, so there is none to delete.
            FillRect(dis->hDC, &dis->rcItem, (HBRUSH)(face + 1));
            return true;
        }
        return inner(hwnd, msg, wp, lp, r);
    };
    SetActiveWindow(owner);
    start(owner);
    // The second Down selects page 1, whose submenu Right then opens.
    h.key(VK_DOWN).key(VK_DOWN).key(VK_RIGHT);
    w16::wait_for_menu(h, 2);
    h.check([&](Harness&) {
        std::vector<w16::TrackedMenuItem> items = w16::tracked_menu_items();
        ASSERT_EQ(3u, items.size());
        // The submenu was opened by a key, so its first item is lit. Data 11 at position 2 proves
        // that this is page 1, since 1 * 10 + 1 = 11.
        EXPECT_TRUE(items[0].selected);
        EXPECT_EQ(11u, items[2].data);
        // The layer draws the submenu arrow beside what the owner drew.
        HWND root = w16::tracked_menu_window(0);
        RECT wr = h.info(root).rect;
        RECT it = w16::tracked_menu_items(0)[1].rect;
        // The popup item is selected while its submenu is open, so the arrow is looked for in the
        // highlighted text colour, within the last 14 columns.
        int dark = 0;
        for (int x = it.right - 14; x < it.right; x++)
            for (int y = it.top; y < it.bottom; y++)
                if (h.pixel(root, x - wr.left, y - wr.top) == sys_pixel(COLOR_HIGHLIGHTTEXT))
                    dark++;
        EXPECT_GT(dark, 10);
    });
    // The last argument picks with the right button, which this menu accepts because it was opened
    // with TPM_RIGHTBUTTON.
    w16::pick_menu_command(h, 30011, 2);
    ended();
    loop();
    ASSERT_TRUE(h.ok()) << h.report();
    EXPECT_EQ((std::vector<WPARAM>{30011}), commands(owner));
    // The popup items were measured with their submenus as their ids.
    ASSERT_GE(measured_ids.size(), 4u);
    // The outer menu is laid out first, so its two popup items lead the list. At least four
    // entries are expected because opening page 1 adds its two owner-drawn items.
    EXPECT_EQ(pages[0], measured_ids[0]);
    EXPECT_EQ(pages[1], measured_ids[1]);
}

// ---- The system menu through the keyboard, and the end of an owner ----

TEST_F(MenuTest, AltSpaceOpensTheSystemMenuAndItsCommandsComeAsSysCommands) {
    // This test installs no tracking reaction: the key itself has to open the menu, through the
    // window's own handling of system commands.
    HWND w = popup(50, 50, 300, 100, WS_VISIBLE | WS_SYSMENU | WS_MINIMIZEBOX);
    HMENU sys = GetSystemMenu(w, FALSE);
    // Added to the nine standard items, the separator and "&Settings" make the eleven counted
    // below.
    AppendMenu(sys, MF_SEPARATOR, 0, nullptr);
    AppendMenu(sys, MF_STRING, 10002, "&Settings");
    SetActiveWindow(w);
    h.key(VK_SPACE, " ", w16::kModAlt);
    w16::wait_for_menu(h);
    h.check([&](Harness&) {
        std::vector<w16::TrackedMenuItem> items = w16::tracked_menu_items();
        ASSERT_EQ(11u, items.size());
        EXPECT_TRUE(items[0].selected);  // opened by the keyboard: the first item lit
        RECT r = h.info(w16::tracked_menu_window()).rect;
        // The window has no caption, and the menu is expected exactly at its top left corner.
        EXPECT_EQ(50, r.left);
        EXPECT_EQ(50, r.top);
        std::string png = std::string(QV_BINARY_DIR) + "/menu_system.png";
        h.save_png(w16::tracked_menu_window(), png);
    });
    w16::pick_menu_command(h, 10002);
    ended();
    // Alt+F4 asks for the system command Close.
    h.key(VK_F4, "", w16::kModAlt);
    loop();
    ASSERT_TRUE(h.ok()) << h.report();
    std::vector<WPARAM> sys_commands = commands(w, WM_SYSCOMMAND);
    ASSERT_GE(sys_commands.size(), 3u);
    // The low four bits of a WM_SYSCOMMAND wParam are used by the system, so standard commands are
    // masked before comparing. The added command is compared whole: 10002 is 0x2712, and the mask
    // would turn it into 0x2710.
    EXPECT_EQ(SC_KEYMENU, sys_commands[0] & 0xFFF0);
    EXPECT_EQ(10002u, sys_commands[1]);
    EXPECT_EQ(SC_CLOSE, sys_commands[2] & 0xFFF0);
    // Choices from the system menu, the added item included, must not arrive as WM_COMMAND as
    // well.
    EXPECT_TRUE(commands(w).empty());
    EXPECT_FALSE(IsWindow(w));
    // A nonzero high word of lParam marks the popup in WM_INITMENUPOPUP as the system menu.
    bool sys_init = false;
    for (const Logged& l : rec.of(WM_INITMENUPOPUP, w))
        if (l.wp == sys && HIWORD(l.lp)) sys_init = true;
    EXPECT_TRUE(sys_init);
}

TEST_F(MenuTest, ChoosingCloseInTheSystemMenuClosesTheWindow) {
    HWND w = popup(50, 50, 300, 100, WS_VISIBLE | WS_SYSMENU);
    SetActiveWindow(w);
    h.key(VK_SPACE, " ", w16::kModAlt);
    w16::wait_for_menu(h);
    // The text to pick is the item's label without the ampersand and without the shortcut after
    // the tab.
    w16::pick_menu_text(h, cp932("閉じる(C)"));
    // The wait is for the window to go, not for the menu to close, because the close command is
    // handled after the choice.
    h.wait_until("closed", [w](Harness&) { return !IsWindow(w); });
    loop();
    ASSERT_TRUE(h.ok()) << h.report();
    std::vector<WPARAM> sys_commands = commands(w, WM_SYSCOMMAND);
    // Exactly two are expected: the first opened the menu from the keyboard and the second is
    // Close.
    ASSERT_EQ(2u, sys_commands.size());
    EXPECT_EQ(SC_CLOSE, sys_commands[1]);
}

TEST_F(MenuTest, DestroyingTheOwnerOrTheMenuEndsTheLoopCleanly) {
    struct Case {
        const char* name;
        bool from_timer;  // inside a message of the loop, or from the script
        bool menu;        // the menu goes, not the owner
    };
    const Case cases[] = {
        {"owner, from its timer", true, false},
        {"owner, from the script", false, false},
        {"menu, from the owner's timer", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HMENU menu = file_menu();
        UINT flags = 0;
        POINT at{100, 100};
        HWND owner = tracking_owner(&menu, &flags, &at);
        auto inner = rec.react;
        // The lambda holds c by reference and is copied into the reaction, which works because
        // loop() finishes within the same round.
        auto end = [&c, owner, menu] {
            if (c.menu) DestroyMenu(menu);
            else DestroyWindow(owner);
        };
        rec.react = [inner, owner, end](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT* r) {
            if (hwnd == owner && msg == WM_TIMER) {
                // The timer is stopped before anything is destroyed, while the owner is still a
                // window, so the ending runs once.
                KillTimer(owner, 1);
                end();
                return true;
            }
            return inner(hwnd, msg, wp, lp, r);
        };
        start(owner);
        h.call([&](Harness&) {
            // The timer's message is dispatched by the menu's own loop, so the destruction happens
            // underneath it; the other branch destroys directly from the script step.
            if (c.from_timer) SetTimer(owner, 1, 100, nullptr);
            else end();
        });
        ended();
        h.check([&](Harness&) {
            // Exactly one of the two goes. When the menu is destroyed the owner must still be a
            // window, and when the owner is destroyed the menu must still exist, since a tracked
            // popup does not belong to its owner.
            EXPECT_EQ(c.menu, IsWindow(owner) != 0);
            EXPECT_EQ(c.menu, !IsMenu(menu));
        });
        loop();
        ASSERT_TRUE(h.ok()) << h.report();
        // TrackPopupMenu still answers TRUE when it is cut short without a choice, so this result
        // alone does not tell that a command was picked.
        EXPECT_EQ((std::vector<LRESULT>{TRUE}), results);
        EXPECT_TRUE(commands(owner).empty());
        EXPECT_EQ(0, h.find(w16::kMenuClass));
        EXPECT_EQ(0, GetCapture());
        // One of these two handles is stale in each case; both calls are made so that the other
        // one is released whichever case ran.
        DestroyMenu(menu);
        DestroyWindow(owner);
        results.clear();
        rec.clear();
    }
}

TEST_F(MenuTest, TrackPopupMenuRefusesBadArgumentsAndASecondMenu) {
    HMENU menu = file_menu();
    HWND w = popup(0, 0, 100, 100, WS_VISIBLE);
    // These calls are made straight from the test body, before any script is queued. They have to
    // fail at once, since a menu that opened here would have no script step to close it.
    EXPECT_FALSE(TrackPopupMenu(0x4321, 0, 10, 10, 0, w, nullptr));
    EXPECT_FALSE(TrackPopupMenu(menu, 0, 10, 10, 0, 0x4321, nullptr));
    UINT flags = 0;
    POINT at{100, 100};
    HWND owner = tracking_owner(&menu, &flags, &at);
    start(owner);
    // The second call is made from a script step while the first menu is tracking. The menu and
    // the window are both valid, so the open menu is the reason for the refusal, and the first one
    // must still be there to dismiss.
    h.check([&](Harness&) { EXPECT_FALSE(TrackPopupMenu(menu, 0, 10, 10, 0, w, nullptr)); });
    w16::dismiss_menu(h);
    ended();
    loop();
    ASSERT_TRUE(h.ok()) << h.report();
    DestroyMenu(menu);
}

}  // namespace
}  // namespace qvtest
