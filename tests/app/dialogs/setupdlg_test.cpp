// setupdlg_test.cpp — the settings dialog in the running bar: its ways in,
// what it shows at opening, the check boxes that switch others on and off,
// the scroll bars' steps at the ends of their ranges, what OK stores and
// what the bar does with it at once, the CTL3D notes, Cancel and what it
// undoes of the two sub-dialogs, the history's new size, and the dialog that
// comes up when a layout leaves no room.
#include "dialogs/setupdlg.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/bar_fixture.h"
#include "base/fatal.h"
#include "base/geometry.h"
#include "base/texts.h"
#include "harness/harness_controls.h"
#include "harness/harness_dialogs.h"
#include "launch/history.h"
#include "launcher/launchlist.h"
#include "launcher/pages.h"
#include "resources/resource.h"
#include "settings/settings.h"
#include "toolbar/toolitems.h"

using w16::Harness;

namespace {

// Names the dialog template for every lookup through the harness.
const char kDlg[] = "IDD_SETUP";

// Looked up on each call and not kept, because every harness run creates a bar of its own.
HWND bar() { return FindWindow("QUORVL", nullptr); }

// Builds the expected label from the same text resource the program has, so the tests don't repeat
// its wording. The text must take exactly one int; anything past 31 characters would be cut.
std::string fmt(UINT ids, int n) {
    char sz[32];
    std::snprintf(sz, sizeof sz, AppText(ids), n);
    return sz;
}

// Finds the dialog anew each time, so this and the helpers below give something useful only from
// inside a step, while the dialog is open.
HWND item(int id) { return GetDlgItem(w16::find_dialog(kDlg), id); }
// SB_CTL because each scroll bar is a control of its own, not the edge of a window.
int position(int id) { return GetScrollPos(item(id), SB_CTL); }
std::string label(int id) { return w16::control(kDlg, id).text; }
bool enabled(int id) { return w16::control(kDlg, id).enabled; }
UINT checked(int id) { return w16::control(kDlg, id).checked; }

// How the dialog is asked for.
enum class Way { kToolItem, kMenu, kSystemMenu };

// Only queues the steps. The tool item's place is read when the step runs, since the bar has to be
// laid out before the rectangle holds anything.
void open_dialog(Harness& h, Way way = Way::kToolItem) {
    h.step("open the settings", [way](Harness& hh) {
        if (way == Way::kToolItem) {
            const RECT& rc = ToolItems[TI_SETUP].rc;
            POINT p = {(int16_t)((rc.left + rc.right) / 2), (int16_t)((rc.top + rc.bottom) / 2)};
            // The item's rectangle is relative to the bar's client area, while the click is made
            // at a point on the screen.
            ClientToScreen(bar(), &p);
            hh.click_now(p);
        } else {
            // Posted, not sent, so the step returns at once and the harness can go on to wait for
            // the dialog. Both messages carry the same command id.
            PostMessage(bar(), way == Way::kMenu ? WM_COMMAND : WM_SYSCOMMAND, IDM_SETUP, 0);
        }
        return Harness::Step::kDone;
    });
    w16::wait_for_dialog(h, kDlg);
}

// A scroll message from one of the dialog's scroll bars, as the bar sends it.
void scroll(Harness& h, int id, int code, int thumb = 0) {
    // The arguments are copied, because the step runs long after this function has returned. The
    // message is sent, so the dialog has dealt with it before the next step. The low word holds
    // the thumb position and the high word the control, as in 16-bit Windows.
    h.call([=](Harness&) {
        SendMessage(w16::find_dialog(kDlg), WM_HSCROLL, (WPARAM)code, MAKELPARAM((WORD)thumb, item(id)));
    });
}

// A real click on the right arrow of a scroll bar.
void click_right_arrow(Harness& h, int id) {
    h.step("right arrow", [id](Harness& hh) {
        RECT rc = w16::control(kDlg, id).rect;
        // Takes the arrow to be as wide as the bar is high and aims at its middle. For a bar from
        // x 10 to 110 and 16 high, the click lands at x = 102.
        int across = rc.bottom - rc.top;
        hh.click_now(POINT{(int16_t)(rc.right - across / 2), (int16_t)((rc.top + rc.bottom) / 2)});
        return Harness::Step::kDone;
    });
}

// The dialog has closed, and no message box is left in front of the bar.
void expect_closed(Harness& h) {
    // The short wait lets the closing finish. Looking for a message box too is what catches a note
    // that nobody expected.
    h.wait(50).check([](Harness&) {
        EXPECT_EQ(0, w16::find_dialog(kDlg));
        EXPECT_EQ(0, w16::find_message_box());
    });
}

// Everything before this was only queued; run() starts the program and plays the steps. Results
// that steps write into local variables can be used outside a step only after this call, and those
// variables must live until it returns.
void finish(Harness& h) {
    h.close("QUORVL");
    EXPECT_EQ(0, h.run(WinMain));
    EXPECT_TRUE(h.ok()) << h.report();
}

// Adds reading a single value back from the INI file, for what must hold after the bar has ended.
class SetupDialog : public BarFixture {
protected:
    // The extra wait after the window appears gives the bar time to settle before it is clicked or
    // measured.
    void start(Harness& h) { h.wait_for_window("QUORVL").wait(100); }
    std::string ini_value(const std::string& key) {
        std::string ini = read_ini();
        // The newline in front keeps a key from matching the tail of a longer one. It also means
        // that a key on the very first line isn't found. Sections are ignored: the first match
        // counts.
        size_t at = ini.find("\n" + key + "=");
        if (at == std::string::npos) return "(none)";
        // Steps over the newline, the key and the equals sign. A value on a last line without a
        // line end is read to the end of the text.
        at += key.size() + 2;
        return ini.substr(at, ini.find_first_of("\r\n", at) - at);
    }
};

TEST_F(SetupDialog, EachWayInOpensItCentredAndClearsTheWarningSuppression) {
    const struct {
        const char* name;
        Way way;
    } cases[] = {{"tool item", Way::kToolItem}, {"menu", Way::kMenu}, {"system menu", Way::kSystemMenu}};
    write_ini("");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        w16::profile_forget_all();
        Harness h;
        start(h);
        // Set only after the bar is up, so that the value seen after closing can come from the
        // dialog alone and not from the start-up.
        h.call([](Harness&) { fWarningSuppressed = 1; });
        open_dialog(h, c.way);
        h.check([](Harness& hh) {
            RECT rc = hh.info(w16::find_dialog(kDlg)).rect;
            EXPECT_EQ((640 - (rc.right - rc.left)) / 2, rc.left);
            EXPECT_EQ((480 - (rc.bottom - rc.top)) / 2, rc.top);
            EXPECT_TRUE(rc.left >= 0 && rc.top >= 0 && rc.right <= 640 && rc.bottom <= 480) << "fits 640 x 480";
            // The first check box has the focus, so the keyboard works from the top of the dialog.
            EXPECT_TRUE(w16::control(kDlg, IDC_SET_HIDETOOLBAR).focused);
            EXPECT_EQ(1, fWarningSuppressed) << "still set while the dialog is open";
        });
        // The dialog as the user sees it at 640 x 480, kept beside the build.
        if (c.way == Way::kToolItem) w16::dump_dialog(h, kDlg, std::string(QV_BINARY_DIR) + "/setupdlg-640x480.png");
        w16::click_control(h, kDlg, IDCANCEL);
        expect_closed(h);
        // Checked only once the dialog is known to be gone: the flag must hold while it is open
        // and fall when it closes.
        h.check([](Harness&) { EXPECT_EQ(0, fWarningSuppressed); });
        finish(h);
    }
}

