// caption_test.cpp — the caption and its boxes under the pointer: dragging
// the caption moves the window (Escape puts it back), the system menu's
// Move works from the keyboard, the system-menu box opens the menu and the
// minimise box minimises when released over it.
#include "harness/harness_menus.h"
#include "user_fixture.h"

namespace qvtest {
namespace {

using Caption = UserTest;

constexpr DWORD kFramed = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE;

// A point of the window whose hit test says `hit`, searched along the caption row.
POINT point_of(HWND hwnd, int hit) {
    RECT wr;
    GetWindowRect(hwnd, &wr);
    int y = wr.top + GetSystemMetrics(SM_CYCAPTION) / 2;
    for (int x = wr.left; x < wr.right; x++)
        if (SendMessage(hwnd, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == hit)
            return POINT{(int16_t)x, (int16_t)y};
    ADD_FAILURE() << "no point with hit test " << hit;
    return POINT{0, 0};
}

RECT rect_at(int x, int y, int cx, int cy) {
    return RECT{(int16_t)x, (int16_t)y, (int16_t)(x + cx), (int16_t)(y + cy)};
}

TEST_F(Caption, DraggingTheCaptionMovesTheWindowAndEscapePutsItBack) {
    HWND w = popup(100, 100, 200, 120, kFramed);
    POINT p = point_of(w, HTCAPTION);
    auto expect_at = [&](RECT want, const char* what) {
        h.call([=](w16::Harness&) {
            RECT now;
            GetWindowRect(w, &now);
            EXPECT_EQ(want, now) << what;
        });
    };
    // Pressed, moved twice, released: the window follows, then stays.
    h.press(p.x, p.y).move(p.x + 20, p.y + 10).move(p.x + 50, p.y + 40);
    expect_at(rect_at(150, 140, 200, 120), "following the pointer");
    h.call([&](w16::Harness&) { EXPECT_EQ(w, GetCapture()); });
    h.release(p.x + 50, p.y + 40);
    expect_at(rect_at(150, 140, 200, 120), "released");
    // Again from there; Escape before the release puts it back.
    h.press(p.x + 50, p.y + 40).move(p.x + 90, p.y + 60).key(VK_ESCAPE).release(p.x + 90, p.y + 60);
    expect_at(rect_at(150, 140, 200, 120), "escaped");
    h.call([&](w16::Harness&) {
        EXPECT_EQ(0, GetCapture());
        PostQuitMessage(0);
    });
    loop();
    EXPECT_TRUE(h.ok()) << h.report();
    EXPECT_FALSE(rec.of(WM_MOVE, w).empty());
}

TEST_F(Caption, TheSystemMenusMoveTakesArrowKeysUntilEnter) {
    HWND w = popup(100, 100, 200, 120, kFramed);
    h.call([&](w16::Harness&) { PostMessage(w, WM_SYSCOMMAND, SC_MOVE, 0); })
        .key(VK_RIGHT)
        .key(VK_RIGHT)
        .key(VK_DOWN)
        .key(VK_RETURN)
        .call([&](w16::Harness&) {
            RECT now;
            GetWindowRect(w, &now);
            EXPECT_EQ(rect_at(116, 108, 200, 120), now);
            EXPECT_EQ(0, GetCapture());
            PostQuitMessage(0);
        });
    loop();
    EXPECT_TRUE(h.ok()) << h.report();
}

TEST_F(Caption, TheMinimiseBoxActsOnlyWhenReleasedOverIt) {
    HWND w = popup(100, 100, 200, 120, kFramed);
    POINT box = point_of(w, HTMINBUTTON);
    h.press(box.x, box.y)
        .move(box.x - 60, box.y + 50)
        .release(box.x - 60, box.y + 50)
        .call([&](w16::Harness&) { EXPECT_FALSE(IsIconic(w)) << "released elsewhere"; })
        .wait(GetDoubleClickTime() + 10)  // a press, not a double click
        .click(box.x, box.y)
        .call([&](w16::Harness&) {
            EXPECT_TRUE(IsIconic(w));
            PostQuitMessage(0);
        });
    loop();
    EXPECT_TRUE(h.ok()) << h.report();
}

TEST_F(Caption, ADoubleClickOnTheSystemMenuBoxClosesTheWindow) {
    HWND w = popup(100, 100, 200, 120, kFramed);
    POINT box = point_of(w, HTSYSMENU);
    h.double_click(box.x, box.y).wait(50).call([&](w16::Harness&) {
        EXPECT_FALSE(IsWindow(w));
        EXPECT_EQ(0, w16::tracked_menu_window()) << "the menu it opened is gone too";
        PostQuitMessage(0);
    });
    loop();
    EXPECT_TRUE(h.ok()) << h.report();
}

TEST_F(Caption, TheSystemMenuBoxOpensTheSystemMenu) {
    HWND w = popup(100, 100, 200, 120, kFramed);
    POINT box = point_of(w, HTSYSMENU);
    h.click(box.x, box.y);
    w16::wait_for_menu(h);
    w16::pick_menu_command(h, SC_CLOSE);
    h.call([&](w16::Harness&) {
        EXPECT_FALSE(IsWindow(w)) << "Close from the menu closed it";
        PostQuitMessage(0);
    });
    loop();
    EXPECT_TRUE(h.ok()) << h.report();
}

}  // namespace
}  // namespace qvtest
