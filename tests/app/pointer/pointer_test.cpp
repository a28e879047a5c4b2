// pointer_test.cpp — the bar's buttons under the pointer, in the running bar:
// a click starts an application button, a press dragged off starts nothing,
// the page switch and the information item step (and wrap) both ways, a
// right click on the exit item opens the tool menu, and the exit item asks
// first; a page menu that cannot be made leaves the page switch stepping.
#include <string>

#include "bar_fixture.h"
#include "help/help.h"
#include "harness/harness_dialogs.h"
#include "harness/harness_menus.h"
#include "harness/test_hooks.h"
#include "launcher/launchlist.h"
#include "launcher/pages.h"
#include "resources/resource.h"
#include "settings/settings.h"
#include "toolbar/toolitems.h"

using w16::Harness;

namespace {

// Screen point at the middle of a rectangle of the bar's client area.
POINT middle(const RECT& rc) {
    HWND bar = FindWindow("QUORVL", nullptr);
    POINT p = {(int16_t)((rc.left + rc.right) / 2), (int16_t)((rc.top + rc.bottom) / 2)};
    ClientToScreen(bar, &p);
    return p;
}

// A click (or a press dragged to `to` before the release) with a button on
// a place of the bar known only once it runs.
void click(Harness& h, std::function<RECT()> where, int button = 1, POINT offset = {0, 0}) {
    h.step("click", [=](Harness& hh) {
        POINT p = middle(where());
        POINT q = {(int16_t)(p.x + offset.x), (int16_t)(p.y + offset.y)};
        hh.click_now(p, button, q);
        return Harness::Step::kDone;
    });
}

RECT item(int kind) { return ToolItems[kind].rc; }
RECT button(int entry) { return LaunchList[entry].rc; }

// Page 1 with one program, then two pages of one program each.
const char kThreePages[] = "[Application]\r\nApplications=5\r\n"
                           "Title1=\"true\"\r\nAppFil1=Z:\\BIN\\TRUE\r\n"
                           "Title2=\"Two\"\r\nAppFil2=****************\r\n"
                           "Title3=\"three\"\r\nAppFil3=Z:\\BIN\\TRUE\r\n"
                           "Title4=\"Four\"\r\nAppFil4=****************\r\n"
                           "Title5=\"five\"\r\nAppFil5=Z:\\BIN\\TRUE\r\n";

TEST_F(BarFixture, ButtonsActOnAReleaseOverThemselves) {
    write_ini(kThreePages);
    Harness h;
    h.wait_for_window("QUORVL").wait(100);
    // A click on the always-shown page's button starts its program.
    click(h, [] { return button(1); });
    h.wait(50).call([](Harness& hh) {
        ASSERT_EQ(1u, hh.starts().starts.size());
        const std::string& program = hh.starts().starts[0].program;
        EXPECT_EQ("true", program.substr(program.size() - 4)) << program;
        EXPECT_EQ(BS_HOT, LaunchList[1].wState) << "raised again, the pointer over it";
    });
    // Pressed, dragged off the bar, released: nothing starts.
    click(h, [] { return button(1); }, 1, POINT{0, 200});
    h.wait(50).call([](Harness& hh) { EXPECT_EQ(1u, hh.starts().starts.size()); });
    // The page switch steps forwards with the left button and wraps to page
    // 2 after the last; backwards with the right.
    h.call([](Harness&) { EXPECT_EQ(2, CurrentAppPage); });
    click(h, [] { return item(TI_PAGESWITCH); });
    h.wait(20).call([](Harness&) { EXPECT_EQ(3, CurrentAppPage); });
    click(h, [] { return item(TI_PAGESWITCH); });
    h.wait(20).call([](Harness&) { EXPECT_EQ(2, CurrentAppPage); });
    click(h, [] { return item(TI_PAGESWITCH); }, 2);
    h.wait(20).call([](Harness&) { EXPECT_EQ(3, CurrentAppPage); });
    // Page 3's button starts too; the information item steps its page.
    click(h, [] { return button(5); });
    h.wait(50).call([](Harness& hh) { EXPECT_EQ(2u, hh.starts().starts.size()); });
    h.call([](Harness&) { EXPECT_EQ(1, CurrentInfPage); });
    click(h, [] { return item(TI_INFO); });
    h.wait(20).call([](Harness&) { EXPECT_EQ(2, CurrentInfPage); });
    click(h, [] { return item(TI_INFO); }, 2);
    h.wait(20).call([](Harness&) { EXPECT_EQ(1, CurrentInfPage); });
    // A right click on the exit item opens the tool menu; a left click asks.
    click(h, [] { return item(TI_EXIT); }, 2);
    w16::wait_for_menu(h);
    w16::dismiss_menu(h);
    click(h, [] { return item(TI_EXIT); });
    w16::answer_message_box(h, IDNO);
    h.wait(50).call([](Harness& hh) { EXPECT_NE(0, hh.find("QUORVL")) << "No keeps the bar"; });
    h.close("QUORVL");
    EXPECT_EQ(0, h.run(WinMain));
    EXPECT_TRUE(h.ok()) << h.report();
}


// With no menu to be had (the USER heap is full) a layout builds the pages
// without their menu and opens no dialog: the right button steps a page
// back as it does without the menu. A layout once menus are there again
// brings the menu back.
TEST_F(BarFixture, WithoutItsPageMenuThePageSwitchStepsBack) {
    write_ini(std::string("[ToolBar]\r\nDspPagMenu=1\r\n") + kThreePages);
    Harness h;
    h.wait_for_window("QUORVL").wait(100).call([](Harness&) {
        ASSERT_NE(0, hmenuPage);
        w16::fail_nth(w16::Fault::kMenu, 1, w16::FaultMode::kFromThenOn);
    });
    h.screen(800, 600).wait(600).call([](Harness& hh) {
        EXPECT_EQ(800, hh.info(hh.find("QUORVL")).rect.right) << "laid out again";
        EXPECT_EQ(0, hmenuPage);
        EXPECT_EQ(0, w16::find_dialog(IDD_SETUP)) << "no settings dialog for a missing menu";
        EXPECT_EQ(2, CurrentAppPage);
    });
    click(h, [] { return item(TI_PAGESWITCH); }, 2);
    h.wait(20).call([](Harness&) {
        EXPECT_EQ(0, w16::tracked_menu_depth());
        EXPECT_EQ(3, CurrentAppPage) << "one page back, wrapping to the last";
        w16::faults_clear();
    });
    h.screen(640, 480).wait(600).call([](Harness&) { EXPECT_NE(0, hmenuPage); });
    click(h, [] { return item(TI_PAGESWITCH); }, 2);
    w16::wait_for_menu(h);
    w16::dismiss_menu(h);
    h.wait(20).call([](Harness&) { EXPECT_EQ(3, CurrentAppPage) << "the menu steps no page"; });
    h.close("QUORVL");
    EXPECT_EQ(0, h.run(WinMain));
    EXPECT_TRUE(h.ok()) << h.report();
    w16::faults_clear();
}

}  // namespace

