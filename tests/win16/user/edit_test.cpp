// edit_test.cpp — the single-line edit control: limits, double-byte
// characters, selection, the clipboard, notifications and repainting.
#include "controls_fixture.h"

#include "kernel/cp932.h"
#include "user/queue.h"
#include "user/window.h"

using namespace qvtest;

namespace {

const std::string kA = "\x82\xa0";  // "あ" in CP932
const std::string kI = "\x82\xa2";  // "い"

class EditTest : public ControlTest {
protected:
    // ES_AUTOHSCROLL is the default, so text may run past the field's width and the byte limit
    // alone cuts it; the fixed-width test passes 0 instead.
    HWND edit(DWORD style = ES_AUTOHSCROLL, int cx = 200) { return make("EDIT", WS_BORDER | style, 10, 10, cx, 24); }
    // Start in the low word, end in the high word, both as byte offsets; equal words mean a bare
    // caret.
    static DWORD sel(HWND e) { return (DWORD)SendMessage(e, EM_GETSEL, 0, 0); }
    static void set_sel(HWND e, int a, int b) { SendMessage(e, EM_SETSEL, 0, MAKELPARAM(a, b)); }
    static void replace(HWND e, const std::string& s) { SendMessage(e, EM_REPLACESEL, 0, MAKELP_PTR(s.c_str())); }
    // Sends the key-down alone, and no WM_CHAR follows from it. Backspace acts on the character
    // message, so the deletion test sends that one itself.
    static void key(HWND e, WORD vk) { SendMessage(e, WM_KEYDOWN, vk, 1); }
};

// limit counts bytes, not characters; maxtext is the number of EN_MAXTEXT notifications the
// insertion must cause.
struct LimitCase {
    const char* name;
    int limit;
    std::string before;
    std::string typed;
    std::string after;
    int maxtext;
};

TEST_F(EditTest, TextLongerThanTheLimitIsCutNeverSplittingACharacter) {
    const LimitCase cases[] = {
        {"fits", 10, "", "abc", "abc", 0},
        {"cut at the limit", 5, "", "abcdefg", "abcde", 1},
        {"a double-byte character fits whole", 4, "ab", kA + kI, "ab" + kA, 1},
        {"half a character is left out", 3, "ab", kA, "ab", 1},
        {"full field refuses", 2, "ab", "c", "ab", 1},
        {"replacing a selection makes room", 3, "abc", "xy", "xy", 0},
    };
    for (const LimitCase& c : cases) {
        HWND e = edit();
        SendMessage(e, EM_LIMITTEXT, (WPARAM)c.limit, 0);
        SetWindowText(e, c.before.c_str());
        // The row is picked by its name, so renaming it changes the test: the caret would go to
        // the end, where a full "abc" takes no more. 0 to 0xFFFF selects everything, while 0xFFFE
        // twice lies past the text and puts the caret at its end.
        if (std::string(c.name) == "replacing a selection makes room") set_sel(e, 0, 0xFFFF);
        else set_sel(e, 0xFFFE, 0xFFFE);
        // Drops what SetWindowText reported, so that the count covers the insertion alone.
        rec.clear();
        replace(e, c.typed);
        // With limit 4 and "ab" in place, two bytes are free: the first character takes both and
        // the second stays out. With limit 3 one byte is free, too little for a two-byte
        // character, so nothing is added.
        EXPECT_EQ(c.after, text_of(e)) << c.name;
        EXPECT_EQ(c.maxtext, count_code(e, EN_MAXTEXT)) << c.name;
        DestroyWindow(e);
    }
}

// The text has four bytes. A limit of 3 would cut it inside the double-byte character, so the
// whole character goes; once the limit is raised the full text is stored, and only the copy into
// the small buffer is cut.
TEST_F(EditTest, SetTextIsCutToTheLimitAndGetTextToTheBuffer) {
    HWND e = edit();
    SendMessage(e, EM_LIMITTEXT, 3, 0);
    std::string s = "ab" + kA;
    SetWindowText(e, s.c_str());
    EXPECT_EQ("ab", text_of(e));
    SendMessage(e, EM_LIMITTEXT, 10, 0);
    SetWindowText(e, s.c_str());
    char small[4];
    EXPECT_EQ(2, GetWindowText(e, small, sizeof small));  // "ab" + half of "あ" would not fit
    EXPECT_STREQ("ab", small);
    EXPECT_EQ(4, GetWindowTextLength(e));
}

TEST_F(EditTest, CaretAndDeletionTreatADoubleByteCharacterAsOne) {
    HWND e = edit();
    std::string s = "a" + kA + "b";  // bytes: a 82 a0 b
    SetWindowText(e, s.c_str());
    set_sel(e, 4, 4);
    // Carets are byte offsets, and the character fills bytes 1 and 2: Left steps from 3 to 1 and
    // Right from 1 to 3, so 2 does not occur.
    const struct {
        WORD vk;
        int caret;
    } moves[] = {{VK_LEFT, 3}, {VK_LEFT, 1}, {VK_LEFT, 0}, {VK_RIGHT, 1}, {VK_RIGHT, 3}, {VK_END, 4}, {VK_HOME, 0}};
    for (const auto& m : moves) {
        key(e, m.vk);
        EXPECT_EQ(MAKELONG(m.caret, m.caret), (LONG)sel(e)) << "after key " << m.vk;
    }
    set_sel(e, 2, 2);  // inside the character: it snaps to its start
    EXPECT_EQ(MAKELONG(1, 1), (LONG)sel(e));
    // From offset 1 Delete takes both bytes forward; below, Backspace from 3 takes both backward.
    // Either way "ab" is left.
    key(e, VK_DELETE);
    EXPECT_EQ("ab", text_of(e));
    SetWindowText(e, s.c_str());
    set_sel(e, 3, 3);
    SendMessage(e, WM_CHAR, VK_BACK, 1);
    EXPECT_EQ("ab", text_of(e));
}

TEST_F(EditTest, LeadAndTrailBytesArriveAsOneCharacter) {
    HWND e = edit();
    SetFocus(e);
    SendMessage(e, WM_CHAR, 0x82, 1);
    EXPECT_EQ("", text_of(e)) << "the lead byte waits for its trail byte";
    SendMessage(e, WM_CHAR, 0xA0, 1);
    EXPECT_EQ(kA, text_of(e));
    SendMessage(e, WM_CHAR, 0x82, 1);
    SendMessage(e, WM_CHAR, '1', 1);  // no trail byte: the stray lead byte goes
    // The digit is 0x31, below the range of CP932 trail bytes, which starts at 0x40, so the
    // pending 0x82 cannot be joined to it.
    EXPECT_EQ(kA + "1", text_of(e));
}

TEST_F(EditTest, NotificationsComeInWindowsOrder) {
    HWND e = edit();
    rec.clear();
    SetFocus(e);
    SendMessage(e, WM_CHAR, 'q', 1);
    SetWindowText(e, "new");
    SetFocus(parent);
    // Focus in, then an update and change pair for the typed letter, a second pair for
    // SetWindowText, then focus out. EN_UPDATE comes before the new text is drawn and EN_CHANGE
    // after it.
    EXPECT_EQ((std::vector<int>{EN_SETFOCUS, EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE, EN_KILLFOCUS}), codes(e));
}

TEST_F(EditTest, ModifyFlagFollowsTheUserNotTheProgram) {
    HWND e = edit();
    SetWindowText(e, "x");
    EXPECT_FALSE(SendMessage(e, EM_GETMODIFY, 0, 0));
    SendMessage(e, WM_CHAR, 'y', 1);
    EXPECT_TRUE(SendMessage(e, EM_GETMODIFY, 0, 0));
    SendMessage(e, EM_SETMODIFY, FALSE, 0);
    EXPECT_FALSE(SendMessage(e, EM_GETMODIFY, 0, 0));
    // The flag was cleared just above, so this shows that SetWindowText does not set it.
    SetWindowText(e, "z");
    EXPECT_FALSE(SendMessage(e, EM_GETMODIFY, 0, 0));
}

TEST_F(EditTest, StylesChangeLettersAndFixedWidthRefusesOverflow) {
    HWND up = edit(ES_AUTOHSCROLL | ES_UPPERCASE);
    // Both bytes of the double-byte character must pass unchanged, so the case change has to step
    // by characters and not by bytes.
    replace(up, "ab" + kA + "c");
    EXPECT_EQ("AB" + kA + "C", text_of(up));
    HWND low = edit(ES_AUTOHSCROLL | ES_LOWERCASE);
    replace(low, "AbC");
    EXPECT_EQ("abc", text_of(low));
    HWND narrow = edit(0, 40);  // no auto scroll: only what fits the width
    rec.clear();
    replace(narrow, std::string(40, 'W'));
    std::string kept = text_of(narrow);
    // How many letters fit depends on the font, so the test asks for some but not all forty. The
    // insertion gives one EN_MAXTEXT, however many letters are lost.
    EXPECT_LT(kept.size(), 40u);
    EXPECT_FALSE(kept.empty());
    EXPECT_EQ(1, count_code(narrow, EN_MAXTEXT));
}

TEST_F(EditTest, ClipboardRoundTripKeepsDoubleByteText) {
    HWND e = edit();
    std::string s = "x" + kA + "y";
    SetWindowText(e, s.c_str());
    set_sel(e, 1, 3);
    SendMessage(e, WM_CUT, 0, 0);
    EXPECT_EQ("xy", text_of(e));
    std::string host_text;
    ASSERT_TRUE(h.host().clipboard_get_text(&host_text));
    EXPECT_EQ(w16::cp932_to_utf8(kA), host_text) << "the desktop's clipboard has the cut text";
    set_sel(e, 2, 2);
    SendMessage(e, WM_PASTE, 0, 0);
    EXPECT_EQ("xy" + kA, text_of(e));
    set_sel(e, 0, 0xFFFF);
    SendMessage(e, WM_COPY, 0, 0);
    // WM_CLEAR deletes without touching the clipboard, so the paste that follows brings back what
    // WM_COPY put there.
    SendMessage(e, WM_CLEAR, 0, 0);
    EXPECT_EQ("", text_of(e));
    SendMessage(e, WM_PASTE, 0, 0);
    EXPECT_EQ("xy" + kA, text_of(e));
    // A pasted text with line breaks keeps its first line only.
    const char lines[] = "one\r\ntwo";
    // sizeof counts the terminator, which CF_TEXT needs to mark the end of the text.
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, sizeof lines);
    memcpy(GlobalLock(g), lines, sizeof lines);
    GlobalUnlock(g);
    ASSERT_TRUE(OpenClipboard(parent));
    EmptyClipboard();
    // From here the clipboard owns the memory, so the test does not free it. The block has to be
    // unlocked by now, and the clipboard opened and emptied.
    SetClipboardData(CF_TEXT, g);
    CloseClipboard();
    SetWindowText(e, "");
    SendMessage(e, WM_PASTE, 0, 0);
    EXPECT_EQ("one", text_of(e));
}

