// winhelp_test.cpp — WinHelp and the help viewer through the harness: opening
// in the program's own loop, scrolling by keys and by the scroll bar,
// closing, bringing forward and replacing, contexts and keys, the messages
// for files that cannot be shown, and the navigation: jumps (drawn, clicked,
// chosen by Tab), 戻る, << >>, 目次 and the search dialog.
#include <functional>

#include "support/cp932.h"
#include "../kernel/dos_fixture.h"
#include "../user/dialog_fixture.h"
#include "harness/harness_controls.h"
#include "help/help.h"
#include "harness/harness.h"
#include "harness/harness_dialogs.h"
#include "kernel/cp932.h"
#include "win16/gdi.h"
#include "win16/user.h"

using namespace w16;

namespace {

// A document long enough to scroll: two topics of many paragraphs.
std::string long_doc(const char* title) {
    // The directives end in CR LF here, while the other test documents use a bare LF, so both line
    // endings get read. The two topics carry the context numbers 10 and 20 that the context tests
    // ask for.
    std::string text = std::string(".help 1\r\n.title ") + title + "\r\n.topic 10 First\r\n";
    // The blank line after each sentence ends its paragraph, so this makes forty paragraphs and
    // not one long one. The literal is converted because help text is expected in CP932.
    for (int i = 0; i < 40; i++) text += qvtest::cp932("段落の本文です。文字を並べて折り返しを確かめます。\r\n\r\n");
    // There is no .keywords line in this document, so a key such as "second" can be matched only
    // through this heading.
    text += ".topic 20 Second topic\r\n";
    for (int i = 0; i < 40; i++) text += "More text to scroll through.\r\n\r\n";
    return text;
}

// Three topics that lead to each other, for the navigation.
const char kNavDoc[] =
    ".help 1\n.title Nav Help\n"
    ".topic 1 Contents\n.id contents\n.keywords start\n"
    "Plain words before the list.\n\n* {alpha|Alpha topic}\n* {beta|Beta topic}\n"
    ".topic 10 Alpha topic\n.id alpha\n.keywords first letter; shared\nSee {beta|the beta topic} too.\n"
    ".topic 20 Beta topic\n.id beta\n.keywords second letter; shared\nBack to {contents|the contents}.\n";

// Takes a fresh snapshot on each call. A copy kept across input still holds the old positions, so
// the tests call this again after a key or click, and keep an old value when they want to compare
// with it.
HelpViewerFacts facts() {
    HelpViewerFacts f;
    help_viewer_facts(&f);
    return f;
}

// The rectangles in the facts are client coordinates of the viewer, while the pointer events
// pushed to the host need screen coordinates. The point is passed by value, so the caller's copy
// is left as it was.
POINT to_screen(POINT pt) {
    ClientToScreen(help_viewer_window(), &pt);
    return pt;
}

// Gives each test three help files and a harness. A test first queues its script on `h` (waits,
// keys, clicks, checks) and calls run() last; nothing queued happens before that. Lambdas that
// capture locals by reference therefore need those locals to live until run() returns, and a
// position on screen has to be looked up inside a step, not while the script is being built.
class WinHelpTest : public DosFixture {
protected:
    void SetUp() override {
        DosFixture::SetUp();
        // The tests open this as D:\HELP\TEST.HLP: the directory `d` stands for the drive, and the
        // case of the name does not matter.
        make_file("d/help/test.hlp", long_doc("Test Help"));
        // One line of text fits the window, which gives the tests a document with nothing to
        // scroll.
        make_file("d/help/other.hlp", ".help 1\n.title Other Help\nJust one line.\n");
        make_file("d/help/nav.hlp", kNavDoc);
    }

    // The page shown is the one of topic block `topic` (its first block).
    static void expect_topic(const char* heading) {
        // The ASSERTs below leave this helper and not the test that called it, so after a failure
        // here the caller's remaining checks still run.
        HelpViewerFacts f = facts();
        const HelpDoc* doc = help_viewer_doc();
        ASSERT_NE(nullptr, doc);
        // The viewer reports a page number and no heading. The page list is worked out again from
        // the document, the number picks a page, and the `first` of that page is an index into
        // doc->blocks, where the heading's text is.
        std::vector<HelpPage> pages = help_pages(*doc);
        ASSERT_LT(f.page_index, (int)pages.size());
        EXPECT_EQ(heading, doc->blocks[pages[f.page_index].first].text);
    }

    // Clicks a button of the viewer's bar through the host.
    void click_button(HelpButton b) {
        // The button's rectangle is read when the step runs, because the viewer does not exist yet
        // while the script is being queued. GetWindowRect already answers in screen coordinates,
        // so to_screen is not needed: edges 10 and 50 give x = 30.
        h.step("click help button", [b](Harness& hh) {
            RECT rc{};
            GetWindowRect(facts().buttons[b], &rc);
            hh.click_now(POINT{(int16_t)((rc.left + rc.right) / 2), (int16_t)((rc.top + rc.bottom) / 2)});
            return Harness::Step::kDone;
        });
    }

