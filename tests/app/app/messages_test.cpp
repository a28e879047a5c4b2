// messages_test.cpp — what the bar tells the user, and what it does after:
// the INI file checks at start, the fatal stop, the no-room message, log-off,
// and the confirmations of the exit commands.
#include <gtest/gtest.h>

#include <string>

#include "bar_fixture.h"
#include "harness/harness_dialogs.h"
#include "kernel/cp932.h"
#include "toolbar/toolitems.h"

using w16::Harness;
using w16::MessageBoxFacts;

namespace {

// The bar's texts come back as CP932 bytes while the literals here are UTF-8, so what was seen is
// converted before it is compared.
std::string utf8(const std::string& cp932) { return w16::cp932_to_utf8(cp932); }

const char kIniCaption[] = ".iniファイルの読み込み";

struct IniCase {
    const char* name;
    const char* file;  // nullptr: no INI file at all
    const char* message;
    // The two files with ButtonSize=20 give 29, the run without a file 25, so a complaint about
    // the version must not make the bar drop the file's settings.
    int thickness;     // the bar's height: the file's ButtonSize was used
};

TEST_F(BarFixture, TellsOnceWhatIsWrongWithTheIniFileAndStartsAllTheSame) {
    const IniCase cases[] = {
        {"no file", nullptr,
         ".iniファイルが存在しないため標準値で起動します\n終了時に起動ディレクトリに.iniファイルが作成されます", 25},
        {"no version", "[ToolBar]\r\nButtonSize=20\r\n",
         ".iniファイルにVersion=の項目が存在しません\nHISTORY.TXTをお読み下さい", 29},
        {"old version", "[Internal]\r\nVersion=0.91\r\n[ToolBar]\r\nButtonSize=20\r\n",
         ".iniファイルが旧形式のため動作に支障をきたす恐れがあります\nHISTORY.TXTをお読み下さい", 29},
    };
    for (const IniCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(ini_path());
        // Binary mode keeps each \r\n as written, and the temporary stream closes at the end of
        // the statement, so the file is complete before WinMain starts.
        if (c.file) std::ofstream(ini_path(), std::ios::binary) << c.file;
        Harness h;
        MessageBoxFacts seen;
        int height = 0;
        bool second_box = false;
        // The steps are queued here and play while h.run(WinMain) is going. They write into locals
        // by reference, so those must outlive the run and hold nothing useful before it.
        w16::answer_message_box(h, IDOK, &seen);
        h.wait_for_window("QUORVL")
            .wait(1100)
            .check([&](Harness& hh) {
                height = hh.info(hh.find("QUORVL")).rect.bottom - hh.info(hh.find("QUORVL")).rect.top;
                // This look comes after the first box was answered and 1100 ms have passed, so a
                // second box would have had time to appear.
                second_box = w16::find_message_box() != 0;
            })
            .close("QUORVL");
        EXPECT_EQ(0, h.run(WinMain));
        EXPECT_TRUE(h.ok()) << h.report();
        EXPECT_EQ(utf8(seen.text), c.message);
        EXPECT_EQ(utf8(seen.caption), kIniCaption);
        EXPECT_EQ(seen.buttons, (std::vector<int>{IDOK}));
        EXPECT_FALSE(second_box);
        EXPECT_EQ(height, c.thickness);
        EXPECT_NE(read_ini().find("Version=0.92b\r\n"), std::string::npos);  // written at the end
        // All three cases run in one process, so this comes after the last read and before the
        // next pass replaces the INI file.
        w16::profile_forget_all();
    }
}

TEST_F(BarFixture, AnOrderWithoutTheApplicationAreaStopsTheBarAndLeavesTheIniAsItWas) {
    write_ini("[ToolBar]\r\nDisplay=12345\r\nButtonSize=20\r\n");
    // Taken through read_ini, so the later comparison is with the file as write_ini really left
    // it, not with the literal above.
    const std::string before = read_ini();
    Harness h;
    MessageBoxFacts seen;
    w16::answer_message_box(h, IDOK, &seen);
    // No close step is queued: the run can only return because the bar ends by itself after OK.
    EXPECT_EQ(0, h.run(WinMain));
    EXPECT_TRUE(h.ok()) << h.report();
    EXPECT_EQ(utf8(seen.text), "メモリ不足のため継続できません");
    EXPECT_EQ(utf8(seen.caption), "Quorvel");
    // The mask 0xF0 keeps the icon bits alone and leaves the button bits out of the comparison.
    EXPECT_EQ(seen.style & 0xF0, (UINT)MB_ICONEXCLAMATION);
    EXPECT_EQ(h.find("QUORVL"), 0);
    EXPECT_EQ(read_ini(), before);
}

TEST_F(BarFixture, SaysWhenTheApplicationAreaHasNoRoom) {
    write_ini("[ToolBar]\r\nButtonSize=48\r\nInfColumn=64\r\n");
    Harness h;
    MessageBoxFacts seen;
    w16::answer_message_box(h, IDOK, &seen);
    // Unlike the fatal stop, the bar goes on after this message, so the test has to close it.
    h.wait_for_window("QUORVL").close("QUORVL");
    EXPECT_EQ(0, h.run(WinMain));
    EXPECT_TRUE(h.ok()) << h.report();
    EXPECT_EQ(utf8(seen.text),
              "アプリケーションボタンを表示できるだけの領域がありません。\n"
              "ボタンサイズを小さくするか、インフォメーション表示桁数を少なくして下さい。");
    EXPECT_EQ(utf8(seen.caption), "Quorvel");
}

TEST_F(BarFixture, LogOffIsOnlyAMessageCaptionedByItsSender) {
    write_ini("");
    Harness h;
    MessageBoxFacts asCommand, asSysCommand;
    // PostMessage returns at once, so the script can go on to answer the box. SendMessage would
    // not return until the box was closed.
    h.wait_for_window("QUORVL").call([](Harness& hh) { PostMessage(hh.find("QUORVL"), WM_COMMAND, 10009, 0); });
    w16::answer_message_box(h, IDOK, &asCommand);
    // The same id now arrives as WM_SYSCOMMAND. It is posted only after the first box is answered,
    // so each set of facts belongs to its own message.
    h.call([](Harness& hh) { PostMessage(hh.find("QUORVL"), WM_SYSCOMMAND, 10009, 0); });
    w16::answer_message_box(h, IDOK, &asSysCommand);
    h.close("QUORVL");
    EXPECT_EQ(0, h.run(WinMain));
    EXPECT_TRUE(h.ok()) << h.report();
    EXPECT_EQ(utf8(asCommand.text), "Win16ではサポートされていません\nQuorvel 32をご使用下さい");
    EXPECT_EQ(utf8(asCommand.caption), "Windowsをログオフ");
    EXPECT_EQ(utf8(asSysCommand.caption), "Windowsへ再ログイン");
    EXPECT_TRUE(h.session_requests().empty());
}

TEST_F(BarFixture, ExitAsksFirstAndNoKeepsTheBar) {
    write_ini("");
    Harness h;
    MessageBoxFacts seen;
    bool still_there = false;
    h.wait_for_window("QUORVL").call([](Harness& hh) { PostMessage(hh.find("QUORVL"), WM_COMMAND, 10011, 0); });
    w16::answer_message_box(h, IDNO, &seen);
    // The 600 ms give a bar that wrongly took No for Yes time to go away before the check.
    h.wait(600).check([&](Harness& hh) { still_there = IsWindow(hh.find("QUORVL")); });
    h.call([](Harness& hh) { PostMessage(hh.find("QUORVL"), WM_COMMAND, 10011, 0); });
    // Yes is what ends WinMain here, so no close step follows.
    w16::answer_message_box(h, IDYES);
    EXPECT_EQ(0, h.run(WinMain));
    EXPECT_TRUE(h.ok()) << h.report();
    EXPECT_EQ(utf8(seen.text), "Quorvelを終了します");
    // Here the mask takes in the buttons too: MB_ICONQUESTION 0x20 and MB_YESNO 0x04 make 0x24.
    EXPECT_EQ(seen.style & 0xFF, (UINT)(MB_ICONQUESTION | MB_YESNO));
    EXPECT_TRUE(still_there);
    EXPECT_NE(read_ini().find("[ToolBar]"), std::string::npos);  // saved on the way out
}

// Ending Windows saves first; when another program refuses, the bar comes
// back from what it saved, with its timer running.
TEST_F(BarFixture, ExitWindowsSavesAndARefusalBringsTheBarBack) {
    // With NotDspMsg=1 the exit commands are expected to go ahead unasked, so no step answers a
    // box.
    write_ini("[ToolBar]\r\nNotDspMsg=1\r\n");
    Harness h;
    bool back = false;
    int16_t kinds_laid_out = 0;
    h.wait_for_window("QUORVL")
        .call([](Harness& hh) {
            hh.refuse_session(true);
            PostMessage(hh.find("QUORVL"), WM_COMMAND, 10006, 0);
        })
        .wait(1100)
        .check([&](Harness& hh) {
            back = IsWindowVisible(hh.find("QUORVL"));
            // This is the left edge of the second tool item, not a count. If the items were not
            // rebuilt it stays 0 and fails the comparison with 8, instead of reading through a
            // null pointer.
            kinds_laid_out = ToolItems ? ToolItems[1].rc.left : 0;
        })
        .call([](Harness& hh) {
            // The refusal is lifted before the second command is posted, so this request goes
            // through and ends the run.
            hh.refuse_session(false);
            PostMessage(hh.find("QUORVL"), WM_COMMAND, 10007, 0);
        });
    EXPECT_EQ(0, h.run(WinMain));
    EXPECT_TRUE(h.ok()) << h.report();
    // Both commands ask, 10006 with 0 and 10007 with EW_RESTARTWINDOWS, but the refused one must
    // not show up among the ends.
    EXPECT_EQ(h.session_requests(), (std::vector<DWORD>{0, EW_RESTARTWINDOWS}));
    EXPECT_EQ(h.session_ends(), (std::vector<DWORD>{EW_RESTARTWINDOWS}));
    EXPECT_TRUE(back);
    EXPECT_EQ(kinds_laid_out, 8);
    EXPECT_NE(read_ini().find("NotDspMsg=1\r\n"), std::string::npos);
}

// When SYSTEM.INI names the bar as the shell, closing it ends Windows.
TEST_F(BarFixture, ClosingTheShellEndsWindows) {
    write_ini("");
    char szModule[80];
    GetModuleFileName(Harness::kInstance, szModule, sizeof szModule);
    std::string shell = szModule;
    // Lower case makes the shell entry differ from any capitals in the module path, so the bar has
    // to match it regardless of case. The cast is needed because tolower is undefined for negative
    // char values.
    for (char& ch : shell) ch = (char)std::tolower((unsigned char)ch);
    std::string windir = root_ + "/xdg/quorvel/drive_c/WINDOWS";
    std::filesystem::create_directories(windir);
    std::ofstream(windir + "/SYSTEM.INI", std::ios::binary) << "[boot]\r\nshell=" << shell << "\r\n";
    Harness h;
    h.wait_for_window("QUORVL").close("QUORVL");
    EXPECT_EQ(0, h.run(WinMain));
    EXPECT_TRUE(h.ok()) << h.report();
    // No exit command was posted: closing the window alone must end Windows, with the same 0 that
    // command 10006 passes.
    EXPECT_EQ(h.session_ends(), (std::vector<DWORD>{0}));
    EXPECT_NE(read_ini().find("[ToolBar]"), std::string::npos);
}

}  // namespace
