// bar_ime_test.cpp — Japanese typed into the real program's run-file dialog
// through a real input method (uim's XIM server with Anthy, support/x11/x11_ime.h)
// on a private Xvfb: a command whose word was converted in two segments
// (shown as such while converting) reaches the started program and the run
// history as the user wrote it; the
// text being composed is drawn over the caret of the command field, and
// follows it as the typing goes on.
// The field draws what is composed itself, in its own font, as the input
// method tells it (on the spot).
// Skipped when Xvfb, xdotool, uim-xim or the ja_JP.UTF-8 locale is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/cp932.h"
#include "support/x11/x11_bar.h"
#include "support/x11/x11_env.h"
#include "support/x11/x11_ime.h"

namespace {

// The run-file dialog's caption, UTF-8.
constexpr const char* kRunCaption = "ファイル名を指定して実行";
// The system font's height: the dialog font's line is no taller.
constexpr int kLine = 16;
// The colour of selected text's ground, which the segment being converted has.
constexpr uint32_t kHighlight = 0x000080;

// A rectangle of the screen; empty when right <= left.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    void add(int x, int y) {
        if (empty()) {
            *this = Box{x, y, x + 1, y + 1};
            return;
        }
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x + 1);
        bottom = std::max(bottom, y + 1);
    }
};

std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "(" << b.left << "," << b.top << ")-(" << b.right << "," << b.bottom << ")";
}

// A picture of a part of the screen, to tell what changed in it.
struct Shot {
    Box area;
    std::vector<uint32_t> px;

    static Shot take(x11test::Probe& probe, const Box& area) {
        return Shot{area, probe.pixels(area.left, area.top, area.width(), area.height())};
    }
    // The box around the pixels that differ from `other`, leaving out those in `skip`.
    Box changed_from(const Shot& other, const Box& skip = {}) const {
        Box b;
        if (px.size() != other.px.size() || px.empty()) return b;
        for (int j = 0; j < area.height(); j++)
            for (int i = 0; i < area.width(); i++) {
                size_t k = (size_t)j * (size_t)area.width() + (size_t)i;
                int x = area.left + i, y = area.top + j;
                if (px[k] != other.px[k] && !skip.holds(x, y)) b.add(x, y);
            }
        return b;
    }
};

class BarImeOnX11 : public x11test::BarSession {
protected:
    void SetUp() override {
        std::string missing = x11test::InputMethod::unavailable();
        if (!missing.empty()) GTEST_SKIP() << missing;
        if (!x11test::have_program("xdotool")) GTEST_SKIP() << "xdotool is not installed";
        BarSession::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(im_.start(server_.display())) << im_.why();
        // A program that notes the words it was started with.
        std::ofstream(root_ + "/rec.exe", std::ios::binary)
            << "#!/bin/sh\nprintf '%s\\n' \"$@\" > " << root_ << "/args.txt\n";
        std::filesystem::permissions(root_ + "/rec.exe", std::filesystem::perms::owner_all);

        // The user's session: the Japanese locale, uim chosen.
        start_bar(0, x11test::InputMethod::client_env());
        probe_ = std::make_unique<x11test::Probe>(server_.display());
        ASSERT_TRUE(x11test::eventually([&] { return (bar_ = probe_->find("Quorvel", "QUORVL")) != 0; }, 10000));
        ASSERT_TRUE(x11test::eventually([&] { return probe_->pixel(300, 12) == 0xC0C0C0; }, 5000));
        // The run button is the fifth tool item, 88..109 across; the
        // dialog opens with the focus in its command field.
        keys("mousemove 98 12 click 1");
        ASSERT_TRUE(x11test::eventually([&] { return (dlg_ = probe_->find(kRunCaption, "")) != 0; }, 5000));
        // Its window is made before the dialog is placed and shown.
        int x = 0, y = 0, cx = 0, cy = 0;
        ASSERT_TRUE(x11test::eventually([&] {
            XWindowAttributes wa{};
            return XGetWindowAttributes(probe_->dpy(), dlg_, &wa) && wa.map_state == IsViewable &&
                   probe_->geometry(dlg_, &x, &y, &cx, &cy);
        }, 5000));
        dialog_ = Box{x, y, x + cx, y + cy};
    }

    void TearDown() override {
        probe_.reset();
        BarSession::TearDown();
        im_.stop();
    }

    // Types as the user does; the input method answers each key in turn.
    void type(const std::string& text) { keys("type --delay 30 '" + text + "'"); }

    // The caret of the command field: the only thing in the dialog that
    // blinks, once what was typed is drawn (two looks in a row agree).
    // Looked at for a few blinks; empty when nothing blinked.
    Box caret() {
        Shot first = Shot::take(*probe_, dialog_);
        x11test::eventually([&] {
            Shot last = first;
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            first = Shot::take(*probe_, dialog_);
            return first.changed_from(last).empty();
        }, 2000);
        Box blink;
        x11test::eventually([&] {
            Box b = Shot::take(*probe_, dialog_).changed_from(first);
            if (!b.empty()) blink = b;
            return false;
        }, 1300);
        return blink;
    }

    // Where the text being composed is drawn: what changes on the caret's
    // band of the screen (right of the dialog's left edge) once romaji are
    // typed, the caret's own blinking left out; looked at until it spans
    // more than `chars` - 1 full-width characters. Empty when nothing showed.
    Box compose(const std::string& romaji, const Box& at, int chars) {
        Box band{dialog_.left, std::max(0, at.top - kLine), 640, std::min(480, at.bottom + kLine)};
        Shot before = Shot::take(*probe_, band);
        type(romaji);
        Box drawn;
        x11test::eventually([&] {
            drawn = Shot::take(*probe_, band).changed_from(before, at);
            return drawn.width() > (chars - 1) * at.height();
        }, 5000);
        return drawn;
    }

