// bar_e2e_test.cpp — the real program on a virtual X server: the bar comes up
// on the top edge with its tool items in place, and a close from the desktop
// ends it with its INI file written; a new application button made in the
// launcher-list dialog from the keyboard shows on the bar and is saved; the
// settings dialog, opened from its tool button, moves the bar at once; a
// program typed into the run-file dialog starts and is remembered;
// minimized without a window manager, the bar is an icon at the bottom left
// that a double click turns back into the bar on its edge; killed at any
// moment of its exit save, the bar leaves its INI file old or new, never
// torn, and its next start clears what the cut-off save left; a full disk
// at that save is told on the screen and the old file stays. Under openbox:
// the bar on every workspace and its dialog on the current one, and a drag
// from a program that holds the pointer bringing the hidden bar out.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/long_list.h"
#include "support/x11/x11_bar.h"
#include "support/x11/x11_env.h"
#include "xdnd_source.h"

namespace {

// The real program on its own Xvfb (support/x11/x11_bar.h), and what the
// tests of its saving look at.
class BarOnX11 : public x11test::BarSession {
protected:
    // A large file in the user's own hand: the longest list, a full history,
    // a note of the user's; the bar's save of it differs from it. "" when
    // the icon files it names cannot be written.
    std::string large_ini() const {
        qvtest::LongList list = qvtest::long_list(root_, 137, "Z:\\BIN\\TRUE");
        if (list.section.empty()) return "";
        std::string ini = "; my notes\r\nMine=kept\r\n[Internal]\r\nVersion=0.92b\r\n[ToolBar]\r\nButtonSize=16\r\n"
                          "[History]\r\nHistories=32\r\n";
        for (int i = 1; i <= 32; i++) {
            std::string n = std::to_string(i);
            ini += "HisExe" + n + "=Z:\\BIN\\TRUE -n " + n + "\r\nHisDir" + n + "=Z:\\TMP\r\nHisStyle" + n + "=1\r\n";
        }
        return ini + list.section;
    }

    // The temporaries of a save beside the INI file.
    std::vector<std::string> leftovers() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(root_))
            if (e.path().filename().string().find(".qvtmp") != std::string::npos) out.push_back(e.path().filename());
        return out;
    }
};

TEST_F(BarOnX11, ComesUpOnTheTopEdgeWithItsToolItemsAndSavesWhenClosed) {
    start_bar();
    x11test::Probe probe(server_.display());
    Window w = 0;
    ASSERT_TRUE(x11test::eventually([&] { return (w = probe.find("Quorvel", "QUORVL")) != 0; }, 10000));
    int x = -1, y = -1, cx = 0, cy = 0;
    ASSERT_TRUE(x11test::eventually([&] {
        return probe.geometry(w, &x, &y, &cx, &cy) && x == 0 && y == 0 && cx == 640 && cy == 25;
    }, 5000)) << x << "," << y << " " << cx << "x" << cy;

    // The bar's bevel, the outlines of the exit button (8..29) and of the
    // run button (88..109), the information area's sunken frame (503..631)
    // and the bare face of the application area between them.
    struct Pixel {
        int x, y;
        uint32_t rgb;
        const char* what;
    };
    const Pixel pixels[] = {
        {0, 0, 0xFFFFFF, "bar highlight, top left"},
        {639, 0, 0x808080, "bar shadow, top right"},
        {0, 24, 0xFFFFFF, "bar highlight, bottom left"},
        {8, 2, 0x000000, "exit button outline"},
        {27, 12, 0x000000, "exit and settings buttons' shared outline"},
        {88, 2, 0x000000, "run button outline"},
        {300, 12, 0xC0C0C0, "application area face"},
        {503, 2, 0x808080, "information area, sunken top"},
        {630, 12, 0xFFFFFF, "information area, light right edge"},
    };
    ASSERT_TRUE(x11test::eventually([&] { return probe.pixel(300, 12) == 0xC0C0C0 && probe.pixel(0, 0) == 0xFFFFFF; }, 5000));
    for (const Pixel& p : pixels) EXPECT_EQ(probe.pixel(p.x, p.y), p.rgb) << p.what;

    std::string ini = close_bar(probe, w);
    EXPECT_NE(ini.find("[ToolBar]\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Display=1234*5*678**A**B*D*E\r\n"), std::string::npos) << ini;
}

