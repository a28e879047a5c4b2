// rundlg_test.cpp — the run-file dialog in the running bar: the history it
// offers and what picking a row brings, what OK records and starts (blanks,
// documents, directories, show states, long commands), the newest entry not
// recorded twice, a failed start that stays remembered, drops and browsing.
#include "dialogs/rundlg.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../bar_fixture.h"
#include "bar_steps.h"
#include "base/barids.h"
#include "base/geometry.h"
#include "base/texts.h"
#include "harness/harness_controls.h"
#include "harness/harness_dialogs.h"
#include "host/host.h"
#include "launch/history.h"
#include "resources/resource.h"
#include "toolbar/toolitems.h"
#include "win16/commdlg.h"

using w16::Harness;
using w16::HostEvent;
using w16::HostEventType;

namespace {

// The harness finds the dialog by this template name, so every lookup in these tests goes through
// it.
constexpr const char* kDlg = "IDD_CMDLIN";

// The words a start passed after the program itself.
std::vector<std::string> params_of(const w16::ShellStart& s) {
    // The first word of argv is the program itself and is skipped. An empty argv gives an empty
    // list, because stepping past begin() there would be undefined.
    return std::vector<std::string>(s.argv.begin() + (s.argv.empty() ? 0 : 1), s.argv.end());
}

using qvtest::Way;

// The system menu is the default way in. Only the list test passes other ways, one for each of its
// cases.
void open_dialog(Harness& h, Way way = Way::kSysMenu) { qvtest::open_from_bar(h, kDlg, IDM_RUN, TI_RUN, way); }

// The show-state button that is ticked; 0 when none.
int ticked(HWND dlg) {
    // Counts through the button ids, so IDC_RUN_NORMAL to IDC_RUN_HIDDEN must stay consecutive. If
    // two were ticked, the lower id would be returned.
    for (int id = IDC_RUN_NORMAL; id <= IDC_RUN_HIDDEN; id++)
        if (w16::control(dlg, id).checked) return id;
    return 0;
}

// Gives each test an executable, a text document and a directory under root_, together with their
// DOS names, which are what the dialog is given and what the history is compared with.
class RunFileDialog : public BarFixture {
protected:
    // The base set-up comes first, because the files below are made under root_. A failed ASSERT
    // in here keeps the test body from running with empty names.
    void SetUp() override {
        BarFixture::SetUp();
        std::string tool = root_ + "/tool.exe";
        // The temporary stream is destroyed at the end of the statement, so the file is written
        // and closed before chmod touches it.
        std::ofstream(tool, std::ios::binary) << "#!/bin/sh\n";
        chmod(tool.c_str(), 0755);
        std::ofstream(root_ + "/notes.txt", std::ios::binary) << "notes\n";
        std::filesystem::create_directory(root_ + "/sub");
        ASSERT_TRUE(w16::host_to_dos(tool, &tool_));
        ASSERT_TRUE(w16::host_to_dos(root_ + "/notes.txt", &notes_));
        ASSERT_TRUE(w16::host_to_dos(root_ + "/sub", &sub_));
        drive_root_ = tool_.substr(0, 3);  // "Z:\"
        // Cuts before the last backslash, so the folder has none at its end and the tests add
        // their own.
        folder_ = tool_.substr(0, tool_.rfind('\\'));
    }


