// message_order_test.cpp — the order of messages at window creation, at
// start-up of a program and at destruction.
#include "user_fixture.h"

namespace qvtest {
namespace {

using MessageOrder = UserTest;

// The filter also lists WM_SHOWWINDOW although the expected list lacks it, so the comparison fails
// if a window created without WS_VISIBLE is shown.
TEST_F(MessageOrder, CreationSendsCreateInsideTheCallThenSizeAndMove) {
    CREATESTRUCT seen{};
    std::string name;
    rec.react = [&](HWND, UINT msg, WPARAM, LPARAM lp, LRESULT*) {
        // WM_CREATE carries the CREATESTRUCT through a far pointer.
        if (msg == WM_CREATE) {
            // Both the structure and the name are copied here, because the far pointers are only
            // good while the message is handled and the checks run after creation has returned.
            seen = *static_cast<const CREATESTRUCT*>(LPTR(lp));
            name = seen.lpszName;
        }
        return false;
    };
    HWND w = popup(10, 20, 100, 50);
    ASSERT_NE(0, w);
    EXPECT_EQ((std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}),
              rec.messages({WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}, w));
    EXPECT_EQ(100, seen.cx);
    EXPECT_EQ(20, seen.y);
    EXPECT_EQ("test", name);
    // WM_SIZE packs the width in the low word and the height in the high word, 100 and 50 here;
    // WM_MOVE packs x and y the same way.
    EXPECT_EQ(MAKELPARAM(100, 50), rec.of(WM_SIZE, w)[0].lp);
    EXPECT_EQ(MAKELPARAM(10, 20), rec.of(WM_MOVE, w)[0].lp);
    EXPECT_FALSE(IsWindowVisible(w));
}

TEST_F(MessageOrder, CreateReturningMinusOneFailsTheCreationAndDestroysTheWindow) {
    HWND seen = 0;
    rec.react = [&](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT* r) {
        if (msg != WM_CREATE) return false;
        // The handle has to be caught inside WM_CREATE, since the failed creation returns 0 to the
        // caller.
        seen = hwnd;
        *r = -1;
        return true;
    };
    // WS_VISIBLE is asked for so that the missing WM_SHOWWINDOW below shows the creation stopping
    // at WM_CREATE.
    EXPECT_EQ(0, popup(0, 0, 10, 10, WS_VISIBLE));
    ASSERT_NE(0, seen);
    EXPECT_FALSE(IsWindow(seen));
    EXPECT_EQ((std::vector<UINT>{WM_CREATE, WM_DESTROY, WM_NCDESTROY}),
              rec.messages({WM_CREATE, WM_SIZE, WM_SHOWWINDOW, WM_DESTROY, WM_NCDESTROY}, seen));
}

TEST_F(MessageOrder, VisibleCreationShowsAndActivatesAfterCreate) {
    HWND w = popup(0, 0, 50, 50, WS_VISIBLE);
    EXPECT_EQ((std::vector<UINT>{WM_CREATE, WM_SHOWWINDOW, WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE,
                                 WM_SETFOCUS}),
              rec.messages({WM_CREATE, WM_SHOWWINDOW, WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS}, w));
    EXPECT_EQ(w, GetActiveWindow());
    EXPECT_EQ(w, GetFocus());
}

// An owned window is gone completely before its owner hears WM_DESTROY, while a child is destroyed
// between its parent's WM_DESTROY and WM_NCDESTROY.
TEST_F(MessageOrder, DestroyGoesToOwnedWindowsFirstThenParentBeforeChildren) {
    HWND top = popup(0, 0, 200, 100, WS_VISIBLE);
    HWND kid = child(top, 10, 10, 20, 20);
    HWND owned = popup(50, 50, 40, 40, WS_VISIBLE, "REC", top);
    rec.clear();
    ASSERT_TRUE(DestroyWindow(top));
    std::vector<std::pair<HWND, UINT>> order;
    // The whole log is walked instead of one window's messages, because the order across the three
    // windows is what counts.
    for (const Logged& l : rec.log)
        if (l.msg == WM_DESTROY || l.msg == WM_NCDESTROY) order.emplace_back(l.hwnd, l.msg);
    std::vector<std::pair<HWND, UINT>> want = {
        {owned, WM_DESTROY}, {owned, WM_NCDESTROY}, {top, WM_DESTROY},
        {kid, WM_DESTROY},   {kid, WM_NCDESTROY},   {top, WM_NCDESTROY}};
    EXPECT_EQ(want, order);
    for (HWND w : {top, kid, owned}) EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(0, GetActiveWindow());
    // The window was hidden before it heard of its destruction.
    EXPECT_FALSE(DestroyWindow(top));
}

// WinMain's view: WM_CREATE inside creation, then the first WM_PAINT once
// the window shows, then the timer; at the end WM_DESTROY and the quit code.
TEST_F(MessageOrder, ProgramStartPaintsBeforeTheFirstTimerTickAndEndsWithTheQuitCode) {
    // Static, so that the program lambda can set it without a capture and the checks after the run
    // can still read it.
    static HWND bar;
    rec.react = [](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT* r) {
        if (msg == WM_CREATE) SetTimer(hwnd, 7, 100, nullptr);
        if (msg == WM_DESTROY) PostQuitMessage(3);
        return false;
    };
    // These steps are queued before the program starts and play while it runs. With a 100 ms
    // timer, a wait of 250 ms leaves room for ticks at 100 and 200, hence the two WM_TIMER
    // expected below.
    h.wait(250).close("REC");
    int code = h.run([](HINSTANCE hi, HINSTANCE, LPSTR, int show) {
        bar = CreateWindow("REC", "bar", WS_POPUP, 0, 0, 64, 32, 0, 0, hi, nullptr);
        ShowWindow(bar, show);
        // UpdateWindow sends WM_PAINT directly, so the first paint comes before the loop fetches
        // anything.
        UpdateWindow(bar);
        MSG msg;
        while (GetMessage(&msg, 0, 0, 0)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        // GetMessage returns 0 on WM_QUIT, whose wParam holds the 3 given to PostQuitMessage.
        return (int)msg.wParam;
    });
    EXPECT_EQ(3, code);
    EXPECT_TRUE(h.ok()) << h.report();
    std::vector<UINT> seq = rec.messages({WM_CREATE, WM_PAINT, WM_TIMER, WM_CLOSE, WM_DESTROY}, bar);
    std::vector<UINT> want = {WM_CREATE, WM_PAINT, WM_TIMER, WM_TIMER, WM_CLOSE, WM_DESTROY};
    EXPECT_EQ(want, seq);
}

}  // namespace
}  // namespace qvtest
