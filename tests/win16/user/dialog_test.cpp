// dialog_test.cpp — the dialog manager: templates to pixels, the modal loop,
// the keyboard on real templates, results, item calls and bad templates.
#include "dialog_fixture.h"
#include "kernel/resource.h"
#include "resources/resource.h"
#include "user/window.h"

using namespace w16;
using qvtest::chord;

namespace {

// What the test dialog procedure saw; reset by each test.
struct Seen {
    // Each WM_COMMAND as wParam and lParam, in order of arrival. test_dlgproc stores it before it
    // asks on_command, so a command the hook handles is in the list too.
    std::vector<std::pair<WPARAM, LPARAM>> commands;
    int timer_ticks = 0;
    // Starts true, so the modal test, which expects false, also fails when its scripted check does
    // not run.
    bool owner_enabled_inside = true;
    HWND dlg = 0;
    LPARAM init_param = 0;
    int init_focus_id = 0;
    // Runs inside WM_INITDIALOG after dlg, init_param and init_focus_id are stored, so a hook may
    // read them.
    std::function<void(HWND)> on_init;
    std::function<bool(HWND, WPARAM, LPARAM)> on_command;  // true: handled
};
// Window procedures are plain functions and can capture nothing, so they reach the running test's
// Seen through this pointer. SetUp points it at the fixture's member and TearDown sets it back to
// null.
Seen* g_seen = nullptr;

BOOL test_dlgproc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_INITDIALOG:
        g_seen->dlg = hwnd;
        g_seen->init_param = lp;
        g_seen->init_focus_id = GetDlgCtrlID((HWND)wp);
        if (g_seen->on_init) g_seen->on_init(hwnd);
        return TRUE;
    case WM_COMMAND:
        g_seen->commands.push_back({wp, lp});
        if (g_seen->on_command && g_seen->on_command(hwnd, wp, lp)) return TRUE;
        // In 16-bit Windows wParam is the bare control id, so it can be compared and returned as
        // it is. Other ids are recorded and leave the dialog open, which the settings test needs
        // when it presses its launcher button before Escape.
        if (wp == IDOK || wp == IDCANCEL || wp == IDC_ABOUT_HELP) EndDialog(hwnd, wp);
        return TRUE;
    default: return FALSE;
    }
}

// The low-resource warning as the bar runs it: the checked radio button is the answer.
BOOL warn_dlgproc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_INITDIALOG: CheckRadioButton(hwnd, IDC_WARN_CARRYON, IDC_WARN_RESTARTWINDOWS, IDC_WARN_CARRYON); return TRUE;
    case WM_COMMAND:
        if (wp == IDOK) {
            // The last id is left out of the loop: when none of the others is checked, the answer
            // is IDC_WARN_RESTARTWINDOWS by elimination. A checked button leaves the procedure at
            // once, so EndDialog is not called a second time below.
            for (int id = IDC_WARN_CARRYON; id < IDC_WARN_RESTARTWINDOWS; id++)
                if (IsDlgButtonChecked(hwnd, id)) return EndDialog(hwnd, id);
            EndDialog(hwnd, IDC_WARN_RESTARTWINDOWS);
        } else if (wp == IDCANCEL) {
            EndDialog(hwnd, IDCANCEL);
        }
        return TRUE;
    default: return FALSE;
    }
}

// Counts the ticks that reach the owner through a dialog's message loop. g_seen is tested because
// the harness outlives TearDown, and a timer message would then find null.
LRESULT owner_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_TIMER && g_seen) g_seen->timer_ticks++;
    return DefWindowProc(hwnd, msg, wp, lp);
}

// Script steps are queued on h first and play while run() has the program body in a modal loop.
// Tests that end their dialog from on_init, or make a modeless one, need no script.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_seen = &seen;
        qvtest::ensure_control_classes();
        WNDCLASS wc{};
        wc.lpfnWndProc = owner_proc;
        wc.hInstance = Harness::kInstance;
        wc.hbrBackground = (HBRUSH)GetStockObject(LTGRAY_BRUSH);
        wc.lpszClassName = "OWNER";
        ASSERT_NE(0, RegisterClass(&wc));
    }
    void TearDown() override { g_seen = nullptr; }

    HWND make_owner() {
        HWND w = CreateWindow("OWNER", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, 0, 0,
                              Harness::kInstance, nullptr);
        return w;
    }
    // Runs body (which opens dialogs) as the program, with the script of h.
    int run(std::function<int()> body) {
        return h.run([body](HINSTANCE, HINSTANCE, LPSTR, int) { return body(); });
    }

    Harness h;
    Seen seen;
};

