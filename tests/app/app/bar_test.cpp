// bar_test.cpp — the bar as a user sees it: where it stands, how it hides and
// slides, where its tool items go, what it keeps in its INI file, and its
// icon when minimized.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/dock.h"
#include "bar_fixture.h"
#include "base/barids.h"
#include "harness/harness_menus.h"
#include "settings/settings.h"
#include "toolbar/toolitems.h"

using w16::Harness;

namespace {

struct EdgeCase {
    int edge;
    RECT shown;      // window rectangle when shown
    POINT hidden;    // top-left corner when hidden
    POINT reveal;    // a screen point on the hidden strip's edge
};

// 640 x 480, ButtonSize 16: the bar is 25 pixels thick.
const EdgeCase kEdges[] = {
    {0, {0, 455, 640, 480}, {0, 479}, {320, 479}},
    {1, {0, 0, 640, 25}, {0, -24}, {320, 0}},
    {2, {0, 0, 25, 480}, {-24, 0}, {0, 240}},
    {3, {615, 0, 640, 480}, {639, 0}, {639, 240}},
};

TEST_F(BarFixture, StandsOnItsEdgeHidesAndComesBack) {
    for (const EdgeCase& c : kEdges) {
        SCOPED_TRACE("edge " + std::to_string(c.edge));
        write_ini("[ToolBar]\r\nDspPosition=" + std::to_string(c.edge) + "\r\nHideToolBar=1\r\n");
        Harness h;
        RECT shown{}, hidden{}, back{};
        h.wait_for_window("QUORVL")
            .check([&](Harness& hh) { shown = hh.info(hh.find("QUORVL")).rect; })
            .activate_other()
            .move(320, 240)
            .wait(1100)
            .check([&](Harness& hh) { hidden = hh.info(hh.find("QUORVL")).rect; })
            .move(c.reveal.x, c.reveal.y)
            .wait(1100)
            .check([&](Harness& hh) { back = hh.info(hh.find("QUORVL")).rect; });
        EXPECT_EQ(0, h.run(WinMain));
        EXPECT_TRUE(h.ok()) << h.report();
        EXPECT_EQ(shown.left, c.shown.left);
        EXPECT_EQ(shown.top, c.shown.top);
        EXPECT_EQ(shown.right, c.shown.right);
        EXPECT_EQ(shown.bottom, c.shown.bottom);
        EXPECT_EQ(hidden.left, c.hidden.x);
        EXPECT_EQ(hidden.top, c.hidden.y);
        EXPECT_EQ(hidden.right - hidden.left, c.shown.right - c.shown.left);  // never resized
        EXPECT_EQ(back.left, c.shown.left);
        EXPECT_EQ(back.top, c.shown.top);
        w16::profile_forget_all();
    }
}

TEST_F(BarFixture, SlidesInStepsOfMoveRate) {
    write_ini("[ToolBar]\r\nDspPosition=1\r\nHideToolBar=1\r\nMoveSlowly=1\r\nMoveRate=4\r\n");
    Harness h;
    HWND hwnd = 0;
    size_t nBefore = 0;
    std::vector<int> away, out;
    h.wait_for_window("QUORVL")
        .check([&](Harness& hh) {
            hwnd = hh.find("QUORVL");
            nBefore = hh.frame_rects(hwnd).size();
        })
        .activate_other()
        .move(320, 240)
        .wait(600)
        .check([&](Harness& hh) {
            std::vector<RECT> r = hh.frame_rects(hwnd);
            for (size_t i = nBefore; i < r.size(); i++) away.push_back(r[i].top);
            nBefore = r.size();
        })
        .move(320, 0)
        .wait(600)
        .check([&](Harness& hh) {
            std::vector<RECT> r = hh.frame_rects(hwnd);
            for (size_t i = nBefore; i < r.size(); i++) out.push_back(r[i].top);
        });
    EXPECT_EQ(0, h.run(WinMain));
    EXPECT_TRUE(h.ok()) << h.report();
    // Every step is its own frame; consecutive frames at one place are one step.
    auto steps = [](const std::vector<int>& v) {
        std::vector<int> s;
        for (int y : v)
            if (s.empty() || s.back() != y) s.push_back(y);
        return s;
    };
    EXPECT_EQ(steps(away), (std::vector<int>{0, -4, -8, -12, -16, -20, -24}));
    EXPECT_EQ(steps(out), (std::vector<int>{-24, -20, -16, -12, -8, -4, 0}));
}

TEST_F(BarFixture, LaysOutTheDefaultOrderAlongTheTopEdge) {
    write_ini("");
    Harness h;
    std::vector<RECT> rects(15);
    h.wait_for_window("QUORVL").check([&](Harness&) {
        for (int k = 1; k <= 14; k++) rects[k] = ToolItems[k].rc;
    });
    EXPECT_EQ(0, h.run(WinMain));
    EXPECT_TRUE(h.ok()) << h.report();
    struct Along {
        int kind, from, to;
    };
    const Along expected[] = {
        {1, 8, 29},    {2, 27, 48},   {3, 46, 67},   {4, 65, 86},    {5, 88, 109},
        {6, 111, 132}, {7, 130, 151}, {8, 149, 170}, {14, 503, 631}, {13, 480, 501},
        {11, 457, 478}, {10, 176, 451},
    };
    for (const Along& a : expected) {
        SCOPED_TRACE("kind " + std::to_string(a.kind));
        EXPECT_EQ(rects[a.kind].left, a.from);
        EXPECT_EQ(rects[a.kind].right, a.to);
        EXPECT_EQ(rects[a.kind].top, 2);
        EXPECT_EQ(rects[a.kind].bottom, 23);
    }
    for (int k : {9, 12}) {
        EXPECT_EQ(rects[k].left, -1);
        EXPECT_EQ(rects[k].bottom, -1);
    }
}

TEST_F(BarFixture, KeepsItsSettingsAcrossARun) {
    // A CP932 face name, a period above 32767 ms, a zero-padded colour, an
    // unknown key and a comment: all come back as they were.
    const std::string face = "\x82\x6c\x82\x72 \x96\xbe\x92\xa9";
    const std::string font = "-12,0,0,0,700,1,0,0,128,0,0,2,49," + face;
    write_ini("TimerCount=40000\r\nDefaultAppPage=2\r\n; kept\r\nMyOwnKey=x\r\n[ToolBar]\r\nRgbText=010,200,030\r\nFont=" +
              font + "\r\nButtonSize=20\r\n[History]\r\nHistories=2\r\nHisExe1=calc.exe\r\n");
    Harness h;
    h.wait_for_window("QUORVL")
        .call([](Harness&) { CurrentAppPage = 4; })  // the user went to page 4
        .close("QUORVL");
    EXPECT_EQ(0, h.run(WinMain));
    EXPECT_TRUE(h.ok()) << h.report();
    std::string ini = read_ini();
    for (const std::string& line :
         {std::string("TimerCount=40000\r\n"), std::string("DefaultAppPage=4\r\n"), std::string("RgbText=010,200,030\r\n"), "Font=" + font + "\r\n",
          std::string("; kept\r\nMyOwnKey=x\r\n"), std::string("ButtonSize=20\r\n"),
          std::string("Display=1234*5*678**A**B*D*E\r\n"), std::string("Version=0.92b\r\n"),
          std::string("Histories=2\r\nHisExe1=calc.exe\r\nHisDir1=\r\nHisStyle1=1\r\nHisExe2=\r\n")})
        EXPECT_NE(ini.find(line), std::string::npos) << line << "\nin\n" << ini;
}

// Minimized from its tool menu on a desktop that shows no icons, the bar is
// the layer's icon at the bottom left, with its own picture and name; a
// double click there puts it back on its edge, in front again.
TEST_F(BarFixture, MinimizedItIsAnIconThatADoubleClickPutsBackOnItsEdge) {
    write_ini("[ToolBar]\r\nDspOnTop=1\r\n");
    Harness h;
    RECT before{};
    HWND icon = 0;
    h.wait_for_window("QUORVL")
        .check([&](Harness& hh) {
            before = hh.info(hh.find("QUORVL")).rect;
            EXPECT_TRUE(hh.info(hh.find("QUORVL")).topmost);
        })
        .click(18, 12, 2);  // the exit item's tool menu
    w16::pick_menu_command(h, IDM_MINIMIZE);
    h.wait_until("an icon", [&](Harness& hh) { return (icon = hh.find("#32772")) != 0; })
        .check([&](Harness& hh) {
            HWND bar = hh.find("QUORVL");
            EXPECT_TRUE(IsIconic(bar));
            EXPECT_FALSE(hh.info(bar).topmost);
            w16::WindowInfo wi = hh.info(icon);
            EXPECT_EQ(bar, wi.owner);
            EXPECT_EQ(424, wi.rect.top);
            // The bar's own icon, not the plain application window.
            int coloured = 0;
            for (int x = 21; x < 53; x++) {
                uint32_t p = hh.screen_pixel(x, 440);
                coloured += p != 0xC0C0C0 && p != 0xFFFFFF && p != 0x000000 && p != 0x000080;
            }
            EXPECT_GT(coloured, 4);
        })
        .double_click(37, 440)
        .wait_until("the bar back", [&](Harness&) { return !IsWindow(icon); })
        .check([&](Harness& hh) {
            w16::WindowInfo wi = hh.info(hh.find("QUORVL"));
            EXPECT_FALSE(wi.iconic);
            EXPECT_TRUE(wi.visible);
            EXPECT_EQ(before.left, wi.rect.left);
            EXPECT_EQ(before.top, wi.rect.top);
            EXPECT_EQ(before.right, wi.rect.right);
            EXPECT_EQ(before.bottom, wi.rect.bottom);
            EXPECT_TRUE(wi.topmost);
            EXPECT_EQ(0xC0C0C0u, hh.screen_pixel(300, 12)) << "the bar is drawn again";
        });
    EXPECT_EQ(0, h.run(WinMain));
    EXPECT_TRUE(h.ok()) << h.report();
}

TEST_F(BarFixture, ASecondCopyEndsAtOnceAndTouchesNothing) {
    Harness h;
    EXPECT_EQ(0, h.run(WinMain, "", SW_SHOWNORMAL, /*prev=*/1));
    EXPECT_TRUE(h.ok()) << h.report();
    EXPECT_EQ(h.find("QUORVL"), 0);
    EXPECT_FALSE(ini_exists());
}

}  // namespace