    // Clicks the middle of the first piece of jump `jump` on the page.
    void click_jump(int jump) {
        // A jump can have several rectangles in `hots`, one for each piece; the first with the
        // wanted number is used. Numbers count from 0 on the page being shown, so the same number
        // means another jump after the page changes.
        click_viewer([jump] {
            for (const HelpViewerFacts::Hot& hot : facts().hots)
                if (hot.jump == jump)
                    return POINT{(int16_t)((hot.rect.left + hot.rect.right) / 2),
                                 (int16_t)((hot.rect.top + hot.rect.bottom) / 2)};
            // With no such jump the click is still sent, just outside the corner of the client
            // area, where it can hit no jump. The check that follows in the script then reports
            // the wrong topic.
            return POINT{-1, -1};
        });
    }

    // Reads the state of the button window itself, so it tells what the user would find and not
    // what the viewer has noted down.
    static bool enabled(HelpButton b) { return IsWindowEnabled(facts().buttons[b]) != 0; }

    // Runs a program that calls `start` and then its own message loop until
    // the script ends.
    void run(std::function<void()> start) {
        // `start` runs before the loop, so whatever it opens already exists when the first message
        // is fetched. The script's steps run while this program is alive.
        h.run([&](HINSTANCE, HINSTANCE, LPSTR, int) {
            start();
            MSG msg;
            // GetMessage returns zero for WM_QUIT, which is what ends the program.
            while (GetMessage(&msg, 0, 0, 0)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
            return 0;
        });
        // An EXPECT and not an ASSERT, so the checks a test makes after run() are still made when
        // the script failed; the report says which step it was.
        EXPECT_TRUE(h.ok()) << h.report();
    }

    // Presses and releases the left button at a client point of the viewer
    // that is known only while the script runs; `to` (when set) is where the
    // pointer is dragged before the release.
    void click_viewer(std::function<POINT()> at, std::function<POINT()> to = nullptr) {
        // `at` and `to` are captured by value because the step runs long after this function has
        // returned.
        h.step("click viewer", [at, to](Harness& hh) {
            POINT p = to_screen(at());
            // Both points are worked out before any event is pushed, so the target of a drag is
            // measured in the same state as its start. Without `to` the two are equal and the
            // second move goes nowhere.
            POINT q = to ? to_screen(to()) : p;
            // Four events in the order a real mouse gives them: move to p, press at p, move to q,
            // release at q. The first move puts the pointer in place before the press.
            for (auto [type, pt] : {std::pair{HostEventType::kPointerMove, p}, {HostEventType::kButtonDown, p},
                                    {HostEventType::kPointerMove, q}, {HostEventType::kButtonUp, q}}) {
                HostEvent ev;
                ev.type = type;
                ev.x = pt.x;
                ev.y = pt.y;
                // A move carries no button; the press and the release name button 1, the left one.
                ev.button = type == HostEventType::kPointerMove ? 0 : 1;
                hh.host().push_event(ev);
            }
            return Harness::Step::kDone;
        });
    }

    // googletest builds a new fixture for each test, so no steps carry over from one test to
    // another. Within one test, run() may be called several times, with new steps queued before
    // each call.
    Harness h;
};

TEST_F(WinHelpTest, ForceFileOpensATitledViewerInTheProgramsOwnLoop) {
    BOOL opened = FALSE;
    // Filled in by the program's start function at the bottom of the test; the steps above it see
    // the values because they capture by reference and run later.
    HWND during = 0, main_window = 0;
    h.wait_for_window(kHelpViewerClass);
    h.check([&](Harness& hh) {
        HWND v = help_viewer_window();
        ASSERT_NE(0, v);
        char title[64] = {};
        GetWindowText(v, title, sizeof title);
        EXPECT_STREQ("Test Help", title);
        EXPECT_TRUE(hh.info(v).active);
        EXPECT_EQ(0, hh.info(v).owner) << "the viewer outlives the window that asked for it";
        EXPECT_TRUE(IsWindowEnabled(main_window)) << "not modal";
        // The first heading is drawn in the text area: some dark pixels there.
        HelpViewerFacts f = facts();
        // Counts dark pixels in the top 40 rows of the text area. Asking for more than 20 is a low
        // bar: it shows that something was drawn there without depending on the font.
        int dark = 0;
        for (int y = f.text.top; y < f.text.top + 40; y++)
            for (int x = f.text.left; x < f.text.right; x++) dark += (hh.pixel(v, x, y) & 0xFFFFFF) < 0x404040;
        EXPECT_GT(dark, 20);
        EXPECT_GT(f.max_top, 0) << "the document is longer than the window";
    });
    // HELP_QUIT takes effect before WinHelp returns, so the window handle can be tested on the
    // next line. The second call finds no viewer and must still succeed.
    h.call([](Harness&) {
        EXPECT_TRUE(WinHelp(0, nullptr, HELP_QUIT, 0));
        EXPECT_EQ(0, help_viewer_window());
        EXPECT_TRUE(WinHelp(0, nullptr, HELP_QUIT, 0)) << "nothing open is success too";
    });
    run([&] {
        main_window = CreateWindow("STATIC", "main", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, 0, 0, 0, nullptr);
        // The path is written in mixed case on purpose: it has to find the file made as test.hlp.
        opened = WinHelp(main_window, "d:\\HELP\\Test.Hlp", HELP_FORCEFILE, 0);
        // Read before the message loop starts, which shows that WinHelp itself opened the window
        // and did not wait for the user to close it.
        during = help_viewer_window();
    });
    EXPECT_TRUE(opened);
    EXPECT_NE(0, during) << "WinHelp returns with the viewer open";
}

TEST_F(WinHelpTest, ScrollsByKeysAndByItsOwnScrollBar) {
    // The expected position is a function of the facts, because the line height, page height and
    // end of the document are known only once the viewer has laid out its text.
    struct KeyCase {
        WORD vk;
        std::function<int(const HelpViewerFacts&)> want;
    };
    // The cases form a chain, each starting where the one before left off: one line down, a page
    // further, the end, Down again at the end (stays), one line up, the start, and Page Up at the
    // start (stays at 0). Reordering them changes the results.
    const KeyCase keys[] = {
        {VK_DOWN, [](const HelpViewerFacts& f) { return f.line; }},
        {VK_NEXT, [](const HelpViewerFacts& f) { return f.line + f.page; }},
        {VK_END, [](const HelpViewerFacts& f) { return f.max_top; }},
        {VK_DOWN, [](const HelpViewerFacts& f) { return f.max_top; }},
        {VK_UP, [](const HelpViewerFacts& f) { return f.max_top - f.line; }},
        {VK_HOME, [](const HelpViewerFacts&) { return 0; }},
        {VK_PRIOR, [](const HelpViewerFacts&) { return 0; }},
    };
    h.wait_for_window(kHelpViewerClass);
    for (const KeyCase& k : keys) {
        h.key(k.vk);
        // `k` refers into the `keys` array, which lives until the end of the test and so outlasts
        // run().
        h.check([&k](Harness&) { EXPECT_EQ(k.want(facts()), facts().top) << "key " << k.vk; });
    }
    RECT thumb_before{};
    h.check([&](Harness& hh) {
        // Taken with the text at its very top, where the last key left it, as the reference for
        // the thumb's movement further down.
        thumb_before = facts().thumb;
        // The bar is drawn by the viewer: the thumb's black edge where the
        // facts put it, the grey track above it.
        int x = (thumb_before.left + thumb_before.right) / 2;
        HWND v = help_viewer_window();
        EXPECT_EQ(0u, hh.pixel(v, x, thumb_before.top) & 0xFFFFFF);
        EXPECT_EQ(0u, hh.pixel(v, x, facts().bar.top) & 0xFFFFFF) << "the up arrow's frame";
        // Two bar widths below the bar's top, so 32 rows down for a bar 16 wide. The test asks
        // only that the pixel is not black, which leaves the shade open.
        EXPECT_NE(0u, hh.pixel(v, x, facts().bar.top + 2 * (facts().bar.right - facts().bar.left)) & 0xFFFFFF);
    });
    // The down arrow: one line.
    click_viewer([] {
        RECT b = facts().bar;
        // The bottom edge of a RECT lies outside it, so bottom - 3 is the third row from the end,
        // inside the down arrow.
        return POINT{(int16_t)((b.left + b.right) / 2), (int16_t)(b.bottom - 3)};
    });
    h.check([&](Harness&) {
        // The position was 0 before the click, so one line down makes it equal to the line height.
        EXPECT_EQ(facts().line, facts().top);
        EXPECT_GT(facts().thumb.top, thumb_before.top) << "the thumb follows";
    });
    // The track below the thumb: one page.
    click_viewer([] {
        HelpViewerFacts f = facts();
        // 20 pixels under the thumb is still track, since the text is just one line from its start
        // and the thumb is near the top.
        return POINT{(int16_t)((f.bar.left + f.bar.right) / 2), (int16_t)(f.thumb.bottom + 20)};
    });
    // The page is added to the line scrolled by the arrow before it.
    h.check([](Harness&) { EXPECT_EQ(facts().line + facts().page, facts().top); });
    // Dragging the thumb to the bottom of the track: the end.
    click_viewer(
        [] {
            // Takes hold of the thumb at its middle, away from its edges.
            RECT t = facts().thumb;
            return POINT{(int16_t)((t.left + t.right) / 2), (int16_t)((t.top + t.bottom) / 2)};
        },
        [] {
            RECT b = facts().bar;
            // The last row of the bar is further down than the middle of the thumb can go, so the
            // drag overshoots and the position has to be held at max_top.
            return POINT{(int16_t)((b.left + b.right) / 2), (int16_t)(b.bottom - 1)};
        });
    h.check([](Harness&) { EXPECT_EQ(facts().max_top, facts().top); });
    // Holding the up arrow repeats.
    h.step("hold up arrow", [](Harness& hh) {
        // click_viewer cannot be used here because it releases the button in the same step. This
        // pushes a move and a press with no release, so the arrow stays held during the wait that
        // follows.
        RECT b = facts().bar;
        POINT p = to_screen(POINT{(int16_t)((b.left + b.right) / 2), (int16_t)(b.top + 3)});
        HostEvent move, down;
        move.type = HostEventType::kPointerMove;
        move.x = down.x = p.x;
        move.y = down.y = p.y;
        down.type = HostEventType::kButtonDown;
        down.button = 1;
        hh.host().push_event(move);
        hh.host().push_event(down);
        return Harness::Step::kDone;
    });
    h.wait(1000);
    // The text was at its end when the press came, and a single press moves one line. Having gone
    // up by more than five lines can only come from repeating; the loose bound keeps the test from
    // depending on the exact rate.
    h.check([](Harness&) { EXPECT_LT(facts().top, facts().max_top - 5 * facts().line); });
    run([] { WinHelp(0, "D:\\HELP\\TEST.HLP", HELP_FORCEFILE, 0); });
}

TEST_F(WinHelpTest, EscapeAndTheSystemCloseEndTheViewer) {
    // Two full runs in one test, one for each way of closing. The second also shows that the
    // viewer can be opened again after it was closed.
    for (bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "system close");
        h.wait_for_window(kHelpViewerClass);
        if (escape) h.key(VK_ESCAPE);
        else h.close(kHelpViewerClass);
        // Waits for the window to go before looking for its class, as closing need not be finished
        // when the key or close step ends.
        h.wait_until("viewer gone", [](Harness&) { return help_viewer_window() == 0; });
        h.check([](Harness& hh) { EXPECT_EQ(0, hh.find(kHelpViewerClass)); });
        // HELP_CONTENTS is enough to open a file when no viewer is there.
        run([] { WinHelp(0, "D:\\HELP\\TEST.HLP", HELP_CONTENTS, 0); });
    }
}

TEST_F(WinHelpTest, OpenFileIsBroughtForwardAndAnotherOneReplacesIt) {
    HWND first = 0, other = 0;
    h.wait_for_window(kHelpViewerClass);
    // Scrolls away from the top first; otherwise "where the user left it" could not be told from a
    // viewer that starts again at 0.
    h.key(VK_NEXT);
    h.call([&](Harness& hh) {
        first = help_viewer_window();
        int top = facts().top;
        other = CreateWindow("STATIC", "other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, 0, 0, 0, nullptr);
        SetActiveWindow(other);
        // A precondition: if the viewer were still in front here, the later check that it came
        // forward would prove nothing.
        ASSERT_NE(first, hh.z_order().front());
        // The same file: the window comes forward where the user left it.
        EXPECT_TRUE(WinHelp(other, "D:\\HELP\\TEST.HLP", HELP_FORCEFILE, 0));
        EXPECT_EQ(first, help_viewer_window());
        EXPECT_EQ(first, hh.z_order().front());
        EXPECT_EQ(top, facts().top);
        // Another file: the same window shows it, from its top.
        EXPECT_TRUE(WinHelp(other, "D:\\HELP\\OTHER.HLP", HELP_FORCEFILE, 0));
        EXPECT_EQ(first, help_viewer_window());
        char title[64] = {};
        GetWindowText(first, title, sizeof title);
        EXPECT_STREQ("Other Help", title);
        EXPECT_EQ(0, facts().top);
        // The new document is one line, so the scroll range of the old one must be gone as well as
        // its position.
        EXPECT_EQ(0, facts().max_top);
        RECT thumb = facts().thumb;
        EXPECT_TRUE(IsRectEmpty(&thumb)) << "nothing to scroll: no thumb";
    });
    run([] { WinHelp(0, "D:\\HELP\\TEST.HLP", HELP_FORCEFILE, 0); });
}

TEST_F(WinHelpTest, ContextKeyAndContentsGoWhereTheyAsk) {
    h.wait_for_window(kHelpViewerClass);
    h.call([](Harness&) {
        const char* file = "D:\\HELP\\TEST.HLP";
        const HelpDoc* doc = help_viewer_doc();
        ASSERT_NE(nullptr, doc);
        int second = help_find_context(*doc, 20);
        // Index 0 is the first block of the document, so a result above 0 means that a block
        // further on was found for context 20.
        ASSERT_GT(second, 0);
        // The viewer leaves 8 pixels above the heading but does not scroll past the end. With the
        // heading at 1500 and max_top 2000 the result is 1492; with max_top 1000 it is 1000.
        int want = std::min(facts().block_y[second] - 8, facts().max_top);
        EXPECT_EQ(want, facts().top) << "opened at context 20";
        EXPECT_TRUE(WinHelp(0, file, HELP_CONTENTS, 0));
        EXPECT_EQ(0, facts().top);
        static const char kKey[] = "second";
        // For HELP_KEY the data argument carries a pointer to the key, packed into a DWORD. The
        // heading is "Second topic", so part of a heading in another case is enough to match.
        EXPECT_TRUE(WinHelp(0, file, HELP_KEY, (DWORD)MAKELP_PTR(kKey)));
        EXPECT_EQ(want, facts().top);
        EXPECT_TRUE(WinHelp(0, file, HELP_CONTEXT, 12345));
        EXPECT_EQ(0, facts().top) << "an unknown context shows the contents";
        // Three refusals: a command that is not supported, a command number that is unknown, and a
        // missing file name. They return FALSE even though a viewer is open.
        EXPECT_FALSE(WinHelp(0, file, HELP_HELPONHELP, 0));
        EXPECT_FALSE(WinHelp(0, file, 0x7777, 0));
        EXPECT_FALSE(WinHelp(0, nullptr, HELP_FORCEFILE, 0));
    });
    run([] { EXPECT_TRUE(WinHelp(0, "D:\\HELP\\TEST.HLP", HELP_CONTEXT, 20)); });
}

TEST_F(WinHelpTest, AFileThatCannotBeShownGivesAClearMessageAndNoViewer) {
    // A directory with the name of a help file: the path exists, yet it cannot be read as a file.
    make_dir("d/help/folder.hlp");
    make_file("d/help/binary.hlp", read_host(QV_TEST_DATA "/win16/help/data/binary.hlp"));
    make_file("d/help/future.hlp", read_host(QV_TEST_DATA "/win16/help/data/future.hlp"));
    // The header line is 8 bytes long, so the file is 8 bytes over the limit.
    make_file("d/help/huge.hlp", ".help 1\n" + std::string(kHelpMaxBytes, 'x'));
    // Three kinds of failure with a message each: nothing at that path (also when the directory or
    // drive is missing), something there that cannot be opened (a directory, a file over the
    // limit), and contents that are not a help file.
    struct Case {
        const char* file;
        const char* says;  // part of the message (UTF-8)
    } cases[] = {
        {"D:\\HELP\\MISSING.HLP", "が見つかりません"},
        {"D:\\NOWHERE\\X.HLP", "が見つかりません"},
        {"Q:\\X.HLP", "が見つかりません"},
        {"D:\\HELP\\FOLDER.HLP", "を開けません"},
        {"D:\\HELP\\HUGE.HLP", "を開けません"},
        {"D:\\HELP\\BINARY.HLP", "有効なヘルプ ファイルではありません"},
        {"D:\\HELP\\FUTURE.HLP", "有効なヘルプ ファイルではありません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        MessageBoxFacts seen;
        // Starts as TRUE so that the FALSE checked below must have come from WinHelp.
        BOOL result = TRUE;
        // Queued before run() because the message box holds WinHelp until it is answered: the
        // script presses OK and copies what the box showed into `seen`.
        answer_message_box(h, IDOK, &seen);
        run([&] { result = WinHelp(0, c.file, HELP_FORCEFILE, 0); });
        EXPECT_FALSE(result);
        EXPECT_EQ(0, help_viewer_window());
        EXPECT_NE(std::string::npos, seen.text.find(c.file)) << "names the file";
        // The expected words are UTF-8 in this source, while the box holds CP932, so they are
        // converted before the search.
        EXPECT_NE(std::string::npos, seen.text.find(qvtest::cp932(c.says)));
        EXPECT_EQ(qvtest::cp932("ヘルプ"), seen.caption);
        EXPECT_EQ((UINT)(MB_OK | MB_ICONEXCLAMATION), seen.style);
    }
}

TEST_F(WinHelpTest, ADamagedHelpFileStillOpens) {
    make_file("d/help/damaged.hlp", read_host(QV_TEST_DATA "/win16/help/data/damaged.hlp"));
    BOOL result = FALSE;
    h.wait_for_window(kHelpViewerClass);
    // Going to the end makes the viewer deal with the whole damaged document, not just its first
    // screen.
    h.key(VK_END);
    h.check([](Harness&) {
        char title[64] = {};
        GetWindowText(help_viewer_window(), title, sizeof title);
        EXPECT_STREQ("Broken", title);
        // Some text was laid out: the file opened with contents and not as an empty page.
        EXPECT_GT(facts().rows, 0u);
    });
    run([&] { result = WinHelp(0, "D:\\HELP\\DAMAGED.HLP", HELP_FORCEFILE, 0); });
    EXPECT_TRUE(result);
}

TEST_F(WinHelpTest, JumpsAreGreenAndUnderlinedAndAClickShowsTheirTopic) {
    // A fixed screen size, set before the program runs, keeps the layout the same from run to run.
    h.screen(640, 480);
    h.wait_for_window(kHelpViewerClass);
    h.check([](Harness& hh) {
        HWND v = help_viewer_window();
        HelpViewerFacts f = facts();
        // One rectangle for each of the two jumps, which holds as long as neither item is broken
        // over two lines.
        ASSERT_EQ(2u, f.hots.size()) << "the two list items";
        EXPECT_EQ(0, f.hots[0].jump);
        const RECT& rc = f.hots[0].rect;
        // The text is green; one row under it is green from end to end.
        int green = 0, black = 0, underline_rows = 0;
        // Goes through the jump's rectangle row by row. `row` counts the green pixels of one row;
        // a row as green as the rectangle is wide is the underline. In a rectangle 60 wide, 60
        // green pixels make an underline row and 25, from letters with gaps between them, do not.
        for (int y = rc.top; y < rc.bottom; y++) {
            int row = 0;
            for (int x = rc.left; x < rc.right; x++) {
                uint32_t p = hh.pixel(v, x, y) & 0xFFFFFF;
                green += p == 0x008000;
                black += p == 0;
                row += p == 0x008000;
            }
            underline_rows += row == rc.right - rc.left;
        }
        // The underline accounts for one width of green, so more than three widths means that over
        // two widths come from the letters.
        EXPECT_GT(green, 3 * (rc.right - rc.left)) << "more than the line under it";
        EXPECT_EQ(0, black) << "no plain text colour inside a jump";
        EXPECT_EQ(1, underline_rows);
        // The plain paragraph above the list is black, with no green in it.
        int plain_black = 0, plain_green = 0;
        // Stops 4 rows above the first jump so that none of its pixels are counted with the plain
        // text.
        for (int y = f.text.top; y < rc.top - 4; y++)
            for (int x = f.text.left; x < f.text.right; x++) {
                uint32_t p = hh.pixel(v, x, y) & 0xFFFFFF;
                plain_black += p == 0;
                plain_green += p == 0x008000;
            }
        EXPECT_GT(plain_black, 20);
        EXPECT_EQ(0, plain_green);
        // Saves a picture for a person to look at; no check depends on it.
        hh.save_png(v, std::string(QV_BINARY_DIR) + "/help_viewer.png");
    });
    // Jump 1 on the contents page is the second list item, which leads to the beta topic.
    click_jump(1);
    h.check([](Harness&) {
        expect_topic("Beta topic");
        EXPECT_EQ(1u, facts().history);
        EXPECT_TRUE(enabled(kHelpBack));
    });
    click_jump(0);  // "the contents"
    h.check([](Harness&) { expect_topic("Contents"); });
    // Two jumps have left two pages in the history. Going back takes one off and adds none, so the
    // second press ends at the first page with a count of 0.
    click_button(kHelpBack);
    h.check([](Harness&) { expect_topic("Beta topic"); });
    click_button(kHelpBack);
    h.check([](Harness&) {
        expect_topic("Contents");
        EXPECT_EQ(0u, facts().history);
        EXPECT_FALSE(enabled(kHelpBack)) << "nothing left to go back to";
    });
    run([] { WinHelp(0, "D:\\HELP\\NAV.HLP", HELP_CONTENTS, 0); });
}

TEST_F(WinHelpTest, TabChoosesAJumpAndEnterFollowsIt) {
    h.wait_for_window(kHelpViewerClass);
    h.check([](Harness&) { EXPECT_EQ(-1, facts().focus) << "none chosen at first"; });
    // Two jumps on the page, numbered 0 and 1. Tab goes 0, 1 and round to 0; Shift+Tab then goes
    // from 0 round to 1, back to 0, and round to 1 again. The list ends on 1, which the checks
    // after it rely on.
    struct Step {
        bool shift;
        int focus;
    } steps[] = {{false, 0}, {false, 1}, {false, 0}, {true, 1}, {true, 0}, {true, 1}};
    for (const Step& st : steps) {
        if (st.shift) qvtest::chord(h, {VK_SHIFT}, VK_TAB);
        else h.key(VK_TAB);
        h.check([st](Harness&) { EXPECT_EQ(st.focus, facts().focus) << (st.shift ? "Shift+Tab" : "Tab"); });
    }
    h.check([](Harness& hh) {
        // The chosen jump is shown inverted: dark where the page is white.
        HelpViewerFacts f = facts();
        const RECT& rc = f.hots[1].rect;
        // Compares the top left corner of both rectangles: the corner is background, so it is
        // black in the chosen jump and white in the other.
        EXPECT_EQ(0u, hh.pixel(f.hwnd, rc.left, rc.top) & 0xFFFFFF);
        EXPECT_EQ(0xFFFFFFu, hh.pixel(f.hwnd, f.hots[0].rect.left, f.hots[0].rect.top) & 0xFFFFFF);
    });
    // Jump 1 is the chosen one at this point, hence the beta topic.
    h.key(VK_RETURN);
    h.check([](Harness&) {
        expect_topic("Beta topic");
        EXPECT_EQ(-1, facts().focus) << "a new page starts with none chosen";
    });
    run([] { WinHelp(0, "D:\\HELP\\NAV.HLP", HELP_CONTENTS, 0); });
}

TEST_F(WinHelpTest, BrowseButtonsFollowTheFileAndStopAtItsEnds) {
    // Each case starts from the page the one before it showed. `prev` and `next` are the states
    // the two browse buttons must have afterwards; the first page turns one off and the last page
    // the other.
    struct Case {
        HelpButton press;
        const char* shows;
        bool prev, next;
    } cases[] = {
        {kHelpNext, "Alpha topic", true, true},
        {kHelpNext, "Beta topic", true, false},
        {kHelpNext, "Beta topic", true, false},  // disabled: nothing happens
        {kHelpPrev, "Alpha topic", true, true},
        {kHelpPrev, "Contents", false, true},
        {kHelpPrev, "Contents", false, true},
        {kHelpNext, "Alpha topic", true, true},
        {kHelpContents, "Contents", false, true},
    };
    h.wait_for_window(kHelpViewerClass);
    h.check([](Harness&) {
        EXPECT_FALSE(enabled(kHelpPrev)) << "the first page";
        EXPECT_TRUE(enabled(kHelpNext));
        EXPECT_FALSE(enabled(kHelpBack));
        EXPECT_TRUE(enabled(kHelpContents));
        EXPECT_TRUE(enabled(kHelpSearch));
    });
    for (const Case& c : cases) {
        // A disabled button is clicked like the others, to show that the page stays as it is.
        click_button(c.press);
        h.check([c](Harness&) {
            SCOPED_TRACE(c.shows);
            expect_topic(c.shows);
            EXPECT_EQ(c.prev, enabled(kHelpPrev));
            EXPECT_EQ(c.next, enabled(kHelpNext));
            EXPECT_EQ(help_viewer_window(), GetFocus()) << "the keys stay with the page";
        });
    }
    // 戻る goes back through every page browsed, newest first.
    for (const char* back : {"Alpha topic", "Contents", "Alpha topic", "Beta topic", "Alpha topic"}) {
        // The cases visited Contents, Alpha, Beta, Alpha, Contents, Alpha and Contents; the two
        // clicks on disabled buttons added nothing. Five steps back from the last of these give
        // exactly this list.
        click_button(kHelpBack);
        h.check([back](Harness&) { expect_topic(back); });
    }
    // Alt with a button's letter presses it.
    h.key('N', "n", kModAlt);  // no button's
    h.check([](Harness&) { expect_topic("Alpha topic"); });
    // Going to the contents by key also adds to the history, which is why Alt+B below returns to
    // the alpha topic.
    h.key('C', "c", kModAlt);
    h.check([](Harness&) { expect_topic("Contents"); });
    h.key('B', "b", kModAlt);
    h.check([](Harness&) { expect_topic("Alpha topic"); });
    run([] { WinHelp(0, "D:\\HELP\\NAV.HLP", HELP_CONTENTS, 0); });
}

TEST_F(WinHelpTest, SearchNarrowsItsListAsOneTypesAndShowsTheChosenTopic) {
    // Reads the list from the dialog at each call, so it shows the state after the latest typing.
    // The checks capture it by reference, and it lives until run() has returned.
    auto items = [] { return list_info(kHelpSearchDialog, kHelpSearchList).items; };
    h.wait_for_window(kHelpViewerClass);
    click_button(kHelpSearch);
    wait_for_dialog(h, kHelpSearchDialog);
    h.check([&](Harness&) {
        // The keywords are start, first letter, shared, second letter and shared: the one that two
        // topics have counts twice.
        EXPECT_EQ(8u, items().size()) << "three headings and five keywords";
        EXPECT_FALSE(IsWindowEnabled(help_viewer_window())) << "modal over the viewer";
        char caption[32] = {};
        GetWindowText(find_dialog(kHelpSearchDialog), caption, sizeof caption);
        EXPECT_EQ(qvtest::cp932("検索"), caption);
    });
    type_text(h, "SHA");
    h.check([&](Harness&) {
        std::vector<std::string> want = {"shared (Alpha topic)", "shared (Beta topic)"};
        EXPECT_EQ(want, items()) << "one keyword of two topics, told apart";
        // The first match is selected without the user touching the list.
        EXPECT_EQ(0, list_info(kHelpSearchDialog, kHelpSearchList).selected);
    });
    type_text(h, "x");
    // The box now holds "SHAx", as typed text is added to what was there, and no entry contains
    // that.
    h.check([&](Harness&) {
        EXPECT_TRUE(items().empty());
        EXPECT_FALSE(control(kHelpSearchDialog, IDOK).enabled) << "nothing to show";
    });
    // Four presses remove S, H, A and x, so the next word starts from an empty box.
    for (int i = 0; i < 4; i++) h.key(VK_BACK, "\b");
    type_text(h, "letter");
    // Matches inside an entry count too, not just at its start. These keywords belong to one topic
    // each, so no topic name is added to them.
    h.check([&](Harness&) { EXPECT_EQ((std::vector<std::string>{"first letter", "second letter"}), items()); });
    // Index 1 in the narrowed list is "second letter", a keyword of the beta topic.
    pick_list_item(h, kHelpSearchDialog, kHelpSearchList, 1);
    click_control(h, kHelpSearchDialog, IDOK);
    // The viewer is disabled while the dialog is up, so the script waits for it to close before
    // looking at the page.
    h.wait_until("search closed", [](Harness&) { return find_dialog(kHelpSearchDialog) == 0; });
    h.check([](Harness&) {
        expect_topic("Beta topic");
        EXPECT_EQ(1u, facts().history);
    });
    // Cancelled, it changes nothing.
    click_button(kHelpSearch);
    wait_for_dialog(h, kHelpSearchDialog);
    click_control(h, kHelpSearchDialog, IDCANCEL);
    h.check([](Harness&) {
        expect_topic("Beta topic");
        EXPECT_EQ(1u, facts().history);
    });
    run([] { WinHelp(0, "D:\\HELP\\NAV.HLP", HELP_CONTENTS, 0); });
}

TEST_F(WinHelpTest, ContextKeyAndContentsLandOnTheirTopics) {
    // Static, so the pointers packed into the cases stay valid whenever the steps use them.
    static const char kFirst[] = "FIRST LETTER", kBeta[] = "beta", kNone[] = "nowhere";
    // Each command is sent to a viewer that is already open, and has to change its page before
    // WinHelp returns. A key is looked up among the keywords and then the headings; a key or
    // context that is not found shows the contents and still counts as success.
    struct Case {
        UINT command;
        DWORD data;
        const char* shows;
    } cases[] = {
        {HELP_CONTEXT, 20, "Beta topic"},
        {HELP_CONTEXT, 1, "Contents"},
        {HELP_KEY, (DWORD)MAKELP_PTR(kFirst), "Alpha topic"},  // a keyword, without case
        {HELP_KEY, (DWORD)MAKELP_PTR(kBeta), "Beta topic"},    // no keyword: a heading
        {HELP_KEY, (DWORD)MAKELP_PTR(kNone), "Contents"},
        {HELP_CONTEXT, 10, "Alpha topic"},
        {HELP_CONTENTS, 0, "Contents"},
        {HELP_CONTEXT, 999, "Contents"},
    };
    h.wait_for_window(kHelpViewerClass);
    h.check([](Harness&) { expect_topic("Alpha topic"); });
    for (const Case& c : cases) {
        // The case is captured by value, so the step does not depend on the loop variable.
        h.call([c](Harness&) {
            SCOPED_TRACE(c.shows);
            EXPECT_TRUE(WinHelp(0, "D:\\HELP\\NAV.HLP", c.command, c.data));
            expect_topic(c.shows);
        });
    }
    h.check([](Harness&) { EXPECT_GT(facts().history, 0u) << "what WinHelp showed can be gone back to"; });
    // The last two cases both showed the contents. One step back reaches the alpha topic before
    // them, so showing the same page again added nothing to the history.
    click_button(kHelpBack);
    h.check([](Harness&) { expect_topic("Alpha topic"); });
    // HELP_QUIT closes the viewer when a file is named as well as when the name is null.
    h.call([](Harness&) {
        EXPECT_TRUE(WinHelp(0, "D:\\HELP\\NAV.HLP", HELP_QUIT, 0));
        EXPECT_EQ(0, help_viewer_window());
    });
    // Opens at context 10, so the first page is the alpha topic and not the contents.
    run([] { EXPECT_TRUE(WinHelp(0, "D:\\HELP\\NAV.HLP", HELP_CONTEXT, 10)); });
}

}  // namespace
