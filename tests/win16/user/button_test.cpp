// button_test.cpp — the BUTTON and STATIC classes: what a click does per
// style, check states, radio groups, the keyboard, notifications, painting.
#include "dialog_fixture.h"
#include "user_fixture.h"

using namespace w16;

namespace {

// Buttons are children of one popup, whose recorded WM_COMMAND messages are the evidence for
// clicks. Steps queued on h run inside loop(), so counts taken with clicked() after it cover the
// whole script.
class ButtonTest : public qvtest::UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        parent = popup(100, 100, 300, 200, WS_VISIBLE);
        ASSERT_NE(0, parent);
    }
    HWND button(DWORD style, WORD id, const char* text = "&Text", int y = 10) {
        // With the default y, buttons made in a row lie exactly on top of one another; a test that
        // keeps several visible must pass its own y.
        return CreateWindow("BUTTON", text, WS_CHILD | WS_VISIBLE | style, 10, y, 120, 20, parent, (HMENU)id,
                            Harness::kInstance, nullptr);
    }
    int clicked(WORD id) const {
        int n = 0;
        // WM_COMMAND has its 16-bit layout here: wParam is the control's id alone, and the
        // notification code sits in the high word of lParam.
        for (const qvtest::Logged& l : rec.of(WM_COMMAND, parent))
            if (l.wp == id && HIWORD(l.lp) == BN_CLICKED) n++;
        return n;
    }
    // A real click at the control's centre, through the host.
    void click_on(HWND c) {
        RECT r;
        // The rectangle is read when the click is queued, not when it is played, so the control
        // must not move in between. A button at (10,10) in the parent at (100,100) covers 110..230
        // by 110..130 and is clicked at (170,120).
        GetWindowRect(c, &r);
        h.click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    HWND parent = 0;
};

struct ClickCase {
    const char* name;
    DWORD style;
    // Check values are 0 for clear, 1 for checked and 2 for grey.
    UINT check_before;
    UINT check_after;  // after one click
};

TEST_F(ButtonTest, AClickPerStyle) {
    const ClickCase cases[] = {
        {"push", BS_PUSHBUTTON, 0, 0},           {"default push", BS_DEFPUSHBUTTON, 0, 0},
        {"check box stays", BS_CHECKBOX, 0, 0},  {"auto check ticks", BS_AUTOCHECKBOX, 0, 1},
        {"auto check unticks", BS_AUTOCHECKBOX, 1, 0}, {"auto 3-state to grey", BS_AUTO3STATE, 1, 2},
        {"auto 3-state wraps", BS_AUTO3STATE, 2, 0}, {"radio stays", BS_RADIOBUTTON, 0, 0},
        {"auto radio checks", BS_AUTORADIOBUTTON, 0, 1}, {"auto radio stays checked", BS_AUTORADIOBUTTON, 1, 1},
    };
    std::vector<HWND> made;
    WORD id = 100;
    for (const ClickCase& c : cases) {
        // WS_GROUP makes each button a group of its own. Otherwise the auto radio buttons would
        // share one, and clicking the first would clear the tick that the second starts with.
        HWND b = button(c.style | WS_GROUP, id++);
        SendMessage(b, BM_SETCHECK, c.check_before, 0);
        made.push_back(b);
    }
    for (size_t i = 0; i < made.size(); i++) {
        // i is captured by value because the step runs in loop(), long after this for loop has
        // moved on.
        h.check([&, i](Harness&) { ShowWindow(made[i], SW_SHOW); });
        click_on(made[i]);
        h.call([&, i](Harness&) { ShowWindow(made[i], SW_HIDE); });  // the buttons share a place
    }
    // This runs at once, before any queued step, so when the script begins the place is empty and
    // each click meets just the button shown for it.
    for (HWND b : made) ShowWindow(b, SW_HIDE);
    std::vector<UINT> after;
    h.check([&](Harness&) {
        for (HWND b : made) after.push_back((UINT)SendMessage(b, BM_GETCHECK, 0, 0));
    });
    loop();
    // If the script broke off early, after would be short and the indexing below would run past
    // its end.
    ASSERT_EQ(made.size(), after.size());
    for (size_t i = 0; i < made.size(); i++) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(cases[i].check_after, after[i]);
        // The id is 100 plus the row, as handed out above. Styles that keep their check state
        // still notify, since ticking them is left to the program.
        EXPECT_EQ(1, clicked((WORD)(100 + i))) << "one BN_CLICKED";
    }
}

