// hostile_test.cpp — files made to hurt the bar, at run time: INI files with
// huge lines, binary bytes, counts and numbers out of every range, colours
// above 255, an endless display order and a time pattern that expands past
// its buffer; program names and dropped names longer than a field or full of
// control characters; ten thousand files dropped at once; the INI file
// replaced by a directory or a dangling link. The bar never crashes (the
// sanitizer build sees every byte written past a field), tells the user
// where the user must act, and keeps the user's other keys.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bar_fixture.h"
#include "base/texts.h"
#include "kernel/cp932.h"
#include "launcher/launchlist.h"
#include "resources/resource.h"
#include "settings/settings.h"
#include "support/bar_driver.h"
#include "toolbar/toolitems.h"

using qvtest::Action;
using qvtest::Outcome;

namespace {

std::string utf8(const std::string& cp932) { return w16::cp932_to_utf8(cp932); }

// The user's own lines, which every case must find again afterwards.
const char kMine[] = "[Mine]\r\nKeep=this\r\n";

// The fields the bar holds, each still ending inside itself.
std::string unterminated_fields() {
    std::string bad;
    auto check = [&bad](const char* name, const char* field, size_t size) {
        if (!std::memchr(field, 0, size)) bad += std::string(" ") + name;
    };
    check("TimeString", TimeString, sizeof TimeString);
    for (int i = 0; LaunchList && i <= Applications; i++) {
        const LaunchEntry& e = LaunchList[i];
        check("Title", e.Title, sizeof e.Title);
        check("AppFil", e.AppFil, sizeof e.AppFil);
        check("AppPtr", e.AppPtr, sizeof e.AppPtr);
        check("AppDir", e.AppDir, sizeof e.AppDir);
        check("DropExt", e.DropExt, sizeof e.DropExt);
        check("IcnFil", e.IcnFil, sizeof e.IcnFil);
    }
    return bad;
}

// The bar up for a few ticks of its clock (every tick paints the
// information area), with the fields looked at while it runs.
Outcome run_bar(std::string* bad_fields, std::vector<Action> more = {}) {
    std::vector<Action> actions = {
        {"bar up", [](w16::Harness& h, int64_t) { return qvtest::bar(h) && IsWindowVisible(qvtest::bar(h)); }},
        qvtest::wait_ms("a few ticks", 1600),
    };
    for (Action& a : more) actions.push_back(a);
    actions.push_back({"fields", [bad_fields](w16::Harness&, int64_t) {
                           *bad_fields = unterminated_fields();
                           return true;
                       }});
    return qvtest::drive_bar(actions);
}

std::string boxes_of(const Outcome& o) {
    std::string s;
    for (const std::string& b : o.boxes) s += "[" + utf8(b) + "]";
    return s;
}

TEST_F(BarFixture, HostileIniFilesNeitherCrashNorLoseTheUsersKeys) {
    const std::string huge(64 * 1024, '9');
    std::string binary;
    for (int c = 0; c < 256; c++) binary += (char)c;
    std::string display;
    while (display.size() < 1000) display += "1234*5*678**A**B*D*E";
    display.resize(1000);
    enum Then { kGoesOn, kNoRoom, kFatal };
    struct Case {
        const char* name;
        std::string ini;  // behind the Version line, before the user's own lines
        Then then;
    };
    const Case cases[] = {
        {"64 KiB lines",
         "[ToolBar]\r\nButtonSize=" + huge + "\r\n" + std::string(64 * 1024, 'x') + "\r\nTimeString=" +
             std::string(64 * 1024, '%') + "\r\n[Application]\r\nApplications=1\r\nTitle1=" + huge + "\r\nAppFil1=" +
             huge + "\r\nIcnFil1=" + huge + "\r\n",
         kGoesOn},
        // The order must hold the application area: without it the bar
        // cannot be laid out and stops (it says memory ran out).
        {"a 64 KiB Display without the application area", "[ToolBar]\r\nDisplay=" + std::string(64 * 1024, '1') + "\r\n",
         kFatal},
        {"binary bytes",
         "[ToolBar]\r\nFont=" + binary + "\r\n" + binary + "\r\n[Application]\r\n"
         "Applications=2\r\nTitle1=" + binary + "\r\nAppFil1=" + binary + "\r\nIcnFil1=" + binary + "\r\nTitle2=\"\r\n",
         kGoesOn},
        // A character that names nothing ends the order, before its area.
        {"a binary Display", "[ToolBar]\r\nDisplay=" + binary + "\r\n", kFatal},
        {"Applications=65535", "[Application]\r\nApplications=65535\r\nTitle1=one\r\nAppFil1=Z:\\BIN\\TRUE\r\n", kGoesOn},
        {"negative and huge numbers",
         "TimerCount=-5\r\nDefaultAppPage=-32768\r\nDefaultInfPage=99999999999\r\nResourceLimit=-1\r\n"
         "[ToolBar]\r\nButtonSize=-16\r\nDspPosition=70000\r\nMoveRate=-2147483649\r\nInfColumn=-99999\r\n"
         "[History]\r\nHistories=-1\r\n[Application]\r\nApplications=3\r\nAppFil1=Z:\\BIN\\TRUE\r\n"
         "IcnIdx1=-1\r\nStyle1=99999\r\nIcnCol1=-7\r\nAppFil2=****************\r\nIcnIdx2=65536\r\n"
         "AppFil3=Z:\\BIN\\TRUE\r\nIcnCol3=4\r\n",
         kGoesOn},
        {"an information area wider than the screen", "[ToolBar]\r\nInfColumn=99999\r\n", kNoRoom},
        {"colours above 255",
         "[ToolBar]\r\nRgbText=999,1000,-5\r\nRgbBkFace=256,256,256\r\nRgbOutLine=65536,65535,70000\r\n"
         "RgbTips=1,2\r\nRgbBtnFace=abc,def,ghi\r\n",
         kGoesOn},
        // 62 characters are read: three orders' worth of items around one area.
        {"a Display of 1,000 characters", "[ToolBar]\r\nDisplay=" + display + "\r\n", kNoRoom},
        {"a TimeString that expands past its buffer",
         "TimeString=%c%c%c%c%c%c%c%c%A%B%A%B%A%B%A%B%c%c%c\r\nDefaultInfPage=1\r\n", kGoesOn},
        {"AppFil longer than its field and with control characters",
         "[Application]\r\nApplications=3\r\nAppFil1=Z:\\" + std::string(300, 'A') + "\r\nTitle1=" +
             std::string(300, 'T') + "\r\nAppFil2=Z:\\BIN\\\x01\x07\x1b[2J\tTRUE\r\nTitle2=\x01\x02\x03\r\n"
             "AppFil3=****************\r\nIcnFil3=" + std::string(300, 'I') + "\r\n",
         kGoesOn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_ini("MyOwnKey=kept\r\n" + c.ini + kMine);
        const std::string before = read_ini();
        std::string bad;
        Outcome o = run_bar(&bad);
        std::string seen = boxes_of(o);
        std::printf("[          ] %s: %s\n", c.name, o.boxes.empty() ? "" : ("[" + utf8(o.boxes[0]) + "]" + (o.boxes.size() > 1 ? " and again after each Cancel" : "")).c_str());
        if (c.then == kFatal) {
            EXPECT_EQ("[" + utf8(AppText(IDS_NOMEMORY)) + "]", seen);
            EXPECT_TRUE(fFatalStopped);
            EXPECT_EQ(before, read_ini()) << "a fatal stop writes nothing";
            continue;
        }
        if (c.then == kNoRoom) {
            // Told, and the settings dialog opens until the user makes room:
            // a Cancel brings the message and the dialog back.
            const std::string told = "[" + utf8(AppText(IDS_NO_ROOM)) + "]";
            ASSERT_GE(seen.size(), told.size());
            EXPECT_EQ(told, seen.substr(0, told.size()));
            for (const std::string& b : o.boxes) EXPECT_EQ(utf8(AppText(IDS_NO_ROOM)), utf8(b));
        } else {
            EXPECT_TRUE(o.closed) << "the bar went on; " << o.report;
            EXPECT_EQ("", seen);
        }
        EXPECT_EQ("", bad) << "fields that do not end inside themselves";
        w16::profile_forget_all();
        std::string after = read_ini();
        EXPECT_NE(after.find("MyOwnKey=kept\r\n"), std::string::npos);
        EXPECT_NE(after.find(kMine), std::string::npos);
        w16::profile_forget_all();
    }
}

// Files dropped on a button that gathers them (OnlyOne) and on one that
// starts once per file: names longer than a field are left out, never cut;
// names with control characters below blank, which no DOS name holds, are
// left out too (DEL goes as it is); ten thousand at once start the gathering
// button once with the names that fit, and the other once per name.
TEST_F(BarFixture, HostileDropsLeaveOutWhatDoesNotFitAndKeepTheBarGoing) {
    const std::string dir = root_ + "/drops";
    std::filesystem::create_directories(dir);
    std::string dos;
    ASSERT_TRUE(w16::host_to_dos(dir, &dos));
    // A program the shell finds along the search path: the names go behind it.
    const std::string prog = "true";
    write_ini("MyOwnKey=kept\r\n[Application]\r\nApplications=3\r\n"
              "Title1=gather\r\nAppFil1=" + prog + "\r\nAppPtr1=-a\r\nDropFil1=1\r\nOnlyOne1=1\r\n"
              "Title2=each\r\nAppFil2=" + prog + "\r\nDropFil2=1\r\nDropExt2=txt\r\n"
              "AppFil3=****************\r\n" + std::string(kMine));
    auto make = [&](const std::string& name) {
        std::ofstream(dir + "/" + name) << "x";
        return dir + "/" + name;
    };
    std::vector<std::string> many;
    for (int i = 0; i < 10000; i++) {
        char name[16];
        std::snprintf(name, sizeof name, "F%05d.TXT", i);
        many.push_back(dir + "/" + name);  // names from the file manager; no file needed
    }
    const std::string long_name = std::string(300, 'N') + ".TXT";
    struct Case {
        const char* name;
        std::vector<std::string> files;
        int each_starts;  // starts of the button that starts once per file
    };
    const Case cases[] = {
        {"a name longer than a field", {make(long_name), make("SHORT.TXT")}, 1},
        {"control characters in names", {make("A\x01" "B.TXT"), make("C\x7f" "D.TXT"), make("E\x1b" "F.TXT")}, 1},
        {"10,000 files at once", many, 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Action> drops;
        for (int entry : {1, 2}) {
            drops.push_back({"drop", [&c, entry](w16::Harness& h, int64_t) {
                                 POINT pt;
                                 if (!qvtest::entry_point(h, entry, &pt)) return false;
                                 qvtest::push_pointer(h, w16::HostEventType::kPointerMove, pt);
                                 qvtest::push_pointer(h, w16::HostEventType::kDropFiles, pt, c.files);
                                 return true;
                             }});
            drops.push_back(qvtest::wait_ms("the starts", 200));
        }
        std::string bad;
        Outcome o = run_bar(&bad, drops);
        EXPECT_TRUE(o.closed) << o.report;
        EXPECT_EQ("", boxes_of(o));
        EXPECT_EQ("", bad);
        ASSERT_EQ((size_t)(1 + c.each_starts), o.started.size());
        for (const w16::ShellStart& st : o.started) {
            std::string params;
            for (size_t k = 1; k < st.argv.size(); k++) {
                params += (k > 1 ? " " : "") + st.argv[k];
                EXPECT_EQ(std::string::npos, st.argv[k].find("NNNNNNNNNN")) << "a name that does not fit is left out";
            }
            EXPECT_LT(params.size(), 80u) << params;
        }
        std::printf("[          ] %s: %zu starts, the gathering one with %zu names\n", c.name, o.started.size(),
                    o.started.empty() ? 0 : o.started[0].argv.size() - 2);
        w16::profile_forget_all();
        EXPECT_NE(read_ini().find(kMine), std::string::npos);
        w16::profile_forget_all();
    }
}

// The INI file is not a file: a directory in its place, or a link to
// nothing. The bar starts as without a file; at the end a link whose folder
// exists gets its file, otherwise the user hears that the settings could not
// be saved, and what stands in the file's place stays as it was.
TEST_F(BarFixture, AnIniThatIsNoFileStaysWhatItIs) {
    enum Kind { kDirectory, kLinkIntoNothing, kLinkToANewFile };
    struct Case {
        const char* name;
        Kind kind;
    };
    const Case cases[] = {{"a directory", kDirectory},
                          {"a dangling link into a missing folder", kLinkIntoNothing},
                          {"a dangling link to a file not made yet", kLinkToANewFile}};
    const std::string missing = "[" + utf8(AppText(IDS_INI_MISSING)) + "]";
    const std::string unsaved = "[" + utf8(AppText(IDS_SAVE_FAILED)) + "]";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(ini_path());
        std::filesystem::remove_all(root_ + "/elsewhere");
        const std::string target =
            c.kind == kLinkIntoNothing ? root_ + "/gone/QUORVEL.INI" : root_ + "/elsewhere/QUORVEL.INI";
        if (c.kind == kDirectory) {
            std::filesystem::create_directory(ini_path());
            std::ofstream(ini_path() + "/inside") << "mine";
        } else {
            if (c.kind == kLinkToANewFile) std::filesystem::create_directory(root_ + "/elsewhere");
            std::filesystem::create_symlink(target, ini_path());
        }
        std::string bad;
        Outcome o = run_bar(&bad);
        std::printf("[          ] %s: %s\n", c.name, boxes_of(o).c_str());
        EXPECT_TRUE(o.closed) << o.report;
        EXPECT_EQ("", bad);
        EXPECT_EQ(missing + (c.kind == kLinkToANewFile ? "" : unsaved), boxes_of(o));
        w16::profile_forget_all();
        if (c.kind == kDirectory) {
            EXPECT_TRUE(std::filesystem::is_directory(ini_path()));
            std::ifstream f(ini_path() + "/inside");
            std::string inside;
            f >> inside;
            EXPECT_EQ("mine", inside);
        } else {
            ASSERT_TRUE(std::filesystem::is_symlink(ini_path()));
            EXPECT_EQ(target, std::filesystem::read_symlink(ini_path()).string());
            EXPECT_EQ(c.kind == kLinkToANewFile, std::filesystem::exists(target));
            if (c.kind == kLinkToANewFile) {
                EXPECT_NE(read_ini().find("[ToolBar]"), std::string::npos);
            }
        }
        std::filesystem::remove_all(ini_path());
    }
}

}  // namespace
