// entrydlg_test.cpp — the launch-entry dialog in the running bar: which
// controls a page entry and a new entry offer, OK following the program
// field, dropped files, the fields' limits, the icon list and its selection,
// the program check on OK, a program typed with parameters, and the bar's
// right click that edits or deletes a button; also that the dialog gives
// back every icon and drawing object it made.
#include "dialogs/entrydlg.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/bar_fixture.h"
#include "app/dialogs/bar_steps.h"
#include "base/barids.h"
#include "base/objects.h"
#include "base/texts.h"
#include "harness/test_hooks.h"
#include "harness/harness_controls.h"
#include "harness/harness_dialogs.h"
#include "host/host.h"
#include "launcher/launchlist.h"
#include "launcher/pages.h"
#include "resources/resource.h"
#include "settings/settings.h"
#include "win16/commdlg.h"
#include "support/icon_builders.h"

using w16::Harness;

namespace {

// Names the dialog template to the harness helpers. The helpers text() and enabled() below read
// from this dialog, so they make sense only inside a step that runs while it is open.
const char kDlg[] = "IDD_APLI";

// What the test opener copies into the working entry, and the result.
LaunchEntry entryToOpen;
// These globals carry the arguments from the script step to OpenerProc and the result back,
// because the posted WM_USER message has no room for a whole entry.
BOOL fOpenAsNew;
int nDialogResult;

// A window of the test's own that opens the dialog from the bar's message
// loop, as the launcher-list dialog does.
LRESULT OpenerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // Everything but the private message gets default handling. The dialog's globals must be
    // filled before DialogBox, which runs its own message loop and returns only when the dialog
    // ends; nDialogResult therefore keeps its earlier value as long as the dialog is open.
    if (msg != WM_USER) return DefWindowProc(hwnd, msg, wp, lp);
    WorkingEntry = entryToOpen;
    fNewEntry = fOpenAsNew;
    nDialogResult = DialogBox(hInst, IDD_APLI, FindWindow("QUORVL", nullptr), EntryDlgProc);
    return 0;
}

// Queues a step that hands the entry to the opener window and then waits until the dialog is up.
// The lambda copies e and fNew because it runs later, inside h.run(), when the caller's arguments
// may have changed or gone.
void open_entry(Harness& h, const LaunchEntry& e, BOOL fNew) {
    h.step("open the entry dialog", [e, fNew](Harness&) {
        entryToOpen = e;
        fOpenAsNew = fNew;
        // Neither IDOK nor IDCANCEL is -1, so a result left by an earlier dialog cannot pass for
        // the one of this opening.
        nDialogResult = -1;
        WNDCLASS wc{};
        // A test may open the dialog many times in one run, so the class is registered and the
        // window created only when they are not there yet.
        if (!GetClassInfo(hInst, "QVOPENER", &wc)) {
            wc.lpfnWndProc = OpenerProc;
            wc.hInstance = hInst;
            wc.lpszClassName = "QVOPENER";
            RegisterClass(&wc);
        }
        HWND hwnd = FindWindow("QVOPENER", nullptr);
        if (!hwnd) hwnd = CreateWindow("QVOPENER", "", WS_POPUP, 0, 0, 0, 0, 0, 0, hInst, nullptr);
        // The message is posted, not sent: a send would not return until the modal dialog closed,
        // and the script could not go on to operate it.
        PostMessage(hwnd, WM_USER, 0, 0);
        return Harness::Step::kDone;
    });
    w16::wait_for_dialog(h, kDlg);
}

// A right click in the middle of application button n of the bar.
void right_click_button(Harness& h, int n) {
    // Button n is copied when the script is built, but its rectangle is read when the step runs,
    // after the bar has laid out its buttons. A number that is found out only during the run
    // cannot be passed through here.
    h.step("right click on a button", [n](Harness& hh) {
        const RECT& rc = LaunchList[n].rc;
        POINT p = {(int16_t)((rc.left + rc.right) / 2), (int16_t)((rc.top + rc.bottom) / 2)};
        // The rectangle is in the bar's client coordinates while the click takes screen
        // coordinates.
        ClientToScreen(FindWindow("QUORVL", nullptr), &p);
        hh.click_now(p, 2);
        return Harness::Step::kDone;
    });
}


std::string text(int id) { return w16::control(kDlg, id).text; }
bool enabled(int id) { return w16::control(kDlg, id).enabled; }

