// x11_ime_test.cpp — Japanese typed through a real input method into an edit
// field of the layer on a private Xvfb: uim's XIM server with Anthy
// (support/x11/x11_ime.h). Romaji typed with xdotool
// become kana and kanji; the committed text (one conversion segment or two,
// or kana left unconverted) reaches the field as CP932; while composing, the
// text shows at the caret of the field, wherever the caret stands.
// Skipped when Xvfb, xdotool, uim-xim or the ja_JP.UTF-8 locale is missing.
// GoogleTest first: Xlib's macros (None, Bool, Status) would break its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <functional>
#include <string>

#include "host/x11/x11_host.h"
#include "support/cp932.h"
#include "support/temp_dir.h"
#include "support/x11/x11_env.h"
#include "support/x11/x11_ime.h"
#include "support/x11/x11_session.h"
#include "user/queue.h"
#include "win16/user.h"

using namespace w16;

namespace {

constexpr HINSTANCE kInstance = 0x0100;
constexpr int kEditId = 100;

class X11Ime : public x11test::X11Session {
protected:
    void SetUp() override {
        std::string missing = x11test::InputMethod::unavailable();
        if (!missing.empty()) GTEST_SKIP() << missing;
        start(640, 480, false, true, {"xdotool"});
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(im_.start(server.display())) << im_.why();

        // The program runs in the user's Japanese locale, with uim chosen.
        const char* all = getenv("LC_ALL");
        saved_lc_all_ = all ? all : "";
        had_lc_all_ = all != nullptr;
        for (const auto& [name, value] : x11test::InputMethod::client_env()) setenv(name.c_str(), value.c_str(), 1);
        host_install(host.get());
        user_start();
        started_ = true;

        // Any top-level window does as the field's parent: a static one.
        hwnd_ = CreateWindow("STATIC", "Ime", WS_POPUP | WS_VISIBLE, 100, 100, 320, 64, 0, 0, kInstance, nullptr);
        ASSERT_NE(0, hwnd_);
        edit_ = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 16, 16, 288, 28,
                             hwnd_, (HMENU)kEditId, kInstance, nullptr);
        ASSERT_NE(0, edit_);
        ASSERT_TRUE(pump_until([&] { return (xwin_ = probe->find("Ime", "")) != 0; }))
            << server.output("xwininfo -root -tree");
        SetFocus(edit_);
        ASSERT_TRUE(pump_until([&] {
            Window focus = 0;
            int revert = 0;
            XGetInputFocus(probe->dpy(), &focus, &revert);
            return focus == xwin_;
        })) << "the window has the keyboard";
        // The window's first picture is up and the host has done with its
        // start: what follows is typing, not the start's own drawing.
        ASSERT_TRUE(pump_until([&] { return host->start_finished; })) << "the start is over";
    }

    void TearDown() override {
        if (started_) {
            user_stop();
            host_install(nullptr);
        }
        X11Session::TearDown();
        im_.stop();
        if (started_) {
            if (had_lc_all_) {
                setenv("LC_ALL", saved_lc_all_.c_str(), 1);
            } else {
                unsetenv("LC_ALL");
            }
            unsetenv("XMODIFIERS");
            setlocale(LC_CTYPE, "C");
        }
    }

