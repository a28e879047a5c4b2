// paint_test.cpp — update regions and WM_PAINT: the paint rectangle, erasing
// with the class brush, validation, UpdateWindow at once, the place of
// WM_PAINT among the other messages, children, and the desktop's WM_PAINT.
#include "user_fixture.h"

namespace qvtest {
namespace {

constexpr uint32_t kGrey = 0xC0C0C0;  // LTGRAY_BRUSH, the recording classes' background

class Paint : public UserTest {
protected:
    // Paints the whole paint rectangle white, as a program copying its
    // off-screen image would, and remembers each PAINTSTRUCT.
    void paint_white() {
        rec.react = [this](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT*) {
            if (msg != WM_PAINT) return false;
            PAINTSTRUCT ps;
            BeginPaint(hwnd, &ps);
            paints.push_back(ps);
            FillRect(ps.hdc, &ps.rcPaint, (HBRUSH)GetStockObject(WHITE_BRUSH));
            EndPaint(hwnd, &ps);
            return true;
        };
    }
    // Keeps a picture of the window when the test failed, in the build tree.
    void dump_on_failure(HWND w, const char* name) {
        if (!HasFailure()) return;
        std::string path = std::string(QV_BINARY_DIR) + "/" + name + ".png";
        if (h.save_png(w, path)) ADD_FAILURE() << "picture of the failure: " << path;
    }
    std::vector<PAINTSTRUCT> paints;
};

TEST_F(Paint, InvalidatedRectanglesPaintOnceWithTheirBoundsAndEraseOnlyWhenAsked) {
    struct Case {
        const char* name;
        BOOL erase_first, erase_second;
        bool erased;
    };
    const Case cases[] = {
        {"no erase", FALSE, FALSE, false},
        {"one asks for erasing", FALSE, TRUE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        paints.clear();
        HWND w = popup(0, 0, 100, 80, WS_VISIBLE);
        h.call([&](w16::Harness&) {
             UpdateWindow(w);  // the first, whole paint
             paints.clear();
             rec.clear();
             paint_white();
             RECT a{10, 10, 20, 20}, b{50, 40, 60, 50};
             InvalidateRect(w, &a, c.erase_first);
             InvalidateRect(w, &b, c.erase_second);
         }).call([&](w16::Harness& hh) {
            ASSERT_EQ(1u, paints.size());
            EXPECT_EQ((RECT{10, 10, 60, 50}), paints[0].rcPaint);
            EXPECT_EQ(c.erased ? 1u : 0u, rec.of(WM_ERASEBKGND, w).size());
            EXPECT_FALSE(paints[0].fErase);  // erased by the class brush when asked
            EXPECT_EQ(0xFFFFFFu, hh.pixel(w, 10, 10));
            EXPECT_EQ(0xFFFFFFu, hh.pixel(w, 59, 49));
            EXPECT_EQ(kGrey, hh.pixel(w, 60, 50));  // outside: the first paint's erase
            dump_on_failure(w, "paint_bounds");
        });
        loop();
        EXPECT_TRUE(h.ok()) << h.report();
        rec.react = nullptr;
    }
}

TEST_F(Paint, ErasingFillsTheClassBrushWithinThePaintRectangleOnly) {
    HWND w = popup(0, 0, 40, 40, WS_VISIBLE);
    h.call([&](w16::Harness& hh) {
        UpdateWindow(w);
        EXPECT_EQ(kGrey, hh.pixel(w, 0, 0));
        EXPECT_EQ(kGrey, hh.pixel(w, 39, 39));
        HDC dc = GetDC(w);
        RECT all{0, 0, 40, 40};
        FillRect(dc, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
        ReleaseDC(w, dc);
        RECT part{5, 5, 10, 10};
        InvalidateRect(w, &part, TRUE);
        UpdateWindow(w);
        EXPECT_EQ(kGrey, hh.pixel(w, 5, 5));
        EXPECT_EQ(kGrey, hh.pixel(w, 9, 9));
        EXPECT_EQ(0u, hh.pixel(w, 10, 10));
        EXPECT_EQ(0u, hh.pixel(w, 4, 5));
        dump_on_failure(w, "paint_erase");
    });
    loop();
    EXPECT_TRUE(h.ok()) << h.report();
}

TEST_F(Paint, ValidatedRegionsAreNotPaintedAndUpdateWindowPaintsAtOnce) {
    HWND w = popup(0, 0, 100, 100, WS_VISIBLE);
    h.call([&](w16::Harness&) {
        UpdateWindow(w);
        rec.clear();
        InvalidateRect(w, nullptr, TRUE);
        ValidateRect(w, nullptr);
        RECT r;
        EXPECT_FALSE(GetUpdateRect(w, &r, FALSE));
        RECT top{0, 0, 100, 30};
        InvalidateRect(w, nullptr, FALSE);
        ValidateRect(w, &top);  // a whole strip of the bounds is cut away
        EXPECT_TRUE(GetUpdateRect(w, &r, FALSE));
        EXPECT_EQ((RECT{0, 30, 100, 100}), r);
        UpdateWindow(w);  // sent now, inside this call
        EXPECT_EQ(1u, rec.of(WM_PAINT, w).size());
        EXPECT_FALSE(GetUpdateRect(w, &r, FALSE));
    });
    loop();
    EXPECT_TRUE(h.ok()) << h.report();
    EXPECT_EQ(1u, rec.of(WM_PAINT, w).size());  // nothing was left for the loop
}

TEST_F(Paint, PaintComesAfterPostedMessagesAndBeforeTimers) {
    HWND w = popup(0, 0, 50, 50, WS_VISIBLE);
    h.call([&](w16::Harness& hh) {
        UpdateWindow(w);
        rec.clear();
        SetTimer(w, 1, 10, nullptr);
        InvalidateRect(w, nullptr, FALSE);
        PostMessage(w, WM_USER + 1, 0, 0);
        hh.host().busy(20);  // the timer is due too
    });
    h.wait(5);
    loop();
    EXPECT_EQ((std::vector<UINT>{WM_USER + 1, WM_PAINT, WM_TIMER}),
              rec.messages({WM_USER + 1, WM_PAINT, WM_TIMER}, w));
}

TEST_F(Paint, AParentPaintsBeforeItsChildrenAndInvalidatesThem) {
    HWND top = popup(0, 0, 100, 100, WS_VISIBLE);
    HWND kid = child(top, 20, 20, 30, 30);
    h.call([&](w16::Harness&) {
        UpdateWindow(top);
        rec.clear();
        RECT r{0, 0, 30, 30};  // covers the child's top-left corner
        InvalidateRect(top, &r, FALSE);
    });
    loop();
    std::vector<HWND> order;
    for (const Logged& l : rec.of(WM_PAINT)) order.push_back(l.hwnd);
    EXPECT_EQ((std::vector<HWND>{top, kid}), order);
}

TEST_F(Paint, TheDesktopTakesAPaintAndPresentsAFrame) {
    HWND w = popup(10, 10, 20, 20, WS_VISIBLE);
    h.call([&](w16::Harness& hh) {
        UpdateWindow(w);
        size_t frames = hh.host().frames().size();
        EXPECT_EQ(0, SendMessage(GetDesktopWindow(), WM_PAINT, 0, 0));
        EXPECT_EQ(frames + 1, hh.host().frames().size());
        EXPECT_EQ(kGrey, hh.screen_pixel(10, 10));
        EXPECT_EQ(kGrey, hh.screen_pixel(29, 29));
        EXPECT_EQ(w16::HeadlessHost::kDesktopColour, hh.screen_pixel(30, 30));
        MoveWindow(w, 100, 10, 20, 20, TRUE);
        UpdateWindow(w);
        SendMessage(GetDesktopWindow(), WM_PAINT, 0, 0);
        EXPECT_EQ(w16::HeadlessHost::kDesktopColour, hh.screen_pixel(10, 10));
        EXPECT_EQ(kGrey, hh.screen_pixel(100, 10));
        std::vector<RECT> at = hh.frame_rects(w);
        ASSERT_GE(at.size(), 2u);
        EXPECT_EQ((RECT{100, 10, 120, 30}), at.back());
    });
    loop();
    EXPECT_TRUE(h.ok()) << h.report();
}

}  // namespace
}  // namespace qvtest
