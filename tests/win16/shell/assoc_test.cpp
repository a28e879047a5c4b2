// assoc_test.cpp — the desktop's associations: MIME types from globs and
// content, the default application's precedence rules, and Exec lines
// turned into argument vectors.
#include <gtest/gtest.h>

#include "shell/assoc.h"
#include "shell_fixture.h"

using namespace w16;

namespace {

// Checks how files are matched to applications: a path gives a MIME type, the type gives a
// .desktop file, and its Exec line gives the argument vectors to run. The first two steps read
// configuration from disk, so their tests build a small tree of folders through the fixture before
// they ask. The last step works on a DesktopEntry in memory and needs no fixture. entry() installs
// an application in that tree, and app() gives the path a lookup should return for it.
class Assoc : public ShellFixture {
protected:
    // Writes a minimal entry, replacing an earlier one of the same id. Without mimeTypes the
    // application claims no type, so only the association lists can lead to it.
    void entry(const std::string& id, const std::string& mimeTypes = "") {
        make_file("xdg/applications/" + id,
                  "[Desktop Entry]\nType=Application\nExec=" + id + "\nMimeType=" + mimeTypes + "\n");
    }
    // Lookups return full host paths, so an expected id has to be turned into one before
    // comparing.
    std::string app(const std::string& id) const { return host("xdg/applications/" + id); }
};

TEST_F(Assoc, MimeTypeFromGlobsThenContent) {
    // Each line is weight, type and glob, with an optional "cs" flag for case-sensitive matching.
    // *.tar.gz has weight 80 against 50 for *.gz, which decides the case of b.tar.gz.
    make_file("xdg/mime/globs2",
              "# weight:type:glob\n50:text/plain:*.txt\n50:text/x-readme:README*\n"
              "80:application/x-archive:*.tar.gz\n50:application/gzip:*.gz\n"
              "50:text/x-c:*.c:cs\n50:text/x-c++:*.C:cs\n50:image/x-qv:[Qq]v?.pic\n");
    make_file("d/a.TXT", "x");
    make_file("d/README.md", "x");
    // The explicit length 3 keeps the zero byte; built from the literal alone, the string would
    // end before it.
    make_file("d/b.tar.gz", std::string("\x1f\x8b\0", 3));
    make_file("d/c.gz", std::string("\x1f\x8b\0", 3));
    // The same content in both files, so only the case of the extension can tell C from C++.
    make_file("d/m.c", "int x;");
    make_file("d/m.C", "int x;");
    // A zero byte looks like binary data. The expected image type can therefore come only from the
    // glob [Qq]v?.pic.
    make_file("d/qv1.pic", std::string("\0", 1));
    make_file("d/plain", "just words\n");
    make_file("d/binary", std::string("\0\1\2", 3));
    make_dir("d/dir");
    struct Case {
        const char* file;
        const char* mime;
    };
    const Case cases[] = {
        {"a.TXT", "text/plain"},            // globs match without regard to case
        {"README.md", "text/x-readme"},
        {"b.tar.gz", "application/x-archive"},  // the heavier glob wins
        {"c.gz", "application/gzip"},
        {"m.c", "text/x-c"},                // case-sensitive globs stay so
        {"m.C", "text/x-c++"},
        {"qv1.pic", "image/x-qv"},
        {"plain", "text/plain"},            // no glob: text content
        {"binary", "application/octet-stream"},
        {"dir", "inode/directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(assoc_mime_type(host(std::string("d/") + c.file)), c.mime);
    }
}

// Each type is placed in a different source, so that every row of the table shows one step of the
// search.
TEST_F(Assoc, DefaultApplicationFollowsTheListsInOrder) {
    for (const char* id : {"user.desktop", "desk.desktop", "added.desktop", "cached.desktop", "scanned.desktop",
                           "removed.desktop"})
        entry(id);
    // Written a second time, now with a MimeType key. No list names this type, so the entry itself
    // is the only way to it.
    entry("scanned.desktop", "application/x-scan;");
    make_dir("config");
    // missing.desktop has no file and must be passed over in favour of user.desktop. For text/x-c,
    // removed.desktop stands first among the added ones but is also listed as removed, so
    // added.desktop is next.
    make_file("config/mimeapps.list",
              "[Default Applications]\ntext/x-a=missing.desktop;user.desktop;\n"
              "[Added Associations]\ntext/x-b=added.desktop;\ntext/x-c=removed.desktop;added.desktop;\n"
              "[Removed Associations]\ntext/x-c=removed.desktop;\n");
    // The file name begins with the desktop's name in lower case, and must agree with
    // XDG_CURRENT_DESKTOP as set below.
    make_file("config/qvdesk-mimeapps.list", "[Default Applications]\ntext/x-d=desk.desktop\n");
    make_file("nodata/applications/mimeinfo.cache", "[MIME Cache]\ntext/x-e=cached.desktop;\n");
    // Makes text/x-child a subtype of text/x-b. It has no application of its own and gets the one
    // of its parent.
    make_file("xdg/mime/subclasses", "text/x-child text/x-b\n");
    // Has to come before the lookups. It changes the environment of the whole process, and the 1
    // overwrites a value that is already there.
    setenv("XDG_CURRENT_DESKTOP", "QVDesk", 1);
    // cached.desktop lives in the user folder; the cache of the system
    // folder names it and it is found wherever it is installed.
    struct Case {
        const char* mime;
        std::string app;
    };
    const Case cases[] = {
        {"text/x-a", app("user.desktop")},       // the first installed of the default list
        {"text/x-b", app("added.desktop")},
        {"text/x-c", app("added.desktop")},      // removed ones are skipped
        {"text/x-d", app("desk.desktop")},       // the desktop's own list
        {"text/x-e", app("cached.desktop")},
        {"application/x-scan", app("scanned.desktop")},  // no cache in the user folder: MimeType keys
        {"text/x-child", app("added.desktop")},  // through its parent type
        {"text/x-none", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mime);
        EXPECT_EQ(assoc_default_application(c.mime), c.app);
    }
}

TEST(DesktopExec, CommandsFromExecLines) {
    struct Case {
        const char* exec;
        std::vector<std::string> files;
        // One inner vector per process to start. %f takes a single file, so two files give two
        // commands; %F takes them all, giving one command.
        std::vector<std::vector<std::string>> commands;  // empty: the line is refused
    };
    const Case cases[] = {
        {"prog %f", {"/a b/$(x).txt"}, {{"prog", "/a b/$(x).txt"}}},
        {"prog %f", {}, {{"prog"}}},
        {"prog --in=%f -x", {"/one", "/two"}, {{"prog", "--in=/one", "-x"}, {"prog", "--in=/two", "-x"}}},
        {"prog %F end", {"/one", "/two"}, {{"prog", "/one", "/two", "end"}}},
        {"prog %U", {}, {{"prog"}}},
        {"prog %i %c %k %% %d %Z", {}, {{"prog", "--icon", "tool", "Tool", "/apps/tool.desktop", "%"}}},
        {"\"/opt/my prog\" \"a \\\"q\\\" \\$HOME \\\\ \\`x\\`\" \"%f\"", {"/f"},
         {{"/opt/my prog", "a \"q\" $HOME \\ `x`", "%f"}}},
        {"prog \"unclosed", {}, {}},
        {"", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exec);
        // The name, icon and file set here are what %c, %i and %k expand to. %i becomes two
        // arguments, "--icon" and "tool", while %d and %Z vanish without leaving an empty one.
        DesktopEntry e;
        e.exec = c.exec;
        e.name = "Tool";
        e.icon = "tool";
        e.file = "/apps/tool.desktop";
        std::vector<std::vector<std::string>> commands;
        // The return value has to agree with the table: false exactly where no commands are
        // expected, as for the unclosed quote.
        EXPECT_EQ(desktop_exec_commands(e, c.files, &commands), !c.commands.empty());
        if (!c.commands.empty()) {
            EXPECT_EQ(commands, c.commands);
        }
    }
}

// Exec also appears in the groups before and after [Desktop Entry], so a parser that ignored group
// borders would pick up "wrong" or "other".
TEST(DesktopEntryParse, ReadsTheEntryGroupWithEscapes) {
    DesktopEntry e;
    ASSERT_TRUE(desktop_entry_parse("[Other]\nExec=wrong\n[Desktop Entry]\n# comment\nType=Application\n"
                                    "Name=A\\sB\nName[ja]=local\nExec=run \\\\x\nTerminal=true\nIcon=ic\n"
                                    "[Desktop Action new]\nExec=other\n",
                                    &e));
    EXPECT_EQ(e.type, "Application");
    // The file has \s, which stands for a space. The Name[ja] line after it must not replace this
    // value.
    EXPECT_EQ(e.name, "A B");
    // The C++ literal puts two backslashes into the file, and unescaping leaves one.
    EXPECT_EQ(e.exec, "run \\x");
    EXPECT_TRUE(e.terminal);
    EXPECT_EQ(e.icon, "ic");
    // Without a [Desktop Entry] group the text is refused, even though it has an Exec key. Only
    // the return value counts here, as e still comes from the first parse.
    EXPECT_FALSE(desktop_entry_parse("[Something]\nExec=x\n", &e));
}

}  // namespace