namespace {

TEST_F(BarFixture, TheAboutItemShowsNameVersionAndPictureAndOffersTheHelp) {
    write_ini("");
    // The bar's own help file, beside the test's program file.
    std::filesystem::copy_file(std::string(QV_BINARY_DIR) + "/app/quorvel.hlp", root_ + "/QUORVEL.HLP");
    Harness h;
    h.wait_for_window("QUORVL").wait(50);
    for (int help = 0; help < 2; help++) {
        click(h, [] { return item(TI_ABOUT); });
        w16::wait_for_dialog(h, "IDD_ABOUT");
        h.call([](Harness& hh) {
            EXPECT_EQ("Quorvel", w16::control("IDD_ABOUT", IDC_ABOUT_NAME).text);
            EXPECT_EQ("version 0.92b", w16::control("IDD_ABOUT", IDC_ABOUT_VERSION).text);
            EXPECT_TRUE(w16::control("IDD_ABOUT", IDOK).focused);
            // The picture stands centred below the version line: not the face.
            HWND about = w16::find_dialog("IDD_ABOUT");
            RECT rc;
            GetWindowRect(about, &rc);
            int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
            int differing = 0;
            for (int x = 0; x < 128; x += 8)
                if (hh.pixel(about, (cx - 128) / 2 + x, cy * 33 / 150 + 16) != hh.pixel(about, 2, cy - 30))
                    differing++;
            EXPECT_GT(differing, 4) << "the bitmap is drawn";
        });
        w16::click_control(h, "IDD_ABOUT", help ? IDC_ABOUT_HELP : IDOK);
        h.wait(50).call([help](Harness&) {
            EXPECT_EQ(0, w16::find_dialog("IDD_ABOUT"));
            if (help) {
                EXPECT_NE(0, w16::help_viewer_window()) << "the help file shows";
            }
        });
    }
    h.close("QUORVL");
    EXPECT_EQ(0, h.run(WinMain));
    EXPECT_TRUE(h.ok()) << h.report();
}

}  // namespace
