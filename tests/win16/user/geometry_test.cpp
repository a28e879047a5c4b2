// geometry_test.cpp — window places: a window moved partly off the screen
// keeps its size and position; client and screen coordinates; the screen
// size as the host changes it; moving with and without repainting.
#include "user_fixture.h"

namespace qvtest {
namespace {

using Geometry = UserTest;

// Each test places a window with popup, moves, resizes or minimizes it, and compares what USER
// reports with coordinates worked out by hand. Checks that need the harness go into steps on h,
// which run while loop() pumps messages. Those steps capture locals by reference, so loop() has to
// finish before the locals go out of scope; h.ok() is read after it.
TEST_F(Geometry, AWindowMovedPartlyOffTheScreenKeepsItsSizeAndPosition) {
    struct Case {
        const char* name;
        int x, y, cx, cy;
        int visible_x, visible_y;  // a screen pixel the window still covers
    };
    // The places of a 25-pixel bar on a 640 x 480 screen, hidden to one pixel.
    const Case cases[] = {
        {"top edge", 0, -24, 640, 25, 320, 0},
        {"bottom edge", 0, 479, 640, 25, 320, 479},
        {"left edge", -24, 0, 25, 480, 0, 240},
        {"right edge", 639, 0, 25, 480, 639, 240},
        {"mostly beyond the corner", -600, -400, 640, 480, 39, 79},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND w = popup(0, 0, 10, 10, WS_VISIBLE);
        h.call([&](w16::Harness& hh) {
            MoveWindow(w, c.x, c.y, c.cx, c.cy, TRUE);
            // UpdateWindow sends the paint at once instead of leaving it to the message loop, so
            // the pixel read further down sees the window drawn at its new place.
            UpdateWindow(w);
            SendMessage(GetDesktopWindow(), WM_PAINT, 0, 0);
            // Nothing is clipped to the screen: the right edge case ends at 639 + 25 = 664
            // although the screen is 640 wide. The extra parentheses keep the macro from splitting
            // the braces at their commas.
            EXPECT_EQ((RECT{(int16_t)c.x, (int16_t)c.y, (int16_t)(c.x + c.cx), (int16_t)(c.y + c.cy)}),
                      hh.info(w).rect);
            RECT cr;
            GetClientRect(w, &cr);
            EXPECT_EQ((RECT{0, 0, (int16_t)c.cx, (int16_t)c.cy}), cr);
            // In the corner case 640 - 600 leaves columns 0 to 39 and 480 - 400 leaves rows 0 to
            // 79, so (39, 79) is the last pixel still covered.
            EXPECT_EQ(0xC0C0C0u, hh.screen_pixel(c.visible_x, c.visible_y));
        });
        loop();
        EXPECT_TRUE(h.ok()) << h.report();
    }
}

TEST_F(Geometry, ClientAndScreenCoordinatesOfFramedAndChildWindows) {
    HWND framed = popup(100, 50, 200, 150, WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
    HWND kid = child(framed, 10, 20, 30, 40);
    POINT p{0, 0};
    ClientToScreen(framed, &p);
    int frame = GetSystemMetrics(SM_CXBORDER);
    EXPECT_EQ(100 + frame, p.x);
    // The client area starts one line higher than the border and caption metrics add up to, hence
    // the - 1.
    EXPECT_EQ(50 + frame + GetSystemMetrics(SM_CYCAPTION) - 1, p.y);
    POINT k{0, 0};
    ClientToScreen(kid, &k);
    EXPECT_EQ(p.x + 10, k.x);
    EXPECT_EQ(p.y + 20, k.y);
    ScreenToClient(kid, &k);
    EXPECT_EQ(0, k.x);
    EXPECT_EQ(0, k.y);
    RECT kr;
    GetWindowRect(kid, &kr);
    EXPECT_EQ((RECT{(int16_t)(p.x + 10), (int16_t)(p.y + 20), (int16_t)(p.x + 40), (int16_t)(p.y + 60)}), kr);
    EXPECT_EQ(framed, GetParent(kid));
    EXPECT_EQ(kid, GetDlgItem(framed, 1));
    // This point lies 5 pixels inside the child in both directions, so the child must be found and
    // not the parent beneath it.
    EXPECT_EQ(kid, WindowFromPoint(POINT{(int16_t)(p.x + 15), (int16_t)(p.y + 25)}));
}

TEST_F(Geometry, TheScreenSizeFollowsTheHostWhileRunning) {
    EXPECT_EQ(640, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(480, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(32, GetSystemMetrics(SM_CXICON));
    h.screen(1024, 768).call([](w16::Harness&) {
        EXPECT_EQ(1024, GetSystemMetrics(SM_CXSCREEN));
        EXPECT_EQ(768, GetSystemMetrics(SM_CYSCREEN));
    });
    loop();
    EXPECT_TRUE(h.ok()) << h.report();
}

TEST_F(Geometry, MovingWithoutRepaintLeavesTheUpdateRegionAlone) {
    struct Case {
        const char* name;
        int cx, cy;
        BOOL repaint;
        bool painted;
    };
    const Case cases[] = {
        {"same size, repaint", 50, 50, TRUE, false},  // the buffer moves with the window
        {"grown, repaint", 80, 60, TRUE, true},
        {"grown, no repaint", 80, 60, FALSE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND w = popup(0, 0, 50, 50, WS_VISIBLE);
        h.call([&](w16::Harness&) {
            // Painting first empties the update region, so whatever GetUpdateRect finds later
            // comes from the move alone.
            UpdateWindow(w);
            // Creation may log moves and sizes too; clearing here lets the counts below stand for
            // MoveWindow only.
            rec.clear();
            MoveWindow(w, 30, 30, c.cx, c.cy, c.repaint);
            RECT r;
            EXPECT_EQ(c.painted, (bool)GetUpdateRect(w, &r, FALSE));
            EXPECT_EQ(1u, rec.of(WM_MOVE, w).size());
            // WM_SIZE depends on the size changing, not on the repaint flag. The test looks at the
            // width only, so a new case that changes just the height would need this condition
            // widened.
            EXPECT_EQ(c.cx != 50 ? 1u : 0u, rec.of(WM_SIZE, w).size());
        });
        loop();
        EXPECT_TRUE(h.ok()) << h.report();
    }
}

TEST_F(Geometry, MinimizingKeepsTheRestoredPlace) {
    HWND w = popup(0, 455, 640, 25, WS_VISIBLE | WS_MINIMIZEBOX);
    ShowWindow(w, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(w));
    EXPECT_EQ(SIZE_MINIMIZED, rec.of(WM_SIZE, w).back().wp);
    EXPECT_NE(w, GetActiveWindow());
    EXPECT_TRUE(OpenIcon(w));
    EXPECT_FALSE(IsIconic(w));
    // The bar returns to its full place, 455 + 25 = 480, flush with the bottom of the screen.
    EXPECT_EQ((RECT{0, 455, 640, 480}), h.info(w).rect);
    EXPECT_EQ(SIZE_RESTORED, rec.of(WM_SIZE, w).back().wp);
    SendMessage(w, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(w));
    SendMessage(w, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsIconic(w));
}

}  // namespace
}  // namespace qvtest
