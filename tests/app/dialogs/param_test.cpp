// param_test.cpp — starting an application button, in the running bar, with
// and without the command-line prompt: what the prompt shows, which
// parameters each of its buttons passes, that a document gets none, that
// abort starts nothing, and that the list entry keeps its parameters.
#include "dialogs/param.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "app/dock.h"
#include "bar_fixture.h"
#include "harness/harness_dialogs.h"
#include "host/host.h"
#include "launcher/launchlist.h"
#include "resources/resource.h"

using w16::Harness;
using w16::HostEvent;
using w16::HostEventType;

namespace {

// A left click in the middle of application button 1.
void click_button_1(Harness& h) {
    // The step is only queued here and runs inside h.run. The button's rectangle is therefore read
    // from the running bar, after its layout, and not while the test is still being set up.
    h.step("click button 1", [](Harness& hh) {
        const RECT& rc = LaunchList[1].rc;
        POINT p = {(int16_t)((rc.left + rc.right) / 2), (int16_t)((rc.top + rc.bottom) / 2)};
        // The entry's rectangle is in the bar's client coordinates, while click_now takes a screen
        // point.
        ClientToScreen(FindWindow("QUORVL", nullptr), &p);
        hh.click_now(p);
        return Harness::Step::kDone;
    });
}

// The words a start passed after the program itself.
std::vector<std::string> params_of(const w16::ShellStart& s) {
    // The first word of argv is the program and is skipped. With an empty argv nothing is skipped,
    // since begin() + 1 would then lie past the end; the result is an empty list.
    return std::vector<std::string>(s.argv.begin() + (s.argv.empty() ? 0 : 1), s.argv.end());
}

// The words of the "-a -b" that write_entry stores. Both spellings and the one in
// expect_list_unchanged must be changed together.
const std::vector<std::string> kStored = {"-a", "-b"};

class CommandLinePrompt : public BarFixture {
protected:
    // One application button "Editor" for a host program with the given
    // name (made executable in the fixture's folder) and stored parameters.
    void write_entry(const std::string& name, int ptrchk) {
        std::string host = root_ + "/" + name;
        // The stream is a temporary, so the file is written and closed by the end of this
        // statement, before chmod and the path conversion use it.
        std::ofstream(host, std::ios::binary) << "#!/bin/sh\n";
        chmod(host.c_str(), 0755);
        program_host_ = host;
        ASSERT_TRUE(w16::host_to_dos(host, &program_));
        // PtrChk1 decides whether a click on the button asks first: with 1 the prompt comes up,
        // with 0 the program starts at once with AppPtr1.
        write_ini("[Application]\r\nApplications=1\r\nTitle1=\"Editor\"\r\nAppFil1=" + program_ +
                  "\r\nAppPtr1=-a -b\r\nPtrChk1=" + std::to_string(ptrchk) + "\r\nStyle1=1\r\n");
    }

    // The list entry still holds what the INI file gave it.
    static void expect_list_unchanged() { EXPECT_STREQ("-a -b", LaunchList[1].AppPtr); }