TEST_F(EditTest, UndoTakesBackTheLastChange) {
    HWND e = edit();
    SetWindowText(e, "abc");
    // SetWindowText leaves nothing to undo, while the EM_REPLACESEL below does; undoing it removes
    // the "d" at offset 3.
    EXPECT_FALSE(SendMessage(e, EM_CANUNDO, 0, 0));
    set_sel(e, 3, 3);
    replace(e, "d");
    EXPECT_TRUE(SendMessage(e, EM_CANUNDO, 0, 0));
    SendMessage(e, EM_UNDO, 0, 0);
    EXPECT_EQ("abc", text_of(e));
}

TEST_F(EditTest, KeyboardSelectionAndClipboardKeys) {
    HWND e = edit();
    std::string s = "ab" + kA + "cd";
    SetWindowText(e, s.c_str());
    SetFocus(e);
    set_sel(e, 0, 0);
    // The bytes are a, b, 82, a0, c, d, so three steps go from 0 to 1, 2 and 4, and Ctrl+C copies
    // the first four.
    chord(h, {VK_SHIFT}, VK_RIGHT);
    chord(h, {VK_SHIFT}, VK_RIGHT);
    chord(h, {VK_SHIFT}, VK_RIGHT);
    h.check([&](w16::Harness&) { EXPECT_EQ(MAKELONG(0, 4), (LONG)sel(e)) << "three characters, four bytes"; });
    chord(h, {VK_CONTROL}, 'C');
    chord(h, {VK_SHIFT}, VK_END);
    h.check([&](w16::Harness&) { EXPECT_EQ(MAKELONG(0, 6), (LONG)sel(e)); });
    h.key(VK_LEFT);  // collapses the selection to its start
    // Pastes at offset 0 and leaves the caret behind the four new bytes. Shift+Home then selects
    // just those and Shift+Delete cuts them, which restores s and keeps them on the clipboard for
    // Ctrl+V.
    chord(h, {VK_SHIFT}, VK_INSERT);
    h.check([&](w16::Harness&) { EXPECT_EQ("ab" + kA + s, text_of(e)); });
    chord(h, {VK_SHIFT}, VK_HOME);
    chord(h, {VK_SHIFT}, VK_DELETE);
    h.check([&](w16::Harness&) { EXPECT_EQ(s, text_of(e)); });
    chord(h, {VK_CONTROL}, 'V');
    chord(h, {VK_CONTROL}, VK_INSERT);  // nothing selected: nothing copied
    h.check([&](w16::Harness&) { EXPECT_EQ("ab" + kA + s, text_of(e)); });
    // The last step ends loop(). The steps queued above run inside it, so the locals they refer to
    // are still alive.
    h.call([](w16::Harness&) { PostQuitMessage(0); });
    loop();
    EXPECT_TRUE(h.ok()) << h.report();
}

