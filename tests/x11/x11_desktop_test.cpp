// x11_desktop_test.cpp — what the desktop does to a window reaches USER: under
// openbox on a private Xvfb, minimising and activating a window from outside
// (xdotool, as a taskbar does) and moving or resizing it, while the layer's
// own moves (off the screen included) are never taken for the desktop's; a
// minimised window is the window manager's icon, with none of the layer's;
// each window's workspaces, taskbar entry, type and icon follow its styles.
// Skipped when Xvfb, openbox or xdotool is not installed.
// GoogleTest first: Xlib's macros (None, Bool, Status) would break its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <cstdio>
#include <string>
#include <vector>

#include "host/x11/x11_host.h"
#include "user/dialog.h"
#include "user/queue.h"
#include "win16/gdi.h"
#include "win16/user.h"
#include "support/x11/x11_env.h"
#include "support/x11/x11_session.h"

using namespace w16;

namespace {

constexpr int kScreenCx = 1024;
constexpr int kScreenCy = 768;

struct Logged {
    UINT msg;
    WPARAM wp;
    LPARAM lp;
    RECT rect;  // the window rectangle when the message came
};
std::vector<Logged>* g_log = nullptr;

LRESULT CALLBACK logging_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (g_log && (msg == WM_SIZE || msg == WM_MOVE)) {
        RECT r;
        GetWindowRect(hwnd, &r);
        g_log->push_back(Logged{msg, wp, lp, r});
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

bool same(const RECT& a, int x, int y, int cx, int cy) {
    return a.left == x && a.top == y && a.right == x + cx && a.bottom == y + cy;
}

std::string text_of(const RECT& r) {
    char buf[64];
    snprintf(buf, sizeof buf, "(%d,%d)-(%d,%d)", r.left, r.top, r.right, r.bottom);
    return buf;
}

class X11DesktopState : public x11test::X11Session {
protected:
    void SetUp() override {
        start(kScreenCx, kScreenCy, true, true, {"xdotool"});
        if (IsSkipped() || HasFatalFailure()) return;
        host_install(host.get());
        user_start();
        g_log = &log;
        WNDCLASS wc{};
        wc.lpfnWndProc = logging_proc;
        wc.hInstance = kInstance;
        wc.hbrBackground = (HBRUSH)GetStockObject(LTGRAY_BRUSH);
        wc.lpszClassName = "QVDESK";
        ASSERT_NE(0, RegisterClass(&wc));
        hwnd = CreateWindow("QVDESK", "Desk", WS_POPUP | WS_VISIBLE, 100, 100, 200, 40, 0, 0, kInstance,
                            nullptr);
        ASSERT_NE(0, hwnd);
        ASSERT_TRUE(pump_until([&] { return (xwin = probe->find("Desk", "QVDESK")) != 0 && viewable(); }))
            << server.output("xwininfo -root -tree");
        // openbox manages it once it is framed; let its first notices pass.
        pump_until([] { return false; }, 200);
        log.clear();
    }

    void TearDown() override {
        g_log = nullptr;
        if (host) {
            user_stop();
            host_install(nullptr);
        }
        X11Session::TearDown();
    }

    // Runs the message loop until pred holds or timeout_ms passes; a timer
    // wakes the loop to look.
    bool pump_until(const std::function<bool()>& pred, int timeout_ms = 3000) {
        SetTimer(hwnd, 1, 5, nullptr);
        int64_t end = host->tick_ms() + timeout_ms;
        bool ok = false;
        MSG msg;
        while (!(ok = pred()) && host->tick_ms() < end && GetMessage(&msg, 0, 0, 0)) DispatchMessage(&msg);
        if (hwnd) KillTimer(hwnd, 1);
        return ok;
    }

    bool viewable() {
        XWindowAttributes wa;
        return xwin && XGetWindowAttributes(probe->dpy(), xwin, &wa) && wa.map_state == IsViewable;
    }

    RECT rect() const {
        RECT r;
        GetWindowRect(hwnd, &r);
        return r;
    }

    std::vector<Logged> of(UINT msg) const {
        std::vector<Logged> out;
        for (const Logged& l : log)
            if (l.msg == msg) out.push_back(l);
        return out;
    }

    std::string xdotool(const std::string& what) {
        return "xdotool " + what + " " + std::to_string(xwin);
    }

    static constexpr HINSTANCE kInstance = 0x0100;
    std::vector<Logged> log;
    HWND hwnd = 0;
    Window xwin = 0;
};

TEST_F(X11DesktopState, MinimizedFromTheDesktopIsIconicAndActivatingRestoresIt) {
    ASSERT_EQ(0, server.run(xdotool("windowminimize")));
    ASSERT_TRUE(pump_until([&] { return IsIconic(hwnd); })) << "never iconic";
    ASSERT_EQ(1u, of(WM_SIZE).size());
    EXPECT_EQ(SIZE_MINIMIZED, of(WM_SIZE)[0].wp);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    // It stays an icon: nothing asked the window manager to show it again.
    pump_until([] { return false; }, 300);
    EXPECT_TRUE(IsIconic(hwnd));
    EXPECT_FALSE(viewable());
    log.clear();

    ASSERT_EQ(0, server.run(xdotool("windowactivate")));
    ASSERT_TRUE(pump_until([&] { return !IsIconic(hwnd); })) << "never restored";
    EXPECT_TRUE(same(rect(), 100, 100, 200, 40)) << text_of(rect());
    ASSERT_EQ(1u, of(WM_SIZE).size());
    EXPECT_EQ(SIZE_RESTORED, of(WM_SIZE)[0].wp);
    EXPECT_EQ(MAKELPARAM(200, 40), of(WM_SIZE)[0].lp);
    ASSERT_EQ(1u, of(WM_MOVE).size());
    EXPECT_EQ(MAKELPARAM(100, 100), of(WM_MOVE)[0].lp);
    int x = 0, y = 0, cx = 0, cy = 0;
    EXPECT_TRUE(pump_until([&] {
        return viewable() && probe->geometry(xwin, &x, &y, &cx, &cy) && x == 100 && y == 100 && cx == 200 &&
               cy == 40;
    })) << x << "," << y << " " << cx << "x" << cy;
    EXPECT_TRUE(pump_until([&] { return GetActiveWindow() == hwnd; })) << "the desktop's activation";

    // The program's own minimise and restore are no news to it.
    log.clear();
    ShowWindow(hwnd, SW_MINIMIZE);
    ASSERT_TRUE(pump_until([&] { return !viewable(); }));
    OpenIcon(hwnd);
    ASSERT_TRUE(pump_until([&] { return viewable(); }));
    pump_until([] { return false; }, 300);
    EXPECT_FALSE(IsIconic(hwnd));
    EXPECT_EQ(2u, of(WM_SIZE).size()) << "only the program's own";
}

// A window manager shows the program's own minimised window itself: the
// layer makes no icon of its own beside the window manager's.
TEST_F(X11DesktopState, UnderAWindowManagerAMinimisedWindowIsItsIconNotTheLayers) {
    EXPECT_TRUE(host->shows_iconic_windows());
    ShowWindow(hwnd, SW_MINIMIZE);
    ASSERT_TRUE(pump_until([&] { return !viewable(); }));
    ASSERT_TRUE(pump_until([&] {
        std::vector<long> state = probe->long_property(xwin, "WM_STATE");
        return !state.empty() && state[0] == IconicState;
    })) << "the window manager holds it as an icon";
    pump_until([] { return false; }, 200);
    EXPECT_TRUE(IsIconic(hwnd));
    EXPECT_EQ(0u, probe->find("Desk", "#32772")) << server.output("xwininfo -root -tree");
    OpenIcon(hwnd);
    EXPECT_TRUE(pump_until([&] { return viewable(); }));
}

TEST_F(X11DesktopState, MovedAndResizedByTheDesktopUserSeesTheNewRectangle) {
    ASSERT_EQ(0, server.run(xdotool("windowmove") + " 300 250"));
    ASSERT_TRUE(pump_until([&] { return same(rect(), 300, 250, 200, 40); })) << text_of(rect());
    ASSERT_FALSE(of(WM_MOVE).empty());
    Logged move = of(WM_MOVE).back();
    EXPECT_EQ(MAKELPARAM(300, 250), move.lp);
    EXPECT_TRUE(same(move.rect, 300, 250, 200, 40)) << "WM_MOVE comes after the change";
    EXPECT_TRUE(of(WM_SIZE).empty());
    log.clear();

    ASSERT_EQ(0, server.run(xdotool("windowsize") + " 260 50"));
    ASSERT_TRUE(pump_until([&] { return same(rect(), 300, 250, 260, 50); })) << text_of(rect());
    ASSERT_FALSE(of(WM_SIZE).empty());
    EXPECT_EQ(MAKELPARAM(260, 50), of(WM_SIZE).back().lp);
    EXPECT_TRUE(of(WM_MOVE).empty()) << text_of(of(WM_MOVE).back().rect);
    // The grown window is painted and shown at its place.
    EXPECT_TRUE(pump_until([&] { return probe->pixel(300 + 250, 250 + 45) == 0xC0C0C0u; }));
}

TEST_F(X11DesktopState, TheLayersOwnMovesAreNotTakenForTheDesktops) {
    struct Place {
        int x, y;
        const char* what;
    };
    const Place places[] = {
        {400, 300, "on the screen"},
        {400, kScreenCy - 10, "partly below the screen"},
        {-150, 300, "partly left of it"},
        {400, kScreenCy - 2, "a thin strip"},
        {400, kScreenCy + 50, "wholly off it"},
        {400, kScreenCy - 20, "back, partly"},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.what);
        log.clear();
        MoveWindow(hwnd, p.x, p.y, 200, 40, TRUE);
        ASSERT_EQ(1u, of(WM_MOVE).size());
        pump_until([] { return false; }, 300);
        EXPECT_EQ(1u, of(WM_MOVE).size()) << "moved again to " << text_of(of(WM_MOVE).back().rect);
        EXPECT_TRUE(same(rect(), p.x, p.y, 200, 40)) << text_of(rect());
    }
    // A slide: many requests in flight at once.
    log.clear();
    for (int y = kScreenCy - 20; y >= 200; y -= 7) {
        MoveWindow(hwnd, 400, y, 200, 40, TRUE);
        UpdateWindow(hwnd);
    }
    size_t own = of(WM_MOVE).size();
    pump_until([] { return false; }, 500);
    EXPECT_EQ(own, of(WM_MOVE).size()) << "moved again to " << text_of(of(WM_MOVE).back().rect);
    EXPECT_EQ(kScreenCy - 20 - ((kScreenCy - 20 - 200) / 7) * 7, rect().top);
}

// What each window is to the desktop follows from its styles: the bar (an
// unowned popup without a caption) is on every workspace and out of the
// taskbar and the pager; a captioned window it owns is its dialog, transient
// for it, with the program's icon; a plain window of its own is neither. A
// workspace switch leaves the bar where it is and takes the others away.
// Minimised, the bar is in the taskbar (the way back); restored and after a
// trip through a thin strip (withdrawn and mapped again) it is as before.
TEST_F(X11DesktopState, EachWindowIsWhatItsStylesMakeItOnEveryWorkspaceOrTheCurrentOne) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = kInstance;
    wc.hbrBackground = (HBRUSH)GetStockObject(LTGRAY_BRUSH);
    wc.hIcon = LoadIcon(0, IDI_APPLICATION);
    wc.lpszClassName = "QVBAR";
    ASSERT_NE(0, RegisterClass(&wc));
    wc.hIcon = 0;
    wc.lpszClassName = "QVPLAIN";
    ASSERT_NE(0, RegisterClass(&wc));
    HWND bar = CreateWindow("QVBAR", "Bar", WS_POPUP | WS_VISIBLE, 0, 0, 400, 30, 0, 0, kInstance, nullptr);
    ASSERT_NE(0, bar);