// The launcher item opens the launcher-list dialog; its new-entry button
// (Alt+N) opens the entry dialog, where a title and a program path are typed
// and Return confirms both dialogs: the bar shows the new button at once, and
// the INI file holds it after the end.
TEST_F(BarOnX11, ANewEntryTypedInTheLauncherListShowsOnTheBarAndIsSaved) {
    if (!x11test::have_program("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    std::string program = root_ + "/tool.exe";
    std::ofstream(program, std::ios::binary) << "#!/bin/sh\n";
    chmod(program.c_str(), 0755);
    std::string dos = dos_path(program);
    start_bar();
    x11test::Probe probe(server_.display());
    Window w = 0;
    ASSERT_TRUE(x11test::eventually([&] { return (w = probe.find("Quorvel", "QUORVL")) != 0; }, 10000));
    ASSERT_TRUE(x11test::eventually([&] { return probe.pixel(300, 12) == 0xC0C0C0; }, 5000));
    // The application area (between the restart items and the page switch)
    // is bare: the list has no buttons yet.
    auto buttons_drawn = [&] {
        int n = 0;
        for (int x = 175; x < 450; x++) n += probe.pixel(x, 12) != 0xC0C0C0;
        return n;
    };
    ASSERT_EQ(0, buttons_drawn());

    keys("mousemove 56 12 click 1");  // the third tool item: the launcher list
    ASSERT_TRUE(x11test::eventually([&] { return probe.find("ランチャー設定", "") != 0; }, 5000));
    keys("key alt+n");
    ASSERT_TRUE(x11test::eventually([&] { return probe.find("アプリケーション情報の設定", "") != 0; }, 5000));
    keys("type Tool");
    keys("key Tab");
    keys("type '" + dos + "'");
    keys("key Return");
    ASSERT_TRUE(x11test::eventually([&] { return probe.find("アプリケーション情報の設定", "") == 0; }, 5000));
    keys("key Return");
    ASSERT_TRUE(x11test::eventually([&] { return probe.find("ランチャー設定", "") == 0; }, 5000));
    EXPECT_TRUE(x11test::eventually([&] { return buttons_drawn() > 0; }, 5000)) << "the new button is on the bar";

    std::string ini = close_bar(probe, w);
    EXPECT_NE(ini.find("Applications=2\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Title1=\"Tool\"\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("AppFil1=" + dos + "\r\n"), std::string::npos) << ini;
}

// At 640 x 480: the settings dialog from its tool button; the user picks the
// bottom edge and a larger button size, OK moves the bar there at its new
// height at once, and the INI file holds both after the end.
TEST_F(BarOnX11, TheSettingsDialogMovesTheBarAtOnce) {
    if (!x11test::have_program("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    start_bar();
    x11test::Probe probe(server_.display());
    Window w = 0;
    ASSERT_TRUE(x11test::eventually([&] { return (w = probe.find("Quorvel", "QUORVL")) != 0; }, 10000));
    int x = -1, y = -1, cx = 0, cy = 0;
    ASSERT_TRUE(x11test::eventually([&] { return probe.geometry(w, &x, &y, &cx, &cy) && cy == 25; }, 5000));

    // The settings button is the second tool item, 27..48 across.
    ASSERT_EQ(0, server_.run("xdotool mousemove 38 12 click 1"));
    const char* caption = "Quorvel\xe3\x81\xae\xe8\xa8\xad\xe5\xae\x9a";  // the dialog's caption, UTF-8
    Window dlg = 0;
    ASSERT_TRUE(x11test::eventually([&] { return (dlg = probe.find(caption, "")) != 0; }, 5000));
    // Centred, and painted: the OK button's outline and face are on the screen.
    int dx = -1, dy = -1, dcx = 0, dcy = 0;
    ASSERT_TRUE(x11test::eventually([&] {
        return probe.geometry(dlg, &dx, &dy, &dcx, &dcy) && dx == (640 - dcx) / 2 && dy == (480 - dcy) / 2 &&
               probe.pixel(dx + 529, dy + 64) == 0x000000 && probe.pixel(dx + 560, dy + 64) == 0xC0C0C0;
    }, 10000)) << dx << "," << dy << " " << dcx << "x" << dcy;
    EXPECT_TRUE(dx >= 0 && dy >= 0 && dx + dcx <= 640 && dy + dcy <= 480) << dx << "," << dy << " " << dcx << "x" << dcy;

    // Places inside the dialog window: the bottom-edge radio button, the
    // trough right of the button-size thumb (a page: 16 -> 26), and OK.
    auto click_at = [&](int ox, int oy) {
        return server_.run("xdotool mousemove " + std::to_string(dx + ox) + " " + std::to_string(dy + oy) +
                           " click 1");
    };
    ASSERT_EQ(0, click_at(126, 113));
    ASSERT_EQ(0, click_at(184, 276));
    ASSERT_EQ(0, click_at(572, 64));
    EXPECT_TRUE(x11test::eventually([&] {
        return probe.geometry(w, &x, &y, &cx, &cy) && y == 480 - 35 && cy == 35 && cx == 640;
    }, 5000)) << x << "," << y << " " << cx << "x" << cy;
    EXPECT_TRUE(x11test::eventually([&] { return probe.find(caption, "") == 0; }, 2000)) << "the dialog closed";

    EXPECT_EQ(close_and_wait(probe, w), 0);
    std::string ini = read_ini();
    EXPECT_NE(ini.find("DspPosition=0\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("ButtonSize=26\r\n"), std::string::npos) << ini;
}

// The run-file dialog from its tool button: a program typed into it, with a
// word behind it, starts on the host with that word, and the run history in
// the INI file holds the line after the end.
TEST_F(BarOnX11, ARunFileCommandStartsItsProgramAndIsRemembered) {
    if (!x11test::have_program("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    const std::string mark = root_ + "/started.txt";
    {
        std::ofstream f(root_ + "/mark.exe", std::ios::binary);
        f << "#!/bin/sh\necho \"$@\" > " << mark << "\n";
    }
    std::filesystem::permissions(root_ + "/mark.exe", std::filesystem::perms::owner_all);
    // Drive Z: is the host's root.
    std::string command = root_ + "/mark.exe hello";
    for (char& ch : command)
        if (ch == '/') ch = '\\';
    command = "Z:" + command;

    start_bar();
    x11test::Probe probe(server_.display());
    Window w = 0;
    ASSERT_TRUE(x11test::eventually([&] { return (w = probe.find("Quorvel", "QUORVL")) != 0; }, 10000));
    int x = -1, y = -1, cx = 0, cy = 0;
    ASSERT_TRUE(x11test::eventually([&] { return probe.geometry(w, &x, &y, &cx, &cy) && cy == 25; }, 5000));

    // The run button is the fifth tool item, 88..109 across.
    ASSERT_EQ(0, server_.run("xdotool mousemove 98 12 click 1"));
    // The dialog's caption, UTF-8.
    const char* caption = "\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab\xe5\x90\x8d\xe3\x82\x92\xe6\x8c\x87"
                          "\xe5\xae\x9a\xe3\x81\x97\xe3\x81\xa6\xe5\xae\x9f\xe8\xa1\x8c";
    Window dlg = 0;
    ASSERT_TRUE(x11test::eventually([&] { return (dlg = probe.find(caption, "")) != 0; }, 5000));
    // The command field has the focus; Return presses OK.
    ASSERT_EQ(0, server_.run("xdotool type --delay 5 '" + command + "'"));
    ASSERT_EQ(0, server_.run("xdotool key Return"));
    EXPECT_TRUE(x11test::eventually([&] { return probe.find(caption, "") == 0; }, 5000)) << "the dialog closed";
    std::string started;
    EXPECT_TRUE(x11test::eventually([&] {
        std::ifstream f(mark);
        std::getline(f, started);
        return started == "hello";
    }, 5000)) << "the program got: " << started;

    probe.send_message(w, w, "WM_PROTOCOLS", (long)XInternAtom(probe.dpy(), "WM_DELETE_WINDOW", False), CurrentTime);
    XFlush(probe.dpy());
    EXPECT_EQ(wait_end(10000), 0);
    std::string ini = read_ini();
    EXPECT_NE(ini.find("[History]\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("HisExe1=" + command + "\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("HisStyle1=1\r\n"), std::string::npos) << ini;
}

// Without a window manager nothing else would show the minimized bar: the
// layer's own icon window does, and a double click on it restores the bar.
TEST_F(BarOnX11, MinimizedWithoutAWindowManagerItIsAnIconThatADoubleClickRestores) {
    if (!x11test::have_program("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    start_bar();
    x11test::Probe probe(server_.display());
    Window w = 0;
    ASSERT_TRUE(x11test::eventually([&] { return (w = probe.find("Quorvel", "QUORVL")) != 0; }, 10000));
    int x = -1, y = -1, cx = 0, cy = 0;
    auto on_its_edge = [&] {
        XWindowAttributes wa{};
        return XGetWindowAttributes(probe.dpy(), w, &wa) && wa.map_state == IsViewable &&
               probe.geometry(w, &x, &y, &cx, &cy) && x == 0 && y == 0 && cx == 640 && cy == 25;
    };
    ASSERT_TRUE(x11test::eventually(on_its_edge, 5000));
    ASSERT_TRUE(x11test::eventually([&] { return probe.pixel(300, 12) == 0xC0C0C0; }, 5000));

    // The exit item's tool menu, opened with the right button: its first
    // item minimizes the bar.
    keys("mousemove 18 12 click 3");
    ASSERT_TRUE(x11test::eventually([&] { return probe.find("", "#32768") != 0; }, 3000)) << "no tool menu";
    keys("key Down Return");
    Window icon = 0;
    ASSERT_TRUE(x11test::eventually([&] { return (icon = probe.find("Quorvel", "#32772")) != 0; }, 5000))
        << "no icon window";
    ASSERT_TRUE(x11test::eventually([&] {
        XWindowAttributes wa{};
        return XGetWindowAttributes(probe.dpy(), w, &wa) && wa.map_state != IsViewable &&
               probe.geometry(icon, &x, &y, &cx, &cy) && y == 424 && x < 37 && x + cx > 37;
    }, 5000)) << x << "," << y << " " << cx << "x" << cy;
    // The bar's icon is drawn: not all of it is the desktop's colour.
    ASSERT_TRUE(x11test::eventually([&] {
        int drawn = 0;
        for (int i = 0; i < 32; i++) drawn += probe.pixel(21 + i, 424 + i) != 0xC0C0C0;
        return drawn > 8;
    }, 3000));

    keys("mousemove 37 440 click --repeat 2 --delay 80 1");
    EXPECT_TRUE(x11test::eventually(on_its_edge, 5000)) << x << "," << y << " " << cx << "x" << cy;
    EXPECT_TRUE(x11test::eventually([&] { return probe.find("Quorvel", "#32772") == 0; }, 3000));
    EXPECT_TRUE(x11test::eventually([&] { return probe.pixel(300, 12) == 0xC0C0C0; }, 3000));
    close_bar(probe, w);
}

// The bar on a desktop with workspaces (openbox, four of them).
class BarOnX11Desktop : public BarOnX11 {
protected:
    bool with_wm() const override { return true; }

    bool viewable(x11test::Probe& probe, Window w) {
        XWindowAttributes wa;
        return XGetWindowAttributes(probe.dpy(), w, &wa) && wa.map_state == IsViewable;
    }
    bool at(x11test::Probe& probe, Window w, int x, int y, int cx, int cy) {
        int gx = -1, gy = -1, gcx = 0, gcy = 0;
        return probe.geometry(w, &gx, &gy, &gcx, &gcy) && gx == x && gy == y && gcx == cx && gcy == cy;
    }
    void set_desktop(int n) { ASSERT_EQ(0, server_.run("xdotool set_desktop " + std::to_string(n))); }
};

// The bar is on every workspace, out of the taskbar and the pager, and
// stays where it is when the user switches; its launcher-list dialog is a
// dialog of the bar's on the workspace it opened on, with the program's icon.
TEST_F(BarOnX11Desktop, IsOnEveryWorkspaceAndItsDialogOnTheCurrentOne) {
    start_bar();
    x11test::Probe probe(server_.display());
    Window w = 0;
    ASSERT_TRUE(x11test::eventually([&] { return (w = probe.find("Quorvel", "QUORVL")) != 0; }, 10000));
    ASSERT_TRUE(x11test::eventually([&] { return viewable(probe, w) && at(probe, w, 0, 0, 640, 25); }, 5000));
    std::vector<long> desk = probe.long_property(w, "_NET_WM_DESKTOP");
    ASSERT_EQ(1u, desk.size());
    EXPECT_EQ(0xFFFFFFFFu, (uint32_t)desk[0]);
    EXPECT_TRUE(probe.has_atom(w, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"));
    EXPECT_TRUE(probe.has_atom(w, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_PAGER"));
    std::vector<long> icon = probe.long_property(w, "_NET_WM_ICON");
    ASSERT_EQ(2u + 32 * 32, icon.size()) << "the program's icon";

    set_desktop(2);
    ASSERT_TRUE(x11test::eventually([&] {
        std::vector<long> cur = probe.long_property(probe.root(), "_NET_CURRENT_DESKTOP");
        return cur.size() == 1 && cur[0] == 2;
    }));
    EXPECT_TRUE(x11test::eventually([&] { return viewable(probe, w) && probe.pixel(300, 12) == 0xC0C0C0; }))
        << "the bar stays on the screen";
    EXPECT_TRUE(at(probe, w, 0, 0, 640, 25));

    keys("mousemove 56 12 click 1");  // the third tool item: the launcher list
    Window dlg = 0;
    ASSERT_TRUE(x11test::eventually([&] { return (dlg = probe.find("ランチャー設定", "")) != 0 && viewable(probe, dlg); }, 5000));
    EXPECT_TRUE(probe.has_atom(dlg, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG"));
    EXPECT_EQ(std::vector<long>{(long)w}, probe.long_property(dlg, "WM_TRANSIENT_FOR"));
    EXPECT_EQ(std::vector<long>{2}, probe.long_property(dlg, "_NET_WM_DESKTOP"));
    EXPECT_FALSE(probe.has_atom(dlg, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"));
    EXPECT_EQ(icon, probe.long_property(dlg, "_NET_WM_ICON"));
    // Elsewhere the dialog is not to be seen; the bar is.
    set_desktop(0);
    EXPECT_TRUE(x11test::eventually([&] { return !viewable(probe, dlg) && viewable(probe, w); }));
    set_desktop(2);
    ASSERT_TRUE(x11test::eventually([&] { return viewable(probe, dlg); }));
    // The user clicks the dialog back into focus (the window manager may
    // still be giving it to another window after the switch) and leaves it.
    keys("windowactivate --sync " + std::to_string(dlg));
    keys("key Escape");
    ASSERT_TRUE(x11test::eventually([&] { return probe.find("ランチャー設定", "") == 0; }, 5000));
    close_bar(probe, w);
}

// A file dragged from a file manager (which holds the pointer: no pointer
// event of the drag reaches the bar) to the hidden bar's strip brings the
// bar out; dropped on the application button, it starts that button's
// program with the file; once the pointer has left, the bar hides again.
// The drag is moved by the user's hand, and once by warps, which only the
// drag's own messages report.
TEST_F(BarOnX11Desktop, AHiddenBarComesOutForADragAndTheDropStartsTheButtonUnderThePointer) {
    std::string program = root_ + "/drop.exe";  // a script: started as itself
    std::string out = root_ + "/dropped";
    std::ofstream(program, std::ios::binary) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > " << out << ".part && mv "
                                             << out << ".part " << out << "\n";
    chmod(program.c_str(), 0755);
    std::string file = root_ + "/note.txt";
    std::ofstream(file) << "note\n";
    std::ofstream(root_ + "/QUORVEL.INI", std::ios::binary)
        << "[Internal]\r\nVersion=0.92b\r\n[ToolBar]\r\nHideToolBar=1\r\n"
        << "[Application]\r\nApplications=2\r\nTitle1=\"Drop\"\r\nAppFil1=" << dos_path(program)
        << "\r\nDropFil1=1\r\n";
    start_bar();
    x11test::Probe probe(server_.display());
    Window w = 0;
    ASSERT_TRUE(x11test::eventually([&] { return (w = probe.find("Quorvel", "QUORVL")) != 0; }, 10000));
    ASSERT_TRUE(x11test::eventually([&] { return at(probe, w, 0, 0, 640, 25) && probe.pixel(300, 12) == 0xC0C0C0; }, 5000));
    // The application button: what is drawn on the application area.
    int first = -1;
    ASSERT_TRUE(x11test::eventually([&] {
        for (int x = 175; x < 450 && first < 0; x++)
            if (probe.pixel(x, 12) != 0xC0C0C0) first = x;
        return first >= 0;
    }, 5000)) << "no application button";
    int bx = first + 5;  // inside the button, clear of its edges

    // Another program becomes active and the pointer is away: the bar hides
    // to a strip of one pixel along the top edge.
    Display* d = probe.dpy();
    Window other = XCreateSimpleWindow(d, probe.root(), 200, 200, 200, 100, 0, 0, 0xFFFFFF);
    XStoreName(d, other, "Other");
    XMapWindow(d, other);
    XSync(d, False);
    keys("mousemove 320 300");
    keys("windowactivate --sync " + std::to_string(other));
    ASSERT_TRUE(x11test::eventually([&] { return at(probe, w, 0, 0, 640, 1); }, 5000)) << "never hidden";

    for (bool warp : {false, true}) {
        SCOPED_TRACE(warp ? "moved by warps" : "moved by hand");
        std::filesystem::remove(out);
        int drag = x11test::xdnd_drag_async(
            server_.display(), {{320, 300, 600, -1, -1, warp}, {bx, 0, 0, bx, 12, warp}, {bx, 12, 0, -1, -1, warp}},
            "file://" + file + "\r\n", 320, 300);
        EXPECT_EQ(x11test::kXdndDone, x11test::xdnd_wait(drag, 20000)) << "the bar never came out for the drag";
        std::string got;
        EXPECT_TRUE(x11test::eventually([&] {
            std::ifstream f(out);
            std::stringstream ss;
            ss << f.rdbuf();
            got = ss.str();
            return !got.empty();
        }, 5000)) << "the button's program never started";
        EXPECT_EQ(file + "\n", got);
        EXPECT_TRUE(x11test::eventually([&] { return at(probe, w, 0, 0, 640, 1); }, 5000)) << "never hidden again";
    }
    XDestroyWindow(d, other);
    XSync(d, False);
    close_bar(probe, w);
}

// The exit save cut off by SIGKILL at a random moment between the desktop's
// close and the end of the program, over and over: the INI file is always
// the one the user had or the bar's whole save of it, and a temporary the
// cut left is gone after the next start. QV_CRASH_LOOPS sets the number of
// kills (100 here; the long form runs 1000 and more).
TEST_F(BarOnX11, KilledAnywhereInItsExitSaveItLeavesTheOldFileOrTheNewOne) {
    const char* loops_env = std::getenv("QV_CRASH_LOOPS");
    const int loops = loops_env && std::atoi(loops_env) > 0 ? std::atoi(loops_env) : 100;
    const std::string old = large_ini();
    ASSERT_FALSE(old.empty());
    const std::string ini = root_ + "/QUORVEL.INI";
    auto restore = [&] { std::ofstream(ini, std::ios::binary | std::ios::trunc) << old; };
    x11test::Probe probe(server_.display());
    // The bar up and drawn: it has read its file and waits for the user.
    auto up = [&](Window* w) {
        return x11test::eventually([&] { return (*w = probe.find("Quorvel", "QUORVL")) != 0; }, 10000) &&
               x11test::eventually([&] { return probe.pixel(0, 0) == 0xFFFFFF && probe.pixel(639, 0) == 0x808080; },
                                   10000);
    };
    auto gone = [&] { return x11test::eventually([&] { return probe.find("Quorvel", "QUORVL") == 0; }, 5000); };

    // Clean runs: the new content, and when the save runs after the close:
    // from the temporary's making to its rename over the file, as the
    // folder sees them.
    std::string fresh;
    long first_us = 1L << 40, last_us = 0, exit_us = 0;
    for (int k = 0; k < 5; k++) {
        restore();
        start_bar();
        Window w = 0;
        ASSERT_TRUE(up(&w));
        ASSERT_EQ(read_ini(), old) << "the bar wrote before it was closed";
        int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(inotify_add_watch(watch, root_.c_str(), IN_CREATE | IN_MOVED_TO), 0);
        auto t0 = std::chrono::steady_clock::now();
        auto since = [&] {
            return (long)std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0)
                .count();
        };
        request_close(probe, w);
        long made = -1, renamed = -1;
        int status = 0;
        for (;;) {
            alignas(inotify_event) char buf[4096];
            for (ssize_t n; (n = read(watch, buf, sizeof buf)) > 0;) {
                for (char* p = buf; p < buf + n; p += sizeof(inotify_event) + ((inotify_event*)p)->len) {
                    const inotify_event* e = (const inotify_event*)p;
                    std::string name = e->len ? e->name : "";
                    if ((e->mask & IN_CREATE) && name.find(".qvtmp") != std::string::npos && made < 0) made = since();
                    if ((e->mask & IN_MOVED_TO) && name == "QUORVEL.INI") renamed = since();
                }
            }
            if (waitpid(pid_, &status, WNOHANG) == pid_) break;
            ASSERT_LT(since(), 10000000L) << "the bar does not end";
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        pid_ = -1;
        exit_us = std::max(exit_us, since());
        close(watch);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ASSERT_GE(made, 0) << "no temporary was made";
        ASSERT_GE(renamed, made) << "the temporary was not renamed over the file";
        first_us = std::min(first_us, made);
        last_us = std::max(last_us, renamed);
        ASSERT_TRUE(gone());
        std::string now = read_ini();
        if (k == 0) fresh = now;
        ASSERT_EQ(now, fresh) << "the save is the same every time";
    }
    ASSERT_NE(fresh, old);
    ASSERT_NE(fresh.find("Mine=kept\r\n"), std::string::npos);
    ASSERT_NE(fresh.find("HisExe32="), std::string::npos);
    // The kills fall from a while before the save to a while after it.
    const long margin = std::max(2000L, (last_us - first_us) / 2), window_us = last_us + margin;

    const unsigned seed = (unsigned)std::chrono::steady_clock::now().time_since_epoch().count();
    std::mt19937 rng(seed);
    std::uniform_int_distribution<long> moment(std::max(0L, first_us - margin), window_us);
    int kept_old = 0, saved = 0, ended = 0, cut = 0, torn = 0;
    for (int i = 0; i < loops && !HasFailure(); i++) {
        restore();
        start_bar();
        Window w = 0;
        ASSERT_TRUE(up(&w)) << "kill " << i;
        long at = moment(rng);
        request_close(probe, w);
        std::this_thread::sleep_for(std::chrono::microseconds(at));
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        ended += WIFEXITED(status);
        ASSERT_TRUE(gone());
        std::string now = read_ini();
        if (now == old) kept_old++;
        else if (now == fresh) saved++;
        else {
            torn++;
            ADD_FAILURE() << "kill " << i << " at " << at << " us (seed " << seed << "): a torn INI file of "
                          << now.size() << " bytes";
        }
        if (leftovers().empty()) continue;
        // The next start clears what the cut-off save left behind.
        cut++;
        start_bar();
        ASSERT_TRUE(up(&w));
        request_close(probe, w);
        ASSERT_EQ(wait_end(10000), 0);
        ASSERT_TRUE(gone());
        for (const std::string& f : leftovers()) ADD_FAILURE() << "after the next start, left behind " << f;
        EXPECT_EQ(read_ini(), fresh);
    }
    std::printf("[          ] the save %ld..%ld us after the close, the end by %ld us; %d kills from %ld to %ld us "
                "(seed %u): %d old, %d saved, %d ended first, %d with a temporary left, %d torn\n",
                first_us, last_us, exit_us, loops, std::max(0L, first_us - margin), window_us, seed, kept_old, saved,
                ended, cut, torn);
}

// The disk is full at the exit save (no file of the program may grow past
// a few kilobytes): the user is told on the screen, the old file stays as it
// was, and the cut-off save leaves nothing behind.
TEST_F(BarOnX11, AFullDiskAtTheExitSaveIsToldOnTheScreenAndTheOldFileStays) {
    if (!x11test::have_program("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    const std::string old = large_ini();
    ASSERT_GT(old.size(), 8192u);
    std::ofstream(root_ + "/QUORVEL.INI", std::ios::binary | std::ios::trunc) << old;
    start_bar(4096);
    x11test::Probe probe(server_.display());
    Window w = 0;
    ASSERT_TRUE(x11test::eventually([&] { return (w = probe.find("Quorvel", "QUORVL")) != 0; }, 10000));
    ASSERT_TRUE(x11test::eventually([&] { return probe.pixel(0, 0) == 0xFFFFFF; }, 10000));
    request_close(probe, w);
    const char* caption = ".ini\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab\xe3\x81\xae\xe4\xbf\x9d\xe5\xad\x98";  // UTF-8
    Window box = 0;
    ASSERT_TRUE(x11test::eventually([&] { return (box = probe.find(caption, "")) != 0; }, 10000))
        << "nothing told the user";
    EXPECT_EQ(-1, wait_end(300)) << "the bar waits for the user to read it";
    keys("windowfocus " + std::to_string(box) + " key Return");  // its OK button has the focus
    EXPECT_EQ(0, wait_end(10000));
    EXPECT_EQ(old, read_ini());
    EXPECT_TRUE(leftovers().empty());
}

}  // namespace
