// x11_host_test.cpp — the X11 host end to end, on a private Xvfb (with and without openbox).
//
// Each test starts its own virtual X server, drives the host as USER does and
// looks at the result from a second connection, as desktop tools see it.
// Skipped when Xvfb is not installed.
// GoogleTest first: Xlib's macros (None, Bool, Status) would break its names.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>

#include "host/surface.h"
#include "host/x11/x11_host.h"
#include "kernel/cp932.h"
#include "kernel/dosview.h"
#include "support/temp_dir.h"
#include "support/x11/x11_env.h"
#include "support/x11/x11_session.h"
#include "xdnd_source.h"

using namespace w16;
using x11test::eventually;

namespace {

constexpr int kScreenCx = 1024;
constexpr int kScreenCy = 768;

// "Quorvel" and the class, in CP932 as USER passes them (ASCII here).
HostSurfaceInfo bar_info(RECT r) {
    HostSurfaceInfo info;
    info.rect = r;
    info.title = "Quorvel";
    info.class_name = "QUORVL";
    info.accept_files = true;
    return info;
}

Surface solid(int cx, int cy, uint32_t rgb) {
    Surface s;
    s.width = cx;
    s.height = cy;
    s.pixels.assign((size_t)cx * cy, rgb);
    return s;
}

RECT rect_of(int x, int y, int cx, int cy) {
    RECT r;
    r.left = (short)x;
    r.top = (short)y;
    r.right = (short)(x + cx);
    r.bottom = (short)(y + cy);
    return r;
}

class X11Fixture : public x11test::X11Session {
protected:
    void start(bool with_wm, bool shm = true) { X11Session::start(kScreenCx, kScreenCy, with_wm, shm); }

    // Pumps the host until an event satisfies pred (it is returned) or the time is up.
    bool wait_for(const std::function<bool(const HostEvent&)>& pred, HostEvent* out = nullptr,
                  int timeout_ms = 3000) {
        int64_t end = host->tick_ms() + timeout_ms;
        HostEvent ev;
        while (host->wait_event(end, &ev)) {
            seen.push_back(ev.type);
            if (pred(ev)) {
                if (out) *out = ev;
                return true;
            }
        }
        return false;
    }
    bool wait_type(HostEventType t, HostEvent* out = nullptr, int timeout_ms = 3000) {
        return wait_for([t](const HostEvent& e) { return e.type == t; }, out, timeout_ms);
    }
    // Lets the host read and serve what arrives for a while.
    void pump(int ms) {
        wait_for([](const HostEvent&) { return false; }, nullptr, ms);
    }

    // Makes, paints and shows the bar; returns its id once it is on the
    // screen and the host has done with its start (what the server said of
    // the new window is taken in, and the pixels are shared from then on).
    HostSurfaceId show_bar(RECT r, uint32_t rgb) {
        HostSurfaceId id = host->surface_create(bar_info(r));
        Surface px = solid(r.right - r.left, r.bottom - r.top, rgb);
        host->present(id, px, rect_of(0, 0, px.width, px.height));
        host->surface_show(id, HostShow::kShown);
        host->frame();
        bar = 0;
        EXPECT_TRUE(eventually([&] {
            pump(10);
            bar = probe->find("Quorvel", "QUORVL");
            return bar && probe->pixel(r.left + 1, r.top + 1) == rgb && host->start_finished;
        })) << "window " << bar << " pixel " << std::hex << probe->pixel(r.left + 1, r.top + 1)
            << "\n" << server.output("xwininfo -root -tree");
        return id;
    }

    std::vector<HostEventType> seen;
    Window bar = 0;
};

// ---- with and without a window manager ---------------------------------------

class X11Desktop : public X11Fixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override { start(GetParam()); }
};

