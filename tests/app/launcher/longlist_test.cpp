// longlist_test.cpp — lists as long as the bar holds, in the whole bar: they
// come up without a fatal stop however many automatic page breaks their
// pages need, page, save and come up again the same.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bar_fixture.h"
#include "base/barids.h"
#include "base/texts.h"
#include "harness/harness_controls.h"
#include "harness/harness_dialogs.h"
#include "launcher/launchlist.h"
#include "launcher/pages.h"
#include "resources/resource.h"
#include "settings/settings.h"
#include "support/long_list.h"
#include "toolbar/toolitems.h"

using w16::Harness;

namespace {

// What the bar showed of its list, read while it ran.
struct Shown {
    bool message = false;  // a message box was open
    int records = 0;       // the list's records, automatic page entries included
    int breaks = 0;        // automatic page entries
    int overruns = 0;      // buttons past the end of the application area
    std::string ranges;    // "first-last" of every page
    std::vector<int> pages_seen;  // CurrentAppPage after each page-switch click
    int gdi_free = -1, user_free = -1;  // percent, as the memory page shows them
};

void read_list(Shown* s) {
    s->message = s->message || w16::find_message_box() != 0;
    s->records = LaunchList ? Applications + 1 : 0;
    s->breaks = s->overruns = 0;
    s->ranges.clear();
    for (int i = 1; LaunchList && i <= Applications; i++) {
        if (IsAutoPageEntry(&LaunchList[i])) s->breaks++;
        else if (IsApplicationEntry(&LaunchList[i]) && LaunchList[i].rc.right > ToolItems[TI_APPAREA].rc.right)
            s->overruns++;
    }
    for (int p = 1; p <= nPages; p++)
        s->ranges += std::to_string(PageTable[p].first) + "-" + std::to_string(PageTable[p].last) + " ";
    s->gdi_free = (int)GetFreeSystemResources(GFSR_GDIRESOURCES);
    s->user_free = (int)GetFreeSystemResources(GFSR_USERRESOURCES);
}

// Runs the bar on the INI file as it is: reads the list, clicks the
// page-switch item `clicks` times, and closes the bar.
Shown run_bar(int clicks) {
    Shown s;
    Harness h;
    h.wait_for_window("QUORVL").wait(600).check([&](Harness&) { read_list(&s); });
    for (int k = 0; k < clicks; k++) {
        h.check([](Harness& hh) {
            RECT w = hh.info(hh.find("QUORVL")).rect;
            const RECT& r = ToolItems[TI_PAGESWITCH].rc;
            hh.click_now(POINT{(int16_t)(w.left + (r.left + r.right) / 2), (int16_t)(w.top + (r.top + r.bottom) / 2)});
        });
        h.wait(100).check([&](Harness&) {
            s.pages_seen.push_back(CurrentAppPage);
            s.message = s.message || w16::find_message_box() != 0;
        });
    }
    h.close("QUORVL");
    EXPECT_EQ(0, h.run(WinMain));
    EXPECT_TRUE(h.ok()) << h.report();
    return s;
}

// The found fault first: 128 entries with a page entry at every tenth index
// need twelve breaks, 141 records, where the list holds 138 of the user's;
// then the longest list of every kind.
TEST_F(BarFixture, ListsThatNeedMoreRecordsThanTheyHoldComeUpPageAndSave) {
    struct Case {
        const char* name;
        int entries;
        int breaks;  // the breaks their pages need
    };
    const Case cases[] = {{"128 plain entries", 128, 12}, {"137 of every kind", 137, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string section;
        int pages = 0;
        if (c.entries == 128) {
            section = "[Application]\r\nApplications=128\r\n";
            for (int i = 1; i <= 128; i++) {
                std::string n = std::to_string(i);
                section += "Title" + n + "=\"E" + n + "\"\r\nAppFil" + n + "=" + (i % 10 ? "qvrec" : "****************") + "\r\n";
                pages += i % 10 == 0;
            }
        } else {
            qvtest::LongList list = qvtest::long_list(root_, c.entries);
            ASSERT_FALSE(list.section.empty());
            section = list.section;
            pages = list.pages;
        }
        write_ini("[ToolBar]\r\nButtonSize=16\r\n" + section);
        const int all = pages + 1 + c.breaks;  // the pages the bar shows
        Shown first = run_bar(all - 1);
        EXPECT_FALSE(first.message) << "no fatal stop, no message";
        EXPECT_EQ(c.breaks, first.breaks) << first.ranges;
        EXPECT_EQ(c.entries + 1 + c.breaks, first.records);
        EXPECT_GT(first.records, LAUNCH_RECORDS_MAX) << "beyond what the user's list holds";
        EXPECT_EQ(0, first.overruns);
        // The switch steps through every page behind page 1 and back to page 2.
        std::vector<int> want;
        for (int p = 3; p <= all; p++) want.push_back(p);
        want.push_back(2);
        EXPECT_EQ(want, first.pages_seen);
        std::printf("[          ] %s: %d records with %d breaks, %d pages; free GDI %d%%, USER %d%%\n", c.name,
                    first.records, first.breaks, all, first.gdi_free, first.user_free);

        // Saved without the breaks, every entry; and the same again after the next run.
        std::string saved = read_ini();
        EXPECT_NE(saved.find("Applications=" + std::to_string(c.entries) + "\r\n"), std::string::npos);
        EXPECT_EQ(saved.find("++++++++++++++++"), std::string::npos);
        std::string last = "AppFil" + std::to_string(c.entries) + "=qvrec\r\n";
        EXPECT_NE(saved.find(last), std::string::npos) << last;
        w16::profile_forget_all();
        Shown second = run_bar(0);
        EXPECT_FALSE(second.message);
        EXPECT_EQ(first.ranges, second.ranges);
        EXPECT_EQ(first.records, second.records);
        EXPECT_EQ(saved, read_ini()) << "a second save writes the same file";
        w16::profile_forget_all();
    }
}

// The launcher-list dialog on the longest list while its breaks are in it:
// it shows the user's entries alone, refuses one more with its message and
// inserts nothing; after OK the bar has the same pages again.
TEST_F(BarFixture, TheLauncherListDialogOnTheLongestListShowsNoBreaksAndTakesNoMore) {
    qvtest::LongList list = qvtest::long_list(root_);
    ASSERT_FALSE(list.section.empty());
    write_ini("[ToolBar]\r\nButtonSize=16\r\n" + list.section);
    Harness h;
    Shown before, after;
    size_t rows = 0;
    int in_dialog = 0;
    std::vector<w16::MessageBoxFacts> seen(3);
    h.wait_for_window("QUORVL").wait(100).call([&](Harness& hh) {
        read_list(&before);
        PostMessage(hh.find("QUORVL"), WM_COMMAND, IDM_LAUNCHER, 0);
    });
    w16::wait_for_dialog(h, "IDD_LAUNCH");
    w16::pick_list_item(h, "IDD_LAUNCH", IDC_LL_LIST, 3);
    const int inserts[] = {IDC_LL_SEPARATOR, IDC_LL_NEWPAGE, IDC_LL_NEW};
    for (size_t k = 0; k < seen.size(); k++) {
        w16::click_control(h, "IDD_LAUNCH", inserts[k]);
        w16::answer_message_box(h, IDOK, &seen[k]);
    }
    h.wait(50).check([&](Harness&) {
        rows = w16::list_info("IDD_LAUNCH", IDC_LL_LIST).items.size();
        in_dialog = Applications;
    });
    w16::click_control(h, "IDD_LAUNCH", IDOK);
    h.wait(100).check([&](Harness&) { read_list(&after); });
    h.close("QUORVL");
    EXPECT_EQ(0, h.run(WinMain));
    EXPECT_TRUE(h.ok()) << h.report();
    EXPECT_EQ(11, before.breaks);
    EXPECT_EQ(138u, rows) << "the header and the 137 entries, no breaks";
    EXPECT_EQ(137, in_dialog);
    for (const w16::MessageBoxFacts& f : seen) EXPECT_EQ(AppText(IDS_LIST_FULL), f.text);
    EXPECT_EQ(before.ranges, after.ranges);
    EXPECT_FALSE(after.message);
}

}  // namespace
