// launchdlg_test.cpp — the launcher-list dialog in the running bar: its ways
// in, which buttons each row allows, moves, separators, deletes, the
// checkpoint that Cancel brings back, OK's repairs shown on the bar at once,
// the full list, and a new entry made through the entry dialog.
#include "dialogs/launchdlg.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/bar_fixture.h"
#include "base/barids.h"
#include "base/fatal.h"
#include "base/geometry.h"
#include "base/paths.h"
#include "base/texts.h"
#include "harness/harness_controls.h"
#include "harness/harness_dialogs.h"
#include "harness/harness_menus.h"
#include "launcher/launchlist.h"
#include "launcher/pages.h"
#include "resources/resource.h"
#include "settings/settings.h"
#include "toolbar/toolitems.h"
#include "win16/kernel.h"

using w16::Harness;
using w16::MessageBoxFacts;

namespace {

const char* const kDlg = "IDD_LAUNCH";
const std::string kSep = "----------------";
const std::string kPage = "****************";

// One [Application] entry: an application when fil is a path, else a marker.
std::string entry(int i, const std::string& title, const std::string& fil) {
    std::string n = std::to_string(i);
    return "Title" + n + "=\"" + title + "\"\r\nAppFil" + n + "=" + fil + "\r\n";
}
std::string list_ini(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string s = "[Application]\r\nApplications=" + std::to_string(entries.size()) + "\r\n";
    for (size_t i = 0; i < entries.size(); i++) s += entry((int)i + 1, entries[i].first, entries[i].second);
    return s;
}

// [0 header] [1 a] [2 separator] [3 b] [4 page P2] [5 c]
const std::vector<std::pair<std::string, std::string>> kMixed = {
    {"a", "Z:\\BIN\\TRUE"}, {kSep, kSep}, {"b", "Z:\\BIN\\TRUE"}, {"P2", kPage}, {"c", "Z:\\BIN\\TRUE"}};

// The titles of entries 1 .. Applications, in order.
std::vector<std::string> titles() {
    std::vector<std::string> v;
    for (int i = 1; LaunchList && i <= Applications; i++) v.push_back(LaunchList[i].Title);
    return v;
}

void open_dialog(Harness& h) {
    h.wait_for_window("QUORVL").wait(100).call(
        [](Harness& hh) { PostMessage(hh.find("QUORVL"), WM_COMMAND, IDM_LAUNCHER, 0); });
    w16::wait_for_dialog(h, kDlg);
}

void pick(Harness& h, int row) { w16::pick_list_item(h, kDlg, IDC_LL_LIST, row); }
void press(Harness& h, int id) { w16::click_control(h, kDlg, id); }

// The list box shows one row per entry, and the selection.
void expect_rows(int selected) {
    w16::ListInfo li = w16::list_info(kDlg, IDC_LL_LIST);
    EXPECT_EQ((size_t)Applications + 1, li.items.size());
    EXPECT_EQ(selected, li.selected);
}

void finish(Harness& h) {
    h.close("QUORVL");
    EXPECT_EQ(0, h.run(WinMain));
    EXPECT_TRUE(h.ok()) << h.report();
}

std::string ini_value(const char* key) {
    char sz[80];
    GetPrivateProfileString("Application", key, "", sz, sizeof sz, szIniPath);
    return sz;
}

// How many pixels of the bar inside a button cell, its shared edges left
// out, differ from the bare face.
int drawn(Harness& h, const RECT& rc, uint32_t face) {
    int n = 0;
    for (int y = rc.top + 3; y < rc.bottom - 3; y++)
        for (int x = rc.left + 3; x < rc.right - 3; x++) n += h.pixel(h.find("QUORVL"), x, y) != face;
    return n;
}

class LauncherListDialog : public BarFixture {};

TEST_F(LauncherListDialog, OpensFromTheMenuTheSystemMenuAndItsToolItem) {
    enum class Way { kMenu, kSysMenu, kToolItem };
    for (Way way : {Way::kMenu, Way::kSysMenu, Way::kToolItem}) {
        SCOPED_TRACE((int)way);
        w16::profile_forget_all();
        write_ini("");
        Harness h;
        h.wait_for_window("QUORVL").wait(100);
        h.step("ask for the dialog", [way](Harness& hh) {
            HWND bar = hh.find("QUORVL");
            const RECT& rc = ToolItems[way == Way::kMenu ? TI_EXIT : TI_LAUNCHER].rc;
            POINT p = {(int16_t)((rc.left + rc.right) / 2), (int16_t)((rc.top + rc.bottom) / 2)};
            ClientToScreen(bar, &p);
            if (way == Way::kSysMenu) PostMessage(bar, WM_SYSCOMMAND, IDM_LAUNCHER, 0);
            else hh.click_now(p, way == Way::kMenu ? 2 : 1);
            return Harness::Step::kDone;
        });
        if (way == Way::kMenu) w16::pick_menu_command(h, IDM_LAUNCHER);
        w16::wait_for_dialog(h, kDlg);
        h.check([](Harness& hh) {
            HWND dlg = w16::find_dialog(kDlg);
            EXPECT_EQ(hh.find("QUORVL"), hh.info(dlg).owner);
            RECT rc = hh.info(dlg).rect;
            EXPECT_EQ((cxScreen - (rc.right - rc.left)) / 2, rc.left);
            EXPECT_EQ((cyScreen - (rc.bottom - rc.top)) / 2, rc.top);
            EXPECT_TRUE(w16::control(dlg, IDC_LL_LIST).focused);
            expect_rows(0);
        });
        press(h, IDCANCEL);
        h.wait(50).check([](Harness& hh) {
            EXPECT_EQ(0, w16::find_dialog(kDlg));
            EXPECT_TRUE(IsWindow(hh.find("QUORVL")));
        });
        finish(h);
    }
}

// The session ends while the dialog is open: the bar goes, its table of tool
// items with it, and the dialog's return must not lay out pages on it.
TEST_F(LauncherListDialog, TheSessionEndingWhileItIsOpenEndsTheBar) {
    write_ini(list_ini(kMixed));
    Harness h;
    open_dialog(h);
    h.terminate();
    EXPECT_EQ(0, h.run(WinMain));
    EXPECT_TRUE(h.ok()) << h.report();
    EXPECT_EQ(0, w16::find_dialog(kDlg));
    EXPECT_FALSE(IsWindow(h.find("QUORVL")));
}

// Which buttons each row allows, on the default list and on a mixed one; a
// command sent for a refused button changes nothing and asks nothing.
TEST_F(LauncherListDialog, EachRowAllowsOnlyItsButtons) {
    struct Row {
        int row;
        bool up, down, sep, change, del;
    };
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> list;  // empty: the default list
        std::vector<Row> rows;
    } cases[] = {
        {"default list", {}, {{0, 0, 0, 1, 0, 0}, {1, 0, 0, 1, 1, 1}}},
        {"pages and separators",
         kMixed,
         {{0, 0, 0, 1, 0, 0},
          {1, 0, 1, 1, 1, 1},
          {2, 1, 1, 1, 0, 1},
          {3, 1, 1, 1, 1, 1},
          {4, 1, 1, 1, 1, 1},
          {5, 1, 0, 1, 1, 1}}},
    };
    const int ids[] = {IDC_LL_UP, IDC_LL_DOWN, IDC_LL_SEPARATOR, IDC_LL_CHANGE, IDC_LL_DELETE};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w16::profile_forget_all();
        write_ini(c.list.empty() ? "" : list_ini(c.list));
        Harness h;
        open_dialog(h);
        std::vector<std::string> before;
        h.call([&](Harness&) { before = titles(); });
        for (const Row& r : c.rows) {
            pick(h, r.row);
            h.check([&, r](Harness&) {
                SCOPED_TRACE(r.row);
                const bool allowed[] = {r.up, r.down, r.sep, r.change, r.del};
                for (int k = 0; k < 5; k++) EXPECT_EQ(allowed[k], w16::control(kDlg, ids[k]).enabled) << ids[k];
                EXPECT_TRUE(w16::control(kDlg, IDC_LL_NEW).enabled);
                EXPECT_TRUE(w16::control(kDlg, IDC_LL_NEWPAGE).enabled);
                for (int k = 0; k < 5; k++)
                    if (!allowed[k]) PostMessage(w16::find_dialog(kDlg), WM_COMMAND, ids[k], 0);
            });
            h.wait(50).check([&, r](Harness&) {
                SCOPED_TRACE(r.row);
                EXPECT_EQ(before, titles());
                EXPECT_EQ(0, w16::find_message_box());
                EXPECT_EQ(0, w16::find_dialog("IDD_APLI"));
                expect_rows(r.row);
            });
        }
        press(h, IDCANCEL);
        finish(h);
    }
}

