// launch_test.cpp — launch requests: the shell start and its messages, the
// executable test, the drop filter, the command-line split, the blank and
// backslash trimming, the directory search and the associated program; long
// inputs never overrun the 80-byte buffers and never split a double-byte
// character.
#include "launch/launch.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/texts.h"
#include "bar_fixture.h"
#include "harness/harness_dialogs.h"
#include "kernel/cp932.h"
#include "win16/kernel.h"

using w16::Harness;
using w16::MessageBoxFacts;

namespace {

// An 80-byte buffer with a guard behind it that no routine may touch.
struct GuardedBuffer {
    char text[LAUNCH_PATH_MAX];
    char guard[16];
    GuardedBuffer() {
        std::memset(text, 0x7F, sizeof text);
        std::memset(guard, 0x5A, sizeof guard);
    }
    bool guard_intact() const {
        for (char c : guard)
            if (c != 0x5A) return false;
        return true;
    }
};

// True when the text does not end in a lead byte without its trail.
bool whole_characters(const char* psz) {
    for (const char* p = psz; *p; p = AnsiNext(p))
        if (IsDBCSLeadByte((BYTE)*p) && p[1] == '\0') return false;
    return true;
}

TEST(LaunchText, TrimTrailingBlanksRemovesEveryKindOfTrailingBlankOnly) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"abc \t\r\n", "abc"},
        {"Title\x81\x40\x81\x40", "Title"},                 // two full-width spaces
        {"   ", ""},
        {"", ""},
        {"a \x81\x40\t \x81\x40", "a"},                     // mixed, in any order
        {"  lead", "  lead"},                               // leading blanks stay
        {"in side", "in side"},
        {"\x82\x81\x40", "\x82\x81\x40"},                   // 0x81 0x40 here is a trail byte and '@'
        {"\x82\xA0 ", "\x82\xA0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        char sz[LAUNCH_PATH_MAX];
        std::strcpy(sz, c.in);
        EXPECT_EQ(sz, TrimTrailingBlanks(sz));
        EXPECT_STREQ(c.out, sz);
    }
}

TEST(LaunchText, StripTrailingBackslashKeepsDriveRootsAndTrailBytes) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"C:\\WINDOWS\\", "C:\\WINDOWS"},
        {"C:\\", "C:\\"},
        {"C:\\WINDOWS", "C:\\WINDOWS"},
        {"\\", ""},
        {"", ""},
        {"C:\\\x95\x5C", "C:\\\x95\x5C"},              // the last 0x5C is the trail of a kanji
        {"C:\\\x82\x81\\", "C:\\\x82\x81"},            // a real backslash after a kanji
        {"TOOLS\\", "TOOLS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        char sz[LAUNCH_PATH_MAX];
        std::strcpy(sz, c.in);
        EXPECT_EQ(sz, StripTrailingBackslash(sz));
        EXPECT_STREQ(c.out, sz);
    }
}

