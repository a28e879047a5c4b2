// fileopen_test.cpp — GetOpenFileName driven as a user drives it: picking
// from the list, typing names, paths and patterns, changing directory, file
// type and drive, the warnings, Cancel and a buffer too small for the path.
#include "commdlg_fixture.h"

#include <cstring>

#include "commdlg/wildcard.h"

using namespace qvtest;
using w16::Harness;

namespace {

// Scripts the file-open dialog over a small D:\APPS tree and compares lists, fields, warnings and
// the returned OPENFILENAME. As a rule a test queues its steps on a Harness, then calls open(),
// which runs GetOpenFileName on the shared ofn while the steps work the dialog. Tests that loop
// over cases give each round its own Harness but keep using the same ofn and file buffer, so they
// reset what matters to them. Calls that must be refused outright go without a script, and the
// wildcard matcher is tested directly, with no dialog.
constexpr const char* kDlg = "COMMDLG_OPEN";

// ofn holds bare pointers into filter and file, which live as long as the fixture. A test that
// points it at its own buffer or title must keep that alive until open() returns.
class FileOpenTest : public CommDlgTest {
protected:
    void SetUp() override {
        CommDlgTest::SetUp();
        make_file("d/APPS/EDIT.EXE", "MZ");
        make_file("d/APPS/run.bat", "@echo");
        make_file("d/APPS/readme.txt", "text");
        make_file("d/APPS/TOOLS/CALC.COM", "x");
        // Both names hold a character whose second CP932 byte is 0x5C, the code of the backslash.
        // Code that splits paths byte by byte would cut them in two.
        make_file("d/APPS/" + std::string("ソフト") + "/" + std::string("表.EXE"), "MZ");
        // Label and pattern pairs, each string ended by NUL and the list by an empty string. The
        // NULs are appended as characters because a literal converted to std::string would stop at
        // its first one.
        filter = cp932("実行ファイル") + '\0' + "*.exe;*.com;*.bat;*.pif" + '\0' + cp932("すべてのファイル") + '\0' +
                 "*.*" + '\0' + '\0';
        // The dialog reads this buffer for a starting name or pattern, so it has to begin empty.
        std::memset(file, 0, sizeof file);
        ofn = OPENFILENAME{};
        ofn.lStructSize = sizeof ofn;
        ofn.lpstrFilter = filter.c_str();
        // Filter indexes count from 1, while the rows of the file-type combo count from 0.
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = file;
        ofn.nMaxFile = sizeof file;
        ofn.lpstrInitialDir = "D:\\APPS";
        ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    }
    BOOL open() { return open(h); }
    // Takes the harness as a parameter so that looping tests can pass a fresh one; ofn stays
    // shared.
    BOOL open(Harness& hh) {
        return (BOOL)hh.run([this](HINSTANCE, HINSTANCE, LPSTR, int) { return (int)GetOpenFileName(&ofn); });
    }
    static std::vector<std::string> rows(int id) { return w16::list_info(kDlg, id).items; }