namespace {

// Values the bar cannot use as they stand: a button size outside its range
// at start-up takes the default size instead of leaving the bar at size 0,
// and a slide step below 1 slides one pixel a frame instead of never ending:
// the hidden bar on the top edge ends one pixel on the screen.
TEST_F(BarFixture, UnusableSizesAndStepsFallBackToWorkingOnes) {
    struct Case {
        const char* toolbar;
        int thickness;
        int hidden_top;  // where the bar stands once the pointer has left it
    };
    const Case cases[] = {
        {"ButtonSize=99\r\n", 25, 0},
        {"ButtonSize=0\r\n", 25, 0},
        {"ButtonSize=20\r\n", 29, 0},
        {"HideToolBar=1\r\nMoveSlowly=1\r\nMoveRate=0\r\n", 25, -24},
        {"HideToolBar=1\r\nMoveSlowly=1\r\nMoveRate=-3\r\n", 25, -24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toolbar);
        write_ini(std::string("[ToolBar]\r\n") + c.toolbar);
        Harness h;
        RECT shown{}, hidden{};
        h.wait_for_window("QUORVL")
            .check([&](Harness& hh) { shown = hh.info(hh.find("QUORVL")).rect; })
            .activate_other()
            .move(320, 240)
            .wait(1100)
            .check([&](Harness& hh) { hidden = hh.info(hh.find("QUORVL")).rect; });
        EXPECT_EQ(0, h.run(WinMain));
        EXPECT_TRUE(h.ok()) << h.report();
        EXPECT_EQ(shown.bottom - shown.top, c.thickness);
        EXPECT_EQ(shown.right - shown.left, 640);
        EXPECT_EQ(hidden.top, c.hidden_top);
        EXPECT_EQ(hidden.bottom - hidden.top, c.thickness) << "never resized";
        w16::profile_forget_all();
    }
}

}  // namespace