const char* const kTemplates[] = {IDD_ABOUT, IDD_APLI,  IDD_CMDLIN,  IDD_LAUNCH,
                                  IDD_PARAM, IDD_SETUP, IDD_TOOLBAR, IDD_WARN};

TEST_F(DialogTest, EveryTemplateBecomesPixelsByTheDialogFontAndFitsTheScreen) {
    for (const char* name : kTemplates) {
        SCOPED_TRACE(name);
        HWND dlg = CreateDialog(Harness::kInstance, name, 0, test_dlgproc);
        ASSERT_NE(0, dlg);
        DialogFacts f;
        ASSERT_TRUE(dialog_facts(dlg, &f));
        EXPECT_GT(f.base_x, 0);
        EXPECT_LT(f.base_x, 8) << "the dialog font is smaller than the system font";
        RECT wr, cr;
        GetWindowRect(dlg, &wr);
        GetClientRect(dlg, &cr);
        EXPECT_LE(wr.right - wr.left, 640);
        EXPECT_LE(wr.bottom - wr.top, 480);
        // The client area is the template's size in units, turned by the font.
        const ResourceEntry* e = resource_find(name, RT_DIALOG);
        DialogTemplate t;
        ASSERT_TRUE(dialog_template_parse(e->data, e->size, &t));
        // Four horizontal units make one base width and eight vertical ones a base height. The
        // product is taken before the division, which rounds down: with a base width of 6, 100
        // units give 600 / 4 = 150 pixels and 5 units give 30 / 4 = 7.
        EXPECT_EQ(t.cx * f.base_x / 4, cr.right);
        EXPECT_EQ(t.cy * f.base_y / 8, cr.bottom);
        // And so is every control's place.
        const DialogItem& last = t.items.back();
        // GetDlgItem returns the first child with the id, so the last item of a template needs an
        // id no earlier item uses, or another control would be measured.
        HWND c = GetDlgItem(dlg, last.id);
        ASSERT_NE(0, c);
        // Maps the control's client origin, which is its window corner only when the control has
        // no border; a last item with a border would come out shifted by the frame.
        POINT p{0, 0};
        MapWindowPoints(c, dlg, &p, 1);
        EXPECT_EQ(last.x * f.base_x / 4, p.x);
        EXPECT_EQ(last.y * f.base_y / 8, p.y);
        DestroyWindow(dlg);
    }
}

TEST_F(DialogTest, BadTemplatesFailWithMinusOneAndLeaveNothing) {
    qvtest::TemplateBuilder unknown(WS_POPUP | WS_CAPTION, 0, 0, 100, 50, "x");
    unknown.control("NOSUCHCLASS", 100, 0, 5, 5, 20, 10, "");
    qvtest::TemplateBuilder truncated(WS_POPUP | WS_CAPTION, 0, 0, 100, 50, "x");
    truncated.control("BUTTON", IDOK, BS_PUSHBUTTON, 5, 5, 20, 10, "OK");
    // The template now stops before its last control does, which has to be noticed instead of read
    // past.
    truncated.bytes.resize(truncated.bytes.size() - 4);
    HGLOBAL g1 = unknown.global(), g2 = truncated.global();
    int before = (int)dialog_list().size();
    EXPECT_EQ(-1, DialogBoxIndirect(Harness::kInstance, g1, 0, test_dlgproc));
    EXPECT_EQ(-1, DialogBoxIndirect(Harness::kInstance, g2, 0, test_dlgproc));
    EXPECT_EQ(-1, DialogBox(Harness::kInstance, "IDD_NOSUCH", 0, test_dlgproc));
    EXPECT_EQ(before, (int)dialog_list().size());
    // The test opens no other top-level window, so a handle here would be a dialog left over from
    // a failed attempt.
    EXPECT_EQ(0, GetTopWindow(0)) << "no window is left behind";
    // DialogBoxIndirect does not take over the memory, so the test frees it. The checks above are
    // EXPECT and not ASSERT, so a failed one still gets here.
    GlobalFree(g1);
    GlobalFree(g2);
}

