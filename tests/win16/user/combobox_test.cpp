// combobox_test.cpp — the combo box: its list messages, the edit field of
// CBS_DROPDOWN with its limit, the drop-down list as a popup that follows
// the pointer, the keyboard, and the notifications.
#include "controls_fixture.h"

#include <algorithm>
#include <filesystem>

#include "ctl3d/ctl3d.h"
#include "harness/harness_controls.h"
#include "resources/resource.h"

using namespace qvtest;

namespace {

// The drop-down list is a separate top-level window, so tests look it up with list_of() and aim at
// it in screen coordinates. Points on its rows are worked out inside a queued step, once the list
// is open; the box's own button can be located beforehand.
class ComboTest : public ControlTest {
protected:
    // cy covers the box and its dropped list together; the closed box keeps the height of one
    // line.
    HWND combo(DWORD kind, int cy = 100) { return make("COMBOBOX", kind | WS_VSCROLL | CBS_AUTOHSCROLL, 10, 10, 150, cy); }
    static void add_all(HWND c, std::initializer_list<std::string> items) {
        for (const std::string& s : items) SendMessage(c, CB_ADDSTRING, 0, MAKELP_PTR(s.c_str()));
    }
    // Two double-byte characters each, so these are 4 bytes long and one character is 2 bytes; the
    // lengths in the tests count bytes.
    const std::string dark = cp932("濃い"), light = cp932("薄い"), normal = cp932("通常");
    // The popup list of a combo box: the top-level LISTBOX window it owns.
    HWND list_of(HWND c) {
        for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
            char cls[16];
            GetClassName(w, cls, sizeof cls);
            // The owner compared is the box's parent, not the box. With two combo boxes on one
            // parent this would return whichever list is in front.
            if (lstrcmpi(cls, "LISTBOX") == 0 && GetWindow(w, GW_OWNER) == GetParent(c)) return w;
        }
        return 0;
    }
    static POINT row_point(HWND list, int i) {
        RECT r{};
        // The row's rectangle comes in the list's client coordinates and is converted below,
        // because host events use screen coordinates.
        SendMessage(list, LB_GETITEMRECT, (WPARAM)i, MAKELP_PTR(&r));
        POINT p{(int16_t)((r.left + r.right) / 2), (int16_t)((r.top + r.bottom) / 2)};
        ClientToScreen(list, &p);
        return p;
    }
    static POINT button_point(HWND c) {
        RECT r;
        GetWindowRect(c, &r);
        // Six pixels in from the right edge falls on the drop button.
        return POINT{(int16_t)(r.right - 6), (int16_t)((r.top + r.bottom) / 2)};
    }
    int loop_quit() {
        // The quit is queued as the last step, so call this after the rest of the script has been
        // queued.
        h.call([](w16::Harness&) { PostQuitMessage(0); });
        return loop();
    }
};

TEST_F(ComboTest, ListMessagesAndTheShownText) {
    for (DWORD kind : {(DWORD)CBS_DROPDOWNLIST, (DWORD)CBS_DROPDOWN}) {
        HWND c = combo(kind);
        add_all(c, {dark, light, normal});
        EXPECT_EQ(3, SendMessage(c, CB_GETCOUNT, 0, 0));
        EXPECT_EQ(CB_ERR, SendMessage(c, CB_GETCURSEL, 0, 0));
        EXPECT_EQ(2, SendMessage(c, CB_SETCURSEL, 2, 0));
        EXPECT_EQ(normal, text_of(c)) << kind;
        char buf[32];
        EXPECT_EQ(4, SendMessage(c, CB_GETLBTEXT, 1, MAKELP_PTR(buf)));
        EXPECT_EQ(light, std::string(buf));
        EXPECT_EQ(4, SendMessage(c, CB_GETLBTEXTLEN, 0, 0));
        // Two bytes are one whole character, so the prefix does not cut a double-byte character in
        // half. It is found by CB_FINDSTRING but refused by the exact search.
        std::string prefix = light.substr(0, 2);
        // Starting at -1 makes the search begin with the first item.
        EXPECT_EQ(1, SendMessage(c, CB_FINDSTRINGEXACT, (WPARAM)-1, MAKELP_PTR(light.c_str())));
        EXPECT_EQ(CB_ERR, SendMessage(c, CB_FINDSTRINGEXACT, (WPARAM)-1, MAKELP_PTR(prefix.c_str())));
        EXPECT_EQ(1, SendMessage(c, CB_FINDSTRING, (WPARAM)-1, MAKELP_PTR(prefix.c_str())));
        SendMessage(c, CB_SETITEMDATA, 0, 77);
        EXPECT_EQ(77, SendMessage(c, CB_GETITEMDATA, 0, 0));
        EXPECT_EQ(1, SendMessage(c, CB_INSERTSTRING, 1, MAKELP_PTR("x")));
        // The insertion made four items; the result of a deletion is the number left, 3.
        EXPECT_EQ(3, SendMessage(c, CB_DELETESTRING, 1, 0));
        SendMessage(c, CB_RESETCONTENT, 0, 0);
        EXPECT_EQ(0, SendMessage(c, CB_GETCOUNT, 0, 0));
        EXPECT_EQ("", text_of(c));
        RECT r;
        GetWindowRect(c, &r);
        EXPECT_LT(r.bottom - r.top, 100) << "the box keeps one line; the rest is its list's";
        DestroyWindow(c);
    }
}