TEST_F(EditTest, InputMethodStringsArriveWhole) {
    HWND e = edit();
    SetFocus(e);
    h.chars("a" + kA + kI + "b");
    h.check([&](w16::Harness&) {
        EXPECT_EQ("a" + kA + kI + "b", text_of(e));
        POINT caret;
        GetCaretPos(&caret);
        EXPECT_GT(caret.x, 10) << "the caret follows the text";
    });
    h.call([](w16::Harness&) { PostQuitMessage(0); });
    loop();
    EXPECT_TRUE(h.ok()) << h.report();
}

TEST_F(EditTest, PointerSelectsAndDoubleClickTakesAWord) {
    HWND e = edit();
    SetWindowText(e, "hello world");
    POINT left = at(e, -95, 0), mid = at(e);
    h.click(left.x, left.y);
    h.check([&](w16::Harness&) {
        EXPECT_EQ(e, GetFocus());
        EXPECT_EQ(0, LOWORD(sel(e)));
    });
    h.move(left.x, left.y).press(left.x, left.y).move(mid.x, mid.y).release(mid.x, mid.y);
    h.check([&](w16::Harness&) {
        EXPECT_EQ(0, LOWORD(sel(e)));
        EXPECT_GT(HIWORD(sel(e)), 3);
    });
    // Lets the double-click time run out, so the drag's press is not taken for the first click of
    // the double click below.
    h.wait(1000);
    POINT word = at(e, -80, 0);
    h.double_click(word.x, word.y);
    h.check([&](w16::Harness&) { EXPECT_EQ(MAKELONG(0, 5), (LONG)sel(e)) << "\"hello\""; });
    h.call([](w16::Harness&) { PostQuitMessage(0); });
    loop();
    EXPECT_TRUE(h.ok()) << h.report();
}

