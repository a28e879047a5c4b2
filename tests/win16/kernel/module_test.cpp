// module_test.cpp — the program's module file name, the Windows directories
// and the error mode.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "dos_fixture.h"
#include "kernel/library.h"
#include "kernel/module.h"
#include "win16/kernel.h"

namespace {

// Tests the name GetModuleFileName reports for the running program or a loaded library, plus the
// Windows directory and error mode calls. SetUp lays out host files, PATH and the current
// directory; module_set_program then records a start name, and the next GetModuleFileName with
// handle 0 answers with its DOS path. That recorded name and the DOS view of the drives outlive a
// single call, so TearDown clears the name and a changed drive mapping is followed by
// dos_view_reset.
class Module : public DosFixture {
protected:
    void SetUp() override {
        DosFixture::SetUp();
        make_file("d/bin/bar", "program");
        chmod(host("d/bin/bar").c_str(), 0755);
        ASSERT_EQ(symlink("bar", host("d/bin/link").c_str()), 0);
        make_file("d/early/bar", "not executable");
        make_file("d/TOOLS/BAR.EXE", "copy");
        chmod(host("d/TOOLS/BAR.EXE").c_str(), 0755);
        // The early directory comes first, so a lookup of plain "bar" meets the non-executable
        // file before the real one.
        setenv("PATH", (host("d/early") + ":" + host("d/bin")).c_str(), 1);
        enter(host("d"));
        w16::dos_view_reset();
    }
    void TearDown() override {
        w16::module_set_program(nullptr);
        DosFixture::TearDown();
    }

    static std::string module_name() {
        char buf[260];
        int n = GetModuleFileName(0, buf, sizeof buf);
        // The returned length leaves out the terminating zero.
        EXPECT_EQ(n, (int)std::strlen(buf));
        return buf;
    }
};

TEST_F(Module, NameIsTheProgramAsStarted) {
    struct Case {
        std::string argv0;
        const char* dos;
    };
    const Case cases[] = {
        {host("d/bin/bar"), "D:\\bin\\bar"},
        {"./bin/bar", "D:\\bin\\bar"},
        {"bin/../bin/link", "D:\\bin\\link"},  // a link keeps its own name
        {"link", "D:\\bin\\link"},             // found along PATH
        {"bar", "D:\\bin\\bar"},               // skipping a file that is not executable
        {"TOOLS/BAR.EXE", "D:\\TOOLS\\BAR.EXE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argv0);
        w16::module_set_program(c.argv0.c_str());
        EXPECT_EQ(module_name(), c.dos);
    }
}

TEST_F(Module, ACopyFindsItsIniBesideIt) {
    // With drive C set to the same directory, the path comes back under C: where the other tests
    // get D:.
    setenv("QV_DRIVE_C", host("d").c_str(), 1);
    w16::dos_view_reset();
    w16::module_set_program("TOOLS/BAR.EXE");
    char module[80], drive[CRT_MAX_DRIVE], dir[CRT_MAX_DIR], fname[CRT_MAX_FNAME], ini[80];
    ASSERT_GT(GetModuleFileName(0, module, sizeof module), 0);
    EXPECT_STREQ(module, "C:\\TOOLS\\BAR.EXE");
    crt_splitpath(module, drive, dir, fname, nullptr);
    crt_makepath(ini, drive, dir, fname, ".INI");
    EXPECT_STREQ(ini, "C:\\TOOLS\\BAR.INI");
}

TEST_F(Module, NameIsCutToTheBuffer) {
    // D:\ソフト: nine bytes, the double-byte characters kept whole.
    make_file("d/\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88", "x");
    w16::module_set_program(host("d/\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88").c_str());
    struct Case {
        int cb;
        int length;
        const char* text;
    };
    // One byte of cb is for the terminator. With cb 9, eight bytes remain: "D:\" takes three and
    // two characters four, and the last byte cannot hold half a character, so the length is 7. The
    // first character's trail byte is 5C, the code of a backslash, yet it is no separator.
    const Case cases[] = {
        {80, 9, "D:\\\x83\x5C\x83\x74\x83\x67"},
        {10, 9, "D:\\\x83\x5C\x83\x74\x83\x67"},
        {9, 7, "D:\\\x83\x5C\x83\x74"},
        {6, 5, "D:\\\x83\x5C"},
        {5, 3, "D:\\"},
        {1, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cb);
        // One byte more than the largest cb, so the check at buf[c.cb] stays inside the array.
        char buf[81];
        std::memset(buf, '#', sizeof buf);
        EXPECT_EQ(GetModuleFileName(0, buf, c.cb), c.length);
        EXPECT_STREQ(buf, c.text);
        EXPECT_EQ(buf[c.cb], '#');  // nothing written past the buffer
    }
    EXPECT_EQ(GetModuleFileName(0, nullptr, 80), 0);
}

TEST_F(Module, WindowsDirectories) {
    char buf[32];
    EXPECT_EQ(GetWindowsDirectory(buf, sizeof buf), 10u);
    EXPECT_STREQ(buf, "C:\\WINDOWS");
    EXPECT_EQ(GetSystemDirectory(buf, sizeof buf), 17u);
    EXPECT_STREQ(buf, "C:\\WINDOWS\\SYSTEM");
    std::memset(buf, '#', sizeof buf);
    // On success the result excludes the terminator (10); on a short buffer it includes it (11)
    // and the buffer stays untouched. A result above the size passed therefore means failure.
    EXPECT_EQ(GetWindowsDirectory(buf, 10), 11u);  // too small: the size it needs
    EXPECT_EQ(buf[0], '#');
    EXPECT_EQ(GetSystemDirectory(buf, 17), 18u);
    EXPECT_TRUE(std::filesystem::is_directory(host("xdg/quorvel/drive_c/WINDOWS/SYSTEM")));
}

TEST_F(Module, LibraryHandlesNameTheirFile) {
    const w16::BuiltinProc procs[] = {{"Go", nullptr}};
    ASSERT_TRUE(w16::library_register_builtin("QVMODTST.DLL", procs, 1));
    HINSTANCE lib = LoadLibrary("qvmodtst");
    ASSERT_GT(lib, 32);
    char buf[80];
    // 18 characters of directory with its backslash plus 12 of file name make 30.
    EXPECT_EQ(GetModuleFileName(lib, buf, sizeof buf), 30);
    EXPECT_STREQ(buf, "C:\\WINDOWS\\SYSTEM\\QVMODTST.DLL");
    FreeLibrary(lib);
}

TEST(ErrorMode, ReturnsThePreviousMode) {
    UINT first = SetErrorMode(SEM_NOOPENFILEERRORBOX);
    EXPECT_EQ(SetErrorMode(SEM_FAILCRITICALERRORS), SEM_NOOPENFILEERRORBOX);
    // Puts back the mode found at the start, since it would otherwise carry over into later tests.
    EXPECT_EQ(SetErrorMode(first), SEM_FAILCRITICALERRORS);
}

}  // namespace
