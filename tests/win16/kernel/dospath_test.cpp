// dospath_test.cpp — splitpath, makepath and fullpath as the C runtime does
// them, with double-byte names whose trail byte is the backslash.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "dos_fixture.h"
#include "win16/kernel.h"

namespace {

// "ソ" is 0x83 0x5C: its trail byte is the backslash.
#define SO "\x83\x5C"
// Adjacent literals are joined only after their escapes are read, so each hex escape ends with its
// own literal. Letters that follow SO or SOFT in a path cannot be taken as further hex digits.
#define SOFT SO "\x83\x74\x83\x67"  // "ソフト"

// The pieces keep their punctuation: the colon stays with the drive, the last separator with the
// directory and the dot with the extension, so joining the four gives the input back. Only the
// last dot after the last separator starts an extension: "x/y/z.tar.gz" gives "z.tar" and ".gz",
// while "\a.b\c" has none.
TEST(DosPath, SplitsAsTheRuntimeDoes) {
    struct Case {
        const char* path;
        const char* drive;
        const char* dir;
        const char* fname;
        const char* ext;
    };
    const Case cases[] = {
        {"C:\\WINDOWS\\NOTEPAD.EXE", "C:", "\\WINDOWS\\", "NOTEPAD", ".EXE"},
        {"notepad", "", "", "notepad", ""},
        {"C:README", "C:", "", "README", ""},
        {"C:\\DIR\\", "C:", "\\DIR\\", "", ""},
        {"\\a.b\\c", "", "\\a.b\\", "c", ""},
        {"x/y/z.tar.gz", "", "x/y/", "z.tar", ".gz"},
        {".profile", "", "", "", ".profile"},
        {"C:\\" SOFT ".txt", "C:", "\\", SOFT, ".txt"},
        {"C:\\" SO "\\a.b", "C:", "\\" SO "\\", "a", ".b"},
        {SO, "", "", SO, ""},
        {"D:\\" SO "." SO, "D:", "\\", SO, "." SO},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // crt_splitpath is told no lengths, so every output passed to it needs its full CRT_MAX
        // size.
        char drive[CRT_MAX_DRIVE], dir[CRT_MAX_DIR], fname[CRT_MAX_FNAME], ext[CRT_MAX_EXT];
        crt_splitpath(c.path, drive, dir, fname, ext);
        EXPECT_STREQ(drive, c.drive);
        EXPECT_STREQ(dir, c.dir);
        EXPECT_STREQ(fname, c.fname);
        EXPECT_STREQ(ext, c.ext);
        crt_splitpath(c.path, nullptr, nullptr, fname, nullptr);  // any output may be left out
        EXPECT_STREQ(fname, c.fname);
    }
}

TEST(DosPath, SplitCutsWithoutHalvingACharacter) {
    char fname[CRT_MAX_FNAME], ext[CRT_MAX_EXT];
    std::string longName(100, 'n');
    // The extension is found in the whole path, not in the shortened name: 100 letters are cut to
    // CRT_MAX_FNAME - 1, yet ".txt" arrives complete.
    crt_splitpath((longName + ".txt").c_str(), nullptr, nullptr, fname, ext);
    EXPECT_EQ(std::string(fname), std::string(CRT_MAX_FNAME - 1, 'n'));
    EXPECT_STREQ(ext, ".txt");
    // 78 bytes and a double-byte character: only the 78 bytes fit in 79.
    std::string dbcs = std::string(78, 'n') + SO;
    crt_splitpath(dbcs.c_str(), nullptr, nullptr, fname, nullptr);
    EXPECT_EQ(std::string(fname), std::string(78, 'n'));
}

// Joining supplies the punctuation a part lacks and doubles none it has: "C" gains its colon,
// "\WINDOWS" its backslash and "EXE" its dot, while "dir/" already ends in a separator. Null and
// empty parts add nothing.
TEST(DosPath, MakesAsTheRuntimeDoes) {
    struct Case {
        const char *drive, *dir, *fname, *ext, *path;
    };
    const Case cases[] = {
        {"C:", "\\WINDOWS", "NOTEPAD", "EXE", "C:\\WINDOWS\\NOTEPAD.EXE"},
        {"C", "\\WINDOWS\\", "NOTEPAD", ".EXE", "C:\\WINDOWS\\NOTEPAD.EXE"},
        {"", "", "a", "", "a"},
        {nullptr, "dir/", "a", nullptr, "dir/a"},
        {"C:", "\\" SO, "x", ".txt", "C:\\" SO "\\x.txt"},  // a trail 0x5C ends no directory
        {"C:", "\\TOOLS\\", "BAR", ".INI", "C:\\TOOLS\\BAR.INI"},
        {nullptr, nullptr, nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        char path[CRT_MAX_PATH];
        crt_makepath(path, c.drive, c.dir, c.fname, c.ext);
        EXPECT_STREQ(path, c.path);
    }
    char path[CRT_MAX_PATH];
    // An overlong result is cut, not refused. The drive's 2 bytes and CRT_MAX_PATH - 3 letters of
    // the directory leave one byte for the terminator, so the name and extension drop out.
    crt_makepath(path, "C:", std::string(100, 'd').c_str(), "f", ".x");
    EXPECT_EQ(std::string(path), "C:" + std::string(CRT_MAX_PATH - 3, 'd'));
}

TEST(DosPath, SplitAndMakeGiveTheIniPath) {
    // The program's INI path: its own name with ".INI", beside it.
    const char* module = "Z:\\usr\\lib\\quorvel\\" SOFT ".EXE";
    char drive[CRT_MAX_DRIVE], dir[CRT_MAX_DIR], fname[CRT_MAX_FNAME], path[CRT_MAX_PATH];
    // The null last argument drops ".EXE", and ".INI" takes its place in the next call. A split
    // that went byte by byte would cut inside SOFT, at the 0x5C that ends its first character.
    crt_splitpath(module, drive, dir, fname, nullptr);
    crt_makepath(path, drive, dir, fname, ".INI");
    EXPECT_STREQ(path, "Z:\\usr\\lib\\quorvel\\" SOFT ".INI");
}

class DosFullPath : public DosFixture {};

TEST_F(DosFullPath, ExpandsAgainstTheCurrentDrive) {
    make_dir("d/SUB");
    // The drive comes first because "\SUB" names none and so changes the directory of the current
    // drive. Drive numbers count from 1 for A:, so 4 is D:.
    ASSERT_EQ(crt_chdrive(4), 0);
    ASSERT_EQ(crt_chdir("\\SUB"), 0);
    struct Case {
        const char* rel;
        const char* full;  // nullptr: no result
    };
    // Relative text starts from D:\SUB, so "..\X" becomes D:\X, and a ".." at the root stays
    // there. A path with a drive letter starts from that drive's own directory instead. Runs of
    // separators shrink to one backslash, but a trailing one is kept.
    const Case cases[] = {
        {"DEEP\\FILE.DAT", "D:\\SUB\\DEEP\\FILE.DAT"},
        {"..\\X", "D:\\X"},
        {"..\\..\\..", "D:\\"},
        {"\\X\\.\\Y\\..\\Z", "D:\\X\\Z"},
        {"c:foo", "C:\\foo"},
        {"c:/a//b/", "C:\\a\\b\\"},
        {"", "D:\\SUB"},
        {nullptr, "D:\\SUB"},
        {"Q:x", "Q:\\x"},  // a drive that is not mapped is still text
        {"C:\\" SO "\\..", "C:\\"},
        {"C:\\" SOFT ".txt", "C:\\" SOFT ".txt"},
        {"1:x", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rel ? c.rel : "(null)");
        char buf[CRT_MAX_PATH];
        char* got = crt_fullpath(buf, c.rel, sizeof buf);
        if (!c.full) {
            EXPECT_EQ(got, nullptr);
            continue;
        }
        ASSERT_EQ(got, buf);
        EXPECT_STREQ(buf, c.full);
    }
}

TEST_F(DosFullPath, FitsTheBufferOrFails) {
    ASSERT_EQ(crt_chdrive(4), 0);
    char buf[CRT_MAX_PATH];
    EXPECT_EQ(crt_fullpath(buf, "\\ABC", 6), nullptr);  // "D:\ABC" needs 7
    EXPECT_EQ(crt_fullpath(buf, "\\ABC", 7), buf);
    EXPECT_STREQ(buf, "D:\\ABC");
    EXPECT_EQ(crt_fullpath(buf, std::string(300, 'a').c_str(), sizeof buf), nullptr);
    // With a null buffer the size of 0 is no limit, and the caller owns the result and must free
    // it.
    char* grown = crt_fullpath(nullptr, "x", 0);  // the runtime allocates
    ASSERT_NE(grown, nullptr);
    EXPECT_STREQ(grown, "D:\\x");
    free(grown);
}

}  // namespace
