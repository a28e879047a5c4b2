// msgbox_test.cpp — MessageBox: its buttons per type with the Japanese texts,
// the default button, Escape, sizing to the text, centring, system-modal.
#include "dialog_fixture.h"
#include "user/window.h"

using namespace w16;
using qvtest::cp932;

namespace {

class MessageBoxTest : public ::testing::Test {
protected:
    // Runs the body as the program's main function. MessageBox does not return until it is
    // answered, so each test queues its waits, checks and answers on the harness first and calls
    // this last.
    int run(std::function<int()> body) {
        return h.run([body](HINSTANCE, HINSTANCE, LPSTR, int) { return body(); });
    }
    Harness h;
};

// The buttons and texts run in parallel, from left to right. The texts are written in the source's
// encoding and converted to code page 932 before they are compared.
struct TypeCase {
    UINT style;
    std::vector<int> buttons;
    std::vector<const char*> texts;
};

TEST_F(MessageBoxTest, ButtonsPerTypeAsJapaneseWindowsLabelsThem) {
    const TypeCase cases[] = {
        {MB_OK, {IDOK}, {"OK"}},
        {MB_OKCANCEL, {IDOK, IDCANCEL}, {"OK", "ｷｬﾝｾﾙ"}},
        {MB_YESNO, {IDYES, IDNO}, {"はい(&Y)", "いいえ(&N)"}},
        {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}, {"はい(&Y)", "いいえ(&N)", "ｷｬﾝｾﾙ"}},
        {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, {"再試行(&R)", "ｷｬﾝｾﾙ"}},
        {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, {"中止(&A)", "再試行(&R)", "無視(&I)"}},
    };
    for (const TypeCase& c : cases) {
        MessageBoxFacts seen;
        std::vector<std::string> texts;
        std::vector<int> lefts;
        // Later steps need the box to exist, so the script holds here until it can be found.
        h.wait_until("box", [](Harness&) { return find_message_box() != 0; });
        // Texts and positions are read while the box is still open, before the next step answers
        // it. The captured locals outlive the step because the run ends within this pass of the
        // loop.
        h.check([&](Harness&) {
            HWND box = find_message_box();
            for (int id : c.buttons) {
                texts.push_back(control(box, id).text);
                lefts.push_back(control(box, id).rect.left);
            }
        });
        // The last button is pressed, so the result differs from the first button wherever there
        // is more than one: MB_YESNOCANCEL must return IDCANCEL, not IDYES.
        answer_message_box(h, c.buttons.back(), &seen);
        int r = run([&] { return MessageBox(0, "text", "caption", c.style); });
        SCOPED_TRACE(c.style);
        EXPECT_TRUE(h.ok()) << h.report();
        EXPECT_EQ(c.buttons.back(), r);
        EXPECT_EQ(c.buttons, seen.buttons);
        // A fatal check, because the loop below indexes both lists with the same counter.
        ASSERT_EQ(c.texts.size(), texts.size());
        for (size_t i = 0; i < texts.size(); i++) EXPECT_EQ(cp932(c.texts[i]), texts[i]);
        // The left edges were gathered in the order of the button ids, so a sorted list means the
        // buttons stand in that order.
        EXPECT_TRUE(std::is_sorted(lefts.begin(), lefts.end())) << "left to right";
        EXPECT_EQ("text", seen.text);
        EXPECT_EQ("caption", seen.caption);
        EXPECT_EQ(c.style, seen.style);
    }
}

// With a lone OK button Escape returns IDOK, and with a Cancel button it returns IDCANCEL. Yes/No
// has neither, so there it must not end the box.
TEST_F(MessageBoxTest, EscapeMeansCancelOrOkAloneAndNeverNoAnswer) {
    struct Case {
        UINT style;
        int want;
    } cases[] = {{MB_OK, IDOK}, {MB_OKCANCEL, IDCANCEL}, {MB_YESNOCANCEL, IDCANCEL}};
    for (const Case& c : cases) {
        h.wait_until("box", [](Harness&) { return find_message_box() != 0; });
        qvtest::chord(h, {}, VK_ESCAPE);
        EXPECT_EQ(c.want, run([&] { return MessageBox(0, "t", "c", c.style); })) << c.style;
        EXPECT_TRUE(h.ok()) << h.report();
    }
    // A Yes/No box stays open on Escape and on Close, and answers the button.
    h.wait_until("box", [](Harness&) { return find_message_box() != 0; });
    qvtest::chord(h, {}, VK_ESCAPE);
    // #32770 is the window class of dialogs, which is how the script addresses the box.
    h.close("#32770");
    h.wait(100);
    // Proves that the box outlived both attempts; the N that follows is what lets MessageBox
    // return.
    h.check([](Harness&) { EXPECT_NE(0, find_message_box()); });
    qvtest::chord(h, {}, 'N', "n");  // the mnemonic of いいえ(&N)
    EXPECT_EQ(IDNO, run([] { return MessageBox(0, "t", "c", MB_YESNO | MB_ICONQUESTION); }));
    EXPECT_TRUE(h.ok()) << h.report();
}