// These sizes leave the 16-bit range once they become pixels: with a base width of 6, 32000 units
// are 32000 * 6 / 4 = 48000, above 32767. Cut down too late, such a number would wrap to a
// negative one.
TEST_F(DialogTest, AHugeTemplateIsKeptToTheScreen) {
    qvtest::TemplateBuilder huge(WS_POPUP | WS_CAPTION | DS_MODALFRAME, 30000, 30000, 32000, 32000, "big");
    huge.control("BUTTON", IDOK, BS_PUSHBUTTON | WS_TABSTOP, 31000, 31000, 32000, 32000, "OK");
    DialogTemplate t;
    ASSERT_TRUE(dialog_template_parse(huge.bytes.data(), huge.bytes.size(), &t));
    HWND dlg = dialog_create(t, "big", Harness::kInstance, 0, test_dlgproc, 0);
    ASSERT_NE(0, dlg);
    RECT r;
    GetWindowRect(dlg, &r);
    EXPECT_EQ(0, r.left);
    EXPECT_EQ(0, r.top);
    EXPECT_LE(r.right, 640);
    EXPECT_LE(r.bottom, 480);
    UpdateWindow(dlg);
    DestroyWindow(dlg);
}

// Two windows exist when the third creation fails, so the -1 must come with the removal of what
// was already made.
TEST_F(DialogTest, AFailedControlWindowFailsTheDialog) {
    h.fail_window(3);  // the dialog, its icon, then its first text
    EXPECT_EQ(-1, DialogBox(Harness::kInstance, IDD_WARN, 0, warn_dlgproc));
    EXPECT_EQ(0, GetTopWindow(0));
}

TEST_F(DialogTest, AnInjectedDialogFaultFailsTheNextOneOnly) {
    // The count covers message boxes as well: the first dialog opens, the second fails and the
    // third opens again. on_init ends the two good ones with 5 at once, so no input is needed.
    fail_dialog(2);
    seen.on_init = [](HWND hwnd) { EndDialog(hwnd, 5); };
    EXPECT_EQ(5, DialogBox(Harness::kInstance, IDD_ABOUT, 0, test_dlgproc));
    // MessageBox reports failure as 0, where DialogBox uses -1.
    EXPECT_EQ(0, MessageBox(0, "t", "c", MB_OK)) << "a message box is a dialog too";
    EXPECT_EQ(5, DialogBox(Harness::kInstance, IDD_ABOUT, 0, test_dlgproc));
}

// An icon control of a template loads its icon itself and lets it go with
// the dialog; an icon a program sets stays the program's.
TEST_F(DialogTest, ATemplatesIconControlGivesItsIconBack) {
    int icons = live_count(Live::kIcons);
    seen.on_init = [](HWND hwnd) { EndDialog(hwnd, 5); };
    // Three rounds must leave the count unchanged; an icon lost in each would show as three too
    // many.
    for (int k = 0; k < 3; k++) EXPECT_EQ(5, DialogBox(Harness::kInstance, IDD_ABOUT, 0, test_dlgproc));
    EXPECT_EQ(icons, live_count(Live::kIcons));
    HICON mine = LoadIcon(Harness::kInstance, "IDI00_QUORVL");
    ASSERT_NE(0, mine);
    HICON given = 0;
    seen.on_init = [&](HWND hwnd) {
        HWND hIcon = 0;
        for (HWND c = GetWindow(hwnd, GW_CHILD); c && !hIcon; c = GetWindow(c, GW_HWNDNEXT))
            if (SendMessage(c, STM_GETICON, 0, 0)) hIcon = c;
        // STM_SETICON returns the icon it replaces, and with it the duty to destroy it, so the
        // test keeps it in given.
        if (hIcon) given = (HICON)SendMessage(hIcon, STM_SETICON, mine, 0);
        EndDialog(hwnd, 5);
    };
    EXPECT_EQ(5, DialogBox(Harness::kInstance, IDD_ABOUT, 0, test_dlgproc));
    ASSERT_NE(0, given) << "the control's own icon, handed back";
    EXPECT_EQ(icons + 2, live_count(Live::kIcons)) << "both are the program's now";
    EXPECT_TRUE(DestroyIcon(given));
    EXPECT_TRUE(DestroyIcon(mine));
}