TEST_F(LauncherListDialog, ASeparatorAtRowZeroHeadsTheAlwaysShownPage) {
    write_ini(list_ini(kMixed));
    Harness h;
    open_dialog(h);
    pick(h, 0);
    press(h, IDC_LL_SEPARATOR);
    h.check([](Harness&) {
        EXPECT_EQ((std::vector<std::string>{kSep, "a", kSep, "b", "P2", "c"}), titles());
        EXPECT_TRUE(IsSeparatorEntry(&LaunchList[1]));
        expect_rows(1);
        EXPECT_FALSE(w16::control(kDlg, IDC_LL_CHANGE).enabled) << "a separator is selected";
    });
    press(h, IDOK);
    finish(h);
    std::string ini = read_ini();
    EXPECT_NE(std::string::npos, ini.find("AppFil1=" + kSep)) << ini;
}

// The list is written when the dialog opens; a move changes only the list,
// and Cancel reads the written list back.
TEST_F(LauncherListDialog, CancelAfterAMoveBringsBackTheListAsItOpened) {
    write_ini(list_ini(kMixed));
    Harness h;
    open_dialog(h);
    pick(h, 3);
    press(h, IDC_LL_UP);
    press(h, IDC_LL_UP);
    h.check([](Harness&) {
        EXPECT_EQ((std::vector<std::string>{"b", "a", kSep, "P2", "c"}), titles());
        expect_rows(1);
        EXPECT_FALSE(w16::control(kDlg, IDC_LL_UP).enabled) << "entry 1 does not pass the header";
        EXPECT_TRUE(w16::control(kDlg, IDC_LL_LIST).focused) << "the disabled button gave the focus away";
        EXPECT_EQ("\"a\"", ini_value("Title1")) << "the checkpoint is the list as it opened";
        EXPECT_EQ("\"b\"", ini_value("Title3"));
    });
    press(h, IDCANCEL);
    h.wait(50).check([](Harness&) {
        EXPECT_EQ(0, w16::find_dialog(kDlg));
        EXPECT_EQ((std::vector<std::string>{"a", kSep, "b", "P2", "c"}), titles());
        EXPECT_EQ(2, nPages);
    });
    finish(h);
    std::string ini = read_ini();
    EXPECT_NE(std::string::npos, ini.find("Title1=\"a\"")) << ini;
    EXPECT_NE(std::string::npos, ini.find("Title3=\"b\"")) << ini;
}

