// x11_transfer_test.cpp — large clipboard texts served with INCR; drops from older XDND sources.
//
// Each test starts its own Xvfb. The requestors are written here as a pasting
// program writes them, on their own connection, and advance one step at a
// time between turns of the host's event loop, so the host never waits for
// them. Skipped when Xvfb is not installed.
// GoogleTest first: Xlib's macros (None, Bool, Status) would break its names.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/surface.h"
#include "host/x11/x11_host.h"
#include "kernel/cp932.h"
#include "kernel/dosview.h"
#include "support/temp_dir.h"
#include "support/x11/x11_env.h"
#include "support/x11/x11_session.h"
#include "xdnd_source.h"

using x11test::eventually;

namespace {

// The most one piece of a transfer may carry.
constexpr size_t kPieceLimit = 256u << 10;

// A text of at least `size` CP932 bytes in numbered lines of kanji, kana,
// half-width kana and ASCII, so that a piece lost, doubled or out of order
// changes it; and what STRING (Latin-1) makes of it: '?' for each Japanese
// character.
struct Text {
    std::string cp932, latin1;
};

Text make_text(size_t size, char tag) {
    // 日 本 語 あ カ ｱ (half-width, one byte)
    static const char* const kJapanese[] = {"\x93\xfa", "\x96\x7b", "\x8c\xea",
                                           "\x82\xa0", "\x83\x4a", "\xb1"};
    Text t;
    for (unsigned line = 0; t.cp932.size() < size; line++) {
        char head[32];
        snprintf(head, sizeof head, "%c%07u ", tag, line);
        t.cp932 += head;
        t.latin1 += head;
        for (unsigned i = 0; i < 12; i++) {
            t.cp932 += kJapanese[(line + i) % 6];
            t.latin1 += '?';
        }
        t.cp932 += "\r\n";
        t.latin1 += "\r\n";
    }
    return t;
}

// A program pasting CLIPBOARD as `target`, following INCR. step() handles
// what has arrived, and nothing while `reading` is false.
class Requestor {
public:
    Requestor(const std::string& display, const char* target) {
        d_ = XOpenDisplay(display.c_str());
        if (!d_) return;
        w_ = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(d_, w_, PropertyChangeMask);
        target_ = XInternAtom(d_, target, False);
        prop_ = XInternAtom(d_, "QV_PASTE", False);
        incr_ = XInternAtom(d_, "INCR", False);
    }
    ~Requestor() { vanish(); }

    void ask() {
        XConvertSelection(d_, XInternAtom(d_, "CLIPBOARD", False), target_, prop_, w_,
                          CurrentTime);
        XFlush(d_);
    }

    void step() {
        while (d_ && reading && XPending(d_) > 0) {
            XEvent e;
            XNextEvent(d_, &e);
            if (e.type == SelectionNotify && e.xselection.requestor == w_) {
                on_reply(e.xselection.property);
            } else if (e.type == PropertyNotify && e.xproperty.window == w_ &&
                       e.xproperty.atom == prop_ && e.xproperty.state == PropertyNewValue &&
                       incr && !done) {
                on_piece();
            }
        }
    }
    bool finished() const { return done || failed; }

    // The window, then the connection, goes away (the server destroys what
    // the connection made).
    void destroy_window() {
        if (d_ && w_) XDestroyWindow(d_, w_);
        if (d_) XSync(d_, False);
        w_ = 0;
    }
    void vanish() {
        if (d_) XCloseDisplay(d_);
        d_ = nullptr;
    }

    bool reading = true;
    bool done = false, failed = false;
    bool incr = false;       // the reply was an INCR property
    long incr_size = 0;      // the size it announced
    size_t pieces = 0, largest = 0;
    std::string type;        // of the data (every piece's)
    std::string data;

private:
    // Reads and deletes the property; the deletion asks for the next piece.
    bool take(Atom* got, int* format, std::string* bytes) {
        unsigned long n = 0, after = 0;
        unsigned char* p = nullptr;
        bool ok = XGetWindowProperty(d_, w_, prop_, 0, 1 << 24, True, AnyPropertyType, got,
                                     format, &n, &after, &p) == Success &&
                  *got != None && after == 0;
        if (ok) bytes->assign((const char*)p, *format == 32 ? n * sizeof(long) : n);
        if (p) XFree(p);
        return ok;
    }
    void note_type(Atom t) {
        char* name = XGetAtomName(d_, t);
        std::string s = name ? name : "";
        if (name) XFree(name);
        if (type.empty()) type = s;
        if (s != type) failed = true;
    }
    void on_reply(Atom property) {
        Atom t;
        int format;
        std::string bytes;
        if (property == None || !take(&t, &format, &bytes)) {
            failed = true;
            return;
        }
        if (t == incr_ && format == 32 && bytes.size() == sizeof(long)) {
            incr = true;
            incr_size = *(const long*)bytes.data();
            return;
        }
        note_type(t);
        data = bytes;
        done = true;
    }
    void on_piece() {
        Atom t;
        int format;
        std::string bytes;
        if (!take(&t, &format, &bytes) || format != 8) {
            failed = true;
            return;
        }
        note_type(t);
        if (bytes.empty()) {
            done = true;
            return;
        }
        pieces++;
        largest = std::max(largest, bytes.size());
        data += bytes;
    }