    std::string program_;       // DOS path
    std::string program_host_;  // the same file as a file manager drops it
};

// OK passes the field's text, Cancel and Close pass the stored parameters and still start the
// program; abort alone starts nothing.
enum class Answer { kOk, kCancel, kClose, kAbort };

TEST_F(CommandLinePrompt, EachAnswerStartsWithItsParametersOrNotAtAll) {
    struct Case {
        const char* name;
        // The pointer is tested, not the text, so "" really empties the field while nullptr leaves
        // "-a -b" in it.
        const char* typed;  // put into the edit field first; nullptr: left as shown
        bool drop;          // a file is dropped on the prompt first
        Answer answer;
        bool started;
        std::vector<std::string> params;
        // Blanks at the end are cut, those in front and between words stay: the first case passes
        // "  -v  x.txt", which the start then splits into "-v" and "x.txt". It is nullptr for
        // abort, where it is never compared.
        const char* passed;  // the working entry's parameters after the start
    } cases[] = {
        {"OK with edited text", "  -v  x.txt \x81\x40 \t", false, Answer::kOk, true, {"-v", "x.txt"}, "  -v  x.txt"},
        {"OK with an emptied field", "", false, Answer::kOk, true, {}, ""},
        {"OK as shown", nullptr, false, Answer::kOk, true, kStored, "-a -b"},
        {"Cancel after editing", "-z", false, Answer::kCancel, true, kStored, "-a -b"},
        {"Close after a drop", nullptr, true, Answer::kClose, true, kStored, "-a -b"},
        {"abort", "-z", false, Answer::kAbort, false, {}, nullptr},
    };
    // Written once for all cases, so each later run also shows that the text typed in an earlier
    // one did not get into the stored entry.
    write_entry("tool.exe", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w16::profile_forget_all();
        Harness h;
        h.wait_for_window("QUORVL").wait(100);
        click_button_1(h);
        w16::wait_for_dialog(h, "IDD_PARAM");
        h.check([&](Harness& hh) {
            HWND dlg = w16::find_dialog("IDD_PARAM");
            EXPECT_EQ("Editor", w16::control(dlg, IDC_PARAM_TITLE).text);
            w16::ControlInfo args = w16::control(dlg, IDC_PARAM_ARGS);
            EXPECT_EQ("-a -b", args.text);
            EXPECT_TRUE(args.focused);
            HICON hicon = (HICON)SendDlgItemMessage(dlg, IDC_PARAM_ICON, STM_GETICON, 0, 0);
            EXPECT_NE(0, hicon);
            EXPECT_EQ(LaunchList[1].hicon, hicon) << "the entry's own icon";
            RECT rc = hh.info(dlg).rect;
            // Centred on the screen: a prompt 200 wide on a screen of 640 has its left edge at
            // (640 - 200) / 2 = 220.
            EXPECT_EQ((cxScreen - (rc.right - rc.left)) / 2, rc.left);
            EXPECT_EQ((cyScreen - (rc.bottom - rc.top)) / 2, rc.top);
            EXPECT_EQ(0u, hh.starts().starts.size()) << "nothing starts before the answer";
        });
        if (c.typed) w16::set_control_text(h, "IDD_PARAM", IDC_PARAM_ARGS, c.typed);
        // A drop must neither answer the prompt nor start anything: the prompt is still up
        // afterwards, and the single start counted at the end belongs to Close.
        if (c.drop) {
            h.step("drop on the prompt", [&](Harness& hh) {
                RECT rc = hh.info(w16::find_dialog("IDD_PARAM")).rect;
                HostEvent ev;
                ev.type = HostEventType::kDropFiles;
                ev.x = (rc.left + rc.right) / 2;
                ev.y = (rc.top + rc.bottom) / 2;
                ev.files = {program_host_};
                hh.host().push_event(ev);
                return Harness::Step::kDone;
            });
            h.wait(50).check([](Harness&) { EXPECT_NE(0, w16::find_dialog("IDD_PARAM")) << "still asking"; });
        }
        switch (c.answer) {
        case Answer::kOk: w16::click_control(h, "IDD_PARAM", IDOK); break;
        case Answer::kCancel: w16::click_control(h, "IDD_PARAM", IDCANCEL); break;
        case Answer::kAbort: w16::click_control(h, "IDD_PARAM", IDC_PARAM_ABORT); break;
        case Answer::kClose:
            h.call([](Harness&) { PostMessage(w16::find_dialog("IDD_PARAM"), WM_CLOSE, 0, 0); });
            break;
        }
        h.wait(50).check([&](Harness& hh) {
            EXPECT_EQ(0, w16::find_dialog("IDD_PARAM"));
            // A failed ASSERT leaves the lambda, so starts[0] below is not read from an empty
            // list.
            ASSERT_EQ(c.started ? 1u : 0u, hh.starts().starts.size());
            if (c.started) {
                EXPECT_EQ(c.params, params_of(hh.starts().starts[0]));
                // The prompt's text goes into WorkingEntry, a copy apart from LaunchList[1]; the
                // list entry is checked next and must still hold "-a -b".
                EXPECT_STREQ(c.passed, WorkingEntry.AppPtr);
            }
            expect_list_unchanged();
        });
        h.close("QUORVL");
        EXPECT_EQ(0, h.run(WinMain));
        EXPECT_TRUE(h.ok()) << h.report();
    }
}

// Two limits follow each other: of 100 typed characters the field keeps 79, and 78 of these reach
// the program.
TEST_F(CommandLinePrompt, ALongTypedLineIsCutToTheFieldsLength) {
    write_entry("tool.exe", 1);
    Harness h;
    h.wait_for_window("QUORVL").wait(100);
    click_button_1(h);
    w16::wait_for_dialog(h, "IDD_PARAM");
    // Emptied first, or the five characters of "-a -b" would take up part of the field's length.
    w16::set_control_text(h, "IDD_PARAM", IDC_PARAM_ARGS, "");
    w16::focus_control(h, "IDD_PARAM", IDC_PARAM_ARGS);
    // Typed as keys into the focused field, because an edit control's length limit holds for user
    // input and not for text set by a program.
    w16::type_text(h, std::string(100, 'x'));
    h.check([](Harness&) { EXPECT_EQ(79u, w16::control("IDD_PARAM", IDC_PARAM_ARGS).text.size()); });
    w16::click_control(h, "IDD_PARAM", IDOK);
    h.wait(50).check([](Harness& hh) {
        ASSERT_EQ(1u, hh.starts().starts.size());
        EXPECT_EQ(std::vector<std::string>{std::string(78, 'x')}, params_of(hh.starts().starts[0]));
        expect_list_unchanged();
    });
    h.close("QUORVL");
    EXPECT_EQ(0, h.run(WinMain));
    EXPECT_TRUE(h.ok()) << h.report();
}

// Both cases must end alike: no prompt, one start, the stored parameters. A prompt that fails to
// come up thus does not keep the program from starting.
TEST_F(CommandLinePrompt, StartsAtOnceWithoutThePromptOrWhenItCannotBeMade) {
    struct Case {
        const char* name;
        int ptrchk;
        bool dialog_fails;
    } cases[] = {
        {"the entry does not ask", 0, false},
        {"the prompt cannot be made", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w16::profile_forget_all();
        // Written anew for each case, as the two differ in PtrChk1.
        write_entry("tool.exe", c.ptrchk);
        Harness h;
        h.wait_for_window("QUORVL").wait(100);
        // Set only once the bar is up and just before the click, so that the failure meets the
        // prompt.
        if (c.dialog_fails) h.call([](Harness&) { w16::fail_dialog(1); });
        click_button_1(h);
        h.wait(50).check([](Harness& hh) {
            EXPECT_EQ(0, w16::find_dialog("IDD_PARAM"));
            ASSERT_EQ(1u, hh.starts().starts.size());
            EXPECT_EQ(kStored, params_of(hh.starts().starts[0]));
            EXPECT_EQ(SW_SHOWNORMAL, hh.starts().starts[0].show);
        });
        // Taken back before the bar closes, so that the setting does not carry over into a later
        // case or test.
        h.call([](Harness&) { w16::fail_dialog(0); }).close("QUORVL");
        EXPECT_EQ(0, h.run(WinMain));
        EXPECT_TRUE(h.ok()) << h.report();
    }
}

TEST_F(CommandLinePrompt, ADocumentStartsWithoutParametersWhateverWasTyped) {
    // The file has the same content and execute permission as tool.exe elsewhere, so only the
    // missing extension makes the difference. PtrChk1 is 1, so the prompt still appears for it.
    write_entry("tool", 1);  // an existing file without extension is a document
    Harness h;
    h.wait_for_window("QUORVL").wait(100);
    click_button_1(h);
    w16::wait_for_dialog(h, "IDD_PARAM");
    w16::set_control_text(h, "IDD_PARAM", IDC_PARAM_ARGS, "-q");
    w16::click_control(h, "IDD_PARAM", IDOK);
    h.wait(50).check([](Harness& hh) {
        ASSERT_EQ(1u, hh.starts().starts.size());
        // Neither the typed "-q" nor the stored "-a -b" may arrive; an empty list rules out both.
        EXPECT_EQ(std::vector<std::string>{}, params_of(hh.starts().starts[0]));
        expect_list_unchanged();
    });
    h.close("QUORVL");
    EXPECT_EQ(0, h.run(WinMain));
    EXPECT_TRUE(h.ok()) << h.report();
}

}  // namespace