// Two-state styles turn a larger value into 1, three-state ones cap it at 2 (7 becomes 2), and
// buttons without a check mark stay at 0.
TEST_F(ButtonTest, CheckStatesAreClampedToTheStyle) {
    struct Case {
        DWORD style;
        UINT set;
        UINT got;
    } cases[] = {{BS_AUTOCHECKBOX, 2, 1}, {BS_3STATE, 2, 2}, {BS_3STATE, 7, 2}, {BS_PUSHBUTTON, 1, 0},
                 {BS_AUTORADIOBUTTON, 1, 1}, {BS_GROUPBOX, 1, 0}};
    for (const Case& c : cases) {
        HWND b = button(c.style, 1);
        SendMessage(b, BM_SETCHECK, c.set, 0);
        EXPECT_EQ(c.got, (UINT)SendMessage(b, BM_GETCHECK, 0, 0)) << "style " << c.style;
        DestroyWindow(b);
    }
}

TEST_F(ButtonTest, AnAutoRadioButtonUnchecksItsGroupOnly) {
    HWND a = button(BS_AUTORADIOBUTTON | WS_GROUP, 1, "a", 10);
    HWND b = button(BS_AUTORADIOBUTTON, 2, "b", 35);
    HWND c = button(BS_AUTORADIOBUTTON, 3, "c", 60);
    // WS_GROUP here ends the group begun by a, so the click on c clears a but must leave this one
    // checked.
    HWND other = button(BS_AUTORADIOBUTTON | WS_GROUP, 4, "d", 85);
    SendMessage(a, BM_SETCHECK, 1, 0);
    SendMessage(other, BM_SETCHECK, 1, 0);
    click_on(c);
    h.check([&](Harness&) {
        EXPECT_EQ(0, SendMessage(a, BM_GETCHECK, 0, 0));
        EXPECT_EQ(0, SendMessage(b, BM_GETCHECK, 0, 0));
        EXPECT_EQ(1, SendMessage(c, BM_GETCHECK, 0, 0));
        EXPECT_EQ(1, SendMessage(other, BM_GETCHECK, 0, 0)) << "another group";
    });
    loop();
}

TEST_F(ButtonTest, DisabledButtonsIgnoreClicksAndDrawGreyText) {
    HWND b = button(BS_PUSHBUTTON, 7, "WWWWWWWW");
    EnableWindow(b, FALSE);
    click_on(b);
    qvtest::chord(h, {}, VK_SPACE);
    bool grey = false, black = false;
    // The scanned area, x 20..99 and y 4..15 of a 120 by 20 button, keeps away from the edges,
    // whose colours would otherwise be counted as text.
    h.check([&](Harness& hh) {
        // Somewhere in the text there is grey and no black.
        for (int y = 4; y < 16; y++)
            for (int x = 20; x < 100; x++) {
                uint32_t p = hh.pixel(b, x, y);
                grey |= p == 0x808080;
                black |= p == 0x000000;
            }
    });
    loop();
    EXPECT_EQ(0, clicked(7));
    EXPECT_TRUE(grey);
    EXPECT_FALSE(black);
}

TEST_F(ButtonTest, SpaceClicksTheFocusedButtonAndPressHighlights) {
    HWND b = button(BS_AUTOCHECKBOX, 9);
    h.call([&](Harness&) { SetFocus(b); });
    // Key down and key up are separate steps so that the check between them can see the button
    // while it is held; the click itself comes with the release.
    h.step("space down", [](Harness& hh) {
        HostEvent ev;
        ev.type = HostEventType::kKeyDown;
        ev.vk = VK_SPACE;
        hh.host().push_event(ev);
        return Harness::Step::kDone;
    });
    h.check([&](Harness&) {
        // The mask 0x000C keeps the highlight (4) and focus (8) bits and leaves out the check
        // state in the low bits.
        EXPECT_EQ(0x0004 | 0x0008, SendMessage(b, BM_GETSTATE, 0, 0) & 0x000C) << "highlighted and focused";
    });
    h.step("space up", [](Harness& hh) {
        HostEvent ev;
        ev.type = HostEventType::kKeyUp;
        ev.vk = VK_SPACE;
        hh.host().push_event(ev);
        return Harness::Step::kDone;
    });
    h.check([&](Harness&) { EXPECT_EQ(1, SendMessage(b, BM_GETCHECK, 0, 0)); });
    loop();
    EXPECT_EQ(1, clicked(9));
}

