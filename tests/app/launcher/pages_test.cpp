// pages_test.cpp — pages from the launcher list: button places along the
// application area, page 1 that must leave room, long pages broken by
// automatic page entries that carry their page's name, the page menu.
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/barres.h"
#include "base/geometry.h"
#include "base/fatal.h"
#include "base/objects.h"
#include "base/paths.h"
#include "base/texts.h"
#include "bar_fixture.h"
#include "support/icon_builders.h"
#include "harness/test_hooks.h"
#include "kernel/dosview.h"
#include "harness/harness_dialogs.h"
#include "launcher/launchlist.h"
#include "launcher/pages.h"
#include "settings/settings.h"
#include "toolbar/toolitems.h"

using w16::Harness;

namespace {

// The list from a description: H header, A application, S separator,
// P page entry (each titled by its letter and index, "P2").
void Make(const std::string& kinds) {
    FreeLaunchList();
    ASSERT_TRUE(ResizeLaunchList((int)kinds.size() - 1));
    Applications = (int16_t)(kinds.size() - 1);
    for (size_t i = 0; i < kinds.size(); i++) {
        LaunchEntry& e = LaunchList[i];
        e = LaunchEntry{};
        const char* file = kinds[i] == 'S' ? szSeparatorMarker
                           : kinds[i] == 'A' ? "C:\\NONE.EXE"
                                             : szPageMarker;
        lstrcpy(e.AppFil, file);
        std::snprintf(e.Title, sizeof e.Title, "%c%d", kinds[i], (int)i);
        e.Style = 1;
        e.IcnCol = 3;
    }
}

// Pages as "1-3 5-4": first-last of each.
std::string Ranges() {
    std::string out;
    char buf[24];
    for (int p = 1; p <= nPages; p++) {
        std::snprintf(buf, sizeof buf, "%s%d-%d", p > 1 ? " " : "", PageTable[p].first,
                      PageTable[p].last);
        out += buf;
    }
    return out;
}

std::string text_of(const RECT& r) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d,%d,%d,%d", r.left, r.top, r.right, r.bottom);
    return buf;
}

std::vector<UINT> ids(HMENU hmenu) {
    std::vector<UINT> out;
    for (int k = 0; k < GetMenuItemCount(hmenu); k++) out.push_back(GetMenuItemID(hmenu, k));
    return out;
}

class Pages : public BarFixture {
protected:
    void TearDown() override {
        FreePages();
        FreeLaunchList();
        FreeToolItems();
        BarFixture::TearDown();
    }
    // Runs body inside the program, as the bar's own code runs; `messages`
    // message boxes are answered with OK on the way.
    void run(int messages, const std::function<void()>& body) {
        Harness h;
        for (int i = 0; i < messages; i++) w16::answer_message_box(h, IDOK);
        h.run([&](HINSTANCE, HINSTANCE, LPSTR, int) {
            hInst = Harness::kInstance;
            EXPECT_TRUE(BuildProgramPaths(hInst));
            EXPECT_TRUE(CreateToolItems());
            ButtonSize = 16;
            DspPosition = 1;
            SetBarGeometry(ButtonSize, DspPosition);
            DspPagMenu = 0;
            CurrentAppPage = 0;
            area(100, 200);
            body();
            return 0;
        });
        EXPECT_TRUE(h.ok()) << h.report();
    }
    static inline char ico_[80];  // an icon file of the test's own
    static void area(int start, int end) {
        ToolItems[TI_APPAREA].rc = RECT{(int16_t)start, 2, (int16_t)end, 23};
    }
};

TEST_F(Pages, PageOneMustLeaveRoomForOneMoreButton) {
    // ButtonSize 16: a step of 19, a gap of 4 and a cell of 21, in an area
    // from 100 to 200.
    struct Case {
        const char* kinds;
        BOOL ok;
    };
    const Case cases[] = {
        {"HAAAP", 1}, {"HAAAAP", 1}, {"HAAAAAP", 0}, {"HASASAP", 1}, {"HASASASAP", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kinds);
        run(c.ok ? 0 : 1, [&] {
            Make(c.kinds);
            EXPECT_EQ(c.ok, BuildPages(0, &ToolItems[TI_APPAREA].rc));
        });
    }
    run(0, [] {
        Make("HAAAP");
        ASSERT_TRUE(BuildPages(0, &ToolItems[TI_APPAREA].rc));
        EXPECT_EQ("100,2,121,23", text_of(LaunchList[1].rc));
        EXPECT_EQ("138,2,159,23", text_of(LaunchList[3].rc));
        EXPECT_EQ("1-3 5-4", Ranges());
        EXPECT_EQ(2, CurrentAppPage) << "at least page 2 once pages exist";
        // On a vertical bar the buttons go down.
        DspPosition = 2;
        SetBarGeometry(ButtonSize, DspPosition);
        ToolItems[TI_APPAREA].rc = RECT{2, 100, 23, 200};
        ASSERT_TRUE(BuildPages(0, &ToolItems[TI_APPAREA].rc));
        EXPECT_EQ("2,119,23,140", text_of(LaunchList[2].rc));
    });
}

