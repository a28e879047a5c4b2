// activation_test.cpp — activation on a click, owned windows above their
// owner, activation leaving to another program, and the topmost state.
#include "user_fixture.h"

namespace qvtest {
namespace {

using Activation = UserTest;

// A row with answer 0 falls through to the default handling, which activates and passes the button
// on. MA_NOACTIVATE drops WM_ACTIVATE from the expected list, and MA_ACTIVATEANDEAT drops
// WM_LBUTTONDOWN.
TEST_F(Activation, AClickActivatesTheWindowBeforeItGetsTheButton) {
    struct Case {
        const char* name;
        LRESULT answer;  // to WM_MOUSEACTIVATE; 0 leaves it to DefWindowProc
        bool activated;
        bool button_seen;
    };
    const Case cases[] = {
        {"default", 0, true, true},
        {"no activation", MA_NOACTIVATE, false, true},
        {"activate and eat", MA_ACTIVATEANDEAT, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND a = popup(0, 0, 100, 100, WS_VISIBLE);
        // b is made last, so it starts active and in front with a at z 1. A row that activates
        // must bring a to z 0.
        HWND b = popup(200, 0, 100, 100, WS_VISIBLE);
        ASSERT_EQ(b, GetActiveWindow());
        rec.clear();
        // Returning true with *r set replaces the window's own answer; false lets the message go
        // on. 0 can mark "no answer" because the MA_ values begin at 1.
        rec.react = [&](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT* r) {
            if (msg != WM_MOUSEACTIVATE || !c.answer) return false;
            *r = c.answer;
            return true;
        };
        h.click(10, 10).call([&](w16::Harness& hh) {
            EXPECT_EQ(c.activated ? a : b, GetActiveWindow());
            EXPECT_EQ(c.activated ? 0 : 1, hh.info(a).z);
            std::vector<UINT> seq = rec.messages({WM_MOUSEACTIVATE, WM_ACTIVATE, WM_LBUTTONDOWN}, a);
            std::vector<UINT> want = {WM_MOUSEACTIVATE};
            if (c.activated) want.push_back(WM_ACTIVATE);
            if (c.button_seen) want.push_back(WM_LBUTTONDOWN);
            EXPECT_EQ(want, seq);
            // With MA_NOACTIVATE no WM_ACTIVATE reached a, so front() below would read an empty
            // list.
            if (!c.activated) return;
            Logged act = rec.of(WM_ACTIVATE, a).front();
            EXPECT_EQ(WA_CLICKACTIVE, act.wp);
            EXPECT_EQ(b, LOWORD(act.lp));  // the window that lost activation
            EXPECT_EQ(WA_INACTIVE, rec.of(WM_ACTIVATE, b).back().wp);
        });
        // The queued steps run in here and use this row's a, b and c by reference, so the loop has
        // to finish before the iteration ends.
        loop();
        ASSERT_TRUE(h.ok()) << h.report();
        // Without this the row's answer would still be in place while the next row creates its
        // windows.
        rec.react = nullptr;
    }
}

TEST_F(Activation, OwnedWindowsStayAboveTheirOwnerAndGoWithIt) {
    HWND owner = popup(0, 0, 200, 200, WS_VISIBLE);
    HWND owned = popup(50, 50, 50, 50, WS_VISIBLE, "REC", owner);
    HWND other = popup(300, 0, 100, 100, WS_VISIBLE);
    EXPECT_EQ(owner, GetParent(owned));  // GetParent gives the owner of a popup
    EXPECT_EQ(owner, GetWindow(owned, GW_OWNER));
    // (10,10) lies in the owner but outside the owned window, which starts at (50,50). The owner
    // becomes active and passes other, yet the owned window rides along in front of it.
    h.click(10, 10)  // on the owner, beside the owned window
        .call([&](w16::Harness& hh) {
            EXPECT_EQ(owner, GetActiveWindow());
            EXPECT_EQ((std::vector<HWND>{owned, owner, other}), hh.z_order());
        })
        .call([&](w16::Harness&) {
            // The owned window must be active first, or its destruction would have no activation
            // to hand back.
            SetActiveWindow(owned);
            DestroyWindow(owned);  // activation returns to the owner
            EXPECT_EQ(owner, GetActiveWindow());
        });
    loop();
    ASSERT_TRUE(h.ok()) << h.report();

    owner = popup(0, 0, 200, 200, WS_VISIBLE);
    owned = popup(50, 50, 50, 50, WS_VISIBLE, "REC", owner);
    DestroyWindow(owner);
    EXPECT_FALSE(IsWindow(owned));
}

TEST_F(Activation, AnotherProgramTakingTheFocusDeactivatesOurs) {
    HWND a = popup(0, 0, 100, 100, WS_VISIBLE);
    ASSERT_EQ(a, GetActiveWindow());
    // Creating the window has already sent activation messages; dropping them lets the count of
    // one below stand for the loss alone.
    rec.clear();
    h.activate_other();
    loop();
    EXPECT_EQ(0, GetActiveWindow());
    EXPECT_EQ(0, GetFocus());
    auto apps = rec.of(WM_ACTIVATEAPP, a);
    ASSERT_EQ(1u, apps.size());
    EXPECT_EQ(FALSE, apps[0].wp);
    EXPECT_EQ((std::vector<UINT>{WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS, WM_ACTIVATEAPP}),
              rec.messages({WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS, WM_ACTIVATEAPP}, a));
}

// SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, 0x53) as the bar calls it:
// shown, in front, neither moved nor sized nor activated.
TEST_F(Activation, TopmostWithoutMovingSizingOrActivating) {
    HWND bar = popup(0, 455, 640, 25);
    HWND app = popup(100, 100, 200, 200, WS_VISIBLE);
    // 0x40 + 0x10 + 0x02 + 0x01 = 0x53. SWP_NOZORDER (0x04) is absent, so HWND_TOPMOST takes
    // effect while the four zeros for place and size are ignored.
    ASSERT_EQ(0x53, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    rec.clear();
    ASSERT_TRUE(SetWindowPos(bar, HWND_TOPMOST, 0, 0, 0, 0, 0x53));
    w16::WindowInfo wi = h.info(bar);
    EXPECT_TRUE(wi.visible);
    EXPECT_TRUE(wi.topmost);
    EXPECT_EQ(0, wi.z);
    EXPECT_EQ((RECT{0, 455, 640, 480}), wi.rect);
    EXPECT_EQ(app, GetActiveWindow());
    EXPECT_TRUE(rec.of(WM_SIZE, bar).empty());
    EXPECT_TRUE(rec.of(WM_MOVE, bar).empty());

    // An ordinary window brought forward stays behind the topmost one.
    SetActiveWindow(app);
    BringWindowToTop(app);
    EXPECT_EQ((std::vector<HWND>{bar, app}), h.z_order());

    ASSERT_TRUE(SetWindowPos(bar, HWND_NOTOPMOST, 0, 0, 0, 0, 0x53));
    EXPECT_FALSE(h.info(bar).topmost);
    EXPECT_EQ(0, h.info(bar).z);  // placed in front of the ordinary windows
    // The same call failed to pass the bar while it was topmost; now it succeeds, which shows that
    // the state is really gone.
    BringWindowToTop(app);
    EXPECT_EQ((std::vector<HWND>{app, bar}), h.z_order());
}

TEST_F(Activation, ADisabledWindowGetsNoClickAndCannotBeActivated) {
    HWND a = popup(0, 0, 100, 100, WS_VISIBLE);
    HWND b = popup(200, 0, 100, 100, WS_VISIBLE);
    EXPECT_FALSE(EnableWindow(a, FALSE));  // it was enabled
    EXPECT_FALSE(IsWindowEnabled(a));
    h.click(10, 10).call([&](w16::Harness&) {
        EXPECT_TRUE(rec.of(WM_LBUTTONDOWN, a).empty());
        EXPECT_EQ(b, GetActiveWindow());
        // Asking by program is refused as well as asking by click: b stays active until a is
        // enabled again.
        SetActiveWindow(a);
        EXPECT_EQ(b, GetActiveWindow());
        EXPECT_TRUE(EnableWindow(a, TRUE));  // it was disabled
    });
    loop();
    EXPECT_TRUE(h.ok()) << h.report();
}

}  // namespace
}  // namespace qvtest
