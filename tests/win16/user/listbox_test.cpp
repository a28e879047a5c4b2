// listbox_test.cpp — the list box: items and their messages, selection by
// the user and by the program, owner-drawn rows through the owner, the
// vertical scroll bar, WM_SETREDRAW.
#include "controls_fixture.h"

#include <algorithm>
#include <filesystem>

#include "host/headless/harness_controls.h"
#include "resources/resource.h"

using namespace qvtest;

namespace {

// Owner-drawn rows are checked through a log: the hook set in SetUp answers for the parent window,
// turns each WM_DRAWITEM into one of these records, and the tests compare the records with the
// expected order. User input is given as steps on h that run in loop(), while program messages are
// sent directly and take effect before the next line. The last test does the same for a real
// dialog, whose procedure reports through a global pointer.
struct Draw {
    UINT item, action, state;
    DWORD data;
    RECT rc;
};

class ListBoxTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        // Returning true means the message is answered with *result; false leaves it to its usual
        // handling. Only the parent's messages are taken, since that is where a list box sends its
        // measure and draw requests.
        rec.react = [this](HWND hwnd, UINT msg, WPARAM, LPARAM lp, LRESULT* result) {
            if (hwnd != parent) return false;
            if (msg == WM_MEASUREITEM) {
                auto* mis = static_cast<MEASUREITEMSTRUCT*>(LPTR(lp));
                // The copy is taken before the height is filled in, so measured holds what the
                // list box sent and not the answer.
                measured.push_back(*mis);
                mis->itemHeight = 20;
                *result = TRUE;
                return true;
            }
            if (msg == WM_DRAWITEM) {
                auto* dis = static_cast<DRAWITEMSTRUCT*>(LPTR(lp));
                draws.push_back(Draw{dis->itemID, dis->itemAction, dis->itemState, dis->itemData, dis->rcItem});
                *result = TRUE;
                return true;
            }
            return false;
        };
    }
    // A given style replaces the default instead of adding to it, so list(LBS_SORT) has neither
    // LBS_NOTIFY nor WS_VSCROLL. Only WS_BORDER is added in every case.
    HWND list(DWORD style = LBS_NOTIFY | WS_VSCROLL, int cy = 100) { return make("LISTBOX", WS_BORDER | style, 10, 10, 150, cy); }
    static LRESULT add(HWND l, const char* s) { return SendMessage(l, LB_ADDSTRING, 0, MAKELP_PTR(s)); }
    // LB_GETTEXT is told no buffer size, so texts must stay below 256 bytes. A negative result
    // becomes "<err>", which lets a test check a bad index like any other text.
    static std::string item(HWND l, int i) {
        char buf[256] = {};
        LRESULT n = SendMessage(l, LB_GETTEXT, (WPARAM)i, MAKELP_PTR(buf));
        return n < 0 ? "<err>" : std::string(buf, (size_t)n);
    }
    // The screen point in the middle of row i (as shown now).
    static POINT row_point(HWND l, int i) {
        RECT r{};
        SendMessage(l, LB_GETITEMRECT, (WPARAM)i, MAKELP_PTR(&r));
        POINT p{(int16_t)((r.left + r.right) / 2), (int16_t)((r.top + r.bottom) / 2)};
        // LB_GETITEMRECT answers in client coordinates, while the harness clicks at screen points.
        ClientToScreen(l, &p);
        return p;
    }

    std::vector<MEASUREITEMSTRUCT> measured;
    std::vector<Draw> draws;
};