TEST_F(EditTest, AKeyPressRepaintsOnlyTheControl) {
    HWND e = edit();
    SetFocus(e);
    // Paints what is still pending before the dirty flag is reset, so that the rectangle read
    // later comes from the one key press.
    UpdateWindow(parent);
    w16::Surface* s = w16::wnd_get(parent)->surface.get();
    s->has_dirty = false;
    SendMessage(e, WM_CHAR, 'k', 1);
    EXPECT_EQ("k", text_of(e));
    RECT upd;
    EXPECT_FALSE(GetUpdateRect(parent, &upd, FALSE)) << "nothing of the parent waits for a paint";
    EXPECT_FALSE(GetUpdateRect(e, &upd, FALSE)) << "the control drew itself at once";
    RECT er, pr;
    GetWindowRect(e, &er);
    GetWindowRect(parent, &pr);
    // The surface starts at the corner of the parent's window, not of its client area or the
    // screen, so the control's rectangle is moved there before the comparison.
    OffsetRect(&er, -pr.left, -pr.top);
    ASSERT_TRUE(s->has_dirty);
    EXPECT_GE(s->dirty.left, er.left);
    EXPECT_GE(s->dirty.top, er.top);
    EXPECT_LE(s->dirty.right, er.right);
    EXPECT_LE(s->dirty.bottom, er.bottom);
}