TEST_F(SetupDialog, ShowsTheSettingsItOpensWith) {
    // The edges 0 to 3 have a button each; 7 is outside them and shows as right. The flags change
    // between cases, so a box stuck in one state would fail.
    const struct {
        int edge;
        int radio;
        int flags;  // every check-box setting at this value
    } cases[] = {{0, IDC_SET_BOTTOM, 0}, {1, IDC_SET_TOP, 1}, {2, IDC_SET_LEFT, 0},
                 {3, IDC_SET_RIGHT, 1}, {7, IDC_SET_RIGHT, 0}};
    const int kChecks[] = {IDC_SET_HIDETOOLBAR, IDC_SET_MOVESLOWLY,   IDC_SET_NOTDSPMSG,
                           IDC_SET_DSPONTOP,    IDC_SET_NOTOVERWRAP,  IDC_SET_DSPTAGS,
                           IDC_SET_DSPHIDDENTASK, IDC_SET_USECTL3D,   IDC_SET_DSPPAGMENU,
                           IDC_SET_SINGLECLICK, IDC_SET_DSPTIPS,      IDC_SET_WARNING};
    const int kRadios[] = {IDC_SET_TOP, IDC_SET_BOTTOM, IDC_SET_LEFT, IDC_SET_RIGHT};
    for (const auto& c : cases) {
        SCOPED_TRACE("DspPosition=" + std::to_string(c.edge));
        std::string f = std::to_string(c.flags);
        // All check-box settings take the same value, while the five numbers differ from one
        // another, so a scroll bar or label showing the wrong setting is noticed.
        write_ini("[ToolBar]\r\nDspPosition=" + std::to_string(c.edge) + "\r\nHideToolBar=" + f +
                  "\r\nMoveSlowly=" + f + "\r\nNotDspMsg=" + f + "\r\nDspOnTop=" + f + "\r\nNotOverWrap=" + f +
                  "\r\nDspTags=" + f + "\r\nDspHiddenTask=" + f + "\r\nUseCTL3D=" + f + "\r\nDspPagMenu=" + f +
                  "\r\nSingleClick=" + f + "\r\nDspTips=" + f + "\r\nWarning=" + f +
                  "\r\nInfColumn=3\r\nButtonSize=13\r\nTipsTime=7\r\nResourceLimit=45\r\n"
                  "[History]\r\nHistories=9\r\n");
        w16::profile_forget_all();
        Harness h;
        start(h);
        open_dialog(h, Way::kMenu);  // a hidden bar or double-click starts need no click
        h.check([&](Harness&) {
            // Also proves that exactly one edge button is ticked, not just that the right one is.
            for (int id : kRadios) EXPECT_EQ(id == c.radio ? 1u : 0u, checked(id)) << id;
            for (int id : kChecks) EXPECT_EQ((UINT)c.flags, checked(id)) << id;
            const struct {
                int bar, label;
                UINT ids;
                int value, lo, hi;
            } bars[] = {{IDC_SET_INFCOLUMN, IDC_SET_INFCOLUMN_LABEL, IDS_FMT_COLUMNS, 3, 1, 64},
                        {IDC_SET_HISTORIES, IDC_SET_HISTORIES_LABEL, IDS_FMT_COUNT, 9, 1, 32},
                        {IDC_SET_BUTTONSIZE, IDC_SET_BUTTONSIZE_LABEL, IDS_FMT_DOT, 13, 12, 48},
                        {IDC_SET_TIPSTIME, IDC_SET_TIPSTIME_LABEL, IDS_FMT_SECONDS, 7, 0, 99},
                        {IDC_SET_LIMIT, IDC_SET_LIMIT_LABEL, IDS_FMT_PERCENT, 45, 0, 100}};
            for (const auto& b : bars) {
                // Starts from values that no range has, so a call that left them alone couldn't
                // pass for a lower end of 0.
                int lo = -1, hi = -1;
                GetScrollRange(item(b.bar), SB_CTL, &lo, &hi);
                EXPECT_EQ(b.lo, lo) << b.bar;
                EXPECT_EQ(b.hi, hi) << b.bar;
                EXPECT_EQ(b.value, position(b.bar)) << b.bar;
                EXPECT_EQ(fmt(b.ids, b.value), label(b.label));
            }
        });
        w16::click_control(h, kDlg, IDCANCEL);
        expect_closed(h);
        finish(h);
    }
}