TEST_F(ComboTest, EditFieldKeepsItsLimitAndTellsOfTyping) {
    HWND c = combo(CBS_DROPDOWN);
    add_all(c, {"notepad.exe"});
    SendMessage(c, CB_LIMITTEXT, 5, 0);
    SetWindowText(c, "abcdefgh");
    EXPECT_EQ("abcde", text_of(c));
    // SetWindowText may have notified too, so the record is emptied before the count for
    // CB_SETCURSEL.
    rec.clear();
    SendMessage(c, CB_SETCURSEL, 0, 0);
    EXPECT_EQ(0, count_code(c, CBN_EDITCHANGE)) << "a program's choice is no typing";
    EXPECT_EQ("notep", text_of(c)) << "the limit holds for the list's text too";
    // Taking the focus selects the text "notep", so the typed z replaces it instead of being
    // refused or added to the five characters allowed.
    SetFocus(c);
    h.chars("z");
    h.check([&](w16::Harness&) {
        EXPECT_EQ("z", text_of(c)) << "the focus selected the whole text";
        EXPECT_EQ(1, count_code(c, CBN_EDITCHANGE));
        EXPECT_EQ(1, count_code(c, CBN_EDITUPDATE));
        EXPECT_EQ(1, count_code(c, CBN_SETFOCUS));
    });
    loop_quit();
    EXPECT_TRUE(h.ok()) << h.report();
}

TEST_F(ComboTest, ClickingTheButtonDropsAPopupListAndAClickChooses) {
    HWND c = combo(CBS_DROPDOWN);
    add_all(c, {"one", "two", "three"});
    // The list exists, hidden, from the moment the box is created, so its handle can be fetched
    // before it is opened.
    HWND list = list_of(c);
    ASSERT_NE(0, list);
    EXPECT_FALSE(IsWindowVisible(list));
    POINT b = button_point(c);
    h.click(b.x, b.y);
    h.check([&](w16::Harness&) {
        EXPECT_TRUE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
        EXPECT_TRUE(IsWindowVisible(list));
        EXPECT_EQ(1, count_code(c, CBN_DROPDOWN));
        RECT cr, lr;
        GetWindowRect(c, &cr);
        GetWindowRect(list, &lr);
        EXPECT_EQ(cr.bottom, lr.top) << "the list hangs below the box";
        EXPECT_EQ(parent, GetActiveWindow()) << "the list never takes the activation";
    });
    // The click is built inside a step because row 1 has its place on the screen once the list has
    // dropped, which is after these steps are queued.
    h.step("click row 1", [&](w16::Harness& hh) {
        POINT p = row_point(list, 1);
        hh.host().push_event([&] { w16::HostEvent e; e.type = w16::HostEventType::kPointerMove; e.x = p.x; e.y = p.y; return e; }());
        w16::HostEvent d;
        d.type = w16::HostEventType::kButtonDown;
        d.x = p.x;
        d.y = p.y;
        d.button = 1;
        hh.host().push_event(d);
        // The same event is sent again with another type, so the release falls on the same point
        // with the same button.
        d.type = w16::HostEventType::kButtonUp;
        hh.host().push_event(d);
        return w16::Harness::Step::kDone;
    });
    h.check([&](w16::Harness&) {
        EXPECT_FALSE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
        EXPECT_FALSE(IsWindowVisible(list));
        EXPECT_EQ(1, SendMessage(c, CB_GETCURSEL, 0, 0));
        EXPECT_EQ("two", text_of(c));
        EXPECT_EQ(1, count_code(c, CBN_SELCHANGE));
        EXPECT_EQ(1, count_code(c, CBN_CLOSEUP));
    });
    // Open again and press outside: the list closes and the choice stays.
    h.click(b.x, b.y);
    // This point is outside the box and its list. The press closes the list without a new choice,
    // so CBN_SELCHANGE stays at the one from the earlier click.
    h.click(380, 280);
    h.check([&](w16::Harness&) {
        EXPECT_FALSE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
        EXPECT_EQ(1, SendMessage(c, CB_GETCURSEL, 0, 0));
        EXPECT_EQ(1, count_code(c, CBN_SELCHANGE));
    });
    loop_quit();
    EXPECT_TRUE(h.ok()) << h.report();
}