namespace {

// The timer tick watches the screen: a new resolution re-lays the bar within
// one tick, for the new width, with the items after the application area
// moved to the new end.
TEST_F(BarFixture, FollowsAResolutionChangeWithinOneTick) {
    write_ini("");
    Harness h;
    RECT before{}, after{};
    int16_t info_right = 0;
    h.wait_for_window("QUORVL")
        .check([&](Harness& hh) { before = hh.info(hh.find("QUORVL")).rect; })
        .screen(800, 600)
        .wait(600)
        .check([&](Harness& hh) {
            after = hh.info(hh.find("QUORVL")).rect;
            info_right = ToolItems[TI_INFO].rc.right;
        });
    EXPECT_EQ(0, h.run(WinMain));
    EXPECT_TRUE(h.ok()) << h.report();
    EXPECT_EQ(before.right, 640);
    EXPECT_EQ(after.right, 800);
    EXPECT_EQ(after.bottom - after.top, 25);
    EXPECT_EQ(info_right, 800 - 9);
}

}  // namespace

namespace {

// A shown bar stays while the pointer is within 8 pixels of it; a hidden bar
// on the top edge (client origin at y = -24) comes back when the pointer is
// within 2 pixels of its visible strip (screen row 0), that is at rows 0 to 2.
TEST_F(BarFixture, KeepsAndRevealsAtTheEdgesOfItsRectangles) {
    struct Case {
        int y;             // screen row of the pointer
        bool shown_after;  // where the bar stands after a tick there
    };
    const Case keep[] = {{32, true}, {33, false}};
    const Case reveal[] = {{3, false}, {2, true}};
    for (const Case& c : keep) {
        SCOPED_TRACE("keep, y " + std::to_string(c.y));
        write_ini("[ToolBar]\r\nDspPosition=1\r\nHideToolBar=1\r\n");
        Harness h;
        int top = 0;
        h.wait_for_window("QUORVL").activate_other().move(320, c.y).wait(1100).check([&](Harness& hh) {
            top = hh.info(hh.find("QUORVL")).rect.top;
        });
        EXPECT_EQ(0, h.run(WinMain));
        EXPECT_TRUE(h.ok()) << h.report();
        EXPECT_EQ(top, c.shown_after ? 0 : -24);
        w16::profile_forget_all();
    }
    for (const Case& c : reveal) {
        SCOPED_TRACE("reveal, y " + std::to_string(c.y));
        write_ini("[ToolBar]\r\nDspPosition=1\r\nHideToolBar=1\r\n");
        Harness h;
        int top = 0, hidden_top = 0;
        h.wait_for_window("QUORVL")
            .activate_other()
            .move(320, 240)
            .wait(1100)
            .check([&](Harness& hh) { hidden_top = hh.info(hh.find("QUORVL")).rect.top; })
            .move(320, c.y)
            .wait(1100)
            .check([&](Harness& hh) { top = hh.info(hh.find("QUORVL")).rect.top; });
        EXPECT_EQ(0, h.run(WinMain));
        EXPECT_TRUE(h.ok()) << h.report();
        EXPECT_EQ(hidden_top, -24) << "the bar was hidden before the pointer came back";
        EXPECT_EQ(top, c.shown_after ? 0 : -24);
        w16::profile_forget_all();
    }
}

}  // namespace