// Builds a minimal entry. The zeroed struct together with the size minus one given to strncpy
// keeps both texts terminated even when they are too long. IcnCol counts from 1 and the density
// list from 0, so the 3 set here shows as list item 2, the normal density.
LaunchEntry make_entry(const std::string& title, const std::string& program) {
    LaunchEntry e{};
    std::strncpy(e.Title, title.c_str(), sizeof e.Title - 1);
    std::strncpy(e.AppFil, program.c_str(), sizeof e.AppFil - 1);
    e.Style = 1;
    e.IcnCol = 3;
    return e;
}

// Fixture for the dialog tests. A test queues its steps on a Harness and then calls run(), which
// carries them out inside WinMain; locals captured by reference must live until run() returns, and
// what the steps found can be checked after it.
class EntryDialog : public BarFixture {
protected:
    void SetUp() override {
        // The base must come first, since it creates the folder that write_ini writes to. The one
        // entry becomes LaunchList[1], the button "One" that the right-click tests use; tests that
        // need other buttons write the file again.
        BarFixture::SetUp();
        write_ini("[Application]\r\nApplications=1\r\nTitle1=\"One\"\r\nAppFil1=Z:\\BIN\\TRUE\r\n");
    }

    // A host file in the fixture's folder; its DOS path.
    std::string file(const std::string& name, const std::string& bytes, bool program = false) {
        std::string host = root_ + "/" + name;
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before its mode is changed and its path is translated.
        std::ofstream(host, std::ios::binary) << bytes;
        if (program) chmod(host.c_str(), 0755);
        std::string dos;
        EXPECT_TRUE(w16::host_to_dos(host, &dos));
        return dos;
    }
    // A program file with n icons of different colours.
    std::string icons(const std::string& name, int n) {
        std::vector<std::vector<iconfile::Image>> groups;
        // Each icon gets its own colour so that a wrong choice shows in the pixels: icon 0 is
        // 0x102030, icon 1 is 0x142434, and the last of fifty is 0xD4E4F4, still without a carry
        // between the colour bytes.
        for (int i = 0; i < n; i++) groups.push_back({iconfile::Image{32, 32, 8, uint32_t(0x102030 + i * 0x040404)}});
        return file(name, iconfile::pe(groups));
    }
    std::string folder() {
        std::string dos;
        EXPECT_TRUE(w16::host_to_dos(root_, &dos));
        return dos;
    }

    // Runs the bar with the script given; the bar is closed at the end.
    void run(Harness& h) {
        // The close is queued behind all steps of the test, so it has to be added last; h.run()
        // then plays the whole script and returns WinMain's exit code.
        h.close("QUORVL");
        EXPECT_EQ(0, h.run(WinMain));
        EXPECT_TRUE(h.ok()) << h.report();
    }
};

// Compares the enabled state of the listed controls with one row per kind of entry. The page entry
// has DropFil set and still expects the drop controls disabled, so the kind of entry outweighs its
// flags. For an application, DropFil decides about the extension field and the "only one" box.
TEST_F(EntryDialog, OnlyTheControlsOfTheEntrysKindAreUsable) {
    // Controls whose state differs between the cases.
    const int ids[] = {IDC_APLI_TITLE,      IDC_APLI_FILE,    IDC_APLI_PARAMS,  IDC_APLI_DIR,
                       IDC_APLI_ICONFILE,   IDC_APLI_ICONLIST, IDC_APLI_DENSITY, IDC_APLI_PTRCHK,
                       IDC_APLI_DROPFIL,    IDC_APLI_DROPEXT, IDC_APLI_ONLYONE, IDC_APLI_NORMAL,
                       IDC_APLI_HIDDEN,     IDOK,             IDCANCEL,         IDC_APLI_BROWSE,
                       IDC_APLI_DELETE};
    struct Case {
        const char* name;
        const char* program;
        int16_t DropFil;
        BOOL fNew;
        std::vector<bool> usable;  // in the order of ids
    } cases[] = {
        {"page entry", "****************", 1, FALSE,
         {1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0}},
        {"application, dropping on", "Z:\\BIN\\TRUE", 1, FALSE,
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"application, dropping off", "Z:\\BIN\\TRUE", 0, FALSE,
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1}},
        {"new entry, no program yet", "", 0, TRUE,
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 0, 1, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts the bar anew; dropping the cached profile makes it read the INI file
        // from disk instead of what the previous run left in memory.
        w16::profile_forget_all();
        LaunchEntry e = make_entry("Title", c.program);
        e.DropFil = c.DropFil;
        Harness h;
        h.wait_for_window("QUORVL").wait(100);
        open_entry(h, e, c.fNew);
        h.check([&](Harness&) {
            for (size_t i = 0; i < std::size(ids); i++) EXPECT_EQ(c.usable[i], enabled(ids[i])) << "control " << ids[i];
            EXPECT_TRUE(w16::control(kDlg, IDC_APLI_TITLE).focused);
        });
        w16::click_control(h, kDlg, IDCANCEL);
        run(h);
        // DialogBox has returned by the time run() is through, so the result is final here.
        EXPECT_EQ(IDCANCEL, nDialogResult);
    }
}