    std::string filter;
    char file[80];
    OPENFILENAME ofn{};
};

TEST_F(FileOpenTest, ListsTheFilterMatchesAndPicksOneByList) {
    w16::wait_for_dialog(h, kDlg);
    h.check([](Harness&) {
        // readme.txt is in the directory too, but none of the four patterns matches it.
        EXPECT_EQ(std::vector<std::string>({"EDIT.EXE", "run.bat"}), rows(lst1));
        EXPECT_EQ(std::vector<std::string>({"[..]", "[TOOLS]", "[" + cp932("ソフト") + "]"}), rows(lst2));
        EXPECT_EQ("D:\\APPS", w16::control(kDlg, stc1).text);
        EXPECT_EQ("*.exe;*.com;*.bat;*.pif", w16::control(kDlg, edt1).text);
        EXPECT_FALSE(w16::control(kDlg, chx1).visible);  // OFN_HIDEREADONLY
        EXPECT_NE(0, w16::find_dialog(cp932("ファイルを開く").c_str()));
    });
    w16::dump_dialog(h, kDlg, png_path("open.png"));
    w16::pick_list_item(h, kDlg, lst1, 1);
    // Picking a row must copy its name into the name field before OK is pressed.
    h.check([](Harness&) { EXPECT_EQ("run.bat", w16::control(kDlg, edt1).text); });
    w16::click_control(h, kDlg, IDOK);
    EXPECT_TRUE(open()) << h.report();
    EXPECT_TRUE(h.ok()) << h.report();
    EXPECT_STREQ("D:\\APPS\\run.bat", file);
    // "D:\APPS\" is 8 characters, so the name starts at offset 8; "run." takes 4 more, which puts
    // the extension at 12.
    EXPECT_EQ(8, ofn.nFileOffset);
    EXPECT_EQ(12, ofn.nFileExtension);
    EXPECT_EQ(0u, CommDlgExtendedError());
    // Drives count from 1 for A:, so 4 is D:.
    EXPECT_EQ(4, w16::dos_current_drive());  // the dialog's directory becomes the current one
    EXPECT_EQ("\\APPS", w16::dos_drive_cwd(4));
}

TEST_F(FileOpenTest, TypedNamesPathsAndPatterns) {
    struct Case {
        std::vector<std::string> typed;  // each followed by Enter
        const char* result;
        int offset;
    };
    // Offsets count bytes from the start of the path: "D:\APPS\TOOLS\" is 14, and "D:\APPS\" plus
    // three double-byte characters and a backslash is 8 + 6 + 1 = 15. In the second case the typed
    // directory keeps its lower case while the file name takes the host's spelling.
    const Case cases[] = {
        {{"edit.exe"}, "D:\\APPS\\EDIT.EXE", 8},                         // any case, host spelling back
        {{"tools\\calc.com"}, "D:\\APPS\\tools\\CALC.COM", 14},
        {{"D:\\APPS\\TOOLS", "CALC.COM"}, "D:\\APPS\\TOOLS\\CALC.COM", 14},  // a directory: go there
        {{"*.txt", "readme.txt"}, "D:\\APPS\\readme.txt", 8},           // a pattern: list it
        {{cp932("ソフト") + "\\" + cp932("表.EXE")}, nullptr, 15},           // 0x5C trail bytes
    };
    for (const Case& c : cases) {
        // A null result stands for the Japanese path, which has to be converted to CP932 at run
        // time and so cannot be a literal in the table.
        std::string want = c.result ? c.result : "D:\\APPS\\" + cp932("ソフト") + "\\" + cp932("表.EXE");
        Harness hh;
        // The round before left its result here, and the dialog would take it as a starting name.
        std::memset(file, 0, sizeof file);
        w16::wait_for_dialog(hh, kDlg);
        for (size_t i = 0; i < c.typed.size(); ++i) {
            w16::type_into(hh, kDlg, edt1, c.typed[i]);
            // Entries before the last must leave the dialog open, as a directory or pattern does;
            // the last one is confirmed with OK and closes it.
            if (i + 1 < c.typed.size())
                hh.key(VK_RETURN);
            else
                w16::click_control(hh, kDlg, IDOK);
            // Queued after the Enter, so it sees the list as the pattern has filtered it.
            if (c.typed[i] == "*.txt")
                hh.check([](Harness&) { EXPECT_EQ(std::vector<std::string>({"readme.txt"}), rows(lst1)); });
        }
        EXPECT_TRUE(open(hh)) << c.typed[0] << hh.report();
        EXPECT_TRUE(hh.ok()) << c.typed[0] << hh.report();
        EXPECT_EQ(want, std::string(file)) << c.typed[0];
        EXPECT_EQ(c.offset, ofn.nFileOffset) << c.typed[0];
    }
}

TEST_F(FileOpenTest, EntersDirectoriesAndChangesTheFileType) {
    w16::wait_for_dialog(h, kDlg);
    // Row 0 is [..], so TOOLS is row 1.
    w16::open_list_item(h, kDlg, lst2, 1);  // [TOOLS]
    h.check([](Harness&) {
        EXPECT_EQ("D:\\APPS\\TOOLS", w16::control(kDlg, stc1).text);
        EXPECT_EQ(std::vector<std::string>({"CALC.COM"}), rows(lst1));
        EXPECT_EQ(std::vector<std::string>({"[..]"}), rows(lst2));
    });
    w16::open_list_item(h, kDlg, lst2, 0);  // [..]
    w16::pick_combo_item(h, kDlg, cmb1, 1);  // all files
    h.check([](Harness&) {
        EXPECT_EQ("D:\\APPS", w16::control(kDlg, stc1).text);
        EXPECT_EQ(std::vector<std::string>({"EDIT.EXE", "readme.txt", "run.bat"}), rows(lst1));
        EXPECT_EQ("*.*", w16::control(kDlg, edt1).text);
    });
    // Row 1 of the new list is readme.txt. The double-click ends the dialog, so no OK step
    // follows.
    w16::open_list_item(h, kDlg, lst1, 1);  // a double-click chooses
    EXPECT_TRUE(open());
    EXPECT_TRUE(h.ok()) << h.report();
    EXPECT_STREQ("D:\\APPS\\readme.txt", file);
    // Row 1 of the combo comes back as filter 2, counted from 1.
    EXPECT_EQ(2u, ofn.nFilterIndex);
}

TEST_F(FileOpenTest, StartsInTheCurrentDirectoryOrWhereTheFileBufferSays) {
    struct Case {
        const char* initial_dir;
        const char* file;
        const char* edit;  // what the name field shows
        std::vector<std::string> files;
    };
    // The file lists show where the dialog started: CALC.COM exists only in APPS\TOOLS, the
    // process's directory here. In the third case the path in the file buffer wins over the
    // initial directory D:\.
    const Case cases[] = {
        {"", "", "*.exe;*.com;*.bat;*.pif", {"CALC.COM"}},                 // the process's directory
        {"D:\\NOWHERE", "", "*.exe;*.com;*.bat;*.pif", {"CALC.COM"}},     // a missing one is passed over
        {"D:\\", "D:\\APPS\\*.txt", "*.txt", {"readme.txt"}},           // a path with a pattern
        {"D:\\APPS", "edit.exe", "edit.exe", {"EDIT.EXE", "run.bat"}},   // a bare name
    };
    enter(host("d/APPS/TOOLS"));
    for (const Case& c : cases) {
        // Done every round, so that a directory left current by one dialog does not decide where
        // the next one starts.
        w16::dos_view_reset();
        Harness hh;
        ofn.lpstrInitialDir = c.initial_dir;
        std::strcpy(file, c.file);
        w16::wait_for_dialog(hh, kDlg);
        hh.check([&c](Harness&) {
            EXPECT_EQ(c.edit, w16::control(kDlg, edt1).text) << c.initial_dir << " " << c.file;
            EXPECT_EQ(c.files, rows(lst1)) << c.initial_dir << " " << c.file;
        });
        w16::click_control(hh, kDlg, IDCANCEL);
        EXPECT_FALSE(open(hh));
        EXPECT_TRUE(hh.ok()) << hh.report();
    }
}

TEST_F(FileOpenTest, DriveComboListsTheMappedDrives) {
    w16::wait_for_dialog(h, kDlg);
    h.check([](Harness&) {
        w16::ListInfo drives = w16::list_info(kDlg, cmb2);
        ASSERT_FALSE(drives.items.empty());
        EXPECT_NE(std::find(drives.items.begin(), drives.items.end(), "d:"), drives.items.end());
        // D: is selected because the initial directory is D:\APPS.
        EXPECT_EQ("d:", drives.items[(size_t)drives.selected]);
        EXPECT_EQ("z:", drives.items.back());
    });
    h.check([](Harness&) {
        w16::ListInfo drives = w16::list_info(kDlg, cmb2);
        int z = (int)drives.items.size() - 1;
        // Setting the selection from code does not notify the dialog, so the CBN_SELCHANGE that a
        // user's choice would cause is sent next.
        SendDlgItemMessage(w16::find_dialog(kDlg), cmb2, CB_SETCURSEL, (WPARAM)z, 0);
        SendMessage(w16::find_dialog(kDlg), WM_COMMAND, cmb2,
                    MAKELPARAM(GetDlgItem(w16::find_dialog(kDlg), cmb2), CBN_SELCHANGE));
        // Only the drive is compared; the directory shown after it is not fixed by this test.
        EXPECT_EQ("Z:", w16::control(kDlg, stc1).text.substr(0, 2));
    });
    w16::click_control(h, kDlg, IDCANCEL);
    EXPECT_FALSE(open());
    EXPECT_TRUE(h.ok()) << h.report();
}

TEST_F(FileOpenTest, WarnsOfMissingPathsAndFilesAndStaysOpen) {
    struct Case {
        std::string typed;
        const char* warning;
    };
    // The first case fails on its directory, the second on a file in a directory that exists, so
    // the two warnings are told apart.
    const Case cases[] = {
        {"NOWHERE\\EDIT.EXE", "パスが存在しません。"},
        {"nothing.exe", "ファイルが見つかりません。"},
    };
    for (const Case& c : cases) {
        Harness hh;
        w16::MessageBoxFacts seen;
        w16::wait_for_dialog(hh, kDlg);
        w16::type_into(hh, kDlg, edt1, c.typed);
        hh.key(VK_RETURN);
        w16::answer_message_box(hh, IDOK, &seen);
        hh.check([](Harness&) { EXPECT_NE(0, w16::find_dialog(kDlg)); });  // still open
        w16::click_control(hh, kDlg, IDCANCEL);
        // Runs before the queued steps do, so the dialog opens with this text in its buffer; after
        // the warning and Cancel it must still be there.
        std::strcpy(file, "untouched");
        EXPECT_FALSE(open(hh));
        EXPECT_TRUE(hh.ok()) << hh.report();
        EXPECT_NE(std::string::npos, seen.text.find(cp932(c.warning))) << c.typed;
        EXPECT_EQ(cp932("ファイルを開く"), seen.caption);
        EXPECT_EQ(0u, CommDlgExtendedError());  // Cancel is no error
        EXPECT_STREQ("untouched", file);
    }
}

TEST_F(FileOpenTest, TitleAndAPathThatDoesNotFitTheBuffer) {
    char small[12];
    // The buffer has two bytes more than nMaxFile admits. They keep their 'x' unless the call
    // writes too far.
    std::memset(small, 'x', sizeof small);
    ofn.lpstrFile = small;
    ofn.nMaxFile = 10;  // "D:\APPS\EDIT.EXE" needs 17
    // Ends the string at once, so the filler is not read as a starting name.
    small[0] = 0;
    std::string title = cp932("実行ファイルの参照");
    ofn.lpstrTitle = title.c_str();
    // Found by the new title here and by kDlg afterwards, so the title must have reached the
    // dialog.
    w16::wait_for_dialog(h, title.c_str());
    w16::type_into(h, kDlg, edt1, "edit.exe");
    w16::click_control(h, kDlg, IDOK);
    EXPECT_FALSE(open());
    EXPECT_TRUE(h.ok()) << h.report();
    EXPECT_EQ((DWORD)FNERR_BUFFERTOOSMALL, CommDlgExtendedError());
    // The needed size, 16 characters and the NUL, comes back in the first two bytes, low byte
    // first. The BYTE casts stop a negative char from spoiling the sum.
    EXPECT_EQ(17, (BYTE)small[0] | ((BYTE)small[1] << 8));
    EXPECT_EQ('x', small[10]);  // nothing beyond nMaxFile
    EXPECT_EQ('x', small[11]);
}

TEST_F(FileOpenTest, RefusesWhatItCannotShow) {
    ofn.lStructSize = 10;
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ((DWORD)CDERR_STRUCTSIZE, CommDlgExtendedError());
    // Put right again, so that the hook flag is the only reason left to refuse the second call.
    ofn.lStructSize = sizeof ofn;
    ofn.Flags |= OFN_ENABLEHOOK;
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ((DWORD)CDERR_NOHOOK, CommDlgExtendedError());
}

TEST(DosWildcard, MatchesAsDosDoes) {
    struct Case {
        std::string pattern;
        std::string name;
        bool match;
    };
    // "*.*" also takes a name without a dot, while "*." takes nothing else. "?" stands for one
    // character, even a double-byte one, and "a*b*c" makes the matcher try several lengths for
    // each star.
    const Case cases[] = {
        {"*.exe", "EDIT.EXE", true},      {"*.EXE", "edit.exe", true},   {"*.exe", "edit.exe.bak", false},
        {"*.*", "README", true},          {"*.", "README", true},        {"*.", "A.TXT", false},
        {"read*.*", "README", true},      {"?.c", "a.c", true},          {"?.c", "ab.c", false},
        {"?.exe", cp932("表.exe"), true},  {"*", "", true},               {"a*b*c", "axxbyyc", true},
        {"a*b*c", "axxbyy", false},       {"*x", "ab", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.match, w16::dos_wildcard_match(c.pattern, c.name)) << c.pattern << " " << c.name;
    EXPECT_TRUE(w16::dos_wildcard_match_list("*.exe; *.com ;*.bat", "X.COM"));
    // An empty list matches nothing, unlike the pattern "*", which matches even an empty name.
    EXPECT_FALSE(w16::dos_wildcard_match_list("", "X.COM"));
    // CP932 trail bytes start at 0x40, above '*' (0x2A) and '?' (0x3F), so half of a double-byte
    // character cannot pass for a wildcard.
    EXPECT_FALSE(w16::dos_has_wildcard(cp932("ソ")));
    EXPECT_TRUE(w16::dos_has_wildcard("a?"));
}

}  // namespace