TEST_P(X11Desktop, BarIsFoundByNameAndClassAtTheExactPlaceWithoutDecorations) {
    RECT r = rect_of(0, kScreenCy - 40, kScreenCx, 40);
    show_bar(r, 0xC0C0C0);
    ASSERT_NE(bar, 0u);
    int x, y, cx, cy;
    ASSERT_TRUE(probe->geometry(bar, &x, &y, &cx, &cy));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, kScreenCy - 40);
    EXPECT_EQ(cx, kScreenCx);
    EXPECT_EQ(cy, 40);
    EXPECT_EQ(probe->text_property(bar, "_NET_WM_NAME"), "Quorvel");
    std::vector<long> mwm = probe->long_property(bar, "_MOTIF_WM_HINTS");
    ASSERT_EQ(mwm.size(), 5u);
    EXPECT_EQ(mwm[2], 0) << "no decorations";
    // As desktop tools see it.
    std::string info = server.output("xwininfo -name Quorvel");
    EXPECT_NE(info.find("Absolute upper-left X:  0"), std::string::npos) << info;
    EXPECT_NE(info.find("Absolute upper-left Y:  728"), std::string::npos) << info;
    EXPECT_EQ(server.run("xdotool search --classname --class QUORVL"), 0);

    // Hidden: one pixel left on the screen, whatever the window manager
    // thinks of windows leaving it; that pixel shows the bar's top row.
    Surface px = solid(kScreenCx, 40, 0xC0C0C0);
    for (int i = 0; i < kScreenCx; i++) px.pixels[(size_t)i] = 0x0000FF;
    host->present(1, px, rect_of(0, 0, kScreenCx, 1));
    host->surface_move(1, rect_of(0, kScreenCy - 1, kScreenCx, 40));
    host->frame();
    EXPECT_TRUE(eventually([&] {
        pump(5);
        return probe->pixel(500, kScreenCy - 1) == 0x0000FFu && probe->pixel(500, kScreenCy - 2) != 0xC0C0C0u;
    }));
    ASSERT_TRUE(probe->geometry(bar, &x, &y, &cx, &cy));
    EXPECT_EQ(y, kScreenCy - 1);
    EXPECT_EQ(cy, 1);
    // And back: the whole bar again, at its place.
    host->surface_move(1, rect_of(0, kScreenCy - 40, kScreenCx, 40));
    host->frame();
    EXPECT_TRUE(eventually([&] {
        pump(5);
        return probe->geometry(bar, &x, &y, &cx, &cy) && y == kScreenCy - 40 && cy == 40 &&
               probe->pixel(500, kScreenCy - 40) == 0x0000FFu && probe->pixel(500, kScreenCy - 2) == 0xC0C0C0u;
    })) << "y " << y << " cy " << cy;
}

TEST_P(X11Desktop, CloseRequestsFromTheDesktopArriveAsCloseRequest) {
    HostSurfaceId id = show_bar(rect_of(100, 100, 200, 40), 0x808080);
    ASSERT_NE(bar, 0u);
    // A window manager's close button, Alt+F4 of the desktop: WM_DELETE_WINDOW.
    probe->send_message(bar, bar, "WM_PROTOCOLS",
                        (long)XInternAtom(probe->dpy(), "WM_DELETE_WINDOW", False), CurrentTime);
    HostEvent ev;
    ASSERT_TRUE(wait_type(HostEventType::kCloseRequest, &ev));
    EXPECT_EQ(ev.surface, id);
    // A pager or taskbar: _NET_CLOSE_WINDOW to the root.
    probe->send_message(probe->root(), bar, "_NET_CLOSE_WINDOW", CurrentTime, 2);
    ASSERT_TRUE(wait_type(HostEventType::kCloseRequest, &ev));
    EXPECT_EQ(ev.surface, id);
}

TEST_P(X11Desktop, ActivationFollowsTheDesktop) {
    HostSurfaceId id = show_bar(rect_of(100, 100, 200, 40), 0x808080);
    // A window manager may have focused the new window already; asked again,
    // it might carry the request out only after the other window below took
    // the focus, and give it back to the bar.
    HostEvent ev;
    if (std::find(seen.begin(), seen.end(), HostEventType::kActivate) == seen.end()) {
        host->surface_activate(id);
        ASSERT_TRUE(wait_type(HostEventType::kActivate, &ev));
    }
    pump(200);  // what the window manager still does for the new window, done
    // Another program's window takes the focus: nothing of ours is active.
    Display* d = probe->dpy();
    Window other = XCreateSimpleWindow(d, probe->root(), 400, 300, 100, 100, 0, 0, 0xFFFFFF);
    XMapWindow(d, other);
    XSync(d, False);
    ASSERT_TRUE(eventually([&] {
        XWindowAttributes wa;
        return XGetWindowAttributes(d, other, &wa) && wa.map_state == IsViewable;
    }));
    XSetInputFocus(d, other, RevertToPointerRoot, CurrentTime);
    XSync(d, False);
    EXPECT_TRUE(wait_type(HostEventType::kDeactivate));
    // Clicking back on the bar: the desktop or the host gives it the focus.
    host->surface_activate(id);
    EXPECT_TRUE(wait_type(HostEventType::kActivate, &ev));
}

