// scrollbar_test.cpp — the scroll bar control and the scroll calls: ranges
// and positions, every scroll code from the pointer and the keys, thumb
// dragging, repetition while held, disabled arrows.
#include "controls_fixture.h"

using namespace qvtest;

namespace {

// The tests share one pattern: pointer steps are queued on the harness, the parent's log records
// the scroll messages, and quit_loop plays the queue to its end.
class ScrollBarTest : public ControlTest {
protected:
    // A horizontal bar 200 x 17 at (10, 10) of the parent, range 0..100.
    HWND bar(DWORD style = SBS_HORZ) {
        HWND b = make("SCROLLBAR", style, 10, 10, 200, 17);
        SetScrollRange(b, SB_CTL, 0, 100, FALSE);
        return b;
    }
    // The scroll codes the parent got, in order.
    std::vector<int> scroll_codes(UINT msg = WM_HSCROLL) const {
        std::vector<int> out;
        for (const Logged& l : rec.of(msg, parent)) out.push_back(l.wp);
        return out;
    }
    // The position is the low word of lParam and is signed, so 0xFFFB comes back as -5. The high
    // word holds the control's handle.
    std::vector<int> positions(int code) const {
        std::vector<int> out;
        for (const Logged& l : rec.of(WM_HSCROLL, parent))
            if ((int)l.wp == code) out.push_back((int16_t)LOWORD(l.lp));
        return out;
    }
    // A screen point at x pixels from the bar's left end, in its middle.
    static POINT along(HWND b, int x) {
        // The harness takes pointer positions on the screen, so the point is built from the window
        // rectangle and must be computed after the bar was last moved.
        RECT r;
        GetWindowRect(b, &r);
        return POINT{(int16_t)(r.left + x), (int16_t)((r.top + r.bottom) / 2)};
    }
    // Queues the quit behind all steps given so far, so they have run when the loop returns. A
    // check queued after this call would not be part of that run.
    int quit_loop() {
        h.call([](w16::Harness&) { PostQuitMessage(0); });
        return loop();
    }
};

TEST_F(ScrollBarTest, RangeAndPositionAreKeptWithinBounds) {
    HWND b = bar();
    const struct {
        int lo, hi, set, expect_pos;
    } cases[] = {{0, 100, 50, 50}, {0, 100, 150, 100}, {12, 48, 3, 12}, {-10, 10, -5, -5}, {5, 5, 9, 5}};
    // A position outside the range is pulled to the nearer end: 150 in 0..100 becomes 100, and 3
    // in 12..48 becomes 12. An empty range such as 5..5 leaves only 5.
    for (const auto& c : cases) {
        SetScrollRange(b, SB_CTL, c.lo, c.hi, TRUE);
        SetScrollPos(b, SB_CTL, c.set, TRUE);
        EXPECT_EQ(c.expect_pos, GetScrollPos(b, SB_CTL)) << c.lo << ".." << c.hi << " set " << c.set;
        int lo = 0, hi = 0;
        GetScrollRange(b, SB_CTL, &lo, &hi);
        EXPECT_EQ(c.lo, lo);
        EXPECT_EQ(c.hi, hi);
    }
    SetScrollRange(b, SB_CTL, 0, 100, FALSE);
    SetScrollPos(b, SB_CTL, 40, FALSE);
    EXPECT_EQ(40, SetScrollPos(b, SB_CTL, 60, FALSE)) << "the previous position";
    SetScrollRange(b, SB_CTL, 0, 50, FALSE);
    EXPECT_EQ(50, GetScrollPos(b, SB_CTL)) << "a narrower range takes the position along";
    SetScrollRange(b, SB_CTL, -20000, 20000, FALSE);  // wider than 32767: refused
    int lo, hi;
    GetScrollRange(b, SB_CTL, &lo, &hi);
    // The refused call leaves the earlier range 0..50 in place.
    EXPECT_EQ(50, hi);
    EXPECT_EQ(0, GetScrollPos(0x1234, SB_CTL)) << "no such window";
    EXPECT_EQ(0, SetScrollPos(parent, SB_CTL, 5, FALSE)) << "the parent is no scroll bar control";
    SetScrollPos(parent, SB_HORZ, 7, FALSE);
    EXPECT_EQ(7, GetScrollPos(parent, SB_HORZ)) << "a window's own bar keeps its figures";
}

TEST_F(ScrollBarTest, EveryPartSendsItsCodeAndEndScroll) {
    HWND b = bar();
    // At 50 the thumb stands near the middle, starting about 74 pixels past the 17 pixel left
    // arrow. So x = 40 falls in the trough before it and x = 170 in the trough after it.
    SetScrollPos(b, SB_CTL, 50, FALSE);
    const struct {
        const char* part;
        int x;
        int code;
    } parts[] = {{"left arrow", 5, SB_LINELEFT},
                 {"right arrow", 195, SB_LINERIGHT},
                 {"trough left of the thumb", 40, SB_PAGELEFT},
                 {"trough right of the thumb", 170, SB_PAGERIGHT}};
    for (const auto& p : parts) {
        POINT pt = along(b, p.x);
        // Clearing is queued too, since a direct call would empty the log before any click had
        // happened.
        h.call([this](w16::Harness&) { rec.clear(); });
        h.click(pt.x, pt.y);
        // The case is captured by value because the step runs in quit_loop, after the loop
        // variable is gone.
        h.check([this, p](w16::Harness&) {
            EXPECT_EQ((std::vector<int>{p.code, SB_ENDSCROLL}), scroll_codes()) << p.part;
            for (const Logged& l : rec.of(WM_HSCROLL, parent)) EXPECT_NE(0, HIWORD(l.lp)) << "the control names itself";
        });
    }
    quit_loop();
    EXPECT_TRUE(h.ok()) << h.report();
}

TEST_F(ScrollBarTest, KeysSendLinePageAndEndCodes) {
    HWND b = bar(SBS_HORZ | WS_TABSTOP);
    SetFocus(b);
    rec.clear();
    const struct {
        WORD vk;
        int code;
    } keys[] = {{VK_LEFT, SB_LINELEFT}, {VK_RIGHT, SB_LINERIGHT}, {VK_PRIOR, SB_PAGELEFT},
                {VK_NEXT, SB_PAGERIGHT}, {VK_HOME, SB_TOP},        {VK_END, SB_BOTTOM}};
    std::vector<int> expected;
    for (const auto& k : keys) {
        // Sent straight to the control, so the codes are logged by the time the call returns and
        // no message loop is needed.
        SendMessage(b, WM_KEYDOWN, k.vk, 0);
        expected.push_back(k.code);
        expected.push_back(SB_ENDSCROLL);
    }
    EXPECT_EQ(expected, scroll_codes());
    SendMessage(b, WM_KEYDOWN, VK_UP, 0);  // a horizontal bar ignores up and down
    EXPECT_EQ(expected, scroll_codes());
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksAndEndsWithItsPosition) {
    HWND b = bar();
    SetScrollPos(b, SB_CTL, 0, FALSE);
    // Arrows 17 wide, thumb 17: the thumb runs over 200 - 3 * 17 = 149 pixels.
    POINT grab = along(b, 17 + 8), half = along(b, 17 + 8 + 75), past = along(b, 400);
    // The first drag covers 75 of the 149 pixels, and 75 * 100 / 149 is about 50. The second goes
    // far beyond the right end to test the limit.
    h.move(grab.x, grab.y).press(grab.x, grab.y).move(half.x, half.y).move(past.x, past.y).release(past.x, past.y);
    h.check([&](w16::Harness&) {
        std::vector<int> track = positions(SB_THUMBTRACK);
        // One SB_THUMBTRACK is expected for each of the two moves made with the button down.
        ASSERT_EQ(2u, track.size());
        EXPECT_NEAR(50, track[0], 1);
        EXPECT_EQ(100, track[1]) << "dragged past the end: the maximum";
        EXPECT_EQ((std::vector<int>{100}), positions(SB_THUMBPOSITION));
        EXPECT_EQ(SB_ENDSCROLL, scroll_codes().back());
        // The parent here never calls SetScrollPos in answer, so the position is still 0 after the
        // drag.
        EXPECT_EQ(0, GetScrollPos(b, SB_CTL)) << "the owner decides where the thumb stays";
        EXPECT_EQ(0, GetCapture());
    });
    quit_loop();
    EXPECT_TRUE(h.ok()) << h.report();
}

TEST_F(ScrollBarTest, AHeldArrowRepeatsOnATimer) {
    HWND b = bar();
    POINT arrow = along(b, 195);
    h.move(arrow.x, arrow.y).press(arrow.x, arrow.y);
    h.check([&](w16::Harness&) { EXPECT_EQ((std::vector<int>{SB_LINERIGHT}), scroll_codes()); });
    // One millisecond short of the 400 ms delay before the first repeat.
    h.wait(399);
    h.check([&](w16::Harness&) { EXPECT_EQ(1u, scroll_codes().size()) << "no repeat before the first delay"; });
    // The 1 ms completes the first delay and the rest allows four more repeats 50 ms apart. The
    // check below asks for five entries at least, so it does not depend on the exact number of
    // ticks.
    h.wait(1 + 50 * 4);
    h.release(arrow.x, arrow.y);
    h.check([&](w16::Harness&) {
        std::vector<int> codes = scroll_codes();
        ASSERT_GE(codes.size(), 5u);
        EXPECT_EQ(SB_ENDSCROLL, codes.back());
        // Stops before the last entry, which is the SB_ENDSCROLL from the release.
        for (size_t i = 0; i + 1 < codes.size(); i++) EXPECT_EQ(SB_LINERIGHT, codes[i]);
    });
    h.wait(500);
    h.check([&](w16::Harness&) { EXPECT_EQ(SB_ENDSCROLL, scroll_codes().back()) << "released: no more"; });
    quit_loop();
    EXPECT_TRUE(h.ok()) << h.report();
}

TEST_F(ScrollBarTest, DisabledArrowsAndBarsSendNothing) {
    HWND b = bar();
    SetScrollPos(b, SB_CTL, 50, FALSE);
    EXPECT_TRUE(EnableScrollBar(b, SB_CTL, ESB_DISABLE_BOTH));
    // The return value tells whether the state changed, so the same call again gives FALSE.
    EXPECT_FALSE(EnableScrollBar(b, SB_CTL, ESB_DISABLE_BOTH)) << "nothing changed";
    // Paints now, so that the pixel read next shows the disabled arrow.
    UpdateWindow(parent);
    EXPECT_EQ(0x808080u, h.pixel(b, 8, 8)) << "the arrow is drawn grey";
    // The second bar is created at the same place and then moved down, so that a click reaches
    // only one of them. It is disabled as a window, while the first has only its arrows disabled.
    HWND off = bar();
    MoveWindow(off, 10, 40, 200, 17, TRUE);
    EnableWindow(off, FALSE);
    POINT l = along(b, 5), r = along(b, 195), o = along(off, 5);
    h.click(l.x, l.y).click(r.x, r.y).click(o.x, o.y);
    h.check([&](w16::Harness&) { EXPECT_TRUE(scroll_codes().empty()); });
    // Disabling only the left arrow enables the right one again, so of the next two clicks just
    // the second is reported.
    h.call([&](w16::Harness&) { EnableScrollBar(b, SB_CTL, ESB_DISABLE_LEFT); });
    h.click(l.x, l.y).click(r.x, r.y);
    h.check([&](w16::Harness&) { EXPECT_EQ((std::vector<int>{SB_LINERIGHT, SB_ENDSCROLL}), scroll_codes()); });
    quit_loop();
    EXPECT_TRUE(h.ok()) << h.report();
}

}  // namespace
