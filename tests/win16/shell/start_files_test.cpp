// start_files_test.cpp — the list of the files a start reads for icons: what
// it records (the start's own icon files, once each, nothing after the start),
// when it is written again, and lists that are damaged or not ours.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "kernel/module.h"
#include "kernel/start_files.h"
#include "shell_fixture.h"
#include "support/icon_builders.h"
#include "win16/gdi.h"
#include "win16/shell.h"

using namespace w16;

namespace {

class StartFilesTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        const char* v = std::getenv("XDG_CACHE_HOME");
        saved_["XDG_CACHE_HOME"] = v ? std::optional<std::string>(v) : std::nullopt;
        setenv("XDG_CACHE_HOME", host("cache").c_str(), 1);
        make_program("d/bin/bar", "program");
        module_set_program(host("d/bin/bar").c_str());
        make_file("d/one.ico", iconfile::ico({{32, 32, 8, 0xFF0000}}));
        make_file("d/two.ico", iconfile::ico({{32, 32, 4, 0x00FF00}}));
        make_program("d/bin/qvtool", "#!/bin/sh\n");
        make_file("xdg/applications/qvtool.desktop",
                  "[Desktop Entry]\nType=Application\nName=Tool\nExec=qvtool %f\nIcon=qvtool\n");
        make_file("xdg/icons/hicolor/32x32/apps/qvtool.png", "\x89PNG not really");
    }
    void TearDown() override {
        start_files_save();  // ends any recording left open
        module_set_program(nullptr);
        ShellFixture::TearDown();
    }

    static void extract(const char* file) {
        HICON h = ExtractIcon(0, file, 0);
        if (h > 1) DestroyIcon(h);
    }

    std::vector<std::string> saved_list() const {
        return start_files_parse(read_host(start_files_list_path()), host("d/bin/bar"));
    }

    ino_t list_inode() const {
        struct stat st;
        return ::stat(start_files_list_path().c_str(), &st) == 0 ? st.st_ino : 0;
    }
};

TEST_F(StartFilesTest, RecordsTheStartsIconFilesOnceEachAndNothingAfter) {
    ASSERT_EQ(start_files_list_path(), host("cache/quorvel/start.files"));
    start_files_begin();
    extract("D:\\ONE.ICO");
    extract("D:\\BIN\\QVTOOL");  // its head, its desktop entry, the theme's picture
    extract("D:\\ONE.ICO");
    icon_cache_clear();
    extract("D:\\ONE.ICO");  // read from the disk again: still one line
    start_files_started();
    extract("D:\\TWO.ICO");  // a dialog's, later: not the start's
    start_files_save();
    const std::vector<std::string> want = {host("d/one.ico"), host("d/bin/qvtool"),
                                           host("xdg/applications/qvtool.desktop"),
                                           host("xdg/icons/hicolor/32x32/apps/qvtool.png")};
    EXPECT_EQ(saved_list(), want);

    // A start that reads what the last one read leaves the file alone; one
    // that reads other files writes its own list.
    auto start = [](const char* file) {
        icon_cache_clear();
        start_files_begin();
        extract(file);
        start_files_save();
    };
    start("D:\\ONE.ICO");
    ino_t first = list_inode();
    start("D:\\ONE.ICO");
    EXPECT_EQ(list_inode(), first);
    start("D:\\TWO.ICO");
    EXPECT_EQ(saved_list(), std::vector<std::string>{host("d/two.ico")});
}

// Without $XDG_CACHE_HOME the list goes under ~/.cache, but a home folder
// that does not exist (a system user's) is not made for it.
TEST_F(StartFilesTest, AMissingHomeKeepsNoListAndIsNotMade) {
    const char* v = std::getenv("HOME");
    saved_["HOME"] = v ? std::optional<std::string>(v) : std::nullopt;
    unsetenv("XDG_CACHE_HOME");
    setenv("HOME", host("nobody").c_str(), 1);
    EXPECT_EQ(start_files_list_path(), "");
    start_files_begin();
    extract("D:\\ONE.ICO");
    start_files_save();
    struct stat st;
    EXPECT_NE(::stat(host("nobody").c_str(), &st), 0) << "the home folder was made";

    setenv("HOME", host("home").c_str(), 1);
    make_file("home/.profile", "");
    EXPECT_EQ(start_files_list_path(), host("home/.cache/quorvel/start.files"));
}

TEST_F(StartFilesTest, DamagedOrForeignListsAreIgnoredWhole) {
    const std::string prog = "/opt/bar/BAR";
    const std::string head = "quorvel start files 1\n" + prog + "\n";
    std::string many = head;
    for (size_t i = 0; i <= kStartFilesMax; ++i) many += "/f" + std::to_string(i) + "\n";
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> paths;
    };
    const Case cases[] = {
        {"good", head + "/a/b.ico\n/c d/e.exe\n", {"/a/b.ico", "/c d/e.exe"}},
        {"empty list", head, {}},
        {"no header", prog + "\n/a/b.ico\n", {}},
        {"another version", "quorvel start files 2\n" + prog + "\n/a/b.ico\n", {}},
        {"another program", "quorvel start files 1\n/opt/bar/BAR2\n/a/b.ico\n", {}},
        {"cut short", head + "/a/b.ico\n/c/d", {}},
        {"relative path", head + "/a/b.ico\nc/d.ico\n", {}},
        {"empty line", head + "/a/b.ico\n\n", {}},
        {"NUL inside", head + std::string("/a\0b\n", 5), {}},
        {"path too long", head + "/" + std::string(kStartPathMax, 'x') + "\n", {}},
        {"too many paths", many, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(start_files_parse(c.text, prog), c.paths);
    }
    // A damaged file on disk: the start goes on and writes a good list over it.
    make_file("cache/quorvel/start.files", "quorvel start files 1\n" + host("d/bin/bar") + "\n/a/b.ico\n\xFF\xFE");
    start_files_begin();
    extract("D:\\ONE.ICO");
    start_files_save();
    EXPECT_EQ(saved_list(), std::vector<std::string>{host("d/one.ico")});
}

}  // namespace