    struct Case {
        const char* title;
        const char* cls;
        DWORD style;
        bool owned;  // by the bar
        const char* type;
        bool everywhere, skips, icon;
    };
    const Case cases[] = {
        {"Bar", "QVBAR", 0, false, "_NET_WM_WINDOW_TYPE_NORMAL", true, true, true},
        {"Dialog", "QVPLAIN", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, true,
         "_NET_WM_WINDOW_TYPE_DIALOG", false, false, true},
        {"Plain", "QVPLAIN", WS_OVERLAPPEDWINDOW | WS_VISIBLE, false, "_NET_WM_WINDOW_TYPE_NORMAL", false,
         false, false},
        // A message box shown before the program has a window.
        {"Message", kDialogClass, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, false,
         "_NET_WM_WINDOW_TYPE_DIALOG", false, false, false},
    };
    dialog_register_classes();
    std::vector<Window> wins;
    std::vector<HWND> made;
    for (const Case& c : cases) {
        if (c.style) {
            made.push_back(CreateWindow(c.cls, c.title, c.style, 100, 200, 300, 120, c.owned ? bar : 0, 0,
                                          kInstance, nullptr));
            ASSERT_NE(0, made.back());
        }
        Window w = 0;
        auto managed = [&] {
            w = probe->find(c.title, c.cls);
            return w && !probe->long_property(w, "_NET_WM_DESKTOP").empty() && !probe->long_property(w, "WM_STATE").empty();
        };
        ASSERT_TRUE(pump_until(managed)) << c.title;
        wins.push_back(w);
    }
    for (size_t i = 0; i < wins.size(); i++) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.title);
        Window w = wins[i];
        EXPECT_TRUE(probe->has_atom(w, "_NET_WM_WINDOW_TYPE", c.type));
        std::vector<long> desk = probe->long_property(w, "_NET_WM_DESKTOP");
        ASSERT_EQ(1u, desk.size());
        EXPECT_EQ(c.everywhere ? 0xFFFFFFFFu : 0u, (uint32_t)desk[0]);
        EXPECT_EQ(c.skips, probe->has_atom(w, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"));
        EXPECT_EQ(c.skips, probe->has_atom(w, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_PAGER"));
        std::vector<long> owner = probe->long_property(w, "WM_TRANSIENT_FOR");
        EXPECT_EQ(c.owned ? std::vector<long>{(long)wins[0]} : std::vector<long>{}, owner);
        // The program's icon, the bar's class icon (the window manager may
        // give a window without one an icon of its own).
        std::vector<long> icon = probe->long_property(w, "_NET_WM_ICON");
        if (i == 0) {
            ASSERT_EQ(2u + 32 * 32, icon.size());
            EXPECT_EQ(32, icon[0]);
            EXPECT_EQ(32, icon[1]);
            EXPECT_TRUE(std::any_of(icon.begin() + 2, icon.end(), [](long p) { return (p >> 24 & 0xFF) == 0xFF; }))
                << "some opaque pixels";
        }
        EXPECT_EQ(c.icon, icon == probe->long_property(wins[0], "_NET_WM_ICON"));
    }
    auto viewable_at = [&](Window w) {
        XWindowAttributes wa;
        return XGetWindowAttributes(probe->dpy(), w, &wa) && wa.map_state == IsViewable;
    };
    auto on_workspace = [&](int n, bool others) {
        EXPECT_EQ(0, server.run("xdotool set_desktop " + std::to_string(n)));
        EXPECT_TRUE(pump_until([&] {
            return viewable_at(wins[0]) && viewable_at(wins[1]) == others && viewable_at(wins[2]) == others;
        })) << "workspace " << n;
        int x = -1, y = -1, cx = 0, cy = 0;
        EXPECT_TRUE(probe->geometry(wins[0], &x, &y, &cx, &cy) && x == 0 && y == 0 && cx == 400 && cy == 30)
            << x << "," << y << " " << cx << "x" << cy;
    };
    on_workspace(1, false);
    on_workspace(0, true);

    // Alone (minimising an owner takes its dialog along, and activating
    // that brings both back).
    for (HWND h : made) DestroyWindow(h);
    ShowWindow(bar, SW_MINIMIZE);
    EXPECT_TRUE(pump_until([&] { return !viewable_at(wins[0]); })) << "never minimised";
    EXPECT_TRUE(pump_until([&] {
        return !probe->has_atom(wins[0], "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR");
    })) << "a minimised bar is in the taskbar";
    OpenIcon(bar);
    EXPECT_TRUE(pump_until([&] {
        return viewable_at(wins[0]) && probe->has_atom(wins[0], "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR");
    }));

    // Hidden to a strip of one pixel (out of the window manager's hands) and back.
    MoveWindow(bar, 0, -29, 400, 30, TRUE);
    pump_until([] { return false; }, 300);
    MoveWindow(bar, 0, 0, 400, 30, TRUE);
    EXPECT_TRUE(pump_until([&] {
        std::vector<long> desk = probe->long_property(wins[0], "_NET_WM_DESKTOP");
        return viewable_at(wins[0]) && desk.size() == 1 && (uint32_t)desk[0] == 0xFFFFFFFFu &&
               probe->has_atom(wins[0], "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR");
    }));
    on_workspace(1, false);
}

}  // namespace