    Display* d_ = nullptr;
    Window w_ = 0;
    Atom target_ = 0, prop_ = 0, incr_ = 0;
};

class X11Serving : public x11test::X11Session {
protected:
    void SetUp() override { start(640, 480, false); }

    // Lets the host serve what arrives for a while.
    void pump(int ms) {
        int64_t end = host->tick_ms() + ms;
        w16::HostEvent ev;
        while (host->wait_event(end, &ev)) {
        }
    }
    // Turns the host and the requestors in turn until all have finished.
    bool run(const std::vector<Requestor*>& rs, int timeout_ms = 20000) {
        return eventually([&] {
            pump(2);
            bool all = true;
            for (Requestor* r : rs) {
                r->step();
                all = all && r->finished();
            }
            return all;
        }, timeout_ms);
    }
    bool run_until(const std::vector<Requestor*>& rs, const std::function<bool()>& cond) {
        return eventually([&] {
            pump(2);
            for (Requestor* r : rs) r->step();
            return cond();
        }, 20000);
    }
};

TEST_F(X11Serving, ALargeTextArrivesWholeInPiecesThroughIncr) {
    const Text big = make_text(1u << 20, 'L');
    const Text small = make_text(2000, 'S');
    struct Case {
        const char* target;
        bool large;
        const char* type;
    };
    const Case cases[] = {
        {"UTF8_STRING", true, "UTF8_STRING"},
        {"TEXT", true, "UTF8_STRING"},
        {"STRING", true, "STRING"},
        {"UTF8_STRING", false, "UTF8_STRING"},  // fits one property: no INCR
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + (c.large ? " large" : " small"));
        const Text& text = c.large ? big : small;
        ASSERT_TRUE(host->clipboard_set_text(w16::cp932_to_utf8(text.cp932)));
        Requestor r(server.display(), c.target);
        r.ask();
        ASSERT_TRUE(run({&r}));
        ASSERT_TRUE(r.done);
        ASSERT_FALSE(r.failed);
        std::string want = std::string(c.type) == "STRING" ? text.latin1
                                                           : w16::cp932_to_utf8(text.cp932);
        EXPECT_EQ(r.type, c.type);
        EXPECT_EQ(r.data.size(), want.size());
        EXPECT_TRUE(r.data == want) << "the bytes differ";
        EXPECT_EQ(r.incr, c.large);
        if (c.large) {
            EXPECT_GE(r.pieces, 2u);
            EXPECT_LE(r.largest, kPieceLimit);
            EXPECT_GT(r.incr_size, 0);
            EXPECT_LE((size_t)r.incr_size, want.size()) << "a lower bound";
        }
        EXPECT_TRUE(host->transfers.empty());
    }
}