TEST_F(DialogTest, ModalLoopDisablesTheOwnerAndKeepsItsTimerRunning) {
    // Still 0 while the steps are queued. The script reads it by reference, after the program body
    // has made the window.
    HWND owner = 0;
    wait_for_dialog(h, IDD_ABOUT);
    h.wait(1000);
    h.check([&](Harness&) {
        seen.owner_enabled_inside = IsWindowEnabled(owner) != 0;
        EXPECT_EQ(owner, GetWindow(find_dialog(IDD_ABOUT), GW_OWNER));
    });
    click_control(h, IDD_ABOUT, IDOK);
    int result = run([&] {
        owner = make_owner();
        SetTimer(owner, 7, 100, nullptr);
        int r = DialogBox(Harness::kInstance, IDD_ABOUT, owner, test_dlgproc);
        // Checked inside the body, while the program's windows still exist: the owner has to be
        // enabled and active again by the time DialogBox returns.
        EXPECT_TRUE(IsWindowEnabled(owner));
        EXPECT_EQ(owner, GetActiveWindow());
        return r;
    });
    EXPECT_TRUE(h.ok()) << h.report();
    EXPECT_EQ(IDOK, result);
    EXPECT_FALSE(seen.owner_enabled_inside);
    // The dialog is up for the 1000 ms wait and the timer fires every 100 ms, so about ten ticks
    // are due; nine leaves room for one at the edge.
    EXPECT_GE(seen.timer_ticks, 9);
    // WM_COMMAND as Windows 3.1 packs it: the id, then the button and BN_CLICKED.
    ASSERT_EQ(1u, seen.commands.size());
    EXPECT_EQ(IDOK, seen.commands[0].first);
    EXPECT_EQ(BN_CLICKED, HIWORD(seen.commands[0].second));
    EXPECT_NE(0, LOWORD(seen.commands[0].second));
}

TEST_F(DialogTest, ModalInModalEndsInnerFirstWithCancel) {
    int inner = 0;
    HWND outer_dlg = 0;
    // Opens the warning from inside the outer dialog's WM_COMMAND, so its loop runs nested in the
    // outer one. Ids other than Help return false and fall through to test_dlgproc, which lets
    // Escape end the outer dialog.
    seen.on_command = [&](HWND hwnd, WPARAM wp, LPARAM) {
        if (wp != IDC_ABOUT_HELP) return false;
        outer_dlg = hwnd;
        inner = DialogBox(Harness::kInstance, IDD_WARN, hwnd, warn_dlgproc);
        // Without true, test_dlgproc would end the outer dialog with the Help id as soon as the
        // warning closed.
        return true;
    };
    wait_for_dialog(h, IDD_ABOUT);
    click_control(h, IDD_ABOUT, IDC_ABOUT_HELP);
    wait_for_dialog(h, IDD_WARN);
    h.check([&](Harness&) {
        EXPECT_FALSE(IsWindowEnabled(find_dialog(IDD_ABOUT))) << "the outer dialog waits";
        EXPECT_EQ(find_dialog(IDD_ABOUT), GetWindow(find_dialog(IDD_WARN), GW_OWNER));
    });
    chord(h, {}, VK_ESCAPE);
    h.wait_until("warning closed", [](Harness&) { return find_dialog(IDD_WARN) == 0; });
    h.check([&](Harness&) { EXPECT_TRUE(IsWindowEnabled(find_dialog(IDD_ABOUT))); });
    chord(h, {}, VK_ESCAPE);
    int result = run([&] { return DialogBox(Harness::kInstance, IDD_ABOUT, make_owner(), test_dlgproc); });
    EXPECT_TRUE(h.ok()) << h.report();
    EXPECT_EQ(IDCANCEL, inner);
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_FALSE(IsWindow(outer_dlg));
}