TEST_F(MessageBoxTest, TheDefaultButtonHasTheFocusAndEnterPressesIt) {
    h.wait_until("box", [](Harness&) { return find_message_box() != 0; });
    // MB_DEFBUTTON2 makes the second button the default, which is No in a Yes/No box.
    h.check([](Harness&) { EXPECT_EQ(IDNO, GetDlgCtrlID(GetFocus())); });
    qvtest::chord(h, {}, VK_RETURN);
    EXPECT_EQ(IDNO, run([] { return MessageBox(0, "t", "c", MB_YESNO | MB_DEFBUTTON2); }));
    EXPECT_TRUE(h.ok()) << h.report();
}

TEST_F(MessageBoxTest, SizedToMultiLineTextAndCentred) {
    RECT one{}, three{};
    std::string long_line(60, 'W');
    for (int i = 0; i < 2; i++) {
        // The first pass measures the one-line box and the second the three-line box.
        RECT* out = i == 0 ? &one : &three;
        h.wait_until("box", [](Harness&) { return find_message_box() != 0; });
        // The rectangle must be taken before Enter closes the box, as the handle is of no use
        // afterwards.
        h.check([out](Harness&) { GetWindowRect(find_message_box(), out); });
        qvtest::chord(h, {}, VK_RETURN);
        const char* text = i == 0 ? "one line" : "line one\nline two\nline three is longer";
        run([&] { return MessageBox(0, text, "c", MB_OK | MB_ICONEXCLAMATION); });
    }
    EXPECT_TRUE(h.ok()) << h.report();
    EXPECT_GT(three.bottom - three.top, one.bottom - one.top) << "more lines, a taller box";
    EXPECT_GT(three.right - three.left, one.right - one.left);
    for (const RECT& r : {one, three}) {
        // On a screen 640 wide, equal margins mean left equals 640 - right. The tolerance of 1
        // covers odd sizes: a box 201 wide at 219 ends at 420 and leaves 220 on the right.
        EXPECT_NEAR(640 - r.right, r.left, 1) << "centred across";
        EXPECT_NEAR(480 - r.bottom, r.top, 1) << "centred down";
    }
}

TEST_F(MessageBoxTest, SystemModalBoxStaysOnTopAndDisablesEveryWindow) {
    // Captured by reference, because the check is queued before the windows exist and reads the
    // handles only once the box is up.
    HWND a = 0, b = 0;
    h.wait_until("box", [](Harness&) { return find_message_box() != 0; });
    h.check([&](Harness& hh) {
        EXPECT_TRUE(hh.info(find_message_box()).topmost);
        EXPECT_FALSE(IsWindowEnabled(a));
        EXPECT_FALSE(IsWindowEnabled(b));
    });
    h.click(5, 5);  // on a disabled window: nothing happens
    answer_message_box(h, IDOK);
    int r = run([&] {
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.hInstance = Harness::kInstance;
        wc.lpszClassName = "PLAIN";
        RegisterClass(&wc);
        a = CreateWindow("PLAIN", "a", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, Harness::kInstance, nullptr);
        b = CreateWindow("PLAIN", "b", WS_POPUP | WS_VISIBLE, 200, 0, 100, 100, 0, 0, Harness::kInstance, nullptr);
        // The box has no owner, so the disabling of a and b cannot come from ownership.
        int answer = MessageBox(0, "low", "Warning", MB_OK | MB_SYSTEMMODAL | MB_ICONSTOP);
        // Checked inside the body, right after the box has closed, to show that both windows are
        // enabled again.
        EXPECT_TRUE(IsWindowEnabled(a));
        EXPECT_TRUE(IsWindowEnabled(b));
        return answer;
    });
    EXPECT_TRUE(h.ok()) << h.report();
    EXPECT_EQ(IDOK, r);
}

TEST_F(MessageBoxTest, OwnerIsDisabledWhileTheBoxIsOpen) {
    HWND owner = 0;
    h.wait_until("box", [](Harness&) { return find_message_box() != 0; });
    h.check([&](Harness&) {
        EXPECT_FALSE(IsWindowEnabled(owner));
        // The box must be owned by the window passed to MessageBox, besides that window being
        // disabled.
        EXPECT_EQ(owner, GetWindow(find_message_box(), GW_OWNER));
    });
    answer_message_box(h, IDOK);
    run([&] {
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.hInstance = Harness::kInstance;
        wc.lpszClassName = "PLAIN";
        RegisterClass(&wc);
        owner = CreateWindow("PLAIN", "o", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, Harness::kInstance, nullptr);
        int answer = MessageBox(owner, "t", "c", MB_OK);
        EXPECT_TRUE(IsWindowEnabled(owner));
        EXPECT_EQ(owner, GetActiveWindow()) << "the owner is active again";
        return answer;
    });
    EXPECT_TRUE(h.ok()) << h.report();
}

}  // namespace