// 1812 follows 1811; the threshold group, its label and its arrows follow
// 1825; the controls the template disables stay disabled whatever the
// settings say.
TEST_F(SetupDialog, DependantsFollowTheirCheckBoxesAtOpeningAndWhenTicked) {
    // DspTips is written as 1 in every case below, and still the tips controls must stay disabled.
    const int kAlwaysDisabled[] = {IDC_SET_DSPTIPS,     IDC_SET_TIPS_GROUP, IDC_SET_TIPSTIME_LABEL,
                                   IDC_SET_TIPSTIME,    IDC_SET_NOTOVERWRAP, IDC_SET_DSPTAGS,
                                   IDC_SET_DSPHIDDENTASK};
    // All four combinations, so that each dependant is shown to follow its own box and not the
    // other one.
    const struct {
        int hide, warning;
    } cases[] = {{0, 0}, {1, 1}, {0, 1}, {1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("HideToolBar=" + std::to_string(c.hide) + " Warning=" + std::to_string(c.warning));
        write_ini("[ToolBar]\r\nHideToolBar=" + std::to_string(c.hide) + "\r\nWarning=" +
                  std::to_string(c.warning) + "\r\nDspTips=1\r\nResourceLimit=50\r\n");
        w16::profile_forget_all();
        Harness h;
        start(h);
        open_dialog(h);
        // At opening, then after each box is ticked over, then over again.
        for (int round = 0; round < 3; round++) {
            // Follows the two clicks that end each round. With hide = 1 the rounds expect 1, 0 and
            // 1 again.
            bool hide = (c.hide + round) % 2, warning = (c.warning + round) % 2;
            // Copies, because hide, warning and round are gone by the time the check runs.
            h.check([=](Harness&) {
                SCOPED_TRACE("round " + std::to_string(round));
                EXPECT_EQ(hide, enabled(IDC_SET_MOVESLOWLY));
                EXPECT_EQ(warning, enabled(IDC_SET_LIMIT_GROUP));
                EXPECT_EQ(warning, enabled(IDC_SET_LIMIT_LABEL));
                for (int id : kAlwaysDisabled) EXPECT_FALSE(enabled(id)) << id;
            });
            // The arrows answer a click only while the warning is on.
            h.call([](Harness&) { SetScrollPos(item(IDC_SET_LIMIT), SB_CTL, 50, TRUE); });
            click_right_arrow(h, IDC_SET_LIMIT);
            h.check([=](Harness&) {
                // A disabled scroll bar swallows the click, so the position stays at 50 while the
                // warning is off.
                EXPECT_EQ(warning ? 51 : 50, position(IDC_SET_LIMIT));
                // SetScrollPos moves the thumb without a scroll message, so the label is certain
                // to match only after a real step.
                if (warning) {
                    EXPECT_EQ(fmt(IDS_FMT_PERCENT, 51), label(IDC_SET_LIMIT_LABEL));
                }
            });
            w16::click_control(h, kDlg, IDC_SET_HIDETOOLBAR);
            w16::click_control(h, kDlg, IDC_SET_WARNING);
        }
        w16::click_control(h, kDlg, IDCANCEL);
        expect_closed(h);
        finish(h);
    }
}

// A line steps by 1 and a page by 10, both held within the range: 45 plus a page would be 55 and
// stops at 48, and 13 less a page would be 3 and stops at 12. Tracking, the end of scrolling and
// an unknown code move nothing.
TEST_F(SetupDialog, ScrollCodesStepWithinTheRange) {
    const struct {
        int bar, label;
        UINT ids;
        int from, code, thumb, to;
    } cases[] = {
        {IDC_SET_BUTTONSIZE, IDC_SET_BUTTONSIZE_LABEL, IDS_FMT_DOT, 45, SB_PAGERIGHT, 0, 48},
        {IDC_SET_BUTTONSIZE, IDC_SET_BUTTONSIZE_LABEL, IDS_FMT_DOT, 13, SB_PAGELEFT, 0, 12},
        {IDC_SET_BUTTONSIZE, IDC_SET_BUTTONSIZE_LABEL, IDS_FMT_DOT, 30, SB_PAGELEFT, 0, 20},
        {IDC_SET_BUTTONSIZE, IDC_SET_BUTTONSIZE_LABEL, IDS_FMT_DOT, 30, SB_PAGERIGHT, 0, 40},
        {IDC_SET_BUTTONSIZE, IDC_SET_BUTTONSIZE_LABEL, IDS_FMT_DOT, 12, SB_LINELEFT, 0, 12},
        {IDC_SET_BUTTONSIZE, IDC_SET_BUTTONSIZE_LABEL, IDS_FMT_DOT, 48, SB_LINERIGHT, 0, 48},
        {IDC_SET_BUTTONSIZE, IDC_SET_BUTTONSIZE_LABEL, IDS_FMT_DOT, 16, SB_LINERIGHT, 0, 17},
        {IDC_SET_BUTTONSIZE, IDC_SET_BUTTONSIZE_LABEL, IDS_FMT_DOT, 16, SB_THUMBPOSITION, 30, 30},
        {IDC_SET_BUTTONSIZE, IDC_SET_BUTTONSIZE_LABEL, IDS_FMT_DOT, 16, SB_LEFT, 0, 12},
        {IDC_SET_BUTTONSIZE, IDC_SET_BUTTONSIZE_LABEL, IDS_FMT_DOT, 16, SB_RIGHT, 0, 48},
        {IDC_SET_BUTTONSIZE, IDC_SET_BUTTONSIZE_LABEL, IDS_FMT_DOT, 16, SB_THUMBTRACK, 30, 16},
        {IDC_SET_BUTTONSIZE, IDC_SET_BUTTONSIZE_LABEL, IDS_FMT_DOT, 16, SB_ENDSCROLL, 0, 16},
        {IDC_SET_BUTTONSIZE, IDC_SET_BUTTONSIZE_LABEL, IDS_FMT_DOT, 16, 99, 0, 16},
        {IDC_SET_INFCOLUMN, IDC_SET_INFCOLUMN_LABEL, IDS_FMT_COLUMNS, 60, SB_PAGERIGHT, 0, 64},
        {IDC_SET_INFCOLUMN, IDC_SET_INFCOLUMN_LABEL, IDS_FMT_COLUMNS, 5, SB_PAGELEFT, 0, 1},
        {IDC_SET_HISTORIES, IDC_SET_HISTORIES_LABEL, IDS_FMT_COUNT, 1, SB_LINELEFT, 0, 1},
        {IDC_SET_HISTORIES, IDC_SET_HISTORIES_LABEL, IDS_FMT_COUNT, 30, SB_PAGERIGHT, 0, 32},
        {IDC_SET_LIMIT, IDC_SET_LIMIT_LABEL, IDS_FMT_PERCENT, 95, SB_PAGERIGHT, 0, 100},
        {IDC_SET_LIMIT, IDC_SET_LIMIT_LABEL, IDS_FMT_PERCENT, 3, SB_PAGELEFT, 0, 0},
        {IDC_SET_TIPSTIME, IDC_SET_TIPSTIME_LABEL, IDS_FMT_SECONDS, 98, SB_PAGERIGHT, 0, 99},
    };
    // One run of the bar serves all cases, since each sets its own starting position.
    write_ini("");
    Harness h;
    start(h);
    open_dialog(h);
    for (const auto& c : cases) {
        // Moves the thumb behind the dialog's back, so the label still shows the earlier case
        // until the scroll message arrives.
        h.call([&](Harness&) { SetScrollPos(item(c.bar), SB_CTL, c.from, TRUE); });
        scroll(h, c.bar, c.code, c.thumb);
        h.check([&](Harness&) {
            SCOPED_TRACE("bar " + std::to_string(c.bar) + " from " + std::to_string(c.from) + " code " +
                         std::to_string(c.code));
            EXPECT_EQ(c.to, position(c.bar));
            // When the position doesn't move, the label may still hold an earlier case's text, so
            // it is compared only after a change.
            if (c.to != c.from) {
                EXPECT_EQ(fmt(c.ids, c.to), label(c.label));
            }
        });
    }
    // A real click on an arrow steps by one.
    h.call([](Harness&) { SetScrollPos(item(IDC_SET_BUTTONSIZE), SB_CTL, 16, TRUE); });
    // The cases above send their messages directly; this one goes through the mouse and the scroll
    // bar itself.
    click_right_arrow(h, IDC_SET_BUTTONSIZE);
    h.check([](Harness&) { EXPECT_EQ(fmt(IDS_FMT_DOT, 17), label(IDC_SET_BUTTONSIZE_LABEL)); });
    w16::click_control(h, kDlg, IDCANCEL);
    expect_closed(h);
    // Sixteen is the setting the bar began with; the many steps above changed only the controls.
    h.check([](Harness&) { EXPECT_EQ(16, ButtonSize) << "only OK changes a setting"; });
    finish(h);
}

// OK stores every control; the bar takes the new edge and size at once, and
// the INI file holds them after the end.
TEST_F(SetupDialog, OkStoresTheControlsAndTheBarTakesThemAtOnce) {
    // Starts on the top edge with SingleClick on, so that both have something to change to.
    write_ini("[ToolBar]\r\nDspPosition=1\r\nButtonSize=16\r\nSingleClick=1\r\n");
    Harness h;
    start(h);
    h.check([](Harness& hh) {
        RECT rc = hh.info(bar()).rect;
        EXPECT_EQ(0, rc.top);
        // The bar is 9 taller than its buttons: 16 + 9.
        EXPECT_EQ(25, rc.bottom - rc.top);
    });
    open_dialog(h);
    w16::click_control(h, kDlg, IDC_SET_BOTTOM);
    // SB_THUMBPOSITION brings the new value itself, so a single message reaches any position in
    // the range.
    scroll(h, IDC_SET_BUTTONSIZE, SB_THUMBPOSITION, 24);
    scroll(h, IDC_SET_INFCOLUMN, SB_THUMBPOSITION, 10);
    scroll(h, IDC_SET_HISTORIES, SB_THUMBPOSITION, 5);
    // The warning is off by default, and this click turns it on. It comes before the threshold,
    // whose controls are enabled only with it.
    w16::click_control(h, kDlg, IDC_SET_WARNING);
    scroll(h, IDC_SET_LIMIT, SB_THUMBPOSITION, 12);
    // Each click turns a box over: the first three go from 0 to 1, while SingleClick goes from 1
    // to 0.
    for (int id : {IDC_SET_NOTDSPMSG, IDC_SET_DSPONTOP, IDC_SET_DSPPAGMENU, IDC_SET_SINGLECLICK})
        w16::click_control(h, kDlg, id);
    w16::click_control(h, kDlg, IDOK);
    expect_closed(h);
    // The values are read while the bar is still running, so they show what OK did and not what a
    // later start would load.
    h.check([](Harness& hh) {
        EXPECT_EQ(0, DspPosition);
        EXPECT_EQ(24, ButtonSize);
        EXPECT_EQ(10, InfColumn);
        EXPECT_EQ(5, Histories);
        EXPECT_EQ(1, Warning);
        EXPECT_EQ(12, ResourceLimit);
        EXPECT_EQ(1, NotDspMsg);
        EXPECT_EQ(1, DspOnTop);
        EXPECT_EQ(1, DspPagMenu);
        EXPECT_EQ(0, SingleClick);
        EXPECT_EQ(0, HideToolBar);
        RECT rc = hh.info(bar()).rect;
        EXPECT_EQ(480, rc.bottom) << "on the bottom edge at once";
        EXPECT_EQ(33, rc.bottom - rc.top) << "ButtonSize + 9";
        EXPECT_EQ(640, rc.right - rc.left);
        EXPECT_TRUE(hh.info(bar()).topmost);
        // The picture on the screen is the new one: the bar's face fills its
        // top row, where the old top bar's picture is gone.
        EXPECT_EQ(hh.pixel(bar(), 320, 0), hh.screen_pixel(320, 447));
    });
    finish(h);
    // Read after finish(), when the bar has ended and written its settings.
    EXPECT_EQ("0", ini_value("DspPosition"));
    EXPECT_EQ("24", ini_value("ButtonSize"));
    EXPECT_EQ("10", ini_value("InfColumn"));
    EXPECT_EQ("5", ini_value("Histories"));
}

// These controls can't be changed, so OK must not overwrite their settings. Running with 0 and
// with 1 catches a fixed value being stored, whichever it is.
TEST_F(SetupDialog, OkLeavesTheSettingsOfDisabledControlsAsTheyWere) {
    for (int v : {0, 1}) {
        SCOPED_TRACE(v);
        std::string s = std::to_string(v);
        // TipsTime becomes 7 or 8, so it differs between the rounds as the flags do.
        write_ini("[ToolBar]\r\nDspTips=" + s + "\r\nTipsTime=" + std::to_string(7 + v) + "\r\nNotOverWrap=" + s +
                  "\r\nDspTags=" + s + "\r\nDspHiddenTask=" + s + "\r\n");
        w16::profile_forget_all();
        Harness h;
        start(h);
        open_dialog(h);
        // Clicks on them do nothing.
        for (int id : {IDC_SET_DSPTIPS, IDC_SET_NOTOVERWRAP, IDC_SET_DSPTAGS, IDC_SET_DSPHIDDENTASK})
            w16::click_control(h, kDlg, id);
        w16::click_control(h, kDlg, IDOK);
        expect_closed(h);
        h.check([v](Harness&) {
            EXPECT_EQ(v, DspTips);
            EXPECT_EQ(7 + v, TipsTime);
            EXPECT_EQ(v, NotOverWrap);
            EXPECT_EQ(v, DspTags);
            EXPECT_EQ(v, DspHiddenTask);
        });
        finish(h);
    }
}

// Exactly one note when the tick of 1821 changed, none otherwise.
TEST_F(SetupDialog, Ctl3dNoteOnlyWhenTheChoiceChanged) {
    // The note depends on a change and not on the value: both directions bring one, each with its
    // own text, and an untouched box brings none, whether it is on or off.
    const struct {
        int from;
        bool tick;
        UINT note;  // 0: none
        int to;
    } cases[] = {{0, true, IDS_CTL3D_ON, 1}, {1, true, IDS_CTL3D_OFF, 0}, {0, false, 0, 0}, {1, false, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE("UseCTL3D=" + std::to_string(c.from) + (c.tick ? " ticked" : ""));
        write_ini("[ToolBar]\r\nUseCTL3D=" + std::to_string(c.from) + "\r\n");
        w16::profile_forget_all();
        Harness h;
        start(h);
        open_dialog(h);
        if (c.tick) w16::click_control(h, kDlg, IDC_SET_USECTL3D);
        w16::click_control(h, kDlg, IDOK);
        w16::MessageBoxFacts seen;
        if (c.note) {
            // The box has to be answered before the closing check, which fails while any message
            // box is still up. The facts are filled in when the step runs, hence the check that
            // follows as a step of its own.
            w16::answer_message_box(h, IDOK, &seen);
            h.check([&](Harness&) {
                EXPECT_EQ(AppText(c.note), seen.text);
                EXPECT_EQ("Quorvel", seen.caption);
                // The mask keeps only the icon bits of the style, so the buttons and other flags
                // don't disturb the comparison.
                EXPECT_EQ((UINT)MB_ICONINFORMATION, seen.style & 0xF0);
                EXPECT_EQ(std::vector<int>{IDOK}, seen.buttons);
            });
        }
        expect_closed(h);  // no second note
        h.check([&](Harness&) { EXPECT_EQ(c.to, UseCTL3D); });
        finish(h);
    }
}

// Cancel, or the system menu's Close, keeps every setting, though the bar is
// laid out again (a setting changed behind the dialog shows at once).
TEST_F(SetupDialog, CancelChangesNothingButLaysTheBarOutAgain) {
    // Both ways out have to behave alike, so the same changes are made before each.
    for (bool close : {false, true}) {
        SCOPED_TRACE(close ? "Close" : "Cancel");
        write_ini("[ToolBar]\r\nDspPosition=1\r\n[History]\r\nHistories=4\r\n");
        w16::profile_forget_all();
        Harness h;
        start(h);
        open_dialog(h);
        // Changes a radio button, two check boxes and two scroll bars, so every kind of control is
        // shown to be dropped.
        w16::click_control(h, kDlg, IDC_SET_LEFT);
        w16::click_control(h, kDlg, IDC_SET_HIDETOOLBAR);
        w16::click_control(h, kDlg, IDC_SET_USECTL3D);
        scroll(h, IDC_SET_BUTTONSIZE, SB_RIGHT);
        scroll(h, IDC_SET_HISTORIES, SB_LEFT);
        // What a reloaded checkpoint would bring: seen only after a layout.
        h.call([](Harness&) { DspPosition = 0; });
        if (close) h.call([](Harness&) { PostMessage(w16::find_dialog(kDlg), WM_CLOSE, 0, 0); });
        else w16::click_control(h, kDlg, IDCANCEL);
        expect_closed(h);
        h.check([](Harness& hh) {
            // The value set behind the dialog, not the left edge that was picked in it.
            EXPECT_EQ(0, DspPosition);
            EXPECT_EQ(0, HideToolBar);
            EXPECT_EQ(0, UseCTL3D);
            EXPECT_EQ(16, ButtonSize);
            EXPECT_EQ(4, Histories);
            EXPECT_EQ(1, Applications);
            RECT rc = hh.info(bar()).rect;
            // The INI file put the bar on the top edge, so reaching the bottom needs a fresh
            // layout.
            EXPECT_EQ(480, rc.bottom) << "laid out again";
        });
        finish(h);
    }
}

TEST_F(SetupDialog, FewerHistorySlotsDropTheOldestMoreAddEmptyOnes) {
    // The slots kept are those with the lowest numbers, where the newest commands are. Growing
    // from five to seven leaves all five and adds two empty ones.
    const struct {
        int slots;
        std::vector<std::string> commands;
    } cases[] = {{3, {"one", "two", "three"}},
                 {7, {"one", "two", "three", "four", "five", "", ""}},
                 {1, {"one"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slots);
        write_ini("[History]\r\nHistories=5\r\nHisExe1=one\r\nHisExe2=two\r\nHisExe3=three\r\n"
                  "HisExe4=four\r\nHisExe5=five\r\n");
        w16::profile_forget_all();
        Harness h;
        start(h);
        open_dialog(h);
        scroll(h, IDC_SET_HISTORIES, SB_THUMBPOSITION, c.slots);
        w16::click_control(h, kDlg, IDOK);
        expect_closed(h);
        h.check([&](Harness&) {
            // An ASSERT, because each list holds exactly as many commands as its case has slots; a
            // larger count would read past its end. Slots count from 1, the list from 0.
            ASSERT_EQ(c.slots, Histories);
            for (int i = 1; i <= c.slots; i++) EXPECT_EQ(c.commands[i - 1], RunHistory[i].szCommand) << i;
        });
        finish(h);
        EXPECT_EQ(std::to_string(c.slots), ini_value("Histories"));
    }
}

// A HistoryMax from the INI file beyond what a history can hold: the slots
// stop at its most, and the end writes no more than there are.
TEST_F(SetupDialog, HistoriesStopAtTheMostAHistoryHolds) {
    // One value on each side of what is possible: 0 has to give a single slot, and 1000 no more
    // than HISTORY_SLOTS_MAX.
    for (int most : {0, 1000}) {
        SCOPED_TRACE(most);
        // HistoryMax stands ahead of [History], as it isn't a key of that section.
        write_ini("HistoryMax=" + std::to_string(most) + "\r\n[History]\r\nHistories=2\r\nHisExe1=one\r\n");
        w16::profile_forget_all();
        Harness h;
        start(h);
        open_dialog(h);
        // Goes to the right end, so the stored number is the upper limit the dialog gave the
        // scroll bar.
        scroll(h, IDC_SET_HISTORIES, SB_RIGHT);
        w16::click_control(h, kDlg, IDOK);
        expect_closed(h);
        int expected = most < 1 ? 1 : HISTORY_SLOTS_MAX;
        h.check([=](Harness&) {
            EXPECT_EQ(expected, Histories);
            EXPECT_STREQ("one", RunHistory[1].szCommand);
            // With a single slot, the last one is slot 1, which holds "one" and isn't empty.
            if (Histories > 1) {
                EXPECT_STREQ("", RunHistory[Histories].szCommand) << "the last slot, an empty one";
            }
        });
        finish(h);
        EXPECT_EQ(std::to_string(expected), ini_value("Histories"));
    }
}

// A start-up whose settings leave no room for one application button: the
// user is told, and the settings dialog lets him make room; the bar then
// starts on its page. When the dialog cannot come up, the bar runs without
// pages and keeps the page it was to show for the next start.
TEST_F(SetupDialog, NoRoomAtStartUpOpensTheSettings) {
    // Buttons of 48 and 64 columns together are too much for the screen. The two entries of
    // asterisks divide the list into three pages, so that page 3 exists once there is room.
    write_ini("DefaultAppPage=3\r\n[ToolBar]\r\nButtonSize=48\r\nInfColumn=64\r\n"
              "[Application]\r\nApplications=4\r\nTitle1=\"a\"\r\nAppFil1=Z:\\BIN\\TRUE\r\n"
              "Title2=\"P2\"\r\nAppFil2=****************\r\nTitle3=\"P3\"\r\nAppFil3=****************\r\n"
              "Title4=\"b\"\r\nAppFil4=Z:\\BIN\\TRUE\r\n");
    {
        Harness h;
        w16::MessageBoxFacts seen;
        // No start() here: the note and the dialog come before the bar's window, and waiting for
        // that window first would never end.
        w16::answer_message_box(h, IDOK, &seen);
        h.check([&](Harness&) { EXPECT_EQ(AppText(IDS_NO_ROOM), seen.text); });
        w16::wait_for_dialog(h, kDlg);
        h.check([](Harness&) { EXPECT_EQ(fmt(IDS_FMT_DOT, 48), label(IDC_SET_BUTTONSIZE_LABEL)); });
        // Still too big: told again, and asked again.
        scroll(h, IDC_SET_BUTTONSIZE, SB_LEFT);
        // Only the buttons have shrunk, to 12; the 64 columns still leave no room, so the same
        // note and dialog come round again.
        w16::click_control(h, kDlg, IDOK);
        w16::answer_message_box(h, IDOK, &seen);
        w16::wait_for_dialog(h, kDlg);
        // The 12 confirmed the first time is shown, so OK stored it although the layout failed.
        h.check([](Harness&) { EXPECT_EQ(fmt(IDS_FMT_DOT, 12), label(IDC_SET_BUTTONSIZE_LABEL)); });
        scroll(h, IDC_SET_INFCOLUMN, SB_THUMBPOSITION, 16);
        w16::click_control(h, kDlg, IDOK);
        // Only now can the bar's window be expected, since both sizes have been reduced.
        h.wait_for_window("QUORVL").wait(100);
        expect_closed(h);
        h.check([](Harness&) {
            EXPECT_EQ(3, nPages);
            EXPECT_EQ(3, CurrentAppPage);
            EXPECT_EQ(12, ButtonSize);
        });
        finish(h);
    }
    EXPECT_EQ("3", ini_value("DefaultAppPage"));
    EXPECT_EQ("12", ini_value("ButtonSize"));

    write_ini("DefaultAppPage=3\r\n[ToolBar]\r\nButtonSize=48\r\nInfColumn=64\r\n");
    w16::profile_forget_all();
    {
        Harness h;
        // Called directly and not queued, so it is in force before the program starts in finish().
        w16::fail_dialog(2);  // the no-room note comes up, the dialog does not
        w16::answer_message_box(h, IDOK);
        h.wait_for_window("QUORVL").wait(100);
        h.check([](Harness&) {
            EXPECT_EQ(0, w16::find_dialog(kDlg));
            EXPECT_EQ(3, CurrentAppPage);
        });
        finish(h);
        // The setting would outlast this run, and a later test in the same process would lose one
        // of its dialogs.
        w16::fail_dialog(0);
    }
    EXPECT_EQ("3", ini_value("DefaultAppPage")) << "never a page 0";
}

// What a sub-dialog confirmed stays after OK and goes after Cancel, which
// brings back the launcher list or the settings from the checkpoint the
// sub-dialog wrote when it opened.
TEST_F(SetupDialog, CancelUndoesWhatTheSubDialogsConfirmed) {
    // Both sub-dialogs are always confirmed with OK; only the answer to the settings dialog
    // differs, so it alone decides what stays.
    const struct {
        const char* name;
        int button;
        int answer;
    } cases[] = {{"list, then OK", IDC_SET_LAUNCHER, IDOK},
                 {"list, then Cancel", IDC_SET_LAUNCHER, IDCANCEL},
                 {"toolbar, then OK", IDC_SET_TOOLBAR, IDOK},
                 {"toolbar, then Cancel", IDC_SET_TOOLBAR, IDCANCEL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_ini("[Application]\r\nApplications=2\r\nTitle1=\"a\"\r\nAppFil1=Z:\\BIN\\TRUE\r\n"
                  "Title2=\"b\"\r\nAppFil2=Z:\\BIN\\TRUE\r\n");
        w16::profile_forget_all();
        Harness h;
        start(h);
        // Filled in by a step and read by a later one through the reference, so it has to live
        // until finish() returns.
        int before = 0;  // entries, automatic page entries included
        h.call([&](Harness&) { before = Applications; });
        open_dialog(h);
        w16::click_control(h, kDlg, c.button);
        if (c.button == IDC_SET_LAUNCHER) {
            w16::wait_for_dialog(h, "IDD_LAUNCH");
            // The new entry goes to index 1 of the list, in front of "a", which moves on to index
            // 2.
            w16::click_control(h, "IDD_LAUNCH", IDC_LL_SEPARATOR);  // behind row 0, selected at opening
            w16::click_control(h, "IDD_LAUNCH", IDOK);
        } else {
            w16::wait_for_dialog(h, "IDD_TOOLBAR");
            // Hiding the settings item moves the launcher item up into its place, which is what
            // the order is checked for at the end.
            w16::pick_list_item(h, "IDD_TOOLBAR", IDC_TB_SHOWN, 1);  // the settings item
            w16::click_control(h, "IDD_TOOLBAR", IDC_TB_HIDE);
            w16::click_control(h, "IDD_TOOLBAR", IDOK);
        }
        // Asks for both sub-dialogs whichever was opened, since the one not used can't be there
        // either.
        h.wait(50).check([](Harness&) {
            EXPECT_EQ(0, w16::find_dialog("IDD_LAUNCH"));
            EXPECT_EQ(0, w16::find_dialog("IDD_TOOLBAR"));
            EXPECT_NE(0, w16::find_dialog(kDlg)) << "the settings stay open";
        });
        w16::click_control(h, kDlg, c.answer);
        expect_closed(h);
        h.check([&](Harness&) {
            bool kept = c.answer == IDOK;
            if (c.button == IDC_SET_LAUNCHER) {
                // Checked before the list is indexed: one more entry than at the start after OK,
                // the same number after Cancel.
                ASSERT_EQ(kept ? before + 1 : before, Applications);
                EXPECT_EQ(kept, IsSeparatorEntry(&LaunchList[1]));
                EXPECT_STREQ("a", LaunchList[kept ? 2 : 1].Title);
            } else {
                EXPECT_EQ(kept ? TI_LAUNCHER : TI_SETUP, DisplayOrder[1]);
                // An item that isn't shown has -1 as its left edge. After Cancel it must have a
                // real place again, so the bar was laid out and not just the order restored.
                EXPECT_EQ(kept, ToolItems[TI_SETUP].rc.left == -1) << "the bar shows the order at once";
            }
        });
        finish(h);
    }
}

}  // namespace