TEST_F(EditTest, DisabledTextIsGrey) {
    HWND e = edit();
    SetWindowText(e, "WWWW");
    EnableWindow(e, FALSE);
    UpdateWindow(parent);
    int inked = 0, black = 0;
    for (int x = 0; x < 60; x++)
        for (int y = 0; y < 22; y++) {
            // inked counts each pixel that is not white. black looks at the lowest colour byte,
            // where a grey of 0x80 stays above the 0x60 mark and black text falls below it.
            uint32_t p = h.pixel(e, x, y);
            inked += p != 0xFFFFFF;
            black += (p & 0xFF) < 0x60;
        }
    EXPECT_GT(inked, 10) << "the text is drawn";
    EXPECT_EQ(0, black) << "in grey, not black";
}

}  // namespace

namespace {

// The pixel of the parent's buffer at a point of the parent's window.
uint32_t window_pixel(HWND top, int x, int y) {
    const w16::Surface* s = w16::wnd_get(top)->surface.get();
    // Rows lie one after the other, so a point is at y * width + x. There is no range check: x and
    // y must lie inside the surface.
    return s->pixels[(size_t)y * s->width + x];
}

TEST_F(EditTest, FramesSurviveARepaintOfTheParent) {
    HWND e = edit();
    UpdateWindow(parent);
    RECT er, pr;
    GetWindowRect(e, &er);
    GetWindowRect(parent, &pr);
    int x = er.left - pr.left + 5, y = er.top - pr.top;
    EXPECT_EQ(0x000000u, window_pixel(parent, x, y)) << "the border line";
    // TRUE asks for the background to be erased as well, which puts the frame at risk: the erase
    // must spare it or the control must draw it again.
    InvalidateRect(parent, nullptr, TRUE);
    UpdateWindow(parent);
    EXPECT_EQ(0x000000u, window_pixel(parent, x, y)) << "drawn again after the parent's erase";
}

}  // namespace

namespace {

TEST_F(EditTest, Ctl3dGivesASunkenFrameAroundTheField) {
    typedef BOOL (*Call)(HINSTANCE);
    HINSTANCE lib = LoadLibrary("ctl3dv2.dll");
    // In 16-bit Windows LoadLibrary signals failure by a small number instead of null, so the
    // handle is compared with 32.
    ASSERT_GT(lib, 32);
    HWND e = edit();
    RECT er, pr;
    GetWindowRect(e, &er);
    GetWindowRect(parent, &pr);
    OffsetRect(&er, -pr.left, -pr.top);
    int mid = (er.top + er.bottom) / 2;
    // Order matters: the flat look is checked before the library is registered, and the second row
    // registers it. Then the columns just outside the field turn dark grey on the left and white
    // on the right, and the right border line turns light grey; the left one stays black in both.
    const struct {
        bool three_d;
        uint32_t outer_left, outer_right, inner_right;
    } looks[] = {{false, 0xC0C0C0, 0xC0C0C0, 0x000000}, {true, 0x808080, 0xFFFFFF, 0xC0C0C0}};
    for (const auto& l : looks) {
        if (l.three_d) {
            ((Call)GetProcAddress(lib, "Ctl3dRegister"))(w16::Harness::kInstance);
            ((Call)GetProcAddress(lib, "Ctl3dAutoSubclass"))(w16::Harness::kInstance);
        }
        InvalidateRect(parent, nullptr, TRUE);
        UpdateWindow(parent);
        EXPECT_EQ(l.outer_left, window_pixel(parent, er.left - 1, mid)) << l.three_d;
        EXPECT_EQ(l.outer_right, window_pixel(parent, er.right, mid)) << l.three_d;
        EXPECT_EQ(0x000000u, window_pixel(parent, er.left, mid)) << l.three_d;
        EXPECT_EQ(l.inner_right, window_pixel(parent, er.right - 1, mid)) << l.three_d;
    }
    ((Call)GetProcAddress(lib, "Ctl3dUnregister"))(w16::Harness::kInstance);
    FreeLibrary(lib);
}

}  // namespace

