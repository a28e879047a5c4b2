// capture_test.cpp — SetCapture / ReleaseCapture: a captured window gets the
// pointer's messages wherever the pointer is, in its client coordinates as
// signed 16-bit words.
#include "user_fixture.h"

namespace qvtest {
namespace {

using Capture = UserTest;

TEST_F(Capture, TheCapturingWindowGetsMovesAndTheReleaseOutsideItself) {
    HWND a = popup(100, 100, 100, 100, WS_VISIBLE);
    HWND b = popup(300, 100, 100, 100, WS_VISIBLE);
    rec.react = [&](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT*) {
        if (hwnd == a && msg == WM_LBUTTONDOWN) SetCapture(a);
        if (hwnd == a && msg == WM_LBUTTONUP) ReleaseCapture();
        return false;
    };
    h.press(110, 110)
        .move(320, 90)  // over nothing of a, above b
        .call([&](w16::Harness&) { EXPECT_EQ(a, GetCapture()); })
        .release(350, 150)  // over b
        .move(350, 150);
    loop();
    ASSERT_TRUE(h.ok()) << h.report();
    auto moves = rec.of(WM_MOUSEMOVE, a);
    ASSERT_FALSE(moves.empty());
    LPARAM lp = moves.back().lp;
    EXPECT_EQ(220, (int16_t)LOWORD(lp));
    EXPECT_EQ(-10, (int16_t)HIWORD(lp));  // above the window: a negative y
    auto ups = rec.of(WM_LBUTTONUP, a);
    ASSERT_EQ(1u, ups.size());
    EXPECT_EQ(250, (int16_t)LOWORD(ups[0].lp));
    EXPECT_EQ(0u, rec.of(WM_LBUTTONUP, b).size());
    EXPECT_EQ(0, GetCapture());
    // Released: the next move goes to the window under the pointer.
    EXPECT_EQ(1u, rec.of(WM_MOUSEMOVE, b).size());
}

TEST_F(Capture, HidingOrDestroyingTheWindowEndsTheCapture) {
    struct Case {
        const char* name;
        void (*end)(HWND);
    };
    const Case cases[] = {
        {"hidden", [](HWND w) { ShowWindow(w, SW_HIDE); }},
        {"destroyed", [](HWND w) { DestroyWindow(w); }},
        {"disabled", [](HWND w) { EnableWindow(w, FALSE); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND w = popup(0, 0, 50, 50, WS_VISIBLE);
        EXPECT_EQ(0, SetCapture(w));
        EXPECT_EQ(w, GetCapture());
        c.end(w);
        EXPECT_EQ(0, GetCapture());
        DestroyWindow(w);
    }
}

}  // namespace
}  // namespace qvtest
