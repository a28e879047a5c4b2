// dblclick_test.cpp — double-clicks: made only for CS_DBLCLKS classes, only
// within the double-click time and a few pixels, and they replace the second
// button-down message.
#include "user_fixture.h"

namespace qvtest {
namespace {

using DoubleClicks = UserTest;

// The down messages a window got, in order.
std::vector<UINT> downs(const Recorder& rec, HWND w) {
    return rec.messages({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONDBLCLK}, w);
}

TEST_F(DoubleClicks, SecondPressIsADoubleClickOnlyWithinTimeDistanceAndClassStyle) {
    struct Case {
        const char* name;
        const char* cls;
        int first_button, second_button;
        int64_t gap_ms;
        int dx, dy;
        UINT second;  // the message of the second press
    };
    const Case cases[] = {
        {"at once", "REC", 1, 1, 0, 0, 0, WM_LBUTTONDBLCLK},
        {"at the time limit", "REC", 1, 1, 500, 0, 0, WM_LBUTTONDBLCLK},
        {"just too late", "REC", 1, 1, 501, 0, 0, WM_LBUTTONDOWN},
        {"two pixels right", "REC", 1, 1, 100, 2, 0, WM_LBUTTONDBLCLK},
        {"three pixels right", "REC", 1, 1, 100, 3, 0, WM_LBUTTONDOWN},
        {"two pixels up", "REC", 1, 1, 100, 0, -2, WM_LBUTTONDBLCLK},
        {"three pixels down", "REC", 1, 1, 100, 0, 3, WM_LBUTTONDOWN},
        {"class without CS_DBLCLKS", "RECND", 1, 1, 0, 0, 0, WM_LBUTTONDOWN},
        {"right button", "REC", 2, 2, 200, 1, 1, WM_RBUTTONDBLCLK},
        {"left then right", "REC", 1, 2, 0, 0, 0, WM_RBUTTONDOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec.clear();
        HWND w = popup(0, 0, 100, 100, WS_VISIBLE, c.cls);
        h.click(20, 20, c.first_button).wait(c.gap_ms).click(20 + c.dx, 20 + c.dy, c.second_button);
        loop();
        ASSERT_TRUE(h.ok()) << h.report();
        std::vector<UINT> got = downs(rec, w);
        ASSERT_EQ(2u, got.size());
        EXPECT_EQ(c.second, got[1]);
    }
}

TEST_F(DoubleClicks, AThirdPressStartsAfreshAndTheTimeCanBeChanged) {
    HWND w = popup(0, 0, 100, 100, WS_VISIBLE);
    h.click(5, 5).click(5, 5).click(5, 5).click(5, 5);
    loop();
    EXPECT_EQ((std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
              downs(rec, w));

    rec.clear();
    SetDoubleClickTime(200);
    EXPECT_EQ(200u, GetDoubleClickTime());
    w = popup(0, 0, 100, 100, WS_VISIBLE);
    h.click(5, 5).wait(250).click(5, 5);
    loop();
    SetDoubleClickTime(500);
    EXPECT_EQ((std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDOWN}), downs(rec, w));
}

TEST_F(DoubleClicks, PressesOnTwoWindowsNeverPair) {
    HWND a = popup(0, 0, 50, 50, WS_VISIBLE);
    HWND b = popup(50, 0, 50, 50, WS_VISIBLE);
    h.click(48, 10).click(51, 10);
    loop();
    EXPECT_EQ((std::vector<UINT>{WM_LBUTTONDOWN}), downs(rec, a));
    EXPECT_EQ((std::vector<UINT>{WM_LBUTTONDOWN}), downs(rec, b));
}

}  // namespace
}  // namespace qvtest