    std::string tool_, notes_, sub_, drive_root_, folder_;
};

// In the gap case five slots are allowed and slot 4 holds d.exe, yet the empty slot 3 ends the
// list after two rows.
TEST_F(RunFileDialog, TheListHoldsTheFilledSlotsUpToTheFirstEmptyOne) {
    struct Case {
        const char* name;
        std::string history;
        std::vector<std::string> items;
        Way way;
    } cases[] = {
        {"no [History]", "", {}, Way::kSysMenu},
        {"empty slots", "[History]\r\nHistories=3\r\n", {}, Way::kMenu},
        {"a gap at slot 3",
         "[History]\r\nHistories=5\r\nHisExe1=a.exe\r\nHisExe2=b.exe -x\r\nHisExe3=\r\nHisExe4=d.exe\r\n",
         {"a.exe", "b.exe -x"}, Way::kToolItem},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one process, so what is held of the last case's INI text is dropped
        // before the new text is written.
        w16::profile_forget_all();
        write_ini(c.history);
        Harness h;
        h.screen(640, 480);
        open_dialog(h, c.way);
        // The number of the way goes into the picture's name, so the three cases don't overwrite
        // each other's picture.
        w16::dump_dialog(h, kDlg, qvtest::look_path(std::string("run_") + std::to_string((int)c.way) + ".png"));
        h.check([&](Harness& hh) {
            HWND dlg = w16::find_dialog(kDlg);
            EXPECT_EQ(c.items, w16::list_info(kDlg, IDC_RUN_COMMAND).items);
            // The fields open blank even when the history has entries; the newest command is
            // offered in the list but not filled in.
            EXPECT_EQ("", w16::control(dlg, IDC_RUN_COMMAND).text);
            EXPECT_EQ("", w16::control(dlg, IDC_RUN_DIR).text);
            EXPECT_EQ(IDC_RUN_NORMAL, ticked(dlg));
            RECT rc = hh.info(dlg).rect;
            // Whole-number halves: a dialog 301 wide on the 640 screen would have to start at 169.
            EXPECT_EQ((cxScreen - (rc.right - rc.left)) / 2, rc.left);
            EXPECT_EQ((cyScreen - (rc.bottom - rc.top)) / 2, rc.top);
        });
        w16::click_control(h, kDlg, IDCANCEL);
        h.wait(50).check([](Harness& hh) {
            EXPECT_EQ(0, w16::find_dialog(kDlg));
            EXPECT_EQ(0u, hh.starts().starts.size());
        });
        qvtest::run_and_close(h);
    }
}

// Slots 3 and 4 have no HisDir, so picking them has to empty the directory field, not leave what
// was there.
TEST_F(RunFileDialog, PickingAHistoryRowBringsItsDirectoryAndShowState) {
    write_ini("[History]\r\nHistories=4\r\nHisExe1=a.exe\r\nHisDir1=C:\\A\r\nHisStyle1=0\r\n"
              "HisExe2=b.exe\r\nHisDir2=C:\\B\r\nHisStyle2=2\r\nHisExe3=c.exe\r\nHisStyle3=3\r\n"
              "HisExe4=d.exe\r\nHisStyle4=7\r\n");
    struct Case {
        int row;
        const char* command;
        const char* dir;
        int button;
    } cases[] = {
        {0, "a.exe", "C:\\A", IDC_RUN_HIDDEN},
        {1, "b.exe", "C:\\B", IDC_RUN_MINIMIZED},
        {2, "c.exe", "", IDC_RUN_MAXIMIZED},
        {3, "d.exe", "", IDC_RUN_HIDDEN},  // a show state without a button of its own
    };
    Harness h;
    open_dialog(h);
    for (const Case& c : cases) {
        // Fills in values that no row expects, a typed directory and the normal button, so a pick
        // that changed nothing would fail in each case.
        w16::set_control_text(h, kDlg, IDC_RUN_DIR, "D:\\TYPED");
        w16::set_control_check(h, kDlg, IDC_RUN_NORMAL, 1);
        // Rows count from 0 and slots from 1: row 0 is HisExe1.
        w16::pick_combo_item(h, kDlg, IDC_RUN_COMMAND, c.row);
        // The captured case is an element of the array, which outlives the loop, so the check can
        // still read it when the steps are played later.
        h.check([&](Harness&) {
            SCOPED_TRACE(c.command);
            HWND dlg = w16::find_dialog(kDlg);
            EXPECT_EQ(c.command, w16::control(dlg, IDC_RUN_COMMAND).text);
            EXPECT_EQ(c.dir, w16::control(dlg, IDC_RUN_DIR).text);
            EXPECT_EQ(c.button, ticked(dlg));
        });
    }
    w16::click_control(h, kDlg, IDCANCEL);
    qvtest::run_and_close(h);
}

TEST_F(RunFileDialog, OkRemembersTheLineAndStartsItsProgram) {
    // Long enough that the tool's path, a blank and these letters always pass 79 characters, so
    // the substr calls below really cut.
    const std::string x70(70, 'x');
    struct Case {
        const char* name;
        std::string typed, dir;
        int button;
        bool started;
        std::string recorded, recorded_dir;  // slot 1 afterwards ("" when nothing recorded)
        // Expected twice, in the history slot and in the start itself. It isn't looked at when
        // nothing is started.
        int recorded_show;
        std::vector<std::string> params;
        bool document;
    };
    // Trailing blanks go but leading ones are recorded. In the 79-character case, a tool path of
    // 20 characters leaves 78 - 20 - 1 = 57 letters of x as the only parameter.
    const Case cases[] = {
        {"blanks around the command", "  " + tool_ + "  -a  b \t ", "", IDC_RUN_NORMAL, true,
         "  " + tool_ + "  -a  b", "", 1, {"-a", "b"}, false},
        {"a document with further words", notes_ + " more words", "", IDC_RUN_MAXIMIZED, true,
         notes_ + " more words", "", 3, {}, true},
        {"a final backslash goes", tool_, sub_ + "\\ ", IDC_RUN_MINIMIZED, true, tool_, sub_, 2, {}, false},
        {"a drive root keeps it", tool_, drive_root_, IDC_RUN_HIDDEN, true, tool_, drive_root_, 0, {},
         false},
        {"79 characters: the first 78", (tool_ + " " + x70).substr(0, 79), "", IDC_RUN_NORMAL, true,
         (tool_ + " " + x70).substr(0, 78), "", 1, {(tool_ + " " + x70).substr(tool_.size() + 1, 78 - tool_.size() - 1)},
         false},
        {"only blanks", " \t ", "", IDC_RUN_NORMAL, false, "", "", 1, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w16::profile_forget_all();
        // Three empty slots, so that slot 2 can show afterwards that only one entry was made.
        write_ini("[History]\r\nHistories=3\r\n");
        Harness h;
        open_dialog(h);
        w16::set_control_text(h, kDlg, IDC_RUN_COMMAND, c.typed);
        w16::set_control_text(h, kDlg, IDC_RUN_DIR, c.dir);
        w16::click_control(h, kDlg, c.button);
        w16::click_control(h, kDlg, IDOK);
        h.wait(50).check([&](Harness& hh) {
            EXPECT_EQ(0, w16::find_dialog(kDlg));
            EXPECT_EQ(c.recorded, RunHistory[1].szCommand);
            EXPECT_EQ(c.recorded_dir, RunHistory[1].szDirectory);
            if (!c.started) {
                EXPECT_EQ(0u, hh.starts().starts.size());
                // Leaves only this check; the closing steps queued after it still run.
                return;
            }
            EXPECT_EQ(c.recorded_show, RunHistory[1].nShow);
            EXPECT_EQ("", std::string(RunHistory[2].szCommand));
            // Must be an ASSERT: it leaves the check before starts[0] is read from an empty list.
            ASSERT_EQ(1u, hh.starts().starts.size());
            const w16::ShellStart& s = hh.starts().starts[0];
            EXPECT_EQ(c.recorded_show, s.show);
            EXPECT_EQ(c.document, s.kind == w16::StartKind::kDocument);
            if (c.document) {
                // The document's opener gets the document alone.
                EXPECT_STRCASEEQ(notes_.c_str(), s.dos_file.c_str());
                // Of the opener's words only one remains after the program, so "more words" was
                // recorded in the history but not passed on.
                EXPECT_EQ(1u, params_of(s).size());
            } else {
                EXPECT_EQ(c.params, params_of(s));
            }
        });
        qvtest::run_and_close(h);
        if (c.started) {
            // The line end belongs to the search. Without it, a recorded line of 79 characters
            // would also match the expected 78.
            EXPECT_NE(std::string::npos, read_ini().find("HisExe1=" + c.recorded + "\r\n")) << read_ini();
        }
    }
}

// Only the command is compared, and without regard to case: the new directory and show state
// neither make a second entry nor change the old one.
TEST_F(RunFileDialog, TheNewestCommandAgainLeavesTheHistoryAsItWas) {
    std::string upper = tool_;
    // toupper is defined only for unsigned char values and EOF, hence the cast before the call.
    for (char& ch : upper) ch = (char)toupper((unsigned char)ch);
    write_ini("[History]\r\nHistories=2\r\nHisExe1=" + upper + "\r\nHisDir1=C:\\OLD\r\nHisStyle1=3\r\n");
    Harness h;
    open_dialog(h);
    w16::set_control_text(h, kDlg, IDC_RUN_COMMAND, tool_);
    w16::set_control_text(h, kDlg, IDC_RUN_DIR, sub_);
    w16::click_control(h, kDlg, IDC_RUN_MINIMIZED);
    w16::click_control(h, kDlg, IDOK);
    h.wait(50).check([&](Harness& hh) {
        EXPECT_EQ(upper, RunHistory[1].szCommand);
        EXPECT_STREQ("C:\\OLD", RunHistory[1].szDirectory);
        EXPECT_EQ(3, RunHistory[1].nShow);
        // An entry recorded again would have pushed the old one down into this slot.
        EXPECT_STREQ("", RunHistory[2].szCommand);
        ASSERT_EQ(1u, hh.starts().starts.size());
        EXPECT_EQ(SW_SHOWMINIMIZED, hh.starts().starts[0].show) << "it starts as asked all the same";
    });
    qvtest::run_and_close(h);
}

TEST_F(RunFileDialog, AFailedStartStaysInTheHistory) {
    write_ini("[History]\r\nHistories=2\r\nHisExe1=old.exe\r\n");
    Harness h;
    // Queued ahead of the dialog, so the answer is in place when OK asks for the start. The same 2
    // picks the error text checked below.
    h.call([](Harness& hh) { hh.starts().answers.push_back(2); });
    open_dialog(h);
    w16::set_control_text(h, kDlg, IDC_RUN_COMMAND, tool_ + " -v");
    w16::click_control(h, kDlg, IDOK);
    w16::MessageBoxFacts seen;
    w16::answer_message_box(h, IDOK, &seen);
    h.check([&](Harness&) {
        EXPECT_STREQ(AppText(IDS_SHELLERR_BASE + 2), seen.text.c_str());
        EXPECT_EQ(tool_ + " -v", RunHistory[1].szCommand);
        // The failed command took slot 1 and moved the older entry down, just as a successful one
        // would.
        EXPECT_STREQ("old.exe", RunHistory[2].szCommand);
    });
    qvtest::run_and_close(h);
}

TEST_F(RunFileDialog, OneDroppedFileBecomesTheCommandMoreAreIgnored) {
    struct Case {
        const char* name;
        std::vector<std::string> files;
        // "typed" is the text put in before the drop, so expecting it means the drop was ignored.
        // The too-long path has 93 characters.
        std::string command;
    } cases[] = {
        {"one file", {tool_}, tool_},
        {"two files", {tool_, notes_}, "typed"},
        {"a path too long for the field", {"C:\\" + std::string(90, 'L')}, "typed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w16::profile_forget_all();
        write_ini("");
        Harness h;
        open_dialog(h);
        w16::set_control_text(h, kDlg, IDC_RUN_COMMAND, "typed");
        w16::set_control_text(h, kDlg, IDC_RUN_DIR, "C:\\DIR");
        qvtest::drop_on_dialog(h, kDlg, c.files);
        h.check([&](Harness&) {
            EXPECT_EQ(c.command, w16::control(kDlg, IDC_RUN_COMMAND).text);
            EXPECT_EQ("C:\\DIR", w16::control(kDlg, IDC_RUN_DIR).text) << "the directory stays";
        });
        w16::click_control(h, kDlg, IDCANCEL);
        qvtest::run_and_close(h);
    }
}

TEST_F(RunFileDialog, BrowseFillsTheCommandAndCancelledLeavesIt) {
    for (bool pick : {true, false}) {
        SCOPED_TRACE(pick ? "picked" : "cancelled");
        w16::profile_forget_all();
        write_ini("");
        Harness h;
        open_dialog(h);
        // The file needn't exist. Its folder matters: the bare name tool.exe given to the open
        // dialog below is expected to come back as the full path in this folder.
        w16::set_control_text(h, kDlg, IDC_RUN_COMMAND, folder_ + "\\nothing.exe");
        w16::click_control(h, kDlg, IDC_RUN_BROWSE);
        w16::wait_for_dialog(h, "COMMDLG_OPEN");
        if (pick) {
            w16::set_control_text(h, "COMMDLG_OPEN", edt1, "tool.exe");
            w16::click_control(h, "COMMDLG_OPEN", IDOK);
        } else {
            w16::click_control(h, "COMMDLG_OPEN", IDCANCEL);
        }
        h.wait(50).check([&](Harness&) {
            EXPECT_EQ(0, w16::find_dialog("COMMDLG_OPEN"));
            std::string expected = pick ? tool_ : folder_ + "\\nothing.exe";
            EXPECT_STRCASEEQ(expected.c_str(), w16::control(kDlg, IDC_RUN_COMMAND).text.c_str());
            // The focus may be on the combo box itself or on the edit field inside it, whose
            // parent is the combo box; both count.
            HWND combo = GetDlgItem(w16::find_dialog(kDlg), IDC_RUN_COMMAND), focus = GetFocus();
            EXPECT_TRUE(focus == combo || GetParent(focus) == combo) << "the command has the focus again";
        });
        w16::click_control(h, kDlg, IDCANCEL);
        qvtest::run_and_close(h);
    }
}

}  // namespace