TEST_F(EntryDialog, OkFollowsTheProgramField) {
    Harness h;
    h.wait_for_window("QUORVL").wait(100);
    open_entry(h, make_entry("", ""), TRUE);
    h.check([](Harness&) { EXPECT_FALSE(enabled(IDOK)); });
    // One character is enough to enable OK; whether such a program exists plays no part at this
    // point.
    w16::type_into(h, kDlg, IDC_APLI_FILE, "a");
    h.check([](Harness&) { EXPECT_TRUE(enabled(IDOK)); });
    // A space, a tab and the double-byte space of Shift-JIS (0x81 0x40): all three have to count
    // as blank, and the last one is recognised only when its two bytes are read together.
    w16::set_control_text(h, kDlg, IDC_APLI_FILE, " \t\x81\x40");
    h.check([](Harness&) { EXPECT_FALSE(enabled(IDOK)) << "blanks are no program"; });
    w16::click_control(h, kDlg, IDOK);
    h.check([](Harness&) { EXPECT_NE(0, w16::find_dialog(kDlg)) << "a disabled OK does not answer"; });
    w16::click_control(h, kDlg, IDCANCEL);
    run(h);
}

// The two files are dropped first, while every field still holds a value that differs from what a
// single drop sets. In the opposite order the fields would already be reset, and an unwanted
// change could go unnoticed.
TEST_F(EntryDialog, OneDroppedFileFillsTheFieldsTwoChangeNothing) {
    std::string tool = file("tool.exe", "#!/bin/sh\n", true);
    std::string other = file("other.exe", "#!/bin/sh\n", true);
    LaunchEntry e = make_entry("Old", "Z:\\BIN\\TRUE");
    std::strcpy(e.AppPtr, "-x");
    std::strcpy(e.AppDir, "Z:\\BIN");
    std::strcpy(e.DropExt, "txt");
    e.PtrChk = e.DropFil = e.OnlyOne = 1;
    e.Style = 3;
    // Density 1 is list item 0. The single drop has to move the selection to item 2, which shows
    // that the density is reset and not just left alone.
    e.IcnCol = 1;
    Harness h;
    h.wait_for_window("QUORVL").wait(100);
    open_entry(h, e, FALSE);
    qvtest::drop_on_dialog(h, kDlg, {tool, other});
    h.check([](Harness&) {
        EXPECT_EQ("Old", text(IDC_APLI_TITLE));
        EXPECT_EQ("Z:\\BIN\\TRUE", text(IDC_APLI_FILE));
        EXPECT_EQ("-x", text(IDC_APLI_PARAMS));
        EXPECT_EQ(0, w16::list_info(kDlg, IDC_APLI_DENSITY).selected);
    });
    qvtest::drop_on_dialog(h, kDlg, {tool});
    h.check([&](Harness&) {
        // The drop replaces the entry's program data as a whole: title, parameters and extensions
        // become empty, while directory and icon file are derived from the dropped program.
        EXPECT_EQ("", text(IDC_APLI_TITLE));
        EXPECT_EQ(tool, text(IDC_APLI_FILE));
        EXPECT_EQ("", text(IDC_APLI_PARAMS));
        EXPECT_EQ(folder(), text(IDC_APLI_DIR));
        EXPECT_EQ("", text(IDC_APLI_DROPEXT));
        EXPECT_EQ(tool, text(IDC_APLI_ICONFILE)) << "a program is its own icon file";
        EXPECT_EQ(2, w16::list_info(kDlg, IDC_APLI_DENSITY).selected) << "normal density";
        EXPECT_EQ(0u, w16::control(kDlg, IDC_APLI_PTRCHK).checked);
        EXPECT_EQ(0u, w16::control(kDlg, IDC_APLI_DROPFIL).checked);
        EXPECT_EQ(1u, w16::control(kDlg, IDC_APLI_ONLYONE).checked) << "a drop leaves it";
        EXPECT_TRUE(enabled(IDC_APLI_DROPEXT)) << "a drop leaves the companions' state";
        EXPECT_EQ(1u, w16::control(kDlg, IDC_APLI_NORMAL).checked);
        EXPECT_EQ(0u, w16::control(kDlg, IDC_APLI_MAXIMIZED).checked);
    });
    w16::click_control(h, kDlg, IDCANCEL);
    run(h);
}