TEST_P(X11Desktop, TopmostIsTheWindowManagersAboveState) {
    HostSurfaceId id = show_bar(rect_of(0, 0, 300, 40), 0x808080);
    ASSERT_NE(bar, 0u);
    host->surface_set_topmost(id, true);
    host->frame();
    bool with_wm = GetParam();
    if (with_wm) {
        EXPECT_TRUE(eventually([&] {
            pump(5);
            return probe->has_atom(bar, "_NET_WM_STATE", "_NET_WM_STATE_ABOVE");
        }));
        host->surface_set_topmost(id, false);
        host->frame();
        EXPECT_TRUE(eventually([&] {
            pump(5);
            return !probe->has_atom(bar, "_NET_WM_STATE", "_NET_WM_STATE_ABOVE");
        }));
    } else {
        // No window manager: the window is simply raised over the others.
        Display* d = probe->dpy();
        Window other = XCreateSimpleWindow(d, probe->root(), 0, 0, 100, 100, 0, 0, 0xFFFFFF);
        XMapRaised(d, other);
        XSync(d, False);
        host->surface_set_topmost(id, true);
        host->frame();
        EXPECT_TRUE(eventually([&] {
            pump(5);
            return probe->pixel(5, 5) == 0x808080;
        }));
    }
}

TEST_P(X11Desktop, DroppedFilesArriveAsHostPathsAtTheDropPoint) {
    HostSurfaceId id = show_bar(rect_of(50, 60, 300, 40), 0x808080);
    qvtest::TempDir tmp("qv-drop");
    ASSERT_FALSE(tmp.path().empty());
    const std::string& dir = tmp.path();
    std::string a = dir + "/a b.txt", b = dir + "/\xe6\x97\xa5\xe6\x9c\xac.txt";  // 日本.txt
    std::ofstream(a) << "a";
    std::ofstream(b) << "b";
    std::string uris = "# a comment\r\nfile://" + dir + "/a%20b.txt\r\nfile://localhost" + dir +
                       "/%E6%97%A5%E6%9C%AC.txt\r\nhttp://example.com/x\r\n";
    int pid = x11test::xdnd_drop_async(server.display(), 70, 75, uris);
    HostEvent ev;
    EXPECT_TRUE(wait_type(HostEventType::kDropFiles, &ev, 5000));
    EXPECT_EQ(x11test::xdnd_wait(pid, 5000), x11test::kXdndDone);
    EXPECT_EQ(ev.surface, id);
    EXPECT_EQ(ev.x, 70);
    EXPECT_EQ(ev.y, 75);
    std::string da, db;
    ASSERT_TRUE(host_to_dos(a, &da));
    ASSERT_TRUE(host_to_dos(b, &db));
    EXPECT_EQ(ev.files, (std::vector<std::string>{a, b}));
    EXPECT_EQ(db.substr(db.size() - 8), "\x93\xfa\x96\x7b.txt") << "CP932 name in the DOS view";

    // A window that stopped accepting files refuses, and nothing arrives.
    host->surface_accept_files(id, false);
    host->frame();
    pid = x11test::xdnd_drop_async(server.display(), 70, 75, uris);
    EXPECT_FALSE(wait_type(HostEventType::kDropFiles, nullptr, 1000));
    EXPECT_NE(x11test::xdnd_wait(pid, 5000), x11test::kXdndDone);
}

INSTANTIATE_TEST_SUITE_P(WindowManager, X11Desktop, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return i.param ? std::string("Openbox") : std::string("Bare");
                         });

// ---- pixels, with and without shared memory ----------------------------------

class X11Pixels : public X11Fixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override { start(false, GetParam()); }
};