TEST_F(ListBoxTest, ItemMessagesKeepTextsDataAndOrder) {
    HWND l = list();
    EXPECT_EQ(0, add(l, "beta"));
    EXPECT_EQ(1, add(l, "alpha"));
    // The rows are now beta, gamma, alpha; the -1 in the next line appends delta as row 3 whatever
    // the count.
    EXPECT_EQ(1, SendMessage(l, LB_INSERTSTRING, 1, MAKELP_PTR("gamma")));
    EXPECT_EQ(3, SendMessage(l, LB_INSERTSTRING, (WPARAM)-1, MAKELP_PTR("delta")));
    EXPECT_EQ(LB_ERR, SendMessage(l, LB_INSERTSTRING, 9, MAKELP_PTR("far")));
    EXPECT_EQ(4, SendMessage(l, LB_GETCOUNT, 0, 0));
    EXPECT_EQ("gamma", item(l, 1));
    EXPECT_EQ(5, SendMessage(l, LB_GETTEXTLEN, 1, 0));
    EXPECT_EQ(LB_ERR, SendMessage(l, LB_GETTEXTLEN, 4, 0));
    EXPECT_EQ("<err>", item(l, -1));
    // Row 2 is alpha. Once beta is deleted alpha is row 1, where its value is looked for again.
    EXPECT_EQ(LB_OKAY, SendMessage(l, LB_SETITEMDATA, 2, 0x12345678));
    EXPECT_EQ(0x12345678, SendMessage(l, LB_GETITEMDATA, 2, 0));
    EXPECT_EQ(LB_ERR, SendMessage(l, LB_SETITEMDATA, 7, 1));
    // The result is the number of rows left, 4 - 1 = 3, and not the index that was deleted.
    EXPECT_EQ(3, SendMessage(l, LB_DELETESTRING, 0, 0));
    EXPECT_EQ("gamma", item(l, 0));
    EXPECT_EQ(0x12345678, SendMessage(l, LB_GETITEMDATA, 1, 0)) << "data moves with its row";
    EXPECT_EQ(LB_ERR, SendMessage(l, LB_DELETESTRING, 3, 0));
    SendMessage(l, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(0, SendMessage(l, LB_GETCOUNT, 0, 0));
    EXPECT_EQ(LB_ERR, SendMessage(l, LB_GETCURSEL, 0, 0));

    HWND sorted = list(LBS_SORT);
    for (const char* s : {"pear", "Apple", "fig", "apricot"}) add(sorted, s);
    EXPECT_EQ("Apple", item(sorted, 0));
    EXPECT_EQ("apricot", item(sorted, 1));
    EXPECT_EQ("fig", item(sorted, 2));
    EXPECT_EQ("pear", item(sorted, 3));
}

TEST_F(ListBoxTest, FindStringMatchesPrefixesOrWholeTextsWrappingRound) {
    HWND l = list();
    for (const char* s : {"Notepad", "note", "Paint", "NOTES"}) add(l, s);
    // The search begins on the row after the given index and wraps round: after 3, the last row,
    // "not" is found at 0. After 1 it passes over Paint and finds NOTES at 3. Case is ignored, and
    // -1 starts at the first row.
    const struct {
        UINT msg;
        int after;
        const char* text;
        int found;
    } cases[] = {
        {LB_FINDSTRING, -1, "not", 0},      {LB_FINDSTRING, 0, "not", 1},
        {LB_FINDSTRING, 1, "NOT", 3},       {LB_FINDSTRING, 3, "not", 0},
        {LB_FINDSTRING, -1, "x", LB_ERR},   {LB_FINDSTRINGEXACT, -1, "NOTE", 1},
        {LB_FINDSTRINGEXACT, -1, "not", LB_ERR}, {LB_FINDSTRINGEXACT, 1, "notepad", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.found, SendMessage(l, c.msg, (WPARAM)c.after, MAKELP_PTR(c.text))) << c.text << " after " << c.after;
    // LB_SELECTSTRING searches by prefix as LB_FINDSTRING does, but also selects the row it finds,
    // which the next line confirms.
    EXPECT_EQ(2, SendMessage(l, LB_SELECTSTRING, (WPARAM)-1, MAKELP_PTR("pa")));
    EXPECT_EQ(2, SendMessage(l, LB_GETCURSEL, 0, 0));
}

TEST_F(ListBoxTest, ProgramSelectionIsSilentUserSelectionNotifies) {
    HWND l = list();
    for (const char* s : {"a", "b", "c", "d"}) add(l, s);
    HWND quiet = make("LISTBOX", WS_BORDER, 200, 10, 150, 100, 101);
    for (const char* s : {"a", "b"}) add(quiet, s);
    UpdateWindow(parent);
    rec.clear();
    EXPECT_EQ(1, SendMessage(l, LB_SETCURSEL, 1, 0));
    EXPECT_EQ(LB_ERR, SendMessage(l, LB_SETCURSEL, 9, 0));
    EXPECT_EQ(LB_ERR, SendMessage(l, LB_GETCURSEL, 0, 0)) << "a bad index takes the selection away";
    EXPECT_TRUE(codes(l).empty());
    // The points are worked out now, before any step runs, and hold only while the rows do not
    // scroll.
    POINT p2 = row_point(l, 2), p3 = row_point(l, 3), q1 = row_point(quiet, 1);
    h.click(p2.x, p2.y);
    h.check([&](w16::Harness&) {
        EXPECT_EQ(2, SendMessage(l, LB_GETCURSEL, 0, 0));
        EXPECT_EQ(1, count_code(l, LBN_SELCHANGE));
        EXPECT_EQ(1, count_code(l, LBN_SETFOCUS));
    });
    h.key(VK_DOWN).key(VK_DOWN);  // the second one stays on the last row
    h.check([&](w16::Harness&) {
        EXPECT_EQ(3, SendMessage(l, LB_GETCURSEL, 0, 0));
        // One change came from the click and one from the first VK_DOWN, which went from row 2 to
        // 3. The second key changed nothing, so it sent nothing.
        EXPECT_EQ(2, count_code(l, LBN_SELCHANGE));
    });
    h.key(VK_HOME);
    h.check([&](w16::Harness&) { EXPECT_EQ(0, SendMessage(l, LB_GETCURSEL, 0, 0)); });
    // The pause separates the double click from the earlier click, so the two cannot be taken
    // together.
    h.wait(1000);
    h.double_click(p3.x, p3.y);
    h.check([&](w16::Harness&) {
        EXPECT_EQ(3, SendMessage(l, LB_GETCURSEL, 0, 0));
        EXPECT_EQ(1, count_code(l, LBN_DBLCLK));
    });
    h.click(q1.x, q1.y);
    h.check([&](w16::Harness&) {
        EXPECT_EQ(1, SendMessage(quiet, LB_GETCURSEL, 0, 0));
        EXPECT_TRUE(codes(quiet).empty()) << "without LBS_NOTIFY the parent hears nothing";
        EXPECT_EQ(1, count_code(l, LBN_KILLFOCUS));
    });
    // This ends the message loop; without it loop() would have no quit message to return on.
    h.call([](w16::Harness&) { PostQuitMessage(0); });
    loop();
    EXPECT_TRUE(h.ok()) << h.report();
}

TEST_F(ListBoxTest, OwnerDrawnRowsAreMeasuredAndDrawnByTheOwner) {
    const struct {
        const char* name;
        DWORD style;
    } kinds[] = {{"with strings", LBS_HASSTRINGS}, {"without strings", 0}};
    for (const auto& k : kinds) {
        // The fixture's log lasts through both rounds, so it is emptied to let the count of one
        // stand for this list alone.
        measured.clear();
        HWND l = list(LBS_NOTIFY | LBS_OWNERDRAWFIXED | k.style);
        // With LBS_OWNERDRAWFIXED the owner is asked once, while the list is being created, and
        // that height serves every row.
        ASSERT_EQ(1u, measured.size()) << k.name;
        EXPECT_EQ((UINT)ODT_LISTBOX, measured[0].CtlType);
        EXPECT_EQ(100u, measured[0].CtlID);
        EXPECT_EQ(20, SendMessage(l, LB_GETITEMHEIGHT, 0, 0)) << "the owner's height";
        if (k.style) {
            for (const char* t : {"one", "two", "three"}) add(l, t);
            SendMessage(l, LB_SETITEMDATA, 1, 0xB0);
            EXPECT_EQ("three", item(l, 2)) << k.name;
        } else {
            // Without LBS_HASSTRINGS the LPARAM is not a text pointer but the item's own value,
            // stored as it is.
            for (DWORD d : {0xA0u, 0xB0u, 0xC0u}) SendMessage(l, LB_ADDSTRING, 0, (LPARAM)d);
            EXPECT_EQ(0xB0, SendMessage(l, LB_GETITEMDATA, 1, 0)) << k.name;
            DWORD got = 0;
            // For such a list LB_GETTEXT copies the 32-bit value into the buffer and returns its
            // size, 4. A DWORD is therefore buffer enough.
            EXPECT_EQ(4, SendMessage(l, LB_GETTEXT, 2, MAKELP_PTR(&got)));
            EXPECT_EQ(0xC0u, got);
            // The search compares values here, not texts, and 0xB0 belongs to row 1.
            EXPECT_EQ(1, SendMessage(l, LB_FINDSTRING, (WPARAM)-1, 0xB0));
        }
        draws.clear();
        UpdateWindow(parent);
        ASSERT_EQ(3u, draws.size()) << k.name;
        for (UINT i = 0; i < 3; i++) {
            EXPECT_EQ(i, draws[i].item);
            EXPECT_EQ((UINT)ODA_DRAWENTIRE, draws[i].action);
            EXPECT_EQ(0u, draws[i].state);
            // Rows of 20 pixels start at 0, 20 and 40, so all three fit in the list's height of
            // 100 and are all drawn.
            EXPECT_EQ((int)(i * 20), draws[i].rc.top);
        }
        EXPECT_EQ(0xB0u, draws[1].data);
        // The next round makes its list at the same place, so this one has to go first or it would
        // add its own rows to draws.
        DestroyWindow(l);
    }
}

TEST_F(ListBoxTest, SelectionAndFocusChangesDrawOnlyWhatChanged) {
    HWND l = list(LBS_NOTIFY | LBS_OWNERDRAWFIXED);
    UpdateWindow(parent);
    draws.clear();
    // Focus is drawn straight away, without an UpdateWindow call.
    SetFocus(l);
    ASSERT_EQ(1u, draws.size());
    EXPECT_EQ(0xFFFFu, draws[0].item) << "an empty list draws only its focus rectangle";
    EXPECT_EQ((UINT)ODA_FOCUS, draws[0].action);
    for (DWORD d : {1u, 2u, 3u}) SendMessage(l, LB_ADDSTRING, 0, (LPARAM)d);
    SendMessage(l, LB_SETCURSEL, 0, 0);
    UpdateWindow(parent);
    draws.clear();
    SendMessage(l, WM_KEYDOWN, VK_DOWN, 0);
    // The old row loses its focus rectangle while still selected, then its selection; the new row
    // is selected before it gets the focus. The order matters because a focus rectangle is usually
    // drawn by inverting, so it has to come off the same picture it was put on. The rectangles
    // stay empty as they are not compared.
    const Draw expected[] = {
        {0, ODA_FOCUS, ODS_SELECTED, 1, {}},
        {0, ODA_SELECT, 0, 1, {}},
        {1, ODA_SELECT, ODS_SELECTED, 2, {}},
        {1, ODA_FOCUS, ODS_SELECTED | ODS_FOCUS, 2, {}},
    };
    ASSERT_EQ(4u, draws.size());
    for (size_t i = 0; i < 4; i++) {
        EXPECT_EQ(expected[i].item, draws[i].item) << i;
        EXPECT_EQ(expected[i].action, draws[i].action) << i;
        EXPECT_EQ(expected[i].state, draws[i].state) << i;
    }
    draws.clear();
    InvalidateRect(l, nullptr, TRUE);
    UpdateWindow(l);
    // After an invalidation each row is drawn once as a whole, giving three draws, with selection
    // and focus told together in the state.
    ASSERT_EQ(3u, draws.size());
    EXPECT_EQ((UINT)(ODS_SELECTED | ODS_FOCUS), draws[1].state) << "a whole row tells its focus";
    draws.clear();
    SetFocus(parent);
    ASSERT_EQ(1u, draws.size());
    EXPECT_EQ((UINT)ODA_FOCUS, draws[0].action);
    EXPECT_EQ((UINT)ODS_SELECTED, draws[0].state);
}

TEST_F(ListBoxTest, SetRedrawOffDefersDrawing) {
    HWND l = list(LBS_OWNERDRAWFIXED);
    UpdateWindow(parent);
    draws.clear();
    // From here the inserts and the selection change the list's contents but ask the owner for no
    // drawing.
    SendMessage(l, WM_SETREDRAW, FALSE, 0);
    for (DWORD d = 1; d <= 3; d++) SendMessage(l, LB_ADDSTRING, 0, (LPARAM)d);
    SendMessage(l, LB_SETCURSEL, 1, 0);
    UpdateWindow(parent);
    EXPECT_TRUE(draws.empty());
    SendMessage(l, WM_SETREDRAW, TRUE, 0);
    UpdateWindow(parent);
    // Three draws in all, one for each row, and not a fresh round for every change made while
    // drawing was off.
    EXPECT_EQ(3u, draws.size());
}

TEST_F(ListBoxTest, ScrollBarIsShownWhereAskedAndScrollsTheRows) {
    HWND always = list(WS_VSCROLL | LBS_DISABLENOSCROLL, 80);
    HWND plain = make("LISTBOX", WS_BORDER | WS_VSCROLL, 200, 10, 150, 80, 101);
    add(always, "one");
    add(plain, "one");
    UpdateWindow(parent);
    RECT rc;
    GetClientRect(always, &rc);
    // The bar lies inside the client rectangle here, so a column 8 pixels in from the right edge
    // crosses it. Both lists are the same size, so the same point serves for plain.
    int bar_x = rc.right - 8, mid_y = rc.bottom / 2;
    EXPECT_EQ(0xC0C0C0u, h.pixel(always, bar_x, mid_y)) << "the greyed bar's trough shows";
    EXPECT_EQ(0xFFFFFFu, h.pixel(plain, bar_x, mid_y)) << "no bar while everything fits";
    // Starting from -1 shows that the zeros expected below were really written by GetScrollRange.
    int lo = -1, hi = -1;
    GetScrollRange(always, SB_VERT, &lo, &hi);
    EXPECT_EQ(0, lo);
    EXPECT_EQ(0, hi);
    for (int i = 0; i < 20; i++) {
        add(always, "row");
        add(plain, "row");
    }
    UpdateWindow(parent);
    EXPECT_NE(0xFFFFFFu, h.pixel(plain, bar_x, mid_y)) << "the bar comes when rows overflow";
    GetScrollRange(always, SB_VERT, &lo, &hi);
    EXPECT_GT(hi, 10);
    EXPECT_EQ(LB_OKAY, SendMessage(always, LB_SETTOPINDEX, 5, 0));
    EXPECT_EQ(5, GetScrollPos(always, SB_VERT));
    // One row and then 20 more make 21, so index 20 is the last row and lies below a view that
    // starts at 5.
    SendMessage(always, LB_SETCURSEL, 20, 0);
    int top = (int)SendMessage(always, LB_GETTOPINDEX, 0, 0);
    EXPECT_GT(top, 5) << "a selection is scrolled into view";
    SetScrollPos(always, SB_VERT, 2, TRUE);
    EXPECT_EQ(2, SendMessage(always, LB_GETTOPINDEX, 0, 0)) << "the rows follow the bar";
    // Four pixels above the bottom edge the click meets the bar's down arrow, which moves the rows
    // by one, from 2 to 3.
    POINT down{(int16_t)bar_x, (int16_t)(rc.bottom - 4)};
    ClientToScreen(always, &down);
    h.click(down.x, down.y);
    h.check([&](w16::Harness&) { EXPECT_EQ(3, SendMessage(always, LB_GETTOPINDEX, 0, 0)); });
    h.call([](w16::Harness&) { PostQuitMessage(0); });
    loop();
    EXPECT_TRUE(h.ok()) << h.report();
}

// The launcher list's owner-drawn list in its real template, picked and
// opened by the harness steps.
struct LaunchDialog {
    std::vector<UINT> drawn;
    std::vector<int> codes;
};
// A dialog procedure is a plain function and can capture nothing, so it reaches the test's record
// through this pointer. It must be set before the dialog opens, since WM_DRAWITEM and WM_COMMAND
// use it unchecked.
LaunchDialog* g_launch = nullptr;

BOOL launch_dlgproc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_INITDIALOG:
        // Drawing is off while the rows go in, so the twelve inserts and the selection cause no
        // drawing of their own; it must be turned on again afterwards.
        SendDlgItemMessage(hwnd, IDC_LL_LIST, WM_SETREDRAW, FALSE, 0);
        for (DWORD i = 0; i < 12; i++) SendDlgItemMessage(hwnd, IDC_LL_LIST, LB_ADDSTRING, 0, (LPARAM)i);
        SendDlgItemMessage(hwnd, IDC_LL_LIST, LB_SETCURSEL, 0, 0);
        SendDlgItemMessage(hwnd, IDC_LL_LIST, WM_SETREDRAW, TRUE, 0);
        return TRUE;
    // This arrives while the dialog's controls are being created, before WM_INITDIALOG, so it must
    // not rely on anything set up there.
    case WM_MEASUREITEM: static_cast<MEASUREITEMSTRUCT*>(LPTR(lp))->itemHeight = 20; return TRUE;
    case WM_DRAWITEM: {
        auto* dis = static_cast<DRAWITEMSTRUCT*>(LPTR(lp));
        g_launch->drawn.push_back(dis->itemID);
        // A system colour index plus one may stand in for a brush handle; the one is added so that
        // index 0 is not taken for a null brush.
        FillRect(dis->hDC, &dis->rcItem, (HBRUSH)((dis->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHT + 1 : COLOR_WINDOW + 1));
        return TRUE;
    }
    case WM_COMMAND:
        // In Win16 wp holds the control's id and the high word of lp the notification code. The
        // cast to int16_t keeps negative codes negative.
        if (wp == IDC_LL_LIST) g_launch->codes.push_back((int16_t)HIWORD(lp));
        if (wp == IDOK || wp == IDCANCEL) EndDialog(hwnd, wp);
        return TRUE;
    default: return FALSE;
    }
}

TEST(ListDialogTest, HarnessPicksAndOpensRowsOfAnOwnerDrawnList) {
    w16::Harness h;
    LaunchDialog d;
    g_launch = &d;
    w16::wait_for_dialog(h, IDD_LAUNCH);
    w16::pick_list_item(h, IDD_LAUNCH, IDC_LL_LIST, 2);
    h.check([&](w16::Harness&) {
        EXPECT_EQ(2, w16::list_info(IDD_LAUNCH, IDC_LL_LIST).selected);
        ASSERT_FALSE(d.codes.empty());
        EXPECT_EQ(LBN_SELCHANGE, d.codes.back());
        // Exactly one change is expected: the LB_SETCURSEL in WM_INITDIALOG came from the program
        // and sent no notification.
        EXPECT_EQ(1, std::count(d.codes.begin(), d.codes.end(), LBN_SELCHANGE));
        EXPECT_NE(d.drawn.end(), std::find(d.drawn.begin(), d.drawn.end(), 2u)) << "the owner drew the row";
        // The list was measured by the dialog procedure as it was made.
        EXPECT_EQ(20, SendDlgItemMessage(w16::find_dialog(IDD_LAUNCH), IDC_LL_LIST, LB_GETITEMHEIGHT, 0, 0));
    });
    w16::pick_list_item(h, IDD_LAUNCH, IDC_LL_LIST, 11);  // below the view: scrolled to first
    // The pause keeps the picking click on row 11 from being joined to the double click that opens
    // the same row.
    h.wait(1000);
    w16::open_list_item(h, IDD_LAUNCH, IDC_LL_LIST, 11);
    h.check([&](w16::Harness&) {
        w16::ListInfo li = w16::list_info(IDD_LAUNCH, IDC_LL_LIST);
        EXPECT_EQ(11, li.selected);
        EXPECT_GT(li.top, 0);
        EXPECT_EQ(12u, li.data.size());
        // Each row was added with its own index as its value, so row 7 carries 7.
        EXPECT_EQ(7u, li.data[7]);
        EXPECT_EQ(LBN_DBLCLK, d.codes.back());
    });
    // The folder must exist before the dump step runs and writes its picture there.
    std::filesystem::create_directories(std::string(QV_BINARY_DIR) + "/dialog_looks");
    w16::dump_dialog(h, IDD_LAUNCH, std::string(QV_BINARY_DIR) + "/dialog_looks/controls_launch_list.png");
    w16::click_control(h, IDD_LAUNCH, IDOK);
    // The steps above run only now, while DialogBox pumps messages. The click on IDOK reaches
    // EndDialog, and its value comes back through run.
    EXPECT_EQ(IDOK, h.run([](HINSTANCE, HINSTANCE, LPSTR, int) {
        return DialogBox(w16::Harness::kInstance, IDD_LAUNCH, 0, launch_dlgproc);
    }));
    EXPECT_TRUE(h.ok()) << h.report();
    // The record is a local of this test, so the pointer is cleared before it goes out of scope.
    g_launch = nullptr;
}

}  // namespace