TEST(LaunchText, SplitCommandLineTakesTheFirstWordAndKeepsTheRestAsItIs) {
    const std::string a78(78, 'a');
    struct Case {
        std::string in, program, params;
        BOOL result;
    } cases[] = {
        {"   notepad.exe   a.txt b.txt ", "notepad.exe", "a.txt b.txt ", TRUE},
        {"   ", "", "", FALSE},
        {"", "", "", FALSE},
        {"\tprog\t\t-x  -y", "prog", "-x  -y", TRUE},
        {"prog", "prog", "", TRUE},
        {"C:\\\x95\x5C\\X.EXE /a", "C:\\\x95\x5C\\X.EXE", "/a", TRUE},
        // Longer than the buffers: cut at 79 bytes, the rest of the word dropped.
        {std::string(120, 'a') + " p", std::string(79, 'a'), "p", TRUE},
        {"p " + std::string(200, 'b'), "p", std::string(79, 'b'), TRUE},
        // A double-byte character that would end at byte 80 does not fit whole.
        {a78 + "\x95\x5C x", a78, "x", TRUE},
        {"p " + a78 + "\x82\xA0", "p", a78, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        GuardedBuffer program, params;
        EXPECT_EQ(c.result, SplitCommandLine(c.in.c_str(), program.text, params.text));
        EXPECT_EQ(c.program, program.text);
        EXPECT_EQ(c.params, params.text);
        EXPECT_TRUE(program.guard_intact() && params.guard_intact());
        EXPECT_TRUE(whole_characters(program.text) && whole_characters(params.text));
    }
}

TEST(LaunchText, MatchesDropExtensionsComparesShortPatternsWithTheExtension) {
    struct Case {
        const char* name;
        const char* list;
        BOOL accepted;
    } cases[] = {
        // Every way of writing one extension, and lists of several.
        {"README.TXT", ".TXT", TRUE},
        {"README.TXT", "TXT", TRUE},
        {"README.TXT", "txt;doc", TRUE},
        {"README.TXT", "TXT.DOC", TRUE},
        {"A.BMP", "bmp;pcx", TRUE},
        {"b.Pcx", "bmp;pcx", TRUE},
        {"c.txt", "bmp;pcx", FALSE},
        {"c.txt", ";;bmp..;txt;", TRUE},  // empty patterns are no patterns
        {"c.txt", ";;.;", FALSE},
        // An empty list or "*": everything, a file without extension too.
        {"ANY.XYZ", "", TRUE},
        {"NOEXT", "", TRUE},
        {"NOEXT", "*", TRUE},
        {"NOEXT", "TXT", FALSE},
        // Patterns longer than three never match; extensions count to three.
        {"page.html", "html", FALSE},
        {"page.htm", "html", FALSE},
        {"page.htm", "htm", TRUE},
        {"a.TEXT", "tex", TRUE},
        // Both must end at the same place.
        {"a.tx", "txt", FALSE},
        {"a.txt", "tx", FALSE},
        // '*' ends the comparison; '?' takes any one character that is there.
        {"x.TGA", "T*", TRUE},
        {"x.BMP", "T*", FALSE},
        {"a.cpp", "c??", TRUE},
        {"a.c", "c??", FALSE},
        {"a", "?", FALSE},
        // The extension is the file part's, after its last dot.
        {"a.b.txt", "txt", TRUE},
        {"C:\\DIR.TXT\\FILE", "txt", FALSE},
        {"C:\\DIR.TXT\\FILE", "*", TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.list);
        EXPECT_EQ(c.accepted, MatchesDropExtensions(c.name, c.list));
    }
}

// Files and directories in the fixture's folder, on drive Z: and on a drive
// D: mapped to its subfolder d (the current drive during the tests).
class LaunchFiles : public BarFixture {
protected:
    void SetUp() override {
        BarFixture::SetUp();
        std::filesystem::create_directories(root_ + "/d/TOOLS");
        setenv("QV_DRIVE_D", (root_ + "/d").c_str(), 1);
        w16::dos_view_reset();
        ASSERT_TRUE(w16::host_to_dos(root_, &dos_root_));
        ASSERT_EQ(0, crt_chdrive(4));
    }
    void TearDown() override {
        unsetenv("QV_DRIVE_D");
        BarFixture::TearDown();
    }

    // Makes a file (and its directories) below the fixture's folder.
    void make_file(const std::string& rel, const std::string& body = "x", bool exec = false) {
        std::filesystem::path p = root_ + "/" + rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << body;
        if (exec) chmod(p.c_str(), 0755);
    }
    std::string dos(const std::string& rel) const { return dos_root_ + "\\" + rel; }

    std::string dos_root_;
};

TEST_F(LaunchFiles, IsProgramFileByExtensionElseByWhetherTheFileExists) {
    make_file("README");
    make_file("DIR.X/readme.txt");
    struct Case {
        std::string file;
        BOOL program;
    } cases[] = {
        {"EDIT.COM", TRUE},
        {"go.bat", TRUE},
        {"App.Exe", TRUE},
        {"dosapp.pif", TRUE},
        {"readme.txt", FALSE},
        {dos("DIR.X\\readme.txt"), FALSE},
        {"notepad", TRUE},                   // not there: the shell may find it
        {dos("README"), FALSE},              // there, without extension: a document
        {dos("DIR.X\\prog"), TRUE},          // the directory's dot is no extension
        {"", TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(c.program, IsProgramFile(c.file.c_str()));
    }
}

TEST_F(LaunchFiles, NearestExistingDirectoryClimbsToWhatExists) {
    make_file("a/b/f.txt");
    const std::string deep = dos("a\\") + std::string(200, 'x') + "\\y.exe";
    struct Case {
        std::string path, nearest;
    } cases[] = {
        {"C:\\WINDOWS\\NOTEPAD.EXE", "C:\\WINDOWS"},
        {"C:\\NO\\SUCH\\FILE.EXE", "C:\\"},
        {"NOTEPAD.EXE", ""},
        {"", ""},
        {"\\TOOLS\\X.EXE", "D:\\TOOLS"},     // the current drive in front
        {"TOOLS\\X.EXE", "D:\\TOOLS"},
        {"\\TOOLS\\", "D:\\TOOLS"},
        {dos("a\\b\\c\\d.txt"), dos("a\\b")},
        {dos("a\\b\\f.txt"), dos("a\\b")},
        {dos("a\\b\\"), dos("a\\b")},
        {deep, dos("a")},                    // longer than a path may be
        // Drive-relative: tried as it stands, else the drive's root.
        {"D:TOOLS\\X.EXE", "D:TOOLS"},
        {"D:NOPE\\X.EXE", "D:\\"},
        {"D:X.EXE", "D:\\"},
        {"D:\\x:\\y:\\z", "D:\\"},          // colons further in are no roots
        {"D:\\", "D:\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        LPSTR psz = NearestExistingDirectory(c.path.c_str());
        EXPECT_EQ(c.nearest, psz);
        EXPECT_LT(std::strlen(psz), (size_t)LAUNCH_PATH_MAX);
        EXPECT_TRUE(whole_characters(psz));
    }
}

TEST_F(LaunchFiles, FindAssociatedProgramNamesAProgramOrNothing) {
    make_file("bin/tool.sh", "#!/bin/sh\n", true);
    GuardedBuffer result;
    EXPECT_TRUE(FindAssociatedProgram(dos("bin\\tool.sh").c_str(), result.text));
    EXPECT_EQ(0, lstrcmpi(dos("bin\\tool.sh").c_str(), result.text)) << result.text;
    EXPECT_FALSE(FindAssociatedProgram(dos("bin\\missing.sh").c_str(), result.text));
    EXPECT_STREQ("", result.text);
    EXPECT_TRUE(result.guard_intact());
}

// Runs LaunchFile for the bar's own program while the shell answers `code`;
// notes the message box it showed, if any.
struct LaunchOutcome {
    BOOL result = FALSE;
    bool box = false;
    MessageBoxFacts seen;
    size_t starts = 0;
};

LaunchOutcome launch_answered(UINT code) {
    LaunchOutcome out;
    Harness h;
    h.starts().answers.push_back(code);
    if (code < 32) w16::answer_message_box(h, IDOK, &out.seen);
    int rc = h.run([&](HINSTANCE hinst, HINSTANCE, LPSTR, int) {
        hInst = hinst;
        out.result = LaunchFile(0, "open", "Z:\\BIN\\TRUE", "-x", "", SW_SHOWNORMAL);
        out.box = out.seen.hwnd != 0;
        return 0;
    });
    EXPECT_EQ(0, rc);
    EXPECT_TRUE(h.ok()) << h.report();
    out.starts = h.starts().starts.size();
    return out;
}

TEST_F(BarFixture, LaunchFileTellsWhyTheShellCouldNotStart) {
    struct Case {
        UINT code;
        const char* text;  // UTF-8; nullptr: started, no message
    } cases[] = {
        {2, "ファイルが見つかりませんでした"},
        {31, "関連付けされたファイルが存在しないか、\n指定された動作を実行できません"},
        {5, ""},  // a code without a text: the caption alone
        {26, "予期せぬエラーが発生しました"},
        {0, "システムメモリが足りないか、\n実行可能ファイルが壊れている可能性があります"},
        {33, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        LaunchOutcome o = launch_answered(c.code);
        EXPECT_EQ(1u, o.starts) << "the shell was asked";
        if (!c.text) {
            EXPECT_TRUE(o.result);
            EXPECT_FALSE(o.box);
            continue;
        }
        EXPECT_FALSE(o.result);
        ASSERT_TRUE(o.box);
        EXPECT_EQ(c.text, w16::cp932_to_utf8(o.seen.text));
        EXPECT_EQ("アプリケーションの実行", w16::cp932_to_utf8(o.seen.caption));
        EXPECT_EQ(0u, o.seen.style & MB_ICONMASK) << "no icon";
        EXPECT_EQ(o.seen.buttons, (std::vector<int>{IDOK}));
    }
}

}  // namespace