TEST_F(DialogTest, KeyboardOnTheWarningTemplate) {
    auto focused = [](Harness&) { return GetDlgCtrlID(GetFocus()); };
    wait_for_dialog(h, IDD_WARN);
    h.check([&](Harness& hh) {
        EXPECT_EQ(IDC_WARN_CARRYON, focused(hh)) << "the first tab stop";
        EXPECT_EQ(find_dialog(IDD_WARN), GetActiveWindow());
    });
    chord(h, {}, VK_TAB);
    h.check([&](Harness& hh) { EXPECT_EQ(IDOK, focused(hh)) << "the radio group is one tab stop"; });
    chord(h, {VK_SHIFT}, VK_TAB);
    h.check([&](Harness& hh) { EXPECT_EQ(IDC_WARN_CARRYON, focused(hh)) << "back to the checked button"; });
    chord(h, {}, VK_DOWN);
    h.check([&](Harness& hh) {
        EXPECT_EQ(IDC_WARN_EXITBAR, focused(hh));
        EXPECT_EQ(1u, IsDlgButtonChecked(find_dialog(IDD_WARN), IDC_WARN_EXITBAR)) << "arrows check";
        EXPECT_EQ(0u, IsDlgButtonChecked(find_dialog(IDD_WARN), IDC_WARN_CARRYON));
    });
    // Two steps: the first returns to IDC_WARN_CARRYON, the start of the group, and the second
    // goes round to IDC_WARN_RESTARTWINDOWS, its end.
    chord(h, {}, VK_UP);
    chord(h, {}, VK_UP);
    h.check([&](Harness& hh) { EXPECT_EQ(IDC_WARN_RESTARTWINDOWS, focused(hh)) << "arrows wrap in the group"; });
    chord(h, {}, 'X', "x");  // a mnemonic without Alt: the radio button takes no characters
    h.check([&](Harness& hh) { EXPECT_EQ(IDC_WARN_EXITBAR, focused(hh)); });
    chord(h, {}, 'E', "e", kModAlt);  // and with Alt
    h.check([&](Harness& hh) {
        EXPECT_EQ(IDC_WARN_EXITWINDOWS, focused(hh));
        EXPECT_EQ(1u, IsDlgButtonChecked(find_dialog(IDD_WARN), IDC_WARN_EXITWINDOWS));
    });
    // The focus is on a radio button, so Enter presses the default button. warn_dlgproc then looks
    // for the checked id, which makes the choice by mnemonic the dialog's result.
    chord(h, {}, VK_RETURN);
    int result = run([] { return DialogBox(Harness::kInstance, IDD_WARN, 0, warn_dlgproc); });
    EXPECT_TRUE(h.ok()) << h.report();
    EXPECT_EQ(IDC_WARN_EXITWINDOWS, result);
}

TEST_F(DialogTest, WarningIsSystemModalAndClosesAsCancel) {
    // Made before the dialog and not its owner, so an ordinary modal dialog would leave it
    // enabled.
    HWND other = 0;
    wait_for_dialog(h, IDD_WARN);
    h.check([&](Harness&) {
        HWND dlg = find_dialog(IDD_WARN);
        EXPECT_TRUE(h.info(dlg).topmost);
        EXPECT_FALSE(IsWindowEnabled(other)) << "a window the dialog does not belong to";
    });
    // #32770 is the class name of standard dialogs, by which the window is found here. Close
    // reaches warn_dlgproc as WM_COMMAND with IDCANCEL, so the procedure has no case of its own
    // for it.
    h.close("#32770");  // the desktop's close button: the system command Close
    int result = run([&] {
        other = make_owner();
        HWND owner = make_owner();
        int r = DialogBox(Harness::kInstance, IDD_WARN, owner, warn_dlgproc);
        EXPECT_TRUE(IsWindowEnabled(other));
        return r;
    });
    EXPECT_TRUE(h.ok()) << h.report();
    EXPECT_EQ(IDCANCEL, result);
}