    // The pixels of the highlight colour on the caret's line, from the
    // caret on for a few characters: the segment being converted.
    Box highlighted(const Box& at) {
        Box line{at.left - 4, at.top, at.left + 8 * at.height(), at.bottom};
        Shot shot = Shot::take(*probe_, line);
        Box lit;
        for (int j = 0; j < line.height(); j++)
            for (int i = 0; i < line.width(); i++)
                if (shot.px[(size_t)j * (size_t)line.width() + (size_t)i] == kHighlight)
                    lit.add(line.left + i, line.top + j);
        return lit;
    }

    // The pre-edit starts at the caret, on its line.
    void expect_over(const Box& pre, const Box& at, const char* what) {
        EXPECT_GE(pre.left, at.left - 2) << what << ": " << pre << ", caret " << at;
        EXPECT_LE(pre.left, at.right + 4) << what << ": " << pre << ", caret " << at;
        EXPECT_GE(pre.top, at.top - 4) << what << ": " << pre << ", caret " << at;
        EXPECT_LE(pre.bottom, at.bottom + 4) << what << ": " << pre << ", caret " << at;
    }

    x11test::InputMethod im_;
    std::unique_ptr<x11test::Probe> probe_;
    Window bar_ = 0;
    Window dlg_ = 0;
    Box dialog_;
};

// Shift+Space switches Anthy on and off, Space converts: 私の|名前は are two
// segments of one conversion, the first highlighted in the field, Right
// moves the highlight to the second. The first Return commits both, the
// second is the dialog's OK: the program gets the word, the history keeps
// the command in the program's own code page.
TEST_F(BarImeOnX11, ACommandConvertedInTwoSegmentsReachesTheProgramAsShiftJis) {
    type("rec.exe ");
    Box at = caret();
    ASSERT_FALSE(at.empty()) << "no caret blinks in the dialog " << dialog_;
    const int full_width = at.height() - 2;  // at least, for a kana or kanji
    keys("key shift+space");
    type("watashinonamaeha");
    keys("key space");
    Box first, second;
    EXPECT_TRUE(x11test::eventually([&] { return (first = highlighted(at)).width() > full_width; }, 5000))
        << "the first segment is highlighted: " << first;
    EXPECT_LT(first.width(), 3 * (full_width + 2)) << "私の, not all of 私の名前は: " << first;
    keys("key Right");
    EXPECT_TRUE(x11test::eventually([&] { return (second = highlighted(at)).left >= first.right - 1; }, 5000))
        << "the second segment is highlighted: " << second << ", the first was " << first;
    keys("key Return");
    keys("key shift+space");
    keys("key Return");
    EXPECT_TRUE(x11test::eventually([&] { return probe_->find(kRunCaption, "") == 0; }, 5000)) << "the dialog closed";
    std::string args;
    EXPECT_TRUE(x11test::eventually([&] { return (args = read_file("args.txt")) == "私の名前は\n"; }, 5000))
        << "the program got: " << args;

    std::string ini = close_bar(*probe_, bar_);
    EXPECT_NE(ini.find("HisExe1=rec.exe " + qvtest::cp932("私の名前は") + "\r\n"), std::string::npos) << ini;
}

// Some letters typed first move the caret on; the pre-edit of a word is
// drawn from there, on the caret's line, not at the field's start nor in a
// window of the input method's own; converted, the segment being converted
// is highlighted there. After the word is committed the caret stands
// behind it, and the next word is composed there.
TEST_F(BarImeOnX11, ThePreeditIsDrawnAtTheCaretOfTheCommandField) {
    type("rec.exe ");
    Box at = caret();
    ASSERT_FALSE(at.empty()) << "no caret blinks in the dialog " << dialog_;
    ASSERT_LE(at.width(), 3) << at;
    ASSERT_GE(at.height(), 10) << at;
    ASSERT_LE(at.height(), kLine) << at;
    const int full_width = at.height() - 2;  // at least, for a kana or kanji

    keys("key shift+space");
    Box pre = compose("nihongo", at, 4);  // にほんご
    if (pre.width() <= 3 * full_width)
        server_.run(std::string("import -window root ") + QV_BINARY_DIR + "/bar_ime_preedit_failure.png");
    ASSERT_GT(pre.width(), 3 * full_width) << "no pre-edit near the caret " << at << ": " << pre << "\n"
                                           << server_.output("xwininfo -root -tree");
    expect_over(pre, at, "the first word");

    keys("key space");
    Box lit;
    EXPECT_TRUE(x11test::eventually([&] { return (lit = highlighted(at)).width() > 2 * full_width; }, 5000))
        << "the converted segment is highlighted: " << lit;
    expect_over(lit, at, "the converted segment");
    keys("key Return");
    Box next = caret();
    ASSERT_FALSE(next.empty()) << "no caret after the commit";
    EXPECT_GE(next.left, at.left + 3 * full_width) << "behind 日本語: " << next << ", was " << at;
    EXPECT_EQ(next.top, at.top);
    EXPECT_TRUE(highlighted(at).empty()) << "nothing is converted any more";
    pre = compose("watashino", next, 4);  // わたしの
    ASSERT_GT(pre.width(), 3 * full_width) << "no pre-edit near the caret " << next << ": " << pre;
    expect_over(pre, next, "the second word");
    keys("key Escape");
}

}  // namespace