// OK repairs the pages (a page left empty at the end and a page's trailing
// separator go), and the bar shows the result at once: the last page is
// gone, so the current page becomes page 2, and its button is drawn.
TEST_F(LauncherListDialog, OkRepairsTheListAndTheBarShowsItAtOnce) {
    write_ini(list_ini({{"a", "Z:\\BIN\\TRUE"}, {"P2", kPage}, {"x", "Z:\\BIN\\TRUE"}, {"P3", kPage},
                        {"b", "Z:\\BIN\\TRUE"}}));
    Harness h;
    uint32_t face = 0;
    int before = -1;
    RECT rcThird{};  // the cell behind a's and b's, where x's button comes
    h.wait_for_window("QUORVL").wait(100).call([&](Harness& hh) {
        CurrentAppPage = 3;  // a and b shown, x not
        HWND bar = hh.find("QUORVL");
        SendMessage(bar, WM_BARRELAYOUT, 0, 0);
        InvalidateRect(bar, nullptr, TRUE);
        UpdateWindow(bar);
        const RECT& area = ToolItems[TI_APPAREA].rc;
        face = hh.pixel(bar, area.right - 4, (area.top + area.bottom) / 2);
        rcThird = LaunchList[1].rc;
        OffsetRect(&rcThird, 2 * (ButtonSize + 3), 0);
        before = drawn(hh, rcThird, face);
    });
    h.call([](Harness& hh) { PostMessage(hh.find("QUORVL"), WM_COMMAND, IDM_LAUNCHER, 0); });
    w16::wait_for_dialog(h, kDlg);
    pick(h, 5);
    for (int i = 0; i < 3; i++) press(h, IDC_LL_UP);
    pick(h, 4);
    press(h, IDC_LL_SEPARATOR);
    h.check([](Harness&) { EXPECT_EQ((std::vector<std::string>{"a", "b", "P2", "x", kSep, "P3"}), titles()); });
    press(h, IDOK);
    h.wait(50).check([&](Harness& hh) {
        EXPECT_EQ(0, w16::find_dialog(kDlg));
        EXPECT_EQ((std::vector<std::string>{"a", "b", "P2", "x"}), titles());
        ASSERT_EQ(2, nPages);
        EXPECT_EQ(2, CurrentAppPage) << "held within the pages there are";
        EXPECT_EQ(2, PageTable[1].last) << "b is on the always-shown page";
        EXPECT_EQ(0, before) << "the bare face where x's button comes";
        EXPECT_TRUE(EqualRect(&rcThird, &LaunchList[4].rc));
        EXPECT_LT(20, drawn(hh, rcThird, face)) << "x's button is drawn";
    });
    finish(h);
    std::string ini = read_ini();
    EXPECT_NE(std::string::npos, ini.find("Applications=4")) << ini;
}