TEST_F(DialogTest, TabOrderAndMnemonicsOnTheSettingsTemplate) {
    std::vector<int> order;
    wait_for_dialog(h, IDD_SETUP);
    // The initial focus is the first entry, the five Tabs add five and Alt+P one more, which makes
    // the seven values in want.
    h.check([&](Harness&) { order.push_back(GetDlgCtrlID(GetFocus())); });
    for (int i = 0; i < 5; i++) {
        chord(h, {}, VK_TAB);
        h.check([&](Harness&) { order.push_back(GetDlgCtrlID(GetFocus())); });
    }
    chord(h, {}, 'P', "p", kModAlt);  // the group box label sends the focus into its group
    h.check([&](Harness&) { order.push_back(GetDlgCtrlID(GetFocus())); });
    chord(h, {}, 'L', "l", kModAlt);  // a push button mnemonic presses it
    chord(h, {}, VK_ESCAPE);
    // The checked radio is the group's tab stop, so Tab and Alt+P both have to arrive at
    // IDC_SET_LEFT and not at IDC_SET_TOP, where the range starts.
    seen.on_init = [](HWND hwnd) { CheckRadioButton(hwnd, IDC_SET_TOP, IDC_SET_RIGHT, IDC_SET_LEFT); };
    int result = run([] { return DialogBox(Harness::kInstance, IDD_SETUP, 0, test_dlgproc); });
    EXPECT_TRUE(h.ok()) << h.report();
    EXPECT_EQ(IDCANCEL, result);
    // 1811, 1812 (disabled ones are skipped; these two are enabled here), the
    // checked radio of the position group, then the scroll bars.
    std::vector<int> want = {IDC_SET_HIDETOOLBAR, IDC_SET_MOVESLOWLY, IDC_SET_LEFT, IDC_SET_INFCOLUMN,
                             IDC_SET_HISTORIES,   IDC_SET_BUTTONSIZE, IDC_SET_LEFT};
    EXPECT_EQ(want, order);
    // Guards the subtraction below, as the size is unsigned. The last command is Escape's
    // IDCANCEL, so the launcher's is the one before it.
    ASSERT_GE(seen.commands.size(), 2u);
    EXPECT_EQ(IDC_SET_LAUNCHER, seen.commands[seen.commands.size() - 2].first);
}

TEST_F(DialogTest, EnterPressesTheFocusedPushButtonElseTheDefault) {
    wait_for_dialog(h, IDD_ABOUT);
    h.check([&](Harness&) {
        HWND dlg = find_dialog(IDD_ABOUT);
        EXPECT_EQ(MAKELRESULT(IDOK, DC_HASDEFID), SendMessage(dlg, DM_GETDEFID, 0, 0));
    });
    chord(h, {}, VK_TAB);
    h.check([&](Harness&) {
        HWND help = GetDlgItem(find_dialog(IDD_ABOUT), IDC_ABOUT_HELP);
        EXPECT_EQ(help, GetFocus());
        // The low four bits of a button's style hold its kind, so the mask leaves the other style
        // bits out.
        EXPECT_EQ(BS_DEFPUSHBUTTON, GetWindowLong(help, GWL_STYLE) & 0x0F) << "the focused button looks default";
        EXPECT_EQ(BS_PUSHBUTTON, GetWindowLong(GetDlgItem(find_dialog(IDD_ABOUT), IDOK), GWL_STYLE) & 0x0F);
    });
    chord(h, {}, VK_RETURN);
    int result = run([] { return DialogBox(Harness::kInstance, IDD_ABOUT, 0, test_dlgproc); });
    EXPECT_TRUE(h.ok()) << h.report();
    EXPECT_EQ(IDC_ABOUT_HELP, result);
}

TEST_F(DialogTest, DestroyingTheOwnerEndsTheLoopCleanly) {
    HWND owner = 0;
    wait_for_dialog(h, IDD_ABOUT);
    // Runs in the modal loop of the dialog itself. An owned dialog is destroyed with its owner and
    // EndDialog is not called, so the loop has to see that and return -1.
    h.call([&](Harness&) { DestroyWindow(owner); });
    int result = run([&] {
        owner = make_owner();
        return DialogBox(Harness::kInstance, IDD_ABOUT, owner, test_dlgproc);
    });
    EXPECT_TRUE(h.ok()) << h.report();
    EXPECT_EQ(-1, result);
    EXPECT_TRUE(dialog_list().empty());
}