TEST_P(X11Pixels, DirtyRectanglesReachTheScreenAndExposureIsServedFromTheBuffer) {
    RECT r = rect_of(10, 20, 64, 32);
    HostSurfaceId id = show_bar(r, 0xFF0000);
    EXPECT_EQ(host->shm_available, GetParam());
    // Only the dirty part is sent: paint green into the buffer everywhere,
    // mark only the right half dirty.
    Surface px = solid(64, 32, 0x00FF00);
    // A frame after a quiet spell is sent, not waited for: the probe, another
    // client, may ask before the server has drawn it.
    host->present(id, px, rect_of(32, 0, 32, 32));
    host->frame();
    EXPECT_TRUE(eventually([&] { return probe->pixel(10 + 40, 20 + 5) == 0x00FF00u; }));
    EXPECT_EQ(probe->pixel(10 + 5, 20 + 5), 0xFF0000u);
    // Partly off-screen is fine; odd colours survive the trip.
    px.pixels[(size_t)3 * 64 + 40] = 0x123456;
    host->present(id, px, rect_of(40, 3, 1, 1));
    host->frame();
    EXPECT_TRUE(eventually([&] { return probe->pixel(10 + 40, 20 + 3) == 0x123456u; }));

    // Cover the window with another and take it away: the host repaints
    // from its copy and tells USER nothing.
    Display* d = probe->dpy();
    XSetWindowAttributes wa{};
    wa.override_redirect = True;
    wa.background_pixel = 0x0000FF;
    Window cover = XCreateWindow(d, probe->root(), 0, 0, 200, 200, 0, CopyFromParent,
                                 InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel,
                                 &wa);
    XMapRaised(d, cover);
    XSync(d, False);
    EXPECT_EQ(probe->pixel(10 + 5, 20 + 5), 0x0000FFu);
    XDestroyWindow(d, cover);
    XSync(d, False);
    seen.clear();
    EXPECT_TRUE(eventually([&] {
        pump(5);
        return probe->pixel(10 + 5, 20 + 5) == 0xFF0000u && probe->pixel(10 + 40, 20 + 3) == 0x123456u;
    }));
    EXPECT_TRUE(seen.empty()) << "exposure woke USER";
}

TEST_P(X11Pixels, OnlyPixelsThatChangedAreSentAgain) {
    RECT r = rect_of(10, 20, 64, 32);
    HostSurfaceId id = show_bar(r, 0xFF0000);
    // Another client scribbles on the window; what the host sends shows
    // where its own pixels went.
    Display* d = probe->dpy();
    GC gc = XCreateGC(d, bar, 0, nullptr);
    XSetForeground(d, gc, 0x000000);
    XFillRectangle(d, bar, gc, 0, 0, 64, 32);
    XSync(d, False);
    XFreeGC(d, gc);
    // A repaint with the same pixels sends nothing; one changed square is
    // sent alone, however large the dirty rectangle.
    Surface px = solid(64, 32, 0xFF0000);
    host->present(id, px, rect_of(0, 0, 64, 32));
    host->frame();
    pump(20);
    EXPECT_EQ(probe->pixel(10 + 5, 20 + 5), 0x000000u);
    for (int y = 10; y < 14; y++)
        for (int x = 30; x < 34; x++) px.pixels[(size_t)y * 64 + x] = 0x00FF00;
    host->present(id, px, rect_of(0, 0, 64, 32));
    host->frame();
    pump(20);
    EXPECT_EQ(probe->pixel(10 + 31, 20 + 11), 0x00FF00u);
    EXPECT_EQ(probe->pixel(10 + 5, 20 + 5), 0x000000u);
    EXPECT_EQ(probe->pixel(10 + 40, 20 + 11), 0x000000u);
}

TEST_P(X11Pixels, EveryFrameIsOnTheServerWhenFrameReturns) {
    // The steps of a slide: each move is drawn before the next begins (the
    // first of a run of frames is only sent; those following it wait).
    HostSurfaceId id = show_bar(rect_of(0, 700, 400, 40), 0x808080);
    for (int step = 0; step < 25; step++) {
        int y = 700 + step * 2;
        host->surface_move(id, rect_of(0, y, 400, 40));
        host->frame();
        if (step == 0) continue;
        int x, gy, cx, cy;
        ASSERT_TRUE(probe->geometry(bar, &x, &gy, &cx, &cy));
        ASSERT_EQ(gy, y) << "step " << step;
    }
}

TEST_P(X11Pixels, AResizedSurfaceIsShownWhole) {
    HostSurfaceId id = show_bar(rect_of(0, 0, 40, 40), 0x808080);
    host->surface_move(id, rect_of(0, 0, 120, 40));
    Surface px = solid(120, 40, 0x336699);
    // USER marks only what it repainted; the host's copy is new and complete anyway.
    host->present(id, px, rect_of(0, 0, 1, 1));
    host->frame();
    EXPECT_TRUE(eventually([&] {
        pump(5);
        return probe->pixel(100, 30) == 0x336699u;
    }));
}