// Types 100 characters into each field and checks two lengths: what the edit control accepts and
// what OK stores. For the title these are 47 and 46, for the other fields in the table 79 and 78.
TEST_F(EntryDialog, AFieldAtItsLimitIsStoredWithOneCharacterLess) {
    struct Case {
        int id;
        size_t limit;
        size_t offset;
    } cases[] = {
        {IDC_APLI_TITLE, 47, offsetof(LaunchEntry, Title)},
        {IDC_APLI_PARAMS, 79, offsetof(LaunchEntry, AppPtr)},
        {IDC_APLI_DIR, 79, offsetof(LaunchEntry, AppDir)},
        {IDC_APLI_DROPEXT, 79, offsetof(LaunchEntry, DropExt)},
        {IDC_APLI_ICONFILE, 79, offsetof(LaunchEntry, IcnFil)},
    };
    Harness h;
    h.wait_for_window("QUORVL").wait(100);
    LaunchEntry e = make_entry("T", "Z:\\BIN\\TRUE");
    // Without dropping switched on the extension field would be disabled and could not be typed
    // into.
    e.DropFil = 1;
    open_entry(h, e, FALSE);
    for (const Case& c : cases) {
        // The field is emptied first so that the whole limit is available to the typed text.
        w16::set_control_text(h, kDlg, c.id, "");
        w16::type_into(h, kDlg, c.id, std::string(100, 'x'));
        h.check([c](Harness&) { EXPECT_EQ(c.limit, text(c.id).size()) << "control " << c.id; });
    }
    // A double-byte character that would pass the limit is not taken half.
    w16::set_control_text(h, kDlg, IDC_APLI_FILE, "");
    // 78 single bytes and one double-byte character make 80, one more than the limit of 79. The
    // character is refused whole, not cut after its lead byte, and the 78 bytes left are short
    // enough to be stored without loss.
    w16::type_into(h, kDlg, IDC_APLI_FILE, std::string(78, 'y') + "\x82\xa0");
    h.check([](Harness&) { EXPECT_EQ(std::string(78, 'y'), text(IDC_APLI_FILE)); });
    w16::click_control(h, kDlg, IDOK);
    run(h);
    ASSERT_EQ(IDOK, nDialogResult);
    for (const Case& c : cases) {
        // The offset from the table reaches the stored field, so one loop can check members of
        // different names and sizes. WorkingEntry still holds the result after the bar has ended.
        const char* stored = (const char*)&WorkingEntry + c.offset;
        EXPECT_EQ(std::string(c.limit - 1, 'x'), stored) << "control " << c.id;
    }
    EXPECT_EQ(std::string(78, 'y'), WorkingEntry.AppFil);
}

// Follows the icon selection through a stored index, a change of file, a second opening and a
// missing file. The second opening expects item 3 again although item 1 was picked and confirmed
// before, because the opener copies the unchanged entry e into WorkingEntry.
TEST_F(EntryDialog, TheIconListShowsEveryIconAndSelectsTheRightOne) {
    std::string five = icons("five.dll", 5);
    std::string two = icons("two.dll", 2);
    LaunchEntry e = make_entry("T", "Z:\\BIN\\TRUE");
    std::strcpy(e.IcnFil, five.c_str());
    e.IcnIdx = 3;
    Harness h;
    h.wait_for_window("QUORVL").wait(100);
    open_entry(h, e, FALSE);
    h.check([](Harness&) {
        w16::ListInfo li = w16::list_info(kDlg, IDC_APLI_ICONLIST);
        ASSERT_EQ(5u, li.data.size());
        // The low word of the item data is the icon handle. Values 0 and 1 are excluded because
        // ExtractIcon uses them for "no icon" and "not an icon file", so a greater value stands
        // for a real handle.
        for (DWORD d : li.data) EXPECT_GT((WORD)d, 1) << "one icon per item";
        EXPECT_EQ(3, li.selected) << "the stored icon";
    });
    w16::set_control_text(h, kDlg, IDC_APLI_ICONFILE, two);
    h.check([](Harness&) {
        w16::ListInfo li = w16::list_info(kDlg, IDC_APLI_ICONLIST);
        EXPECT_EQ(2u, li.data.size());
        EXPECT_EQ(0, li.selected) << "another file starts at its first icon";
    });
    w16::pick_list_item(h, kDlg, IDC_APLI_ICONLIST, 1);
    w16::click_control(h, kDlg, IDOK);
    open_entry(h, e, FALSE);  // the stored entry again, as its opener copies it in
    h.check([](Harness&) { EXPECT_EQ(3, w16::list_info(kDlg, IDC_APLI_ICONLIST).selected); });
    // A file that does not exist: no icons, and the built-in one after OK.
    w16::set_control_text(h, kDlg, IDC_APLI_ICONFILE, folder() + "\\MISSING.ICO");
    h.check([](Harness&) { EXPECT_EQ(0u, w16::list_info(kDlg, IDC_APLI_ICONLIST).data.size()); });
    w16::click_control(h, kDlg, IDOK);
    // The wait gives the dialog time to finish its OK work. The comparison is made inside the
    // script, while the bar and its built-in icon are still in use.
    h.wait(50).check([](Harness&) {
        EXPECT_EQ(0, WorkingEntry.IcnIdx);
        EXPECT_EQ(hiconAppDefault, WorkingEntry.hicon) << "the built-in icon";
    });
    run(h);
}