TEST_F(ComboTest, TheListFollowsAHeldButton) {
    HWND c = combo(CBS_DROPDOWNLIST);
    add_all(c, {dark, light, normal});
    SendMessage(c, CB_SETCURSEL, 0, 0);
    HWND list = list_of(c);
    POINT b = button_point(c);
    // No release is queued here: the list opens on the press, and the next step drags to a row
    // with the button still down.
    h.move(b.x, b.y).press(b.x, b.y);
    h.step("drag to row 2", [&](w16::Harness& hh) {
        POINT p = row_point(list, 2);
        w16::HostEvent e;
        e.type = w16::HostEventType::kPointerMove;
        e.x = p.x;
        e.y = p.y;
        hh.host().push_event(e);
        // The release reuses the event of the move, so it happens over row 2 and makes the choice.
        e.type = w16::HostEventType::kButtonUp;
        e.button = 1;
        hh.host().push_event(e);
        return w16::Harness::Step::kDone;
    });
    h.check([&](w16::Harness&) {
        EXPECT_FALSE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
        EXPECT_EQ(2, SendMessage(c, CB_GETCURSEL, 0, 0));
        EXPECT_EQ(normal, text_of(c));
        EXPECT_EQ(1, count_code(c, CBN_SELCHANGE));
    });
    loop_quit();
    EXPECT_TRUE(h.ok()) << h.report();
}

TEST_F(ComboTest, KeysMoveChooseOpenAndClose) {
    HWND c = combo(CBS_DROPDOWNLIST);
    add_all(c, {"a", "b", "c"});
    SendMessage(c, CB_SETCURSEL, 0, 0);
    SetFocus(c);
    // Setup and focus messages are dropped, so the counts below belong to the keys alone.
    rec.clear();
    h.key(VK_DOWN);
    h.check([&](w16::Harness&) {
        EXPECT_EQ(1, SendMessage(c, CB_GETCURSEL, 0, 0));
        EXPECT_EQ(1, count_code(c, CBN_SELCHANGE)) << "a closed box changes at once";
    });
    // Down moves the mark in the open list from row 1 to row 2 without telling the parent. Escape
    // then returns to 1, while the later F4, Down, Return settles on 2 and raises the count to
    // two.
    h.key(VK_F4).key(VK_DOWN);
    h.check([&](w16::Harness&) {
        EXPECT_TRUE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
        EXPECT_EQ(1, count_code(c, CBN_SELCHANGE)) << "an open list tells when it closes";
    });
    h.key(VK_ESCAPE);
    h.check([&](w16::Harness&) {
        EXPECT_FALSE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
        EXPECT_EQ(1, SendMessage(c, CB_GETCURSEL, 0, 0)) << "Escape keeps the old choice";
    });
    h.key(VK_F4).key(VK_DOWN).key(VK_RETURN);
    h.check([&](w16::Harness&) {
        EXPECT_FALSE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
        EXPECT_EQ(2, SendMessage(c, CB_GETCURSEL, 0, 0));
        EXPECT_EQ(2, count_code(c, CBN_SELCHANGE));
    });
    loop_quit();
    EXPECT_TRUE(h.ok()) << h.report();
}

TEST_F(ComboTest, ShowDropDownAndDestroyWhileOpen) {
    HWND c = combo(CBS_DROPDOWN);
    add_all(c, {"a"});
    HWND list = list_of(c);
    SendMessage(c, CB_SHOWDROPDOWN, TRUE, 0);
    EXPECT_TRUE(IsWindowVisible(list));
    // An open list needs the capture to notice a press elsewhere, and the box holds it, not the
    // list.
    EXPECT_EQ(c, GetCapture());
    SendMessage(c, CB_SHOWDROPDOWN, FALSE, 0);
    EXPECT_FALSE(IsWindowVisible(list));
    EXPECT_EQ(0, GetCapture());
    SendMessage(c, CB_SHOWDROPDOWN, TRUE, 0);
    // The list is owned by the box's parent, so it would outlive the box if the box did not
    // destroy it; the capture has to be given up at the same time.
    DestroyWindow(c);
    EXPECT_FALSE(IsWindow(list)) << "the list goes with its box";
    EXPECT_EQ(0, GetCapture());
}

// The run-file dialog's controls as the bar uses them, driven by the
// harness steps a user story uses: pick a history entry, type a directory.
struct RunDialog {
    std::vector<std::string> history;
    // Notification codes of the combo box in order of arrival, kept to show that the pick went
    // through the list.
    std::vector<int> combo_codes;
    std::string command, dir;
};
// A dialog procedure gets no pointer of its own here, so it reaches the running test through this.
// It must be set before the dialog opens.
RunDialog* g_run = nullptr;