    // Runs the message loop until pred holds or timeout_ms passes; a timer
    // wakes the loop to look.
    bool pump_until(const std::function<bool()>& pred, int timeout_ms = 5000) {
        SetTimer(hwnd_, 1, 5, nullptr);
        int64_t end = host->tick_ms() + timeout_ms;
        bool ok = false;
        MSG msg;
        while (!(ok = pred()) && host->tick_ms() < end && GetMessage(&msg, 0, 0, 0)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        KillTimer(hwnd_, 1);
        return ok;
    }

    // Types as the user does (xdotool), letting the program read each step:
    // the input method answers every key in turn.
    void keys(const std::string& args) {
        ASSERT_EQ(0, server.run("xdotool " + args));
        pump_until([] { return false; }, 150);
    }

    std::string field_text() {
        char buf[256] = {};
        GetWindowText(edit_, buf, sizeof buf);
        return buf;
    }

    // The caret of the field on the screen, and its height.
    POINT caret_on_screen() {
        POINT p{};
        GetCaretPos(&p);
        ClientToScreen(edit_, &p);
        return p;
    }

    // The box around the pixels darker than the field's white in a band of
    // the screen (screen coordinates); empty when there are none.
    RECT dark_box(int x, int y, int cx, int cy) {
        RECT box{};
        bool any = false;
        XImage* im = XGetImage(probe->dpy(), probe->root(), x, y, (unsigned)cx, (unsigned)cy, AllPlanes, ZPixmap);
        if (!im) return box;
        for (int j = 0; j < cy; j++)
            for (int i = 0; i < cx; i++) {
                uint32_t p = (uint32_t)XGetPixel(im, i, j) & 0xFFFFFF;
                if ((p & 0xFF) > 0x80) continue;  // white, light grey
                if (!any) box = RECT{(short)(x + i), (short)(y + j), (short)(x + i + 1), (short)(y + j + 1)};
                any = true;
                box.left = std::min<short>(box.left, (short)(x + i));
                box.top = std::min<short>(box.top, (short)(y + j));
                box.right = std::max<short>(box.right, (short)(x + i + 1));
                box.bottom = std::max<short>(box.bottom, (short)(y + j + 1));
            }
        XDestroyImage(im);
        return box;
    }

    x11test::InputMethod im_;
    bool started_ = false;
    bool had_lc_all_ = false;
    std::string saved_lc_all_;
    HWND hwnd_ = 0;
    HWND edit_ = 0;
    Window xwin_ = 0;
};

// Shift+Space switches Anthy on; Space converts, Return commits it all.
TEST_F(X11Ime, RomajiTypedThroughTheInputMethodReachTheFieldAsCp932) {
    struct Case {
        const char* romaji;
        bool convert;
        const char* committed;  // UTF-8 here; the field holds its CP932 bytes
    };
    const Case cases[] = {
        {"nihongo", true, "日本語"},
        {"watashinonamaeha", true, "私の名前は"},  // two segments: 私の|名前は
        {"kyouhaiitenkidesu", true, "今日はいい天気です"},
        {"nihongo", false, "にほんご"},  // committed as kana
    };
    keys("key shift+space");
    for (const Case& c : cases) {
        SetWindowText(edit_, "");
        keys(std::string("type --delay 20 ") + c.romaji);
        if (c.convert) keys("key space");
        keys("key Return");
        std::string want = qvtest::cp932(c.committed);
        EXPECT_TRUE(pump_until([&] { return field_text() == want; })) << c.romaji << ": " << field_text();
    }
    // Switched off again, keys type themselves.
    SetWindowText(edit_, "");
    keys("key shift+space");
    keys("type --delay 20 abc");
    EXPECT_TRUE(pump_until([&] { return field_text() == "abc"; })) << field_text();
}

// The text being composed stands over the caret, not at the field's start
// nor in a window of the input method's own: some text typed first moves
// the caret on, then the pre-edit of "nihongo" is drawn from there, on the
// caret's line.
TEST_F(X11Ime, ThePreeditIsDrawnOverTheCaret) {
    keys("type --delay 20 abcdef");
    ASSERT_TRUE(pump_until([&] { return field_text() == "abcdef"; })) << field_text();
    POINT caret = caret_on_screen();
    RECT client;
    GetClientRect(edit_, &client);
    POINT origin{0, 0};
    ClientToScreen(edit_, &origin);
    ASSERT_GT(caret.x, origin.x + 30) << "the caret moved on";
    // The field's inside, right of the caret (and of the caret's own bar).
    const int x0 = caret.x + 2, y0 = origin.y, cx = origin.x + client.right - x0, cy = client.bottom;
    constexpr int kLine = 16;  // the system font's height, the caret's
    RECT before = dark_box(x0, y0, cx, cy);
    ASSERT_EQ(before.right, before.left) << "the field is empty past the caret";

    keys("key shift+space");
    keys("type --delay 20 nihongo");
    RECT pre{};
    bool drawn = pump_until([&] {
        pre = dark_box(x0, y0, cx, cy);
        return pre.right - pre.left > 20;
    });
    if (!drawn) server.run(std::string("import -window root ") + QV_BINARY_DIR + "/x11_ime_preedit_failure.png");
    ASSERT_TRUE(drawn) << "no pre-edit past the caret at " << caret.x << "," << caret.y << "\n"
                       << server.output("xwininfo -root -tree");
    EXPECT_LE(pre.left, caret.x + 4) << "it starts at the caret: " << pre.left << " vs " << caret.x;
    EXPECT_GE(pre.top, caret.y - 4) << "on the caret's line";
    EXPECT_LE(pre.bottom, caret.y + kLine + 5) << "on the caret's line";
    EXPECT_EQ(field_text(), "abcdef") << "not committed yet";

    keys("key space");
    keys("key Return");
    std::string want = "abcdef" + qvtest::cp932("日本語");
    EXPECT_TRUE(pump_until([&] { return field_text() == want; })) << field_text();
}

// The input method went away and came back (restarted, or started after
// the program): meanwhile keys type themselves, then romaji go through it
// again, with no new start of the program.
TEST_F(X11Ime, AnInputMethodThatComesBackIsUsedAgain) {
    keys("key a");  // the first key opens the input method
    ASSERT_TRUE(pump_until([&] { return field_text() == "a"; })) << field_text();
    im_.stop();
    ASSERT_TRUE(pump_until([&] { return host->im_watched; })) << "the host noticed it went";
    keys("type --delay 20 bc");
    EXPECT_TRUE(pump_until([&] { return field_text() == "abc"; })) << field_text();

    ASSERT_TRUE(im_.start(server.display())) << im_.why();
    ASSERT_TRUE(pump_until([&] { return !host->im_watched && host->xim; })) << "the host found it again";
    keys("key shift+space");
    keys("type --delay 20 nihongo");
    keys("key space");
    keys("key Return");
    std::string want = "abc" + qvtest::cp932("日本語");
    EXPECT_TRUE(pump_until([&] { return field_text() == want; })) << field_text();
}

}  // namespace
