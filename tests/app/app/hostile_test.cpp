// hostile_test.cpp — files made to hurt the bar, at run time: INI files with
// huge lines, binary bytes, counts and numbers out of every range, colours
// above 255, an endless display order and a time pattern that expands past
// its buffer; program names and dropped names longer than a field or full of
// control characters; ten thousand files dropped at once; the INI file
// replaced by a directory or a dangling link. The bar never crashes (the
// sanitizer build sees every byte written past a field), tells the user
// where the user must act, and keeps the user's other keys.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bar_fixture.h"
#include "base/texts.h"
#include "harness/harness_controls.h"
#include "harness/test_hooks.h"
#include "kernel/cp932.h"
#include "launcher/launchlist.h"
#include "resources/resource.h"
#include "settings/settings.h"
#include "support/bar_driver.h"
#include "support/icon_builders.h"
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


// Icon files made to hurt whoever reads them: cut short, sizes and counts
// far beyond the file, a few megabytes of one image, resource trees that
// lead back into themselves. Entries naming them, on two pages: the bar
// comes up, pages, paints and saves every entry with its icon file; every
// drawing object it made is given back; and the entry dialog opened on each
// lists the icons that could be read.
TEST_F(BarFixture, HostileIconFilesShowWhatCanBeReadAndKeepTheirNames) {
    using iconfile::Image;
    using iconfile::put16;
    using iconfile::put32;
    const std::string good_ico = iconfile::ico({Image{32, 32, 8, 0x2060A0}, Image{16, 16, 4, 0x20A060}});
    const std::string pe2 = iconfile::pe({{Image{32, 32, 8, 0xA02020}}, {Image{32, 32, 4, 0x20A020}}});
    const std::string ne1 = iconfile::ne({{Image{32, 32, 4, 0xA0A020}}});
    std::string huge_count = good_ico;  // a directory of 65535 entries in a file of two
    put16(huge_count, 4, 0xFFFF);
    std::string huge_fields = good_ico;  // the first image's size and place beyond any file
    put32(huge_fields, 6 + 8, 0xFFFFFFF0u);
    put32(huge_fields, 6 + 12, 0x7FFFFFF0u);
    std::string self = good_ico;  // the first image is the file itself, directory and all
    put32(self, 6 + 8, (uint32_t)self.size());
    put32(self, 6 + 12, 0);
    std::string huge_dib = good_ico;  // the image's own header: 2^31 - 1 wide and high
    const size_t dib_at = 6 + 2 * 16;
    put32(huge_dib, dib_at + 4, 0x7FFFFFFF);
    put32(huge_dib, dib_at + 8, 0x7FFFFFFE);
    put32(huge_dib, dib_at + 20, 0xFFFFFFFF);
    // Four megabytes: one image of 1024 x 1024 at 32 bits.
    const std::string megabytes = iconfile::ico({Image{1024, 1024, 32, 0x808080, true}});
    std::string pe_loop = pe2;  // the icon type's directory names the root as its own
    put32(pe_loop, 0x200 + 16 + 4, 0x80000000u);
    std::string pe_deep = pe2;  // every language directory names the icon directory
    for (size_t at = 0x200 + 16 + 8 * 2; at + 24 <= pe_deep.size() && at < 0x200 + 0x100; at += 4)
        if ((uint8_t)pe_deep[at + 3] == 0x80) put32(pe_deep, at, 0x80000000u | (16 + 8 * 2));
    std::string ne_loop = ne1;  // a type count beyond the table and a shift of 31
    put16(ne_loop, 0x80, 31);
    put16(ne_loop, 0x80 + 4, 0xFFFF);
    std::string ne_back = ne1;  // the resource table at the start of the file, over the header
    put16(ne_back, 0x40 + 0x24, 0);
    struct File {
        const char* name;
        std::string bytes;
        size_t icons;  // what the entry dialog lists
        enum { kFile, kPipe, kFolder } kind = kFile;
    };
    const File files[] = {
        {"CUT.ICO", good_ico.substr(0, good_ico.size() / 2), 1},
        {"HEADER.ICO", good_ico.substr(0, 10), 0},
        {"COUNT.ICO", huge_count, 0},
        {"HUGE.ICO", huge_fields, 1},
        {"SELF.ICO", self, 1},
        {"HUGEDIB.ICO", huge_dib, 1},
        {"MEGA.ICO", megabytes, 1},
        {"CUT.DLL", pe2.substr(0, 0x200 + 40), 0},
        {"LOOP.DLL", pe_loop, 0},
        {"DEEP.DLL", pe_deep, 0},
        {"CUT.EXE", ne1.substr(0, 0x90), 0},
        {"LOOPNE.EXE", ne_loop, 0},
        {"BACK.EXE", ne_back, 0},
        // No files at all: a named pipe that no one writes into, a folder.
        {"PIPE.ICO", "", 0, File::kPipe},
        {"FOLDER.ICO", "", 0, File::kFolder},
    };
    std::string dos;
    ASSERT_TRUE(w16::host_to_dos(root_, &dos));
    std::string section;
    int n = 0;
    auto key = [&section](const char* k, int i, const std::string& v) {
        section += std::string(k) + std::to_string(i) + "=" + v + "\r\n";
    };
    for (const File& f : files) {
        const std::string host = root_ + "/" + f.name;
        if (f.kind == File::kPipe) ASSERT_EQ(0, mkfifo(host.c_str(), 0644));
        else if (f.kind == File::kFolder) std::filesystem::create_directory(host);
        else std::ofstream(host, std::ios::binary) << f.bytes;
        // Three to a page; a page entry before every third, with an icon too.
        if (n % 4 == 3) {
            key("Title", ++n, "\"Page\"");
            key("AppFil", n, "****************");
            key("IcnFil", n, dos + "\\" + f.name);
        }
        key("Title", ++n, std::string("\"") + f.name + "\"");
        key("AppFil", n, "Z:\\BIN\\TRUE");
        key("IcnFil", n, dos + "\\" + f.name);
        key("IcnIdx", n, "1");
    }
    write_ini("MyOwnKey=kept\r\n[ToolBar]\r\nButtonSize=16\r\nDisplay=D*1234*5*A*B*E\r\n[Application]\r\n"
              "Applications=" + std::to_string(n) + "\r\n" + section + kMine);

    // The entry dialog on each entry: what its icon list holds.
    std::vector<std::pair<std::string, size_t>> listed;
    std::vector<Action> more;
    for (int k = 0; k < 4; k++)
        more.push_back(qvtest::click("next page", [](w16::Harness& h, POINT* p) {
            return qvtest::tool_point(h, TI_PAGESWITCH, p);
        }));
    int gdi = w16::live_count(w16::Live::kGdiObjects), icons = w16::live_count(w16::Live::kIcons);
    std::string bad;
    Outcome o = run_bar(&bad, more);
    EXPECT_TRUE(o.closed) << o.report;
    EXPECT_EQ(0, o.skipped);
    EXPECT_EQ("", boxes_of(o));
    EXPECT_EQ("", bad);
    EXPECT_EQ(gdi, w16::live_count(w16::Live::kGdiObjects));
    EXPECT_EQ(icons + 1, w16::live_count(w16::Live::kIcons)) << "all but the window class's icon";
    w16::profile_forget_all();
    const std::string after = read_ini();
    EXPECT_NE(after.find("MyOwnKey=kept\r\n"), std::string::npos);
    EXPECT_NE(after.find(kMine), std::string::npos);
    for (int i = 1; i <= n; i++) {
        const size_t at = section.find("IcnFil" + std::to_string(i) + "=");
        if (at == std::string::npos) continue;
        const std::string line = section.substr(at, section.find("\r\n", at) + 2 - at);
        EXPECT_NE(after.find(line), std::string::npos) << line;
    }

    // The entry dialog of each, opened by a right click on its button.
    for (const File& f : files) {
        SCOPED_TRACE(f.name);
        w16::profile_forget_all();
        write_ini("[Application]\r\nApplications=1\r\nTitle1=\"x\"\r\nAppFil1=Z:\\BIN\\TRUE\r\nIcnFil1=" + dos + "\\" +
                  f.name + "\r\nIcnIdx1=1\r\n");
        w16::ListInfo li;
        bool opened = false;
        std::vector<Action> dialog = {
            qvtest::click("right click", [](w16::Harness& h, POINT* p) { return qvtest::entry_point(h, 1, p); }, 2),
            {"the dialog's icon list", [&](w16::Harness&, int64_t) {
                 if (!w16::find_dialog("IDD_APLI")) return false;
                 li = w16::list_info("IDD_APLI", IDC_APLI_ICONLIST);
                 return opened = true;
             }},
            qvtest::press("IDD_APLI", IDOK),
        };
        gdi = w16::live_count(w16::Live::kGdiObjects);
        icons = w16::live_count(w16::Live::kIcons);
        o = run_bar(&bad, dialog);
        std::printf("[          ] %s (%zu bytes): %zu icons listed, %s\n", f.name, f.bytes.size(), li.data.size(),
                    o.boxes.empty() ? "no message" : boxes_of(o).c_str());
        EXPECT_TRUE(opened);
        EXPECT_EQ(0, o.skipped);
        EXPECT_TRUE(o.closed) << o.report;
        EXPECT_EQ("", boxes_of(o));
        EXPECT_EQ(f.icons, li.data.size());
        EXPECT_EQ(gdi, w16::live_count(w16::Live::kGdiObjects));
        EXPECT_EQ(icons + 1, w16::live_count(w16::Live::kIcons));
        w16::profile_forget_all();
        EXPECT_NE(read_ini().find("IcnFil1=" + dos + "\\" + f.name + "\r\n"), std::string::npos) << read_ini();
    }
}