BOOL run_dlgproc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
        for (const std::string& s : g_run->history)
            SendDlgItemMessage(hwnd, IDC_RUN_COMMAND, CB_ADDSTRING, 0, MAKELP_PTR(s.c_str()));
        // 79 characters and the closing NUL fill the 80-byte buffer used on OK.
        SendDlgItemMessage(hwnd, IDC_RUN_COMMAND, CB_LIMITTEXT, 79, 0);
        return TRUE;
    }
    // The cast to a signed 16-bit value keeps negative codes negative. There is no return here, so
    // the message still ends in FALSE as unhandled.
    if (msg == WM_COMMAND && wp == IDC_RUN_COMMAND) g_run->combo_codes.push_back((int16_t)HIWORD(lp));
    if (msg == WM_COMMAND && wp == IDOK) {
        char buf[80];
        // Both texts are copied before EndDialog, while the controls still exist.
        GetDlgItemText(hwnd, IDC_RUN_COMMAND, buf, 79);
        g_run->command = buf;
        GetDlgItemText(hwnd, IDC_RUN_DIR, buf, 79);
        g_run->dir = buf;
        EndDialog(hwnd, IDOK);
        return TRUE;
    }
    if (msg == WM_COMMAND && wp == IDCANCEL) return EndDialog(hwnd, IDCANCEL);
    return FALSE;
}

// The script is queued before h.run() opens the modal dialog and plays while DialogBox is waiting.
// Both rounds must behave alike, since the 3D look subclasses the same controls.
TEST(ComboDialogTest, HarnessPicksAComboItemAndTypesIntoAnEdit) {
    for (bool three_d : {false, true}) {
        w16::Harness h;
        RunDialog run;
        run.history = {"notepad.exe", "calc.exe", "write.exe"};
        g_run = &run;
        typedef BOOL (*Call)(HINSTANCE);
        HINSTANCE lib = LoadLibrary("ctl3dv2.dll");
        // Registering comes before the dialog is created so that its controls are subclassed as
        // they appear. The matching unregister has to come before FreeLibrary, while its code is
        // still loaded.
        if (three_d) {
            ((Call)GetProcAddress(lib, "Ctl3dRegister"))(w16::Harness::kInstance);
            ((Call)GetProcAddress(lib, "Ctl3dAutoSubclass"))(w16::Harness::kInstance);
        }
        w16::wait_for_dialog(h, IDD_CMDLIN);
        w16::pick_combo_item(h, IDD_CMDLIN, IDC_RUN_COMMAND, 1);
        w16::type_into(h, IDD_CMDLIN, IDC_RUN_DIR, "C:\\TMP");
        // The controls are inspected before the click on OK, which takes the dialog away.
        h.check([&](w16::Harness&) {
            w16::ListInfo li = w16::list_info(IDD_CMDLIN, IDC_RUN_COMMAND);
            EXPECT_EQ(run.history, li.items);
            EXPECT_EQ(1, li.selected);
            EXPECT_EQ("calc.exe", w16::control(IDD_CMDLIN, IDC_RUN_COMMAND).text);
        });
        std::string png = std::string(QV_BINARY_DIR) + "/dialog_looks/controls_run_" + (three_d ? "3d" : "plain") + ".png";
        std::filesystem::create_directories(std::string(QV_BINARY_DIR) + "/dialog_looks");
        w16::dump_dialog(h, IDD_CMDLIN, png);
        w16::click_control(h, IDD_CMDLIN, IDOK);
        int result = h.run([](HINSTANCE, HINSTANCE, LPSTR, int) {
            return DialogBox(w16::Harness::kInstance, IDD_CMDLIN, 0, run_dlgproc);
        });
        EXPECT_TRUE(h.ok()) << h.report();
        EXPECT_EQ(IDOK, result);
        EXPECT_EQ("calc.exe", run.command);
        EXPECT_EQ("C:\\TMP", run.dir);
        // Presence is checked rather than a count: it is enough that the list was opened and a
        // choice reported.
        EXPECT_NE(run.combo_codes.end(), std::find(run.combo_codes.begin(), run.combo_codes.end(), CBN_DROPDOWN));
        EXPECT_NE(run.combo_codes.end(), std::find(run.combo_codes.begin(), run.combo_codes.end(), CBN_SELCHANGE));
        if (three_d) ((Call)GetProcAddress(lib, "Ctl3dUnregister"))(w16::Harness::kInstance);
        FreeLibrary(lib);
        // run ends with this round, so the pointer must not outlast it.
        g_run = nullptr;
    }
}

}  // namespace
