// save_test.cpp — the bar's save reaches the disk before anything can end
// the program: a session command (a log-out or a reboot), a restart, the end
// of the host's session, a program that may shut the machine down; and a
// save the disk refuses is told to the user while the old file stays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bar_fixture.h"
#include "base/barids.h"
#include "base/texts.h"
#include "harness/harness_dialogs.h"
#include "harness/test_hooks.h"
#include "kernel/cp932.h"
#include "resources/resource.h"
#include "user/session.h"
#include "win16/kernel.h"
#include "win16/shell.h"

using w16::Harness;

namespace {

// The keys only the save writes: a file without them was not saved yet.
bool saved(const std::string& ini) {
    return ini.find("TimerCount=") != std::string::npos && ini.find("DefaultInfPage=") != std::string::npos &&
           ini.find("Display=") != std::string::npos;
}

// Each command that ends the session, with its quiet setting: the session
// command (here the recorder standing for QV_SESSION_EXIT or _REBOOT) finds
// the save on disk, and so does the restart that follows it.
TEST_F(BarFixture, EndingWindowsFindsTheSaveOnDiskWhenItsCommandRuns) {
    const struct {
        const char* name;
        UINT command;
        DWORD code;
    } cases[] = {
        {"exit Windows", IDM_EXITWINDOWS, 0},
        {"restart Windows", IDM_RESTARTWINDOWS, EW_RESTARTWINDOWS},
        {"restart the system", IDM_REBOOT, EW_REBOOTSYSTEM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_ini("[ToolBar]\r\nNotDspMsg=1\r\nMyOwnKey=kept\r\n");
        w16::profile_forget_all();
        ASSERT_FALSE(saved(read_ini()));
        Harness h;
        std::string snapshot;
        std::vector<DWORD> codes;
        w16::session_set_hook([&](DWORD code) {
            codes.push_back(code);
            snapshot = read_ini();  // what the command would copy
            return true;
        });
        UINT command = c.command;
        h.wait_for_window("QUORVL").call([command](Harness& hh) { PostMessage(hh.find("QUORVL"), WM_COMMAND, command, 0); });
        h.run(WinMain);
        EXPECT_TRUE(h.ok()) << h.report();
        EXPECT_EQ(std::vector<DWORD>{c.code}, codes);
        EXPECT_TRUE(saved(snapshot)) << snapshot;
        EXPECT_NE(snapshot.find("MyOwnKey=kept\r\n"), std::string::npos);
    }
}

// The host's session ends (the display goes away): every window is told,
// and what they wrote is on disk before the program is asked to quit.
TEST_F(BarFixture, TheEndOfTheHostSessionFindsTheSaveOnDisk) {
    write_ini("MyOwnKey=kept\r\n");
    w16::profile_forget_all();
    Harness h;
    std::string snapshot;
    h.wait_for_window("QUORVL").call([&](Harness&) {
        w16::session_end_now();
        snapshot = read_ini();  // before the program goes idle or ends
    });
    h.run(WinMain);
    EXPECT_TRUE(h.ok()) << h.report();
    EXPECT_TRUE(saved(snapshot)) << snapshot;
}

// A program started while a write sits in the cache finds it on disk: it
// may read the file, or end the machine.
TEST_F(BarFixture, AProgramStartedFindsTheProfilesOnDisk) {
    write_ini("MyOwnKey=kept\r\n");
    w16::profile_forget_all();
    Harness h;
    std::string snapshot;
    h.starts().on_start = [&](const w16::ShellStart&) { snapshot = read_ini(); };
    std::string dos;
    ASSERT_TRUE(w16::host_to_dos(ini_path(), &dos));
    ASSERT_TRUE(WritePrivateProfileString("Internal", "Fresh", "1", dos.c_str()));
    ASSERT_GT((UINT)ShellExecute(0, nullptr, "Z:\\BIN\\TRUE", "", nullptr, SW_SHOWNORMAL), 32u);
    ASSERT_EQ(1u, h.starts().starts.size());
    EXPECT_NE(snapshot.find("Fresh=1\r\n"), std::string::npos) << snapshot;
}

// The disk is full at the exit save (every write fails as a full disk
// fails it): the user is told, and the old file stays as it was.
TEST_F(BarFixture, AFullDiskAtTheExitSaveIsToldAndTheOldFileStays) {
    write_ini("MyOwnKey=kept\r\n");
    const std::string before = read_ini();
    w16::profile_forget_all();
    Harness h;
    w16::MessageBoxFacts told;
    h.wait_for_window("QUORVL").call([](Harness& hh) {
        w16::fail_nth(w16::Fault::kFileWrite, 1, w16::FaultMode::kFromThenOn);
        PostMessage(hh.find("QUORVL"), WM_CLOSE, 0, 0);
    });
    w16::answer_message_box(h, IDOK, &told);
    h.run(WinMain);
    EXPECT_TRUE(h.ok()) << h.report();
    EXPECT_EQ(w16::cp932_to_utf8(told.text),
              "設定を.iniファイルに保存できませんでした\nディスクの空き容量と書き込みの権限を確認して下さい\n"
              ".iniファイルは前回保存した内容のままです");
    EXPECT_EQ(w16::cp932_to_utf8(told.caption), ".iniファイルの保存");
    EXPECT_EQ(told.style & MB_ICONMASK, (UINT)MB_ICONEXCLAMATION);
    w16::faults_clear();
    EXPECT_EQ(before, read_ini());
}

}  // namespace