TEST_F(ButtonTest, APressDraggedOffTheButtonIsNoClick) {
    HWND b = button(BS_PUSHBUTTON, 5);
    RECT r;
    GetWindowRect(b, &r);
    // The release lands at (260,160), outside the button but still over the parent, so no other
    // window takes part.
    h.press(r.left + 5, r.top + 5).move(r.right + 30, r.bottom + 30).release(r.right + 30, r.bottom + 30);
    h.check([&](Harness&) { EXPECT_EQ(0, SendMessage(b, BM_GETSTATE, 0, 0) & 0x0004); });
    loop();
    EXPECT_EQ(0, clicked(5));
}

TEST_F(ButtonTest, CheckBoxPaintsItsCross) {
    HWND b = button(BS_AUTOCHECKBOX, 3);
    SendMessage(b, BM_SETCHECK, 1, 0);
    // Painting is forced now because no message loop runs in this test. The 12 px box in a 20 px
    // high button starts at y 4, which puts its centre at y 10.
    UpdateWindow(parent);
    // The box's centre (box 12 px at the left, vertically centred) is black.
    EXPECT_EQ(0x000000u, h.pixel(b, 6, 10 - 6 + 6));
    SendMessage(b, BM_SETCHECK, 0, 0);
    EXPECT_EQ(0xFFFFFFu, h.pixel(b, 6, 10));
}

// The columns that hold text pixels (not the white background).
std::pair<int, int> ink_columns(Harness& h, HWND w, int width, int height) {
    // Both ends stay -1 when nothing is drawn; one differing pixel is enough to count a column.
    int first = -1, last = -1;
    for (int x = 0; x < width; x++)
        for (int y = 0; y < height; y++)
            if (h.pixel(w, x, y) != 0xFFFFFF) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

TEST_F(ButtonTest, StaticTextsAlignAsTheirStyleSays) {
    struct Case {
        DWORD style;
        const char* name;
    } cases[] = {{SS_LEFT, "left"}, {SS_CENTER, "centre"}, {SS_RIGHT, "right"}, {SS_SIMPLE, "simple"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND s = CreateWindow("STATIC", "IIII", WS_CHILD | WS_VISIBLE | c.style, 0, 0, 200, 20, parent, (HMENU)1,
                              Harness::kInstance, nullptr);
        UpdateWindow(parent);
        auto ink = ink_columns(h, s, 200, 20);
        // A blank control gives -1, which would pass the left-aligned check below, so drawing has
        // to be proved first.
        ASSERT_GE(ink.first, 0) << "the text is drawn";
        int mid = (ink.first + ink.second) / 2;
        if (c.style == SS_CENTER) EXPECT_NEAR(100, mid, 4);
        else if (c.style == SS_RIGHT) EXPECT_GE(ink.second, 190);
        else EXPECT_LE(ink.first, 4);
        DestroyWindow(s);
    }
    // A disabled text is grey.
    HWND s = CreateWindow("STATIC", "WWWW", WS_CHILD | WS_VISIBLE | WS_DISABLED, 0, 0, 200, 20, parent, (HMENU)1,
                          Harness::kInstance, nullptr);
    UpdateWindow(parent);
    bool grey = false;
    for (int x = 0; x < 60; x++)
        for (int y = 0; y < 20; y++) grey |= h.pixel(s, x, y) == 0x808080;
    EXPECT_TRUE(grey);
}

TEST_F(ButtonTest, StaticIconTakesTheIconAndItsSize) {
    HWND s = CreateWindow("STATIC", "", WS_CHILD | WS_VISIBLE | SS_ICON, 5, 5, 10, 10, parent, (HMENU)1,
                          Harness::kInstance, nullptr);
    ASSERT_NE(0, s);
    HICON icon = LoadIcon(0, IDI_HAND);
    // The result is the icon held before, and the empty text above loaded none. The control then
    // grows from 10 by 10 to the icon's 32 by 32.
    EXPECT_EQ(0, SendMessage(s, STM_SETICON, icon, 0));
    EXPECT_EQ(icon, (HICON)SendMessage(s, STM_GETICON, 0, 0));
    RECT r;
    GetClientRect(s, &r);
    EXPECT_EQ(32, r.right);
    EXPECT_EQ(32, r.bottom);
    // An SS_ICON control takes its text as the icon's name, and instance 0 makes the number refer
    // to a system icon.
    HWND named = CreateWindow("STATIC", MAKEINTRESOURCE(32515), WS_CHILD | WS_VISIBLE | SS_ICON, 50, 5, 10, 10,
                              parent, (HMENU)2, 0, nullptr);
    EXPECT_NE(0, SendMessage(named, STM_GETICON, 0, 0)) << "IDI_EXCLAMATION by number";
}

}  // namespace
