// resmon_test.cpp — the low-resource warning: shown when GDI or USER falls
// below ResourceLimit, quiet after "carry on" until the resources recover,
// back at the next tick after Escape, never with Warning=0, and its ending
// choices end the bar.
#include "app/mainwnd.h"
#include "base/barids.h"
#include "base/fatal.h"
#include "base/geometry.h"
#include "app/resmon.h"
#include "bar_fixture.h"
#include "harness/harness_dialogs.h"
#include "resources/resource.h"

using w16::Harness;

namespace {

// Counts the warnings opened while the harness runs its steps.
struct WarnCounter {
    int opened = 0;
    bool open = false;
    void look() {
        bool now = w16::find_dialog("IDD_WARN") != 0;
        if (now && !open) opened++;
        open = now;
    }
};

class ResourceWarning : public BarFixture {
protected:
    // Lets `ms` of virtual time pass in small steps, counting warnings.
    void watch(Harness& h, WarnCounter& c, int ms) {
        for (int t = 0; t < ms; t += 100) h.wait(100).call([&c](Harness&) { c.look(); });
    }
};

TEST_F(ResourceWarning, CarryingOnIsQuietUntilTheResourcesRecover) {
    write_ini("[ToolBar]\r\nWarning=1\r\nResourceLimit=30\r\n");
    Harness h;
    WarnCounter c;
    h.wait_for_window("QUORVL");
    h.resources(60, 29);  // GDI below the limit
    w16::wait_for_dialog(h, "IDD_WARN");
    h.call([&](Harness&) {
        c.look();
        EXPECT_EQ(IDC_WARN_CARRYON, [] {
            for (int id = IDC_WARN_CARRYON; id <= IDC_WARN_RESTARTWINDOWS; id++)
                if (w16::control("IDD_WARN", id).checked) return id;
            return 0;
        }()) << "carrying on is the choice offered";
    });
    w16::click_control(h, "IDD_WARN", IDOK);
    watch(h, c, 2000);  // still low: quiet
    h.call([&](Harness&) { EXPECT_EQ(1, c.opened) << "quiet after carrying on"; });
    h.call([](Harness& hh) { hh.resources(60, 30); });  // exactly the limit: recovered
    watch(h, c, 1000);
    h.call([](Harness& hh) { hh.resources(20, 60); });  // USER low this time
    w16::wait_for_dialog(h, "IDD_WARN");
    h.call([&](Harness&) { c.look(); EXPECT_EQ(2, c.opened); });
    // Escape: the warning comes back at the next tick.
    h.key(VK_ESCAPE);
    watch(h, c, 1500);
    h.call([&](Harness&) { EXPECT_EQ(3, c.opened) << "back after Escape"; });
    w16::click_control(h, "IDD_WARN", IDOK);
    h.call([](Harness& hh) { hh.resources(60, 60); }).close("QUORVL");
    EXPECT_EQ(0, h.run(WinMain));
    EXPECT_TRUE(h.ok()) << h.report();
}

TEST_F(ResourceWarning, NoWarningWhenSwitchedOff) {
    write_ini("[ToolBar]\r\nWarning=0\r\nResourceLimit=30\r\n");
    Harness h;
    WarnCounter c;
    h.wait_for_window("QUORVL");
    h.resources(5, 5);
    watch(h, c, 2000);
    h.call([&](Harness&) {
        EXPECT_EQ(0, c.opened);
        EXPECT_EQ(5, wFreeGdi) << "the figures are still measured";
    });
    h.call([](Harness& hh) { hh.resources(-1, -1); }).close("QUORVL");
    EXPECT_EQ(0, h.run(WinMain));
    EXPECT_TRUE(h.ok()) << h.report();
}

TEST_F(ResourceWarning, EndingTheBarFromTheWarningSavesAndEnds) {
    write_ini("[ToolBar]\r\nWarning=1\r\nResourceLimit=30\r\nNotDspMsg=1\r\n");
    Harness h;
    h.wait_for_window("QUORVL");
    h.resources(10, 10);
    w16::wait_for_dialog(h, "IDD_WARN");
    w16::click_control(h, "IDD_WARN", IDC_WARN_EXITBAR);
    w16::click_control(h, "IDD_WARN", IDOK);
    EXPECT_EQ(0, h.run(WinMain));
    EXPECT_TRUE(h.ok()) << h.report();
    EXPECT_EQ(0, h.find("QUORVL"));
    EXPECT_NE(read_ini().find("[ToolBar]"), std::string::npos) << "saved on the way out";
}

}  // namespace