// A repair on OK that runs out of memory ends the bar with one message: the
// dialog's stop and the bar's own do not both speak.
TEST_F(LauncherListDialog, ARepairWithoutMemoryStopsTheBarWithOneMessage) {
    write_ini(list_ini({{"a", "Z:\\BIN\\TRUE"}, {"P2", kPage}}));  // OK drops the empty page
    Harness h;
    open_dialog(h);
    h.call([](Harness&) { w16::fail_nth(w16::Fault::kGlobal, 1); });
    press(h, IDOK);
    MessageBoxFacts seen;
    w16::answer_message_box(h, IDOK, &seen);
    EXPECT_EQ(0, h.run(WinMain));
    EXPECT_TRUE(h.ok()) << h.report();
    w16::fail_nth(w16::Fault::kGlobal, 0);
    EXPECT_EQ(AppText(IDS_NOMEMORY), seen.text);
    EXPECT_EQ(0, w16::find_dialog(kDlg));
}

TEST_F(LauncherListDialog, DeleteAsksForAllButSeparatorsAndKeepsASelection) {
    struct Case {
        const char* name;
        int row;
        bool asks;
        int answer;
        std::vector<std::string> after;
        int selected;
    } cases[] = {
        {"the last row", 5, true, IDYES, {"a", kSep, "b", "P2"}, 4},
        {"a middle row", 3, true, IDYES, {"a", kSep, "P2", "c"}, 3},
        {"a separator", 2, false, 0, {"a", "b", "P2", "c"}, 2},
        {"answered no", 3, true, IDNO, {"a", kSep, "b", "P2", "c"}, 3},
        {"a page", 4, true, IDYES, {"a", kSep, "b", "c"}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w16::profile_forget_all();
        write_ini(list_ini(kMixed));
        Harness h;
        MessageBoxFacts seen;
        open_dialog(h);
        pick(h, c.row);
        press(h, IDC_LL_DELETE);
        if (c.asks) w16::answer_message_box(h, c.answer, &seen);
        h.wait(50).check([&](Harness&) {
            EXPECT_EQ(c.after, titles());
            expect_rows(c.selected);
            EXPECT_EQ(0, w16::find_message_box());
        });
        press(h, IDOK);
        if (std::string(c.name) == "a page") {
            // Its applications join the page before it; OK gives the list
            // the page it needs at its end.
            h.wait(50).check([](Harness&) {
                EXPECT_EQ((std::vector<std::string>{"a", kSep, "b", "c", kPage}), titles());
                EXPECT_EQ(4, PageTable[1].last);
            });
        }
        finish(h);
        if (c.asks) {
            char sz[128];
            std::snprintf(sz, sizeof sz, AppText(IDS_ASK_DELETE), kMixed[c.row - 1].first.c_str());
            EXPECT_EQ(sz, seen.text);
            EXPECT_EQ(AppText(IDS_ENTRY_CAPTION), seen.caption);
            EXPECT_EQ((std::vector<int>{IDYES, IDNO}), seen.buttons);
        }
    }
}

// A list of 138 records takes no more: separator, new page and new entry
// say so, insert nothing and open no entry dialog; after a delete there is
// room again.
TEST_F(LauncherListDialog, AFullListRefusesInsertions) {
    std::vector<std::pair<std::string, std::string>> full;
    for (int i = 1; i <= LAUNCH_RECORDS_MAX - 1; i++)
        full.push_back(i % 2 ? std::make_pair("x" + std::to_string(i), std::string("Z:\\BIN\\TRUE"))
                             : std::make_pair("p" + std::to_string(i), kPage));
    write_ini(list_ini(full));
    Harness h;
    std::vector<MessageBoxFacts> seen(3);
    open_dialog(h);
    pick(h, 0);
    int k = 0;
    for (int id : {IDC_LL_SEPARATOR, IDC_LL_NEWPAGE, IDC_LL_NEW}) {
        press(h, id);
        w16::answer_message_box(h, IDOK, &seen[k++]);
        h.wait(50).check([](Harness&) {
            EXPECT_EQ(LAUNCH_RECORDS_MAX - 1, Applications);
            EXPECT_EQ(0, w16::find_dialog("IDD_APLI"));
            expect_rows(0);
        });
    }
    pick(h, 1);
    press(h, IDC_LL_DELETE);
    w16::answer_message_box(h, IDYES);
    press(h, IDC_LL_SEPARATOR);
    h.wait(50).check([](Harness&) {
        EXPECT_EQ(LAUNCH_RECORDS_MAX - 1, Applications);
        EXPECT_TRUE(IsSeparatorEntry(&LaunchList[2]));
        EXPECT_EQ(0, w16::find_message_box());
    });
    press(h, IDCANCEL);
    finish(h);
    for (const MessageBoxFacts& f : seen) {
        EXPECT_EQ(AppText(IDS_LIST_FULL), f.text);
        EXPECT_EQ(AppText(IDS_APPNAME), f.caption);
    }
}

// A new page goes behind the selected row once the entry dialog is
// confirmed; Cancel there changes nothing.
TEST_F(LauncherListDialog, ANewPageGoesBehindTheSelectionOnlyWhenConfirmed) {
    struct Case {
        int answer;
        std::vector<std::string> after;
        int selected;
    } cases[] = {
        {IDOK, {"a", kSep, "b", kPage, "P2", "c"}, 4},
        {IDCANCEL, {"a", kSep, "b", "P2", "c"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        w16::profile_forget_all();
        write_ini(list_ini(kMixed));
        Harness h;
        open_dialog(h);
        pick(h, 3);
        press(h, IDC_LL_NEWPAGE);
        w16::wait_for_dialog(h, "IDD_APLI");
        h.check([](Harness&) {
            EXPECT_EQ(kPage, w16::control("IDD_APLI", IDC_APLI_TITLE).text);
            EXPECT_FALSE(w16::control("IDD_APLI", IDC_APLI_DELETE).enabled) << "a new entry";
        });
        w16::click_control(h, "IDD_APLI", c.answer);
        h.wait(50).check([&](Harness&) {
            EXPECT_EQ(0, w16::find_dialog("IDD_APLI"));
            EXPECT_EQ(c.after, titles());
            expect_rows(c.selected);
        });
        press(h, IDOK);
        finish(h);
    }
}

// A new entry through the entry dialog: a typed program path, OK twice, and
// its button is on the bar and starts the program.
TEST_F(LauncherListDialog, ANewEntryFromTheEntryDialogIsOnTheBar) {
    std::string host = root_ + "/tool.exe", dos;
    std::ofstream(host, std::ios::binary) << "#!/bin/sh\n";
    chmod(host.c_str(), 0755);
    ASSERT_TRUE(w16::host_to_dos(host, &dos));
    write_ini("");
    Harness h;
    open_dialog(h);
    pick(h, 0);
    press(h, IDC_LL_NEW);
    w16::wait_for_dialog(h, "IDD_APLI");
    w16::type_into(h, "IDD_APLI", IDC_APLI_TITLE, "Tool");
    w16::type_into(h, "IDD_APLI", IDC_APLI_FILE, dos);
    w16::click_control(h, "IDD_APLI", IDOK);
    h.wait(50).check([&](Harness&) {
        EXPECT_EQ(0, w16::find_dialog("IDD_APLI"));
        EXPECT_EQ((std::vector<std::string>{"Tool", kPage}), titles());
        EXPECT_EQ(dos, LaunchList[1].AppFil);
        expect_rows(1);
    });
    press(h, IDOK);
    h.wait(50).step("click the new button", [](Harness& hh) {
        const RECT& rc = LaunchList[1].rc;
        const RECT& area = ToolItems[TI_APPAREA].rc;
        EXPECT_TRUE(rc.left >= area.left && rc.right <= area.right) << rc.left << " " << rc.right;
        POINT p = {(int16_t)((rc.left + rc.right) / 2), (int16_t)((rc.top + rc.bottom) / 2)};
        ClientToScreen(hh.find("QUORVL"), &p);
        hh.click_now(p);
        return Harness::Step::kDone;
    });
    h.wait(50).check([&](Harness& hh) {
        ASSERT_EQ(1u, hh.starts().starts.size());
        EXPECT_NE(std::string::npos, hh.starts().starts[0].program.find("tool.exe"));
    });
    finish(h);
    std::string ini = read_ini();
    EXPECT_NE(std::string::npos, ini.find("AppFil1=" + dos)) << ini;
}

}  // namespace