// Names that have no Shift-JIS form: host files named with characters
// outside CP932 (an emoji, a kanji of the extended planes), and program
// fields in the INI file whose bytes name no character at all. A dropped
// file of such a name has no DOS name and is left out, the others of the
// drop still go; a button whose program cannot be named tells the user the
// file was not found; the fields keep their bytes and the other keys stay.
TEST_F(BarFixture, NamesWithoutAShiftJisFormAreLeftOutOrTold) {
    const std::string dir = root_ + "/drops";
    std::filesystem::create_directories(dir + "/\xf0\xa0\xae\xb7");  // 𠮷
    std::string dos;
    ASSERT_TRUE(w16::host_to_dos(dir, &dos));
    auto make = [&](const std::string& name) {
        std::ofstream(dir + "/" + name) << "x";
        return dir + "/" + name;
    };
    const std::string emoji = make("\xf0\x9f\x98\x80.TXT");                  // 😀
    const std::string kanji = make("\xf0\xa0\xae\xb7\xe9\x87\x8e\xe5\xae\xb6.TXT");  // 𠮷野家
    const std::string inside = make("\xf0\xa0\xae\xb7/IN.TXT");
    const std::string fine = make("\xe9\x87\x8e\xe5\xae\xb6.TXT");  // 野家: CP932 has it
    // Program fields: a row of CP932 that holds no characters, a lead byte
    // with nothing behind it, a control character in the middle.
    const std::string unnamed = dos + "\\\x85\x40\x85\x41.EXE", lone = "Z:\\BIN\\TRUE\x82",
                      control = "Z:\\BIN\\T\x01RUE";
    write_ini("MyOwnKey=kept\r\n[Application]\r\nApplications=4\r\n"
              "Title1=gather\r\nAppFil1=true\r\nDropFil1=1\r\nOnlyOne1=1\r\n"
              "Title2=unnamed\r\nAppFil2=" + unnamed + "\r\n"
              "Title3=lone\r\nAppFil3=" + lone + "\r\n"
              "Title4=control\r\nAppFil4=" + control + "\r\n" + std::string(kMine));
    auto drop = [](int entry, std::vector<std::string> files) {
        return Action{"drop", [entry, files](w16::Harness& h, int64_t) {
                          POINT pt;
                          if (!qvtest::entry_point(h, entry, &pt)) return false;
                          qvtest::push_pointer(h, w16::HostEventType::kPointerMove, pt);
                          qvtest::push_pointer(h, w16::HostEventType::kDropFiles, pt, files);
                          return true;
                      }};
    };
    auto click = [](int entry) {
        return qvtest::click("click", [entry](w16::Harness& h, POINT* p) { return qvtest::entry_point(h, entry, p); });
    };
    std::string bad;
    Outcome o = run_bar(&bad, {drop(1, {emoji, fine, kanji, inside}), qvtest::wait_ms("its start", 200),
                               drop(1, {emoji, kanji, inside}), qvtest::wait_ms("no start", 200), click(2),
                               qvtest::wait_ms("told", 200), click(3), qvtest::wait_ms("told", 200), click(4),
                               qvtest::wait_ms("told", 200)});
    std::printf("[          ] drops without DOS names: %zu start(s); clicks: %s\n", o.started.size(),
                boxes_of(o).c_str());
    EXPECT_TRUE(o.closed) << o.report;
    EXPECT_EQ(0, o.skipped);
    EXPECT_EQ("", bad);
    ASSERT_EQ(1u, o.started.size()) << "the drop with one DOS name starts; the one without starts nothing";
    ASSERT_EQ(2u, o.started[0].argv.size());
    EXPECT_EQ(fine, o.started[0].argv[1]);
    // The folder of the program is there, but no DOS path can name the file.
    const std::string missing = "[" + utf8(AppText(IDS_SHELLERR_BASE + 3)) + "]";
    EXPECT_EQ(missing + missing + missing, boxes_of(o));
    w16::profile_forget_all();
    const std::string after = read_ini();
    for (const std::string& line : {"AppFil2=" + unnamed, "AppFil3=" + lone, "AppFil4=" + control, std::string("MyOwnKey=kept")})
        EXPECT_NE(after.find(line + "\r\n"), std::string::npos) << line;
    EXPECT_NE(after.find(kMine), std::string::npos);
}