TEST_F(Pages, ALongPageIsBrokenWithItsOwnNameAndRebuildsTheSame) {
    run(0, [] {
        area(100, 250);  // six buttons of a page fit behind page 1's one
        Make("HAP" + std::string(20, 'A') + "SAP");
        ASSERT_TRUE(BuildPages(0, &ToolItems[TI_APPAREA].rc));
        std::string first = Ranges();
        int breaks = 0;
        for (int i = 1; i <= Applications; i++) {
            const LaunchEntry& e = LaunchList[i];
            if (IsAutoPageEntry(&e)) {
                breaks++;
                EXPECT_STREQ("P2", e.Title) << "a continued page keeps its page's name";
                EXPECT_LT(i, Applications) << "no break behind the last entry";
            }
            if (IsApplicationEntry(&e)) {
                EXPECT_LE(e.rc.right, 250) << i;
            }
        }
        EXPECT_EQ(3, breaks) << first;
        // The trailing page entry went with the normalisation.
        EXPECT_EQ(2 + breaks, nPages) << first;
        // Every page starts again right behind page 1.
        for (int p = 2; p <= nPages; p++) {
            int f = PageTable[p].first;
            if (f <= PageTable[p].last && IsApplicationEntry(&LaunchList[f])) {
                EXPECT_EQ(119, LaunchList[f].rc.left) << "page " << p;
            }
        }
        ASSERT_TRUE(BuildPages(0, &ToolItems[TI_APPAREA].rc));
        EXPECT_EQ(first, Ranges()) << "the breaks are removed and made again";
    });
}

TEST_F(Pages, RebuildingReplacesTheExtractedIconsWithoutLeavingTheOldOnes) {
    {
        std::ofstream f(root_ + "/APP.ICO", std::ios::binary);
        f << iconfile::ico({iconfile::Image{}});
    }
    std::string dos;
    ASSERT_TRUE(w16::host_to_dos(root_ + "/APP.ICO", &dos));
    lstrcpy(ico_, dos.c_str());
    run(0, [] {
        area(100, 400);
        Make("HAAPAA");
        for (int i : {1, 2, 4, 5}) {
            lstrcpy(LaunchList[i].IcnFil, ico_);
            LaunchList[i].IcnIdx = 0;
        }
        ASSERT_TRUE(BuildPages(0, &ToolItems[TI_APPAREA].rc));
        ASSERT_FALSE(IsBuiltInIcon(LaunchList[1].hicon)) << "an icon was extracted";
        int icons_after_one = w16::live_count(w16::Live::kIcons);
        for (int k = 0; k < 5; k++) ASSERT_TRUE(BuildPages(0, &ToolItems[TI_APPAREA].rc));
        EXPECT_EQ(icons_after_one, w16::live_count(w16::Live::kIcons)) << "every build let the old icons go";
        FreeEntryIcons();
        EXPECT_EQ(0, LaunchList[1].hicon);
    });
}

TEST_F(Pages, ThePageMenuHasOneSubmenuPerPageWithSingleSeparators) {
    run(0, [] {
        DspPagMenu = 1;
        area(100, 400);
        // Page 1 keeps its trailing separator (the normalisation takes only
        // those of the other pages).
        Make("HSASSASPA");
        ASSERT_TRUE(BuildPages(0, &ToolItems[TI_APPAREA].rc));
        ASSERT_NE(0, hmenuPage);
        ASSERT_EQ(nPages, GetMenuItemCount(hmenuPage));
        // Header, separator, none right behind the header, app 2, one
        // separator for two, app 5, and the trailing one of entry 6.
        std::vector<UINT> want = {IDM_PAGEMENU + 0, 0, IDM_PAGEMENU + 2,
                                  0, IDM_PAGEMENU + 5, 0};
        EXPECT_EQ(want, ids(GetSubMenu(hmenuPage, 0)));
        want = {IDM_PAGEMENU + 7, 0, IDM_PAGEMENU + 8};
        EXPECT_EQ(want, ids(GetSubMenu(hmenuPage, 1)));
        DspPagMenu = 0;
        ASSERT_TRUE(BuildPages(0, &ToolItems[TI_APPAREA].rc));
        EXPECT_EQ(0, hmenuPage);
    });
}

// With the USER heap full the pages stand without their menu (no settings
// dialog could make room for one), and the next build makes it.
TEST_F(Pages, APageMenuThatCannotBeMadeLeavesThePagesWithoutIt) {
    run(0, [] {
        DspPagMenu = 1;
        area(100, 400);
        Make("HSASSASPA");
        w16::fail_nth(w16::Fault::kMenu, 1, w16::FaultMode::kFromThenOn);
        EXPECT_TRUE(BuildPages(0, &ToolItems[TI_APPAREA].rc));
        w16::faults_clear();
        EXPECT_EQ(0, hmenuPage);
        EXPECT_EQ("1-6 8-8", Ranges());
        EXPECT_FALSE(fFatalStopped);
        ASSERT_TRUE(BuildPages(0, &ToolItems[TI_APPAREA].rc));
        ASSERT_NE(0, hmenuPage);
        EXPECT_EQ(nPages, GetMenuItemCount(hmenuPage));
    });
}

}  // namespace
