// desktop_state_test.cpp — windows minimised, restored and moved by the
// desktop itself: USER catches up as if the program had done it, and the
// host is not asked to do again what it reported.
#include "user/window.h"
#include "user_fixture.h"

namespace qvtest {
namespace {

using DesktopState = UserTest;

RECT rect_of(int x, int y, int cx, int cy) {
    RECT r;
    SetRect(&r, x, y, x + cx, y + cy);
    return r;
}

RECT window_rect(HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    return r;
}

w16::HostSurfaceId surface_of(HWND w) { return w16::wnd_get(w)->host_id; }

// The geometry messages a window got, with their values, in order.
std::vector<Logged> geometry_log(const Recorder& rec, HWND w) {
    std::vector<Logged> out;
    for (const Logged& l : rec.log)
        if (l.hwnd == w && (l.msg == WM_SIZE || l.msg == WM_MOVE || l.msg == WM_QUERYOPEN))
            out.push_back(l);
    return out;
}

std::string describe(const std::vector<Logged>& log) {
    std::string s;
    for (const Logged& l : log)
        s += std::to_string(l.msg) + "(" + std::to_string(l.wp) + "," + std::to_string(l.lp) + ") ";
    return s;
}

// Every change the desktop can make gives the window what the program's own
// call gives it (the same messages with the same values, the same state and
// rectangle), while only the program's own call reaches the host.
TEST_F(DesktopState, EachChangeMatchesTheProgramsOwnCallWithoutAskingTheHost) {
    struct Case {
        const char* name;
        bool start_iconic;
        std::function<void(HWND)> own;                           // the program's call
        std::function<void(w16::Harness&, HWND)> by_desktop;     // the desktop's deed
        bool iconic_after;
    };
    const RECT start = rect_of(40, 30, 200, 60);
    const RECT moved = rect_of(120, 90, 200, 60);
    const RECT resized = rect_of(10, 20, 260, 80);
    const Case cases[] = {
        {"minimize", false, [](HWND w) { ShowWindow(w, SW_SHOWMINNOACTIVE); },
         [](w16::Harness& hh, HWND w) { hh.desktop_minimize(w); }, true},
        {"restore", true, [](HWND w) { ShowWindow(w, SW_SHOWNOACTIVATE); },
         [](w16::Harness& hh, HWND w) { hh.desktop_restore(w); }, false},
        {"move", false,
         [&](HWND w) { SetWindowPos(w, 0, moved.left, moved.top, 200, 60, SWP_NOZORDER | SWP_NOACTIVATE); },
         [&](w16::Harness& hh, HWND w) { hh.desktop_move(w, moved); }, false},
        {"move and resize", false,
         [&](HWND w) { SetWindowPos(w, 0, resized.left, resized.top, 260, 80, SWP_NOZORDER | SWP_NOACTIVATE); },
         [&](w16::Harness& hh, HWND w) { hh.desktop_move(w, resized); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND own = popup(start.left, start.top, 200, 60, WS_VISIBLE);
        HWND desk = popup(start.left, start.top, 200, 60, WS_VISIBLE);
        if (c.start_iconic) {
            ShowWindow(own, SW_SHOWMINNOACTIVE);
            ShowWindow(desk, SW_SHOWMINNOACTIVE);
        }
        HWND active = GetActiveWindow();
        rec.clear();
        c.own(own);
        std::vector<Logged> own_log = geometry_log(rec, own);
        RECT own_rect = window_rect(own);
        DestroyWindow(own);  // its icon would push the other's aside
        rec.clear();
        h.call([&](w16::Harness& hh) { hh.host().clear_requests(); });
        c.by_desktop(h, desk);
        h.call([&](w16::Harness& hh) {
            std::vector<Logged> desk_log = geometry_log(rec, desk);
            ASSERT_EQ(own_log.size(), desk_log.size()) << describe(own_log) << "/ " << describe(desk_log);
            ASSERT_FALSE(desk_log.empty());
            for (size_t i = 0; i < own_log.size(); i++) {
                EXPECT_EQ(own_log[i].msg, desk_log[i].msg) << i;
                EXPECT_EQ(own_log[i].wp, desk_log[i].wp) << i;
                EXPECT_EQ(own_log[i].lp, desk_log[i].lp) << i;
            }
            EXPECT_EQ(c.iconic_after, (bool)IsIconic(desk));
            EXPECT_EQ(own_rect, window_rect(desk));
            EXPECT_TRUE(IsWindowVisible(desk));
            EXPECT_EQ(active, GetActiveWindow()) << "activation is the desktop's to report";
            EXPECT_TRUE(hh.host().requests().empty()) << "the host was asked to do it again";
        });
        loop();
        ASSERT_TRUE(h.ok()) << h.report();
        DestroyWindow(desk);
    }
}

TEST_F(DesktopState, MinimizeAndRestoreSendSizeKindsSizeAndClientOrigin) {
    HWND w = popup(40, 30, 200, 60, WS_VISIBLE | WS_BORDER);
    RECT before = window_rect(w);
    rec.clear();
    h.desktop_minimize(w)
        .call([&](w16::Harness&) {
            EXPECT_TRUE(IsIconic(w));
            std::vector<Logged> log = geometry_log(rec, w);
            ASSERT_EQ(2u, log.size());
            EXPECT_EQ((UINT)WM_SIZE, log[0].msg);
            EXPECT_EQ(SIZE_MINIMIZED, log[0].wp);
            EXPECT_EQ((UINT)WM_MOVE, log[1].msg);
            rec.clear();
        })
        .desktop_restore(w)
        .call([&](w16::Harness& hh) {
            EXPECT_FALSE(IsIconic(w));
            EXPECT_EQ(before, window_rect(w));
            std::vector<UINT> want = {WM_QUERYOPEN, WM_SIZE, WM_MOVE};
            EXPECT_EQ(want, rec.messages({WM_QUERYOPEN, WM_SIZE, WM_MOVE}, w));
            ASSERT_EQ(1u, rec.of(WM_SIZE, w).size());
            EXPECT_EQ(SIZE_RESTORED, rec.of(WM_SIZE, w)[0].wp);
            EXPECT_EQ(MAKELPARAM(198, 58), rec.of(WM_SIZE, w)[0].lp);  // inside the border
            EXPECT_EQ(MAKELPARAM(41, 31), rec.of(WM_MOVE, w)[0].lp);   // the client's origin
            RECT r;
            w16::HostShow show;
            ASSERT_TRUE(hh.host().surface_state(surface_of(w), &r, &show));
            EXPECT_EQ(w16::HostShow::kShown, show);
            EXPECT_EQ(before, r);
        });
    loop();
    EXPECT_TRUE(h.ok()) << h.report();
}

TEST_F(DesktopState, AMoveSendsMoveAfterTheRectangleChangedAndAResizeRepaints) {
    HWND w = popup(40, 30, 100, 50, WS_VISIBLE);
    rec.clear();
    RECT seen_at_move{};
    rec.react = [&](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT*) {
        if (hwnd == w && msg == WM_MOVE) seen_at_move = window_rect(w);
        return false;
    };
    h.wait(10)
        .desktop_move(w, rect_of(300, 200, 100, 50))
        .call([&](w16::Harness&) {
            EXPECT_EQ(rect_of(300, 200, 100, 50), seen_at_move);
            ASSERT_EQ(1u, rec.of(WM_MOVE, w).size());
            EXPECT_EQ(MAKELPARAM(300, 200), rec.of(WM_MOVE, w)[0].lp);
            EXPECT_TRUE(rec.of(WM_SIZE, w).empty()) << "the size did not change";
            rec.clear();
        })
        .desktop_move(w, rect_of(300, 200, 100, 50))  // where it is: no news
        .call([&](w16::Harness&) { EXPECT_TRUE(rec.log.empty()); })
        .desktop_move(w, rect_of(300, 200, 180, 90))
        .wait(10)
        .call([&](w16::Harness& hh) {
            ASSERT_EQ(1u, rec.of(WM_SIZE, w).size());
            EXPECT_EQ(MAKELPARAM(180, 90), rec.of(WM_SIZE, w)[0].lp);
            EXPECT_TRUE(rec.of(WM_MOVE, w).empty());
            EXPECT_FALSE(rec.of(WM_PAINT, w).empty());
            // The grown part is painted in the window's buffer.
            EXPECT_EQ(0xC0C0C0u, hh.pixel(w, 170, 85));
        });
    loop();
    EXPECT_TRUE(h.ok()) << h.report();
}

TEST_F(DesktopState, NewsAboutGoneHiddenOrUnchangedWindowsChangesNothing) {
    HWND gone = popup(0, 0, 50, 50, WS_VISIBLE);
    w16::HostSurfaceId gone_id = surface_of(gone);
    DestroyWindow(gone);
    HWND hidden = popup(100, 0, 50, 50);
    HWND shown = popup(200, 0, 50, 50, WS_VISIBLE);
    rec.clear();
    h.call([&](w16::Harness& hh) {
         hh.host().clear_requests();
         hh.host().desktop_minimize(gone_id);
         hh.host().desktop_restore(gone_id);
         hh.host().desktop_move(gone_id, rect_of(5, 5, 10, 10));
         hh.host().desktop_minimize(0);
     })
        .desktop_minimize(hidden)  // a hidden window has no icon to become
        .desktop_restore(shown)    // not an icon: nothing to restore
        .call([&](w16::Harness& hh) {
            EXPECT_FALSE(IsIconic(hidden));
            EXPECT_FALSE(IsWindowVisible(hidden));
            EXPECT_FALSE(IsIconic(shown));
            EXPECT_TRUE(geometry_log(rec, hidden).empty());
            EXPECT_TRUE(geometry_log(rec, shown).empty());
            EXPECT_TRUE(hh.host().requests().empty());
        });
    loop();
    EXPECT_TRUE(h.ok()) << h.report();
}

// What the program decides in answer does reach the host, once.
TEST_F(DesktopState, TheProgramsAnswerReachesTheHost) {
    HWND w = popup(40, 30, 100, 50, WS_VISIBLE);
    w16::HostSurfaceId id = surface_of(w);
    rec.react = [&](HWND hwnd, UINT msg, WPARAM, LPARAM lp, LRESULT* r) {
        if (hwnd != w) return false;
        if (msg == WM_QUERYOPEN) {  // stays an icon
            *r = FALSE;
            return true;
        }
        if (msg == WM_WINDOWPOSCHANGING) {  // keeps to its row
            static_cast<WINDOWPOS*>(LPTR(lp))->y = 30;
            return true;
        }
        return false;
    };
    auto requests = [id](w16::Harness& hh) {
        std::vector<w16::HeadlessHost::Request> out;
        for (const auto& q : hh.host().requests())
            if (q.id == id) out.push_back(q);
        hh.host().clear_requests();
        return out;
    };
    h.call([&](w16::Harness& hh) { hh.host().clear_requests(); })
        .desktop_move(w, rect_of(300, 200, 100, 50))
        .call([&](w16::Harness& hh) {
            EXPECT_EQ(rect_of(300, 30, 100, 50), window_rect(w));
            auto q = requests(hh);
            ASSERT_EQ(1u, q.size());
            EXPECT_TRUE(q[0].move);
            EXPECT_EQ(rect_of(300, 30, 100, 50), q[0].rect);
        })
        .desktop_minimize(w)
        .desktop_restore(w)
        .call([&](w16::Harness& hh) {
            EXPECT_TRUE(IsIconic(w));
            auto q = requests(hh);
            ASSERT_EQ(1u, q.size());
            EXPECT_FALSE(q[0].move);
            EXPECT_EQ(w16::HostShow::kIconic, q[0].show);
        });
    loop();
    EXPECT_TRUE(h.ok()) << h.report();
}

// The surface of an icon is the restored window: moving it moves where the
// window opens, and opening it there asks the host for nothing.
TEST_F(DesktopState, MovingAnIconMovesWhereItOpens) {
    HWND w = popup(40, 30, 100, 50, WS_VISIBLE);
    h.desktop_minimize(w)
        .call([&](w16::Harness& hh) {
            rec.clear();
            hh.host().clear_requests();
        })
        .desktop_move(w, rect_of(400, 300, 100, 50))
        .call([&](w16::Harness&) {
            EXPECT_TRUE(IsIconic(w));
            EXPECT_TRUE(geometry_log(rec, w).empty());
        })
        .desktop_restore(w)
        .call([&](w16::Harness& hh) {
            EXPECT_FALSE(IsIconic(w));
            EXPECT_EQ(rect_of(400, 300, 100, 50), window_rect(w));
            EXPECT_EQ(MAKELPARAM(400, 300), rec.of(WM_MOVE, w).back().lp);
            EXPECT_TRUE(hh.host().requests().empty());
        });
    loop();
    EXPECT_TRUE(h.ok()) << h.report();
}

}  // namespace
}  // namespace qvtest