namespace {

TEST_F(EditTest, CaretInvertsItsPlaceAndHidingNests) {
    HWND e = edit();
    UpdateWindow(parent);
    SetFocus(e);
    POINT c;
    GetCaretPos(&c);
    EXPECT_EQ(0x000000u, h.pixel(e, c.x, c.y + 2)) << "shown: the white field inverted";
    // Each HideCaret adds one to a count and each ShowCaret takes one off: two less one leaves 1,
    // and the caret is drawn again only at 0.
    HideCaret(e);
    HideCaret(e);
    ShowCaret(e);
    EXPECT_EQ(0xFFFFFFu, h.pixel(e, c.x, c.y + 2)) << "hidden twice, shown once: still hidden";
    ShowCaret(e);
    EXPECT_EQ(0x000000u, h.pixel(e, c.x, c.y + 2));
    SetFocus(parent);
    EXPECT_EQ(0xFFFFFFu, h.pixel(e, c.x, c.y + 2)) << "the caret goes with the focus";
}

// The desktop's input method composes over the caret: the host hears where
// it stands on its top-level surface as it moves, hides and goes.
TEST_F(EditTest, TheHostHearsWhereTheCaretStandsOnItsSurface) {
    HWND e = edit();
    // A second top-level window has a surface of its own, so moving the focus between the fields
    // moves the caret from one surface to the other.
    HWND other = popup(300, 360, 200, 60, WS_VISIBLE);
    HWND e2 = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 20, 10, 150, 24, other, (HMENU)101,
                           w16::Harness::kInstance, nullptr);
    UpdateWindow(parent);
    w16::HostSurfaceId id = w16::wnd_get(parent)->host_id, id2 = w16::wnd_get(other)->host_id;
    auto told = [&](w16::HostSurfaceId s, POINT* at = nullptr, int* height = nullptr) {
        return h.host().surface_caret(s, at, height);
    };
    // Where the caret is drawn, in the surface of the window around it.
    auto expected = [](HWND field, HWND top) {
        POINT c;
        GetCaretPos(&c);
        ClientToScreen(field, &c);
        RECT r;
        GetWindowRect(top, &r);
        // The caret's screen position less the window's corner, so border and caption are
        // included, which GetCaretPos leaves out.
        return POINT{(int16_t)(c.x - r.left), (int16_t)(c.y - r.top)};
    };
    EXPECT_FALSE(told(id)) << "no caret before the focus";
    SetFocus(e);
    POINT at{};
    int height = 0;
    ASSERT_TRUE(told(id, &at, &height));
    POINT want = expected(e, parent);
    EXPECT_EQ(want.x, at.x);
    EXPECT_EQ(want.y, at.y);
    EXPECT_EQ(16, height) << "the system font's height";
    EXPECT_GT(at.x, 10) << "inside the field, not at the window's edge";

    replace(e, "abc");
    ASSERT_TRUE(told(id, &at));
    EXPECT_EQ(expected(e, parent).x, at.x) << "it follows the typing";
    EXPECT_GT(at.x, want.x);

    HideCaret(e);
    EXPECT_FALSE(told(id)) << "hidden";
    ShowCaret(e);
    EXPECT_TRUE(told(id)) << "shown again";

    SetFocus(e2);
    EXPECT_FALSE(told(id)) << "the surface that lost it hears so";
    ASSERT_TRUE(told(id2, &at));
    EXPECT_EQ(expected(e2, other).x, at.x);
    EXPECT_EQ(expected(e2, other).y, at.y);
    DestroyWindow(e2);
    EXPECT_FALSE(told(id2)) << "gone with its field";
    DestroyWindow(other);
}