// The program's folder cannot be written: the INI file is read from there,
// the bar's save lands in the user's own store, and the next start reads
// the store; the user is told nothing (nothing was lost) and the file in
// the program's folder stays as it was. Root, which runs CI, ignores the
// folder's permissions: the folder counts as read-only through the layer's
// test hook, and for real when not run as root.
TEST_F(BarFixture, AReadOnlyProgramFolderKeepsItsFileAndTheSaveGoesToTheUsersStore) {
    const bool root = geteuid() == 0;
    // The program in a folder of its own: the user's store stays writable.
    const std::string prog = root_ + "/prog";
    std::filesystem::create_directory(prog);
    w16::module_set_program((prog + "/QUORVEL.EXE").c_str());
    const std::string ini = prog + "/QUORVEL.INI";
    auto read = [](const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    };
    std::ofstream(ini, std::ios::binary) << std::string("[Internal]\r\nVersion=0.92b\r\n") +
        ("MyOwnKey=kept\r\nDefaultAppPage=1\r\n[ToolBar]\r\nButtonSize=16\r\nDisplay=D*1234*5*A*B*E\r\n"
              "[Application]\r\nApplications=4\r\nTitle1=one\r\nAppFil1=Z:\\BIN\\TRUE\r\n"
              "AppFil2=****************\r\nTitle2=two\r\nTitle3=three\r\nAppFil3=Z:\\BIN\\TRUE\r\n"
              "AppFil4=****************\r\n" + std::string(kMine));
    const std::string before = read(ini);
    const std::string stored = root_ + "/xdg/quorvel/store" + prog + "/QUORVEL.INI";
    if (root) w16::fake_readonly_dir(prog, true);
    else ASSERT_EQ(0, chmod(prog.c_str(), 0555));
    auto read_stored = [&] { return read(stored); };
    std::string bad;
    Outcome o = run_bar(&bad, {qvtest::click("next page", [](w16::Harness& h, POINT* p) {
                                   return qvtest::tool_point(h, TI_PAGESWITCH, p);
                               })});
    std::printf("[          ] a read-only program folder: %s\n", o.boxes.empty() ? "no message" : boxes_of(o).c_str());
    EXPECT_TRUE(o.closed) << o.report;
    EXPECT_EQ(0, o.skipped);
    EXPECT_EQ("", boxes_of(o));
    EXPECT_EQ("", bad);
    w16::profile_forget_all();
    EXPECT_EQ(before, read(ini)) << "the program's folder keeps its file";
    std::string saved = read_stored();
    EXPECT_NE(saved.find("DefaultAppPage=2\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("MyOwnKey=kept\r\n"), std::string::npos);
    EXPECT_NE(saved.find(kMine), std::string::npos);
    EXPECT_NE(saved.find("Title3=\"three\"\r\n"), std::string::npos);
    // The next start reads the store: it comes up on the page left.
    int16_t page = 0;
    o = run_bar(&bad, {{"the page", [&page](w16::Harness&, int64_t) { return (page = CurrentAppPage), true; }}});
    EXPECT_TRUE(o.closed) << o.report;
    EXPECT_EQ("", boxes_of(o));
    EXPECT_EQ(2, page);
    w16::profile_forget_all();
    EXPECT_EQ(before, read(ini));
    EXPECT_EQ(saved, read_stored());
    if (root) w16::fake_readonly_dir(prog, false);
    else chmod(prog.c_str(), 0755);
}

// The program in a folder that no DOS path names within a DOS path's
// length: a folder whose name has no Shift-JIS form (𠮷), or one so deep
// that the program's path runs past 79 characters. A path cut to fit would
// name another file: the INI file lives in the Windows directory instead,
// the first start tells the user so, and the next start finds its state
// there. The file beside the program stays as it was.
TEST_F(BarFixture, AProgramThatNoDosPathNamesKeepsItsIniInTheWindowsDirectory) {
    const std::string windows_ini = root_ + "/xdg/quorvel/drive_c/WINDOWS/QUORVEL.INI";
    struct Case {
        const char* name;
        std::string folder;
    };
    const Case cases[] = {
        {"a folder without a Shift-JIS name", root_ + "/\xf0\xa0\xae\xb7"},
        {"a folder too deep", root_ + "/" + std::string(40, 'd') + "/" + std::string(40, 'e')},
    };
    const std::string told = "[" + utf8(AppText(IDS_INI_IN_WINDOWS)) + "]";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(windows_ini);
        std::filesystem::create_directories(c.folder);
        w16::module_set_program((c.folder + "/QUORVEL.EXE").c_str());
        const std::string beside = "[Internal]\r\nVersion=0.92b\r\nMyOwnKey=kept\r\n";
        std::ofstream(c.folder + "/QUORVEL.INI", std::ios::binary) << beside;
        std::string bad;
        Outcome o = run_bar(&bad);
        std::printf("[          ] %s: %s\n", c.name, boxes_of(o).c_str());
        EXPECT_TRUE(o.closed) << o.report;
        EXPECT_EQ(told, boxes_of(o));
        EXPECT_EQ("", bad);
        w16::profile_forget_all();
        ASSERT_TRUE(std::filesystem::exists(windows_ini));
        for (const auto& e : std::filesystem::recursive_directory_iterator(root_))
            EXPECT_NE(".INI", e.path().filename().string()) << e.path();
        // The user's own line there lives through the next start.
        std::ofstream(windows_ini, std::ios::app | std::ios::binary) << kMine;
        o = run_bar(&bad);
        EXPECT_TRUE(o.closed) << o.report;
        EXPECT_EQ("", boxes_of(o)) << "the file is there now";
        w16::profile_forget_all();
        std::ifstream w(windows_ini, std::ios::binary);
        std::stringstream ws;
        ws << w.rdbuf();
        EXPECT_NE(ws.str().find(kMine), std::string::npos);
        EXPECT_NE(ws.str().find("[ToolBar]"), std::string::npos);
        std::ifstream f(c.folder + "/QUORVEL.INI", std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        EXPECT_EQ(beside, ss.str());
    }
    // A drive mapped onto the folder gives the program a short path: the
    // file beside it is its INI file again.
    setenv("QV_DRIVE_P", cases[0].folder.c_str(), 1);
    w16::dos_view_reset();
    w16::module_set_program((cases[0].folder + "/QUORVEL.EXE").c_str());
    std::string bad;
    Outcome o = run_bar(&bad);
    unsetenv("QV_DRIVE_P");
    w16::dos_view_reset();
    EXPECT_TRUE(o.closed) << o.report;
    EXPECT_EQ("", boxes_of(o));
    w16::profile_forget_all();
    std::ifstream f(cases[0].folder + "/QUORVEL.INI", std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    EXPECT_NE(ss.str().find("MyOwnKey=kept\r\n"), std::string::npos);
    EXPECT_NE(ss.str().find("[ToolBar]"), std::string::npos) << ss.str();
}

}  // namespace