INSTANTIATE_TEST_SUITE_P(Transfer, X11Pixels, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return i.param ? std::string("SharedMemory") : std::string("PutImage");
                         });

// ---- input, clipboard, screen, popups, the end -------------------------------

class X11Bare : public X11Fixture {
protected:
    void SetUp() override { start(false); }
};

TEST_F(X11Bare, PointerAndKeysArriveInScreenCoordinatesAndVirtualKeys) {
    if (!x11test::have_program("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    HostSurfaceId id = show_bar(rect_of(100, 200, 300, 40), 0x808080);
    host->surface_activate(id);
    ASSERT_TRUE(wait_type(HostEventType::kActivate));
    ASSERT_EQ(server.run("xdotool mousemove 150 210 click 1 click 3"), 0);
    HostEvent ev;
    ASSERT_TRUE(wait_type(HostEventType::kButtonDown, &ev));
    EXPECT_EQ(ev.x, 150);
    EXPECT_EQ(ev.y, 210);
    EXPECT_EQ(ev.button, 1);
    EXPECT_EQ(ev.surface, id);
    ASSERT_TRUE(wait_type(HostEventType::kButtonUp, &ev));
    ASSERT_TRUE(wait_type(HostEventType::kButtonDown, &ev));
    EXPECT_EQ(ev.button, 2) << "right button";

    struct KeyCase {
        const char* xdotool;
        WORD vk;
        std::string text;
        unsigned mods;
    };
    const KeyCase cases[] = {
        {"key a", 'A', "a", 0},
        {"key shift+a", 'A', "A", kModShift},
        {"key Return", 0x0D, "\r", 0},
        {"key Delete", 0x2E, "", 0},
        {"key alt+F4", 0x73, "", kModAlt},
        {"key alt+space", 0x20, " ", kModAlt},
        {"key ctrl+c", 'C', "\x03", kModControl},
        {"type \xe3\x81\x82", 0, "\xe3\x81\x82", 0},  // あ: a character, in UTF-8
    };
    for (const KeyCase& c : cases) {
        // A character missing from the keyboard is typed in the background:
        // xdotool maps it to a spare key only while it types it.
        std::string cmd = c.xdotool;
        bool typed = cmd.compare(0, 5, "type ") == 0;
        if (typed) cmd.insert(4, " --delay 400");
        ASSERT_EQ(server.run("xdotool " + cmd + (typed ? " &" : "")), 0);
        // The first press that is not Shift, Ctrl or Alt themselves.
        ASSERT_TRUE(wait_for([](const HostEvent& e) {
            return (e.type == HostEventType::kKeyDown && (e.vk < 0x10 || e.vk > 0x12)) ||
                   e.type == HostEventType::kChars;
        }, &ev)) << c.xdotool;
        if (c.vk) {
            EXPECT_EQ(ev.vk, c.vk) << c.xdotool;
        }
        EXPECT_EQ(ev.text, c.text) << c.xdotool;
        EXPECT_EQ(ev.modifiers & (kModShift | kModControl | kModAlt), c.mods) << c.xdotool;
    }
}

// The pointer's true position, told by what can tell: our own events over
// our windows, raw motion elsewhere and while another client holds the
// pointer (a file manager's drag), a query once pointer_fresh_ms has passed
// for a warp (no raw motion reports one). At rest, asking costs no request.
TEST_F(X11Bare, ThePointerPositionIsTrueWhoeverHoldsItAndCostsNoRequestAtRest) {
    show_bar(rect_of(0, 0, 300, 40), 0x808080);
    pump(20);  // the host finishes its start once the first picture is shown
    ASSERT_GE(host->xi_opcode, 0) << "no XInput 2.2 on the test server";
    Display* d = probe->dpy();
    enum How { kDevice, kGrabbed, kWarp };
    struct Move {
        How how;
        int x, y;
        const char* what;
    };
    const Move moves[] = {
        {kDevice, 600, 500, "over another window"},
        {kDevice, 150, 20, "onto ours"},
        {kDevice, 700, 300, "off ours"},
        {kGrabbed, 710, 300, "over another window, another client holding the pointer"},
        {kGrabbed, 100, 20, "onto ours, another client holding the pointer"},
        {kGrabbed, 800, 600, "off ours, another client holding the pointer"},
        {kWarp, 50, 600, "warped by another client"},
    };
    for (const Move& m : moves) {
        // Only a warp waits for the answer to grow old.
        host->pointer_fresh_ms = m.how == kWarp ? 300 : 600000;
        if (m.how == kGrabbed) {
            ASSERT_EQ(GrabSuccess, XGrabPointer(d, probe->root(), False, PointerMotionMask, GrabModeAsync,
                                                GrabModeAsync, None, None, CurrentTime));
        }
        if (m.how == kWarp) {
            XWarpPointer(d, None, probe->root(), 0, 0, 0, 0, m.x, m.y);
            XSync(d, False);
        } else {
            probe->move_pointer(m.x, m.y);
        }
        int x = -1, y = -1;
        EXPECT_TRUE(eventually(
            [&] {
                pump(5);
                return host->pointer_position(&x, &y) && x == m.x && y == m.y;
            },
            2000))
            << m.what << ": " << m.x << "," << m.y << ", host says " << x << "," << y;
        host->pointer_fresh_ms = 600000;
        unsigned long before = NextRequest(host->dpy);
        for (int i = 0; i < 10; i++) {
            pump(10);
            EXPECT_TRUE(host->pointer_position(&x, &y) && x == m.x && y == m.y) << m.what;
        }
        EXPECT_EQ(before, NextRequest(host->dpy)) << m.what << ": requests while the pointer rests";
        if (m.how == kGrabbed) {
            XUngrabPointer(d, CurrentTime);
            XSync(d, False);
        }
    }
}

TEST_F(X11Bare, APagersMinimiseAndActivateAreCarriedOutWithoutAWindowManager) {
    HostSurfaceId id = show_bar(rect_of(50, 60, 200, 40), 0x336699);
    Display* d = probe->dpy();
    auto map_state = [&] {
        XWindowAttributes wa{};
        XGetWindowAttributes(d, bar, &wa);
        return wa.map_state;
    };
    probe->send_message(probe->root(), bar, "WM_CHANGE_STATE", IconicState);
    HostEvent ev;
    ASSERT_TRUE(wait_type(HostEventType::kDesktopMinimized, &ev));
    EXPECT_EQ(ev.surface, id);
    EXPECT_TRUE(eventually([&] {
        pump(5);
        return map_state() == IsUnmapped;
    }));
    // Asking again changes nothing: it is minimised already.
    probe->send_message(probe->root(), bar, "WM_CHANGE_STATE", IconicState);
    probe->send_message(probe->root(), bar, "_NET_ACTIVE_WINDOW", 2, CurrentTime);
    ASSERT_TRUE(wait_for([](const HostEvent& e) {
        return e.type == HostEventType::kDesktopRestored || e.type == HostEventType::kDesktopMinimized;
    }, &ev));
    EXPECT_EQ(ev.type, HostEventType::kDesktopRestored);
    EXPECT_EQ(ev.surface, id);
    EXPECT_TRUE(eventually([&] {
        pump(5);
        return map_state() == IsViewable && probe->pixel(50 + 3, 60 + 3) == 0x336699u;
    }));
}

TEST_F(X11Bare, PopupIsAboveEverythingAndHoldsThePointerWhileShown) {
    show_bar(rect_of(0, 0, 300, 40), 0x808080);
    HostSurfaceInfo info;
    info.rect = rect_of(10, 40, 120, 80);
    info.popup = true;
    info.owner = 1;
    HostSurfaceId menu = host->surface_create(info);
    Surface px = solid(120, 80, 0xFFFFFF);
    host->present(menu, px, rect_of(0, 0, 120, 80));
    host->surface_show(menu, HostShow::kShown);
    host->frame();
    EXPECT_EQ(probe->pixel(20, 50), 0xFFFFFFu);
    Display* d = probe->dpy();
    EXPECT_EQ(XGrabPointer(d, probe->root(), False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                           None, None, CurrentTime),
              AlreadyGrabbed);
    X11Surface* s = host->find(menu);
    ASSERT_NE(s, nullptr);
    XWindowAttributes wa;
    ASSERT_TRUE(XGetWindowAttributes(d, s->win, &wa));
    EXPECT_TRUE(wa.override_redirect);
    // A click anywhere reaches the menu loop, in screen coordinates.
    if (x11test::have_program("xdotool")) {
        ASSERT_EQ(server.run("xdotool mousemove 600 500 click 1"), 0);
        HostEvent ev;
        ASSERT_TRUE(wait_type(HostEventType::kButtonDown, &ev));
        EXPECT_EQ(ev.x, 600);
        EXPECT_EQ(ev.y, 500);
    }
    host->surface_show(menu, HostShow::kHidden);
    host->frame();
    EXPECT_EQ(XGrabPointer(d, probe->root(), False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                           None, None, CurrentTime),
              GrabSuccess);
    XUngrabPointer(d, CurrentTime);
    XSync(d, False);
}

TEST_F(X11Bare, ClipboardTextGoesBothWaysInUtf8) {
    show_bar(rect_of(0, 0, 300, 40), 0x808080);
    // Ours: another program pastes UTF-8.
    ASSERT_TRUE(host->clipboard_set_text("\xe6\x97\xa5\xe6\x9c\xac abc"));  // 日本 abc
    Display* d = probe->dpy();
    Window w = XCreateSimpleWindow(d, probe->root(), 0, 0, 1, 1, 0, 0, 0);
    Atom clip = XInternAtom(d, "CLIPBOARD", False), utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom prop = XInternAtom(d, "PASTE", False);
    XConvertSelection(d, clip, utf8, prop, w, CurrentTime);
    XFlush(d);
    XEvent e{};
    ASSERT_TRUE(eventually([&] {
        pump(5);
        return XCheckTypedWindowEvent(d, w, SelectionNotify, &e) == True;
    }));
    ASSERT_EQ(e.xselection.property, prop);
    EXPECT_EQ(probe->text_property(w, "PASTE"), "\xe6\x97\xa5\xe6\x9c\xac abc");

    // Theirs: another program copies, we paste (USER makes it CP932).
    int pid = fork();
    if (pid == 0) {
        Display* cd = XOpenDisplay(server.display().c_str());
        Window cw = XCreateSimpleWindow(cd, DefaultRootWindow(cd), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(cd, clip, cw, CurrentTime);
        XSync(cd, False);
        const std::string text = "\xe3\x81\x82\xe2\x82\xac x";  // あ€ x: € has no CP932 form
        for (;;) {
            XEvent ce;
            XNextEvent(cd, &ce);
            if (ce.type != SelectionRequest) continue;
            XSelectionRequestEvent* rq = &ce.xselectionrequest;
            XChangeProperty(cd, rq->requestor, rq->property, XInternAtom(cd, "UTF8_STRING", False),
                            8, PropModeReplace, (const unsigned char*)text.data(), (int)text.size());
            XSelectionEvent rp{};
            rp.type = SelectionNotify;
            rp.requestor = rq->requestor;
            rp.selection = rq->selection;
            rp.target = rq->target;
            rp.property = rq->property;
            rp.time = rq->time;
            XSendEvent(cd, rq->requestor, False, NoEventMask, (XEvent*)&rp);
            XFlush(cd);
        }
    }
    ASSERT_TRUE(eventually([&] {
        pump(5);
        return XGetSelectionOwner(d, clip) != None && !host->clip_owned;
    }));
    std::string text;
    EXPECT_TRUE(host->clipboard_get_text(&text));
    EXPECT_EQ(text, "\xe3\x81\x82\xe2\x82\xac x");
    EXPECT_EQ(w16::utf8_to_cp932_lossy(text), "\x82\xa0? x");
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Switches the first monitor to a new mode of cx x cy, as a display settings
// tool does; false when the server refuses.
bool set_monitor_size(Display* d, int cx, int cy) {
    Window root = DefaultRootWindow(d);
    XRRScreenResources* res = XRRGetScreenResourcesCurrent(d, root);
    if (!res || res->noutput < 1) return false;
    XRROutputInfo* oi = XRRGetOutputInfo(d, res, res->outputs[0]);
    bool ok = oi && oi->crtc;
    if (ok) {
        XRRModeInfo mi{};
        std::string name = std::to_string(cx) + "x" + std::to_string(cy) + "_test";
        mi.width = (unsigned)cx;
        mi.height = (unsigned)cy;
        mi.hTotal = (unsigned)cx + 200;
        mi.vTotal = (unsigned)cy + 100;
        mi.dotClock = (unsigned long)mi.hTotal * mi.vTotal * 60;
        mi.name = name.data();
        mi.nameLength = (unsigned)name.size();
        RRMode mode = XRRCreateMode(d, root, &mi);
        XRRAddOutputMode(d, res->outputs[0], mode);
        ok = XRRSetCrtcConfig(d, res, oi->crtc, CurrentTime, 0, 0, mode, RR_Rotate_0,
                              &res->outputs[0], 1) == Success;
        XSync(d, False);
    }
    if (oi) XRRFreeOutputInfo(oi);
    XRRFreeScreenResources(res);
    return ok;
}

TEST_F(X11Bare, AResolutionChangeIsSeenAtOnce) {
    int cx = 0, cy = 0;
    host->screen_size(&cx, &cy);
    pump(10);  // the program has waited for its messages once: its start is over
    EXPECT_EQ(cx, kScreenCx);
    EXPECT_EQ(cy, kScreenCy);
    ASSERT_TRUE(set_monitor_size(probe->dpy(), 800, 600));
    // Without reading events first: GetSystemMetrics right after the change.
    EXPECT_TRUE(eventually([&] {
        host->screen_size(&cx, &cy);
        return cx == 800 && cy == 600;
    })) << cx << "x" << cy;
    EXPECT_TRUE(wait_type(HostEventType::kScreenChanged));
}

// The start takes the monitors' size once; a change before the program
// first waits is still reported, once it does.
TEST_F(X11Bare, AResolutionChangeDuringTheStartIsSeenWhenItIsOver) {
    ASSERT_TRUE(set_monitor_size(probe->dpy(), 800, 600));
    EXPECT_TRUE(wait_type(HostEventType::kScreenChanged));
    int cx = 0, cy = 0;
    host->screen_size(&cx, &cy);
    EXPECT_EQ(cx, 800);
    EXPECT_EQ(cy, 600);
}

TEST_F(X11Bare, LosingTheServerEndsTheSessionInsteadOfTheProgram) {
    HostSurfaceId id = show_bar(rect_of(0, 0, 300, 40), 0x808080);
    probe.reset();
    server.stop();
    HostEvent ev;
    ASSERT_TRUE(host->wait_event(host->tick_ms() + 5000, &ev));
    EXPECT_EQ(ev.type, HostEventType::kTerminate);
    // The goodbye still runs through the host: nothing may fail or block.
    Surface px = solid(300, 40, 0);
    host->present(id, px, rect_of(0, 0, 300, 40));
    host->surface_move(id, rect_of(0, 10, 300, 40));
    host->frame();
    host->surface_destroy(id);
    EXPECT_FALSE(host->clipboard_set_text("x"));
    EXPECT_FALSE(host->wait_event(host->tick_ms() + 20, &ev));
}

TEST_F(X11Bare, ATerminationSignalAsksTheProgramToEnd) {
    show_bar(rect_of(0, 0, 300, 40), 0x808080);
    raise(SIGTERM);
    HostEvent ev;
    ASSERT_TRUE(host->wait_event(host->tick_ms() + 2000, &ev));
    EXPECT_EQ(ev.type, HostEventType::kTerminate);
    // Once per signal; the display still works for the goodbye.
    EXPECT_FALSE(host->wait_event(host->tick_ms() + 20, &ev));
}

// ---- the parts that need no server -------------------------------------------

TEST(X11UriList, KeepsOnlyLocalFilesAndSurvivesMalformedLists) {
    char self[256] = {};
    gethostname(self, sizeof self - 1);
    struct Case {
        std::string list;
        std::vector<std::string> paths;
    };
    const Case cases[] = {
        {"file:///tmp/a\r\nfile:///tmp/b\r\n", {"/tmp/a", "/tmp/b"}},
        {"file:///tmp/a\nfile:///tmp/b", {"/tmp/a", "/tmp/b"}},  // bare newlines, no last one
        {"# comment\r\n\r\nfile:///x", {"/x"}},
        {"file://localhost/x%20y", {"/x y"}},
        {"file://" + std::string(self) + "/z", {"/z"}},
        {"file://otherhost/z", {}},
        {"FILE:///upper", {"/upper"}},
        {"file:/short/form", {"/short/form"}},
        {"http://example.com/a\r\nsmb://srv/share", {}},
        {"file:///bad%2", {}},
        {"file:///bad%zz", {}},
        {"file:///nul%00byte", {}},
        {"file:///q?x=1", {}},
        {"file://", {}},
        {"file:relative", {}},
        {std::string("file:///a\0b", 11), {}},  // a raw NUL
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(x11_parse_uri_list(c.list), c.paths) << c.list;
    std::string many;
    for (size_t i = 0; i < kDropMaxFiles + 10; i++) many += "file:///f\r\n";
    EXPECT_EQ(x11_parse_uri_list(many).size(), kDropMaxFiles);
}

}  // namespace