TEST_F(X11Serving, RequestorsAtOnceEachGetTheTextTheyStartedWithWhateverHappensMeanwhile) {
    const Text first = make_text(1u << 20, 'A');
    const Text second = make_text(600u << 10, 'B');
    ASSERT_TRUE(host->clipboard_set_text(w16::cp932_to_utf8(first.cp932)));
    Requestor a(server.display(), "UTF8_STRING"), b(server.display(), "STRING");
    a.ask();
    b.ask();
    ASSERT_TRUE(run_until({&a, &b}, [&] { return a.pieces >= 1 && b.pieces >= 1; }));
    a.reading = b.reading = false;
    // A new copy while both are half way.
    ASSERT_TRUE(host->clipboard_set_text(w16::cp932_to_utf8(second.cp932)));
    Requestor c(server.display(), "UTF8_STRING");
    c.ask();
    ASSERT_TRUE(run_until({&c}, [&] { return c.pieces >= 1; }));
    EXPECT_EQ(host->transfers.size(), 3u);
    // Another program takes the clipboard: what was begun is still completed.
    Display* d = probe->dpy();
    Window owner = XCreateSimpleWindow(d, probe->root(), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(d, XInternAtom(d, "CLIPBOARD", False), owner, CurrentTime);
    XSync(d, False);
    ASSERT_TRUE(eventually([&] {
        pump(2);
        return !host->clip_owned;
    }));
    a.reading = b.reading = true;
    ASSERT_TRUE(run({&a, &b, &c}));
    EXPECT_TRUE(a.done && b.done && c.done);
    EXPECT_TRUE(a.data == w16::cp932_to_utf8(first.cp932)) << "a: " << a.data.size() << " bytes";
    EXPECT_TRUE(b.data == first.latin1) << "b: " << b.data.size() << " bytes";
    EXPECT_TRUE(c.data == w16::cp932_to_utf8(second.cp932)) << "c: " << c.data.size() << " bytes";
    EXPECT_TRUE(host->transfers.empty());
}

TEST_F(X11Serving, ARequestorThatGoesAwayOrStopsReadingIsGivenUpAndTheNextOneIsServed) {
    host->transfer_stall_ms = 400;
    const Text text = make_text(1u << 20, 'V');
    const std::string want = w16::cp932_to_utf8(text.cp932);
    ASSERT_TRUE(host->clipboard_set_text(w16::cp932_to_utf8(text.cp932)));
    enum Way { kGoneBeforeAnswer, kWindowGoneMidway, kConnectionGoneMidway, kStopsReading };
    struct Case {
        const char* name;
        Way way;
    };
    const Case cases[] = {
        {"window gone before the answer", kGoneBeforeAnswer},
        {"window gone half way", kWindowGoneMidway},
        {"connection gone half way", kConnectionGoneMidway},
        {"stops reading half way", kStopsReading},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Requestor bad(server.display(), "UTF8_STRING");
        bad.ask();
        if (c.way == kGoneBeforeAnswer) {
            bad.destroy_window();
            pump(50);
            // The answer found no window: no transfer was left behind.
            EXPECT_TRUE(host->transfers.empty());
        } else {
            ASSERT_TRUE(run_until({&bad}, [&] { return bad.pieces >= 1; }));
            if (c.way == kWindowGoneMidway) bad.destroy_window();
            if (c.way == kConnectionGoneMidway) bad.vanish();
            if (c.way == kStopsReading) bad.reading = false;
        }
        pump(host->transfer_stall_ms + 100);
        Requestor good(server.display(), "UTF8_STRING");
        good.ask();
        ASSERT_TRUE(run({&good}));
        EXPECT_TRUE(good.done && good.incr);
        EXPECT_TRUE(good.data == want) << good.data.size() << " bytes";
        EXPECT_TRUE(host->transfers.empty()) << host->transfers.size() << " left";
    }
}

// ---- drops from sources of every version we speak ----------------------------

TEST_F(X11Serving, FilesDroppedBySourcesOfOlderVersionsArriveAndTheirRepliesFitTheVersion) {
    w16::HostSurfaceInfo info;
    info.rect = {50, 60, 350, 100};
    info.title = "Quorvel";
    info.class_name = "QUORVL";
    info.accept_files = true;
    w16::HostSurfaceId id = host->surface_create(info);
    w16::Surface px;
    px.width = 300;
    px.height = 40;
    px.pixels.assign(300u * 40u, 0x808080);
    host->present(id, px, RECT{0, 0, 300, 40});
    host->surface_show(id, w16::HostShow::kShown);
    host->frame();
    ASSERT_TRUE(eventually([&] {
        pump(10);
        return probe->find("Quorvel", "QUORVL") != 0 && probe->pixel(60, 70) == 0x808080u;
    }));
    qvtest::TempDir tmp("qv-drop");
    ASSERT_FALSE(tmp.path().empty());
    const std::string& dir = tmp.path();
    std::string file = dir + "/old source.txt";
    std::ofstream(file) << "x";
    std::string dos;
    ASSERT_TRUE(w16::host_to_dos(file, &dos));
    const std::string uris = "file://" + dir + "/old%20source.txt\r\n";

    struct Case {
        x11test::XdndStyle style;
        const char* what;
    };
    const Case cases[] = {
        {{3, 3, false}, "version 3, four types in XdndTypeList, no action"},
        {{3, 0, true}, "version 3, one type"},
        {{4, 1, false}, "version 4, two types, no action"},
        {{5, 5, true}, "version 5, six types in XdndTypeList"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int pid = x11test::xdnd_drop_async(server.display(), 70, 75, uris, c.style);
        w16::HostEvent ev;
        bool dropped = eventually([&] {
            int64_t end = host->tick_ms() + 5;
            while (host->wait_event(end, &ev))
                if (ev.type == w16::HostEventType::kDropFiles) return true;
            return false;
        }, 5000);
        EXPECT_TRUE(dropped);
        EXPECT_EQ(x11test::xdnd_wait(pid, 5000), x11test::kXdndDone);
        if (!dropped) continue;
        EXPECT_EQ(ev.surface, id);
        EXPECT_EQ(ev.x, 70);
        EXPECT_EQ(ev.y, 75);
        EXPECT_EQ(ev.files, std::vector<std::string>{file});
    }
}

}  // namespace