// What the input method composes shows at the caret: underlined, the part
// being converted highlighted, the caret where the input method has it,
// the text after the caret pushed on. The text itself changes only when
// the input method commits, and the field looks as before when it gives up.
TEST_F(EditTest, TheInputMethodsCompositionShowsAtTheCaretUntilItEnds) {
    HWND e = edit();
    SetFocus(e);
    replace(e, "abc");
    set_sel(e, 2, 2);  // between "b" and "c"
    UpdateWindow(parent);
    POINT start{}, c{};
    GetCaretPos(&start);
    ASSERT_GT(start.x, 0);
    // Hands a composition straight to the input code, paints, then refreshes c, which span and
    // inked_right_of read to skip the caret's column. caret, from and to count characters, not
    // bytes: 1, 0, 1 puts the caret after the first character and marks that one as converted.
    auto compose = [&](const char* utf8, int caret, int from, int to) {
        w16::HostEvent ev;
        ev.type = w16::HostEventType::kComposition;
        ev.text = utf8;
        ev.x = caret;
        ev.area.left = (short)from;
        ev.area.right = (short)to;
        w16::input_host_event(ev);
        UpdateWindow(e);
        GetCaretPos(&c);
    };
    constexpr uint32_t kHighlight = 0x000080;
    // The columns of a row of the field in a colour, as [first, last + 1);
    // the caret's column left out.
    auto span = [&](int y, uint32_t rgb) {
        // Both stay -1 when the row does not have the colour. Gaps between the two ends are not
        // noticed.
        int first = -1, last = -1;
        for (int x = 0; x < 196; x++)
            if (x != c.x && h.pixel(e, x, y) == rgb) {
                if (first < 0) first = x;
                last = x + 1;
            }
        return std::pair<int, int>{first, last};
    };
    const int mid = start.y + 8, bottom = start.y + 15;  // the line's middle and its last row
    auto inked_right_of = [&](int x0) {
        // The rows stop short of bottom, so the underline is not counted as ink of the letters.
        int n = 0;
        for (int x = x0; x < 196; x++)
            for (int y = start.y; y < bottom; y++) n += x != c.x && h.pixel(e, x, y) == 0;
        return n;
    };
    // c is still 0,0 here, so the caret is kept out by starting one column past it. Finding the
    // same count again to the right of the composition shows that the whole letter was drawn
    // there.
    const int c_ink = inked_right_of(start.x + 1);
    ASSERT_GT(c_ink, 0) << "the c";

    compose("\xe3\x81\x82\xe3\x81\x84", 1, 0, 1);  // "あい", the caret after あ, あ being converted
    EXPECT_EQ("abc", text_of(e)) << "nothing is committed";
    EXPECT_GE(c.x, start.x + 12) << "the caret stands after a full-width character";
    auto lit = span(mid, kHighlight);
    EXPECT_EQ(start.x, lit.first) << "the converted part starts at the caret";
    EXPECT_EQ(c.x, lit.second) << "and ends where the input method has its caret";
    auto under = span(bottom, 0);
    EXPECT_EQ(start.x, under.first) << "underlined from the caret";
    const int end = under.second;
    EXPECT_GE(end, c.x + 12) << "to past い";
    EXPECT_EQ(c_ink, inked_right_of(end)) << "the c comes after it";

    // An empty text ends the composition. Nothing was committed, so caret, ink and text all have
    // to be as they were before it.
    compose("", 0, 0, 0);
    EXPECT_EQ(start.x, c.x) << "the caret is back";
    EXPECT_EQ(-1, span(mid, kHighlight).first) << "nothing converted";
    EXPECT_EQ(-1, span(bottom, 0).first) << "nothing underlined";
    EXPECT_EQ(c_ink, inked_right_of(start.x + 1)) << "the c is back in its place";
    EXPECT_EQ("abc", text_of(e));
}

TEST_F(EditTest, TheCaretBlinks) {
    HWND e = edit();
    UpdateWindow(parent);
    SetFocus(e);
    std::vector<uint32_t> seen;
    for (int i = 0; i < 3; i++) {
        h.check([&](w16::Harness&) {
            POINT c;
            GetCaretPos(&c);
            seen.push_back(h.pixel(e, c.x, c.y + 2));
        });
        // One blink period lies between the samples, so the caret shows, is gone and shows again:
        // black, white, black on the empty field.
        h.wait(GetCaretBlinkTime());
    }
    h.call([](w16::Harness&) { PostQuitMessage(0); });
    loop();
    EXPECT_TRUE(h.ok()) << h.report();
    EXPECT_EQ((std::vector<uint32_t>{0x000000, 0xFFFFFF, 0x000000}), seen);
}

}  // namespace