// A document keeps nothing that needs a program: one leftover parameter, extension or flag is
// enough to bring up the message and have all of them cleared. A document without any of these
// passes silently, and a program keeps its values.
TEST_F(EntryDialog, ADocumentLosesWhatOnlyAProgramCanUse) {
    struct Case {
        const char* name;
        const char* program;  // in the fixture's folder
        const char* params;
        const char* DropExt;
        int16_t PtrChk, DropFil;
        bool message;
    } cases[] = {
        {"document with parameters", "readme.txt", "-v", "", 0, 0, true},
        {"document with drop extensions", "readme.txt", "", "txt", 0, 0, true},
        {"document with the prompt on", "readme.txt", "", "", 1, 0, true},
        {"document with dropping on", "readme.txt", "", "", 0, 1, true},
        {"document with nothing to lose", "readme.txt", "", "", 0, 0, false},
        {"program with everything", "tool.exe", "-v", "txt", 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w16::profile_forget_all();
        // Both files get the same content and the same executable mode, so only the name,
        // readme.txt or tool.exe, can tell the document from the program.
        LaunchEntry e = make_entry("T", file(c.program, "x", true));
        std::strcpy(e.AppPtr, c.params);
        std::strcpy(e.DropExt, c.DropExt);
        e.PtrChk = c.PtrChk;
        e.DropFil = c.DropFil;
        w16::MessageBoxFacts seen;
        Harness h;
        h.wait_for_window("QUORVL").wait(100);
        open_entry(h, e, FALSE);
        w16::click_control(h, kDlg, IDOK);
        // The answer is scripted only where a box is expected, and it has to come before the close
        // that run() adds, because the box holds up the dialog's OK.
        if (c.message) w16::answer_message_box(h, IDOK, &seen);
        run(h);
        ASSERT_EQ(IDOK, nDialogResult);
        if (c.message) {
            EXPECT_EQ(AppText(IDS_NOT_PROGRAM), seen.text);
            EXPECT_EQ(AppText(IDS_ENTRY_CAPTION), seen.caption);
            EXPECT_STREQ("", WorkingEntry.AppPtr);
            EXPECT_STREQ("", WorkingEntry.DropExt);
            // The three flags are joined with OR, so a single one left set makes the check fail.
            EXPECT_EQ(0, WorkingEntry.PtrChk | WorkingEntry.DropFil | WorkingEntry.OnlyOne);
        } else {
            EXPECT_STREQ(c.params, WorkingEntry.AppPtr);
            EXPECT_STREQ(c.DropExt, WorkingEntry.DropExt);
            EXPECT_EQ(c.PtrChk, WorkingEntry.PtrChk);
            EXPECT_EQ(c.DropFil, WorkingEntry.DropFil);
        }
    }
}

TEST_F(EntryDialog, LeavingTheProgramFieldDerivesItsDirectoryAndIconFile) {
    std::string tool = file("tool.exe", "#!/bin/sh\n", true);
    w16::MessageBoxFacts seen;
    Harness h;
    h.wait_for_window("QUORVL").wait(100);
    open_entry(h, make_entry("", ""), TRUE);
    // The text is a program followed by parameters. Directory and icon file must come from the
    // part before " -v x.txt" alone, which the checks on folder() and tool below confirm.
    w16::type_into(h, kDlg, IDC_APLI_FILE, tool + " -v x.txt");
    // Moving the focus away is what starts the check of the program field; typing alone does not
    // bring up the message answered next.
    w16::focus_control(h, kDlg, IDC_APLI_PARAMS);
    w16::answer_message_box(h, IDOK, &seen);
    h.check([&](Harness&) {
        EXPECT_EQ(AppText(IDS_PARAMS_IGNORED), seen.text);
        EXPECT_EQ(AppText(IDS_ENTRY_CAPTION), seen.caption);
        EXPECT_EQ(tool + " -v x.txt", text(IDC_APLI_FILE)) << "the field keeps its text";
        EXPECT_EQ(folder(), text(IDC_APLI_DIR));
        EXPECT_EQ(tool, text(IDC_APLI_ICONFILE));
    });
    w16::click_control(h, kDlg, IDCANCEL);
    run(h);
}

// Browse acts on the field that had the focus before the button was clicked, so each case sets the
// focus first. From the parameters field no file dialog may open, which is why idsTitle 0 skips
// the steps that would wait for one.
TEST_F(EntryDialog, BrowseFillsTheProgramOrIconFieldJustLeft) {
    const char kOpen[] = "COMMDLG_OPEN";
    std::string tool = file("tool.exe", "#!/bin/sh\n", true);
    struct Case {
        const char* name;
        int idField;    // the field the user was in before Browse
        UINT idsTitle;  // the file dialog's title; 0: none opens
    } cases[] = {
        {"program", IDC_APLI_FILE, IDS_BROWSE_PROGRAM_TITLE},
        {"icon file", IDC_APLI_ICONFILE, IDS_BROWSE_ICON_TITLE},
        {"parameters", IDC_APLI_PARAMS, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w16::profile_forget_all();
        Harness h;
        h.wait_for_window("QUORVL").wait(100);
        open_entry(h, make_entry("T", "Z:\\BIN\\TRUE"), FALSE);
        w16::focus_control(h, kDlg, c.idField);
        w16::click_control(h, kDlg, IDC_APLI_BROWSE);
        if (c.idsTitle) {
            w16::wait_for_dialog(h, kOpen);
            h.check([&](Harness&) {
                char szCaption[80];
                GetWindowText(w16::find_dialog(kOpen), szCaption, sizeof szCaption);
                EXPECT_STREQ(AppText(c.idsTitle), szCaption);
            });
            // edt1 is the file name field of the common open dialog.
            w16::set_control_text(h, kOpen, edt1, tool);
            w16::click_control(h, kOpen, IDOK);
        }
        h.wait(50).check([&](Harness&) {
            EXPECT_EQ(0, w16::find_dialog(kOpen));
            if (!c.idsTitle) return;
            EXPECT_EQ(tool, text(c.idField));
            EXPECT_TRUE(w16::control(kDlg, c.idField).focused) << "back in the field";
        });
        w16::click_control(h, kDlg, IDCANCEL);
        run(h);
    }
}

// Edits the button through the bar's own right click instead of the opener window, so the change
// has to arrive in LaunchList and, once the bar has ended, in the INI file.
TEST_F(EntryDialog, ARightClickEditsTheButtonOnTheBarAndInTheIniFile) {
    // A Japanese title, typed as the input method delivers it.
    const std::string title = "\x83\x81\x83\x82 Memo";
    Harness h;
    h.wait_for_window("QUORVL").wait(100);
    right_click_button(h, 1);
    w16::wait_for_dialog(h, kDlg);
    h.check([](Harness&) { EXPECT_EQ("One", text(IDC_APLI_TITLE)); });
    w16::type_into(h, kDlg, IDC_APLI_TITLE, title);
    w16::click_control(h, kDlg, IDOK);
    h.wait(50).check([&](Harness& hh) {
        EXPECT_EQ(0, w16::find_dialog(kDlg));
        EXPECT_EQ(title, LaunchList[1].Title);
        EXPECT_NE(0, LaunchList[1].hicon);
        // The button must not stay drawn as pressed after the dialog opened from it has closed.
        EXPECT_EQ(0u, LaunchList[1].wState & BS_PRESSED);
        EXPECT_EQ(0u, hh.starts().starts.size()) << "a right click starts nothing";
    });
    run(h);
    EXPECT_NE(std::string::npos, read_ini().find("Title1=\"" + title + "\"")) << read_ini();
}

// Compares the dialog's preview with the button on the bar pixel by pixel. The icon file holds
// five colours and the entry uses index 2, so a preview that fell back to the first icon would be
// noticed.
TEST_F(EntryDialog, ThePreviewIsTheButtonAsTheBarDrawsIt) {
    std::string five = icons("five.dll", 5);
    write_ini("[ToolBar]\r\nButtonSize=24\r\n[Application]\r\nApplications=1\r\nTitle1=\"One\"\r\n"
              "AppFil1=Z:\\BIN\\TRUE\r\nIcnFil1=" + five + "\r\nIcnIdx1=2\r\nIcnCol1=3\r\n");
    Harness h;
    h.wait_for_window("QUORVL").wait(100);
    right_click_button(h, 1);
    w16::wait_for_dialog(h, kDlg);
    h.wait(50);
    // With QV_SHOTS set to a folder the test also leaves a picture of the dialog there; the checks
    // do not depend on it.
    if (const char* dir = std::getenv("QV_SHOTS")) w16::dump_dialog(h, kDlg, std::string(dir) + "/entrydlg.png");
    // The preview against the bar's button, cell by cell; then another icon.
    auto same_as_bar = [](Harness& hh, bool expected) {
        HWND dlg = w16::find_dialog(kDlg);
        RECT rc = hh.info(dlg).rect;
        // The preview's corner lies at 10/330 of the dialog's width and 120/170 of its height. A
        // height of 340 gives 40800 / 170 = 240; the product no longer fits a signed 16-bit value
        // but does fit a WORD.
        int x0 = (int)((WORD)((rc.right - rc.left) * 10) / 330u);
        int y0 = (int)((WORD)((rc.bottom - rc.top) * 120) / 170u);
        const RECT& b = LaunchList[1].rc;
        HWND bar = FindWindow("QUORVL", nullptr);
        // The cell's top-right and bottom-left corners are its surroundings'.
        int n = ButtonSize + 5, nDiffer = 0;
        for (int y = 0; y < n; y++)
            for (int x = 0; x < n; x++)
                if ((x != n - 1 || y) && (x || y != n - 1))
                    nDiffer += hh.pixel(dlg, x0 + x, y0 + y) != hh.pixel(bar, b.left + x, b.top + y);
        EXPECT_EQ(expected, nDiffer == 0) << nDiffer << " pixels differ";
    };
    h.check([&](Harness& hh) {
        EXPECT_EQ(2, w16::list_info(kDlg, IDC_APLI_ICONLIST).selected);
        same_as_bar(hh, true);
    });
    // Picking another icon changes the preview but not the button on the bar. The expected
    // difference also proves that the comparison can fail.
    w16::pick_list_item(h, kDlg, IDC_APLI_ICONLIST, 0);
    h.wait(50).check([&](Harness& hh) { same_as_bar(hh, false); });
    w16::click_control(h, kDlg, IDCANCEL);
    run(h);
}

// Entries for [Application]: a page break, then n buttons "B1" .. "Bn".
std::string page_of_buttons(int n) {
    // The page break is entry 1, so the count is one more than the buttons and button i is entry i
    // + 1: B1 is stored under Title2 and AppFil2.
    std::string s = "[Application]\r\nApplications=" + std::to_string(n + 1) +
                    "\r\nTitle1=\"P\"\r\nAppFil1=****************\r\n";
    for (int i = 1; i <= n; i++) {
        std::string k = std::to_string(i + 1);
        s += "Title" + k + "=\"B" + std::to_string(i) + "\"\r\nAppFil" + k + "=Z:\\BIN\\TRUE\r\n";
    }
    return s;
}

// Runs the bar twice: first to measure how many buttons fill a page, then with one button too
// many. If a page holds 12, the second file has 13 buttons, B13 stands alone on page 3, and
// deleting it must leave two pages with page 2 shown.
TEST_F(EntryDialog, DeletingTheLastButtonOfTheLastPageMovesThePageBack) {
    // How many buttons one page holds on this screen.
    int nPerPage = 0;
    write_ini(page_of_buttons(60));
    {
        Harness h;
        h.wait_for_window("QUORVL").wait(100).check([&](Harness&) {
            // Page 2 is known to be full only if a third page follows it. A failed ASSERT leaves
            // just this lambda, so nPerPage stays 0 and the check after the run ends the test.
            ASSERT_GE(nPages, 3);
            nPerPage = PageTable[2].last - PageTable[2].first + 1;
        });
        run(h);
    }
    ASSERT_GT(nPerPage, 0);
    // One button more: page 3 holds only that one, and it is shown.
    w16::profile_forget_all();
    // The page line comes before the [Application] header and so belongs to [Internal], the
    // section that write_ini opens.
    write_ini("DefaultAppPage=3\r\n" + page_of_buttons(nPerPage + 1));
    std::string last = "B" + std::to_string(nPerPage + 1);
    w16::MessageBoxFacts seen;
    Harness h;
    h.wait_for_window("QUORVL").wait(100);
    int nLast = 0;
    h.check([&](Harness&) {
        ASSERT_EQ(3, nPages);
        ASSERT_EQ(3, CurrentAppPage);
        nLast = PageTable[3].first;
        EXPECT_EQ(last, LaunchList[nLast].Title);
    });
    // nLast is found by the step before this one, so it is read through the reference at run time.
    // Passing it to right_click_button would copy the 0 it holds while the script is being built.
    h.step("right click on the last button", [&](Harness& hh) {
        const RECT& rc = LaunchList[nLast].rc;
        POINT p = {(int16_t)((rc.left + rc.right) / 2), (int16_t)((rc.top + rc.bottom) / 2)};
        ClientToScreen(FindWindow("QUORVL", nullptr), &p);
        hh.click_now(p, 2);
        return Harness::Step::kDone;
    });
    w16::wait_for_dialog(h, kDlg);
    w16::click_control(h, kDlg, IDC_APLI_DELETE);
    w16::answer_message_box(h, IDYES, &seen);
    h.wait(50).check([&](Harness&) {
        char szAsk[80];
        // The question is a format text that takes the button's title, so the expected wording is
        // built the same way.
        std::snprintf(szAsk, sizeof szAsk, AppText(IDS_ASK_DELETE), last.c_str());
        EXPECT_EQ(szAsk, seen.text);
        EXPECT_EQ(2, nPages);
        EXPECT_EQ(2, CurrentAppPage) << "back to the last page";
        for (int i = 1; i <= Applications; i++) EXPECT_NE(last, LaunchList[i].Title);
    });
    run(h);
    // The page break and the buttons left.
    EXPECT_NE(std::string::npos, read_ini().find("Applications=" + std::to_string(nPerPage + 1) + "\r\n"));
}

// Measures the live objects after one opening and again after 1000 more; equal counts mean that
// nothing is left behind by a round. Fifty icons per opening make even a single unreleased list
// add up quickly.
TEST_F(EntryDialog, OpeningAndClosingGivesBackEveryIconAndObject) {
    LaunchEntry e = make_entry("T", "Z:\\BIN\\TRUE");
    std::string fifty = icons("fifty.exe", 50);
    std::strcpy(e.IcnFil, fifty.c_str());
    int nObjects = 0, nIcons = 0, nFree = 0;
    Harness h;
    h.wait_for_window("QUORVL").wait(100);
    // Once first: what the layer keeps for good (decoded files, texts) is made.
    open_entry(h, e, FALSE);
    h.call([](Harness&) { PostMessage(w16::find_dialog(kDlg), WM_COMMAND, IDCANCEL, 0); });
    h.wait_until("closed", [](Harness&) { return !w16::find_dialog(kDlg); });
    h.check([&](Harness&) {
        nObjects = w16::live_count(w16::Live::kGdiObjects);
        nIcons = w16::live_count(w16::Live::kIcons);
        // The free resources are a percentage and too coarse for a single lost object, so they are
        // compared in addition to the exact counts.
        nFree = (int)GetFreeSystemResources(GFSR_GDIRESOURCES);
    });
    for (int i = 0; i < 1000; i++) {
        open_entry(h, e, FALSE);
        h.call([](Harness&) {
            HWND dlg = w16::find_dialog(kDlg);
            // Painting is forced before the dialog is cancelled; otherwise it could close undrawn,
            // and the objects made while drawing would not be tested.
            UpdateWindow(dlg);  // the list and the preview drawn
            PostMessage(dlg, WM_COMMAND, IDCANCEL, 0);
        });
        // The old dialog has to be gone before the next round. Its modal loop could otherwise take
        // the opener's next message and open a second dialog inside the first, or the wait in
        // open_entry could find the old one.
        h.wait_until("closed", [](Harness&) { return !w16::find_dialog(kDlg); });
    }
    h.check([&](Harness&) {
        EXPECT_EQ(nObjects, w16::live_count(w16::Live::kGdiObjects));
        EXPECT_EQ(nIcons, w16::live_count(w16::Live::kIcons));
        EXPECT_EQ(nFree, (int)GetFreeSystemResources(GFSR_GDIRESOURCES));
    });
    run(h);
}

}  // namespace