TEST_F(DialogTest, EndDialogDuringInitNeverShowsTheDialog) {
    // The 42 travels from DialogBoxParam to lParam, into init_param, to EndDialog and back as the
    // result.
    seen.on_init = [](HWND hwnd) { EndDialog(hwnd, (int)g_seen->init_param); };
    EXPECT_EQ(42, DialogBoxParam(Harness::kInstance, IDD_ABOUT, 0, test_dlgproc, 42));
    EXPECT_TRUE(dialog_list().empty());
    EXPECT_EQ(IDOK, seen.init_focus_id) << "WM_INITDIALOG names the first tab stop";
}

TEST_F(DialogTest, TypedTextReachesTheFocusedControlsMnemonics) {
    wait_for_dialog(h, IDD_ABOUT);
    type_text(h, "h");  // OK has the focus and takes no characters: the Help button's mnemonic
    int result = run([] { return DialogBox(Harness::kInstance, IDD_ABOUT, 0, test_dlgproc); });
    EXPECT_TRUE(h.ok()) << h.report();
    EXPECT_EQ(IDC_ABOUT_HELP, result);
}

struct IntCase {
    const char* text;
    BOOL is_signed;
    // What GetDlgItemInt must return: the 16-bit pattern widened to UINT, so -5 is 65531, and 0
    // when the text is refused.
    UINT value;
    BOOL translated;
};

TEST_F(DialogTest, DlgItemNumbersAndTexts) {
    HWND dlg = CreateDialog(Harness::kInstance, IDD_ABOUT, 0, test_dlgproc);
    ASSERT_NE(0, dlg);
    // The limits sit at 16 bits: unsigned takes 65535 and refuses 65536, signed refuses 32768.
    // Blanks around the number are skipped, while a trailing letter, an empty text or a minus sign
    // without is_signed make the call fail.
    const IntCase cases[] = {
        {"123", FALSE, 123, TRUE},     {"  42  ", FALSE, 42, TRUE},  {"-5", TRUE, (UINT)(WORD)-5, TRUE},
        {"-5", FALSE, 0, FALSE},       {"65535", FALSE, 65535, TRUE}, {"65536", FALSE, 0, FALSE},
        {"32768", TRUE, 0, FALSE},     {"12x", FALSE, 0, FALSE},     {"", FALSE, 0, FALSE},
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(c.text);
        SetDlgItemText(dlg, IDC_ABOUT_NAME, c.text);
        // Neither TRUE nor FALSE, so a call that leaves the flag unwritten is caught.
        BOOL ok = -1;
        EXPECT_EQ(c.value, GetDlgItemInt(dlg, IDC_ABOUT_NAME, &ok, c.is_signed));
        EXPECT_EQ(c.translated, ok);
    }
    // The value goes in as 65524 and the signed flag makes it negative again. The three characters
    // and their terminator fill the four bytes of buf exactly.
    SetDlgItemInt(dlg, IDC_ABOUT_NAME, (UINT)(WORD)-12, TRUE);
    char buf[4];
    EXPECT_EQ(3, GetDlgItemText(dlg, IDC_ABOUT_NAME, buf, sizeof buf));
    EXPECT_STREQ("-12", buf);
    EXPECT_EQ(0, GetDlgItemText(dlg, 999, buf, sizeof buf)) << "no such control";
    EXPECT_STREQ("", buf);
    // A text longer than the buffer is cut, never overrun, and never halves a character.
    std::string jp = qvtest::cp932("日本語");
    SetDlgItemText(dlg, IDC_ABOUT_NAME, jp.c_str());
    char small[4] = {'#', '#', '#', '#'};
    // Each character has two bytes, six in all. Four bytes of room leave three for text; the third
    // would be half of the second character, so the copy stops after two.
    EXPECT_EQ(2, GetDlgItemText(dlg, IDC_ABOUT_NAME, small, 4));
    EXPECT_EQ(jp.substr(0, 2), std::string(small));
    DestroyWindow(dlg);
}

}  // namespace
