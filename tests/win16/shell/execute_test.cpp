// execute_test.cpp — ShellExecute and FindExecutable: real starts of a
// recorder script, the words and directory it receives, every failure code
// from a real cause, documents and desktop entries through a test desktop's
// associations, and the recording process door of the harness.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "harness/harness.h"
#include "harness/test_hooks.h"
#include "shell_fixture.h"
#include "win16/shell.h"
#include "win16/user.h"

using namespace w16;

namespace {

// Starts programs through ShellExecute and compares what reached them with what was asked. The
// fixture installs a recorder script that writes its directory, show state and arguments to a
// file, and recorded() waits for that file, splits it here into lines and deletes it. A test that
// starts the recorder several times must therefore call recorded() after each start. One test puts
// a Harness in place, whose host notes the starts instead of running them, and the FindExecutable
// tests start nothing at all.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        size_t j = text.find('\n', i);
        // A last line without a newline is kept, while a final newline adds no empty entry:
        // "a\nb\n" gives "a" and "b", since i then equals the size and the loop ends.
        if (j == std::string::npos) j = text.size();
        out.push_back(text.substr(i, j - i));
        i = j + 1;
    }
    return out;
}

class ShellExecuteTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        install_recorder("d/bin/qvrecord");
        make_dir("d/work");
        make_file("d/Docs/Letter.txt", "text");
        record_ = host("record.txt");
        // Set before any start, because the child learns the place of the record from the
        // environment it inherits.
        setenv("QV_RECORD", record_.c_str(), 1);
    }

    // What the started recorder wrote: its directory, show state, then its
    // arguments. Waits for the detached child (it has already been exec'd).
    std::vector<std::string> recorded() {
        // Up to 1000 waits of 10 ms, so a recorder that never runs fails the test after about ten
        // seconds instead of hanging it.
        for (int i = 0; i < 1000 && !exists_host(record_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(exists_host(record_)) << "the recorder never wrote " << record_;
        std::vector<std::string> lines = lines_of(read_host(record_));
        // Without this the next call would find the old record at once and return the lines of the
        // earlier start.
        std::filesystem::remove(record_);
        return lines;
    }

    std::string record_;
};

TEST_F(ShellExecuteTest, ParametersArriveAsLiteralWordsWithDosPathsConverted) {
    // Words split at spaces outside quotes, and \" inside quotes is a literal quote. DOS paths
    // become host paths in the case found on disk, so D:\DOCS turns into d/Docs. "new file.txt"
    // does not exist, so its own part keeps the case given. "/s" is no DOS path and passes
    // unchanged.
    const char* params =
        "plain \"two words\" a;b $(touch PWNED) `touch PWNED2` \"say \\\"hi\\\"\" "
        "D:\\DOCS\\LETTER.TXT \"D:\\docs\\new file.txt\" /s";
    UINT code = ShellExecute(0, "open", "D:\\BIN\\QVRECORD", params, "D:\\WORK", SW_SHOWMAXIMIZED);
    ASSERT_GT(code, 32u);
    std::vector<std::string> expected = {host("d/work"),
                                         "show=3",
                                         "plain",
                                         "two words",
                                         "a;b",
                                         "$(touch",
                                         "PWNED)",
                                         "`touch",
                                         "PWNED2`",
                                         "say \"hi\"",
                                         host("d/Docs/Letter.txt"),
                                         host("d/Docs/new file.txt"),
                                         "/s"};
    EXPECT_EQ(recorded(), expected);
    // Had a shell read the words, touch would have made these files in the working directory.
    EXPECT_FALSE(exists_host(host("d/work/PWNED")));
    EXPECT_FALSE(exists_host(host("d/work/PWNED2")));
}

TEST_F(ShellExecuteTest, StartedProgramsAreNeverLeftAsZombies) {
    // Both ways of starting: reaped by our handler, and handed to init.
    for (bool doubleFork : {false, true}) {
        fake_children_full(doubleFork);
        for (int i = 0; i < 3; ++i) {
            ASSERT_GT(ShellExecute(0, "open", "D:\\BIN\\QVRECORD", "x", "D:\\WORK", SW_SHOWNORMAL), 32u);
            EXPECT_EQ(recorded(), (std::vector<std::string>{host("d/work"), "show=1", "x"}));
        }
    }
    // The exec error comes back through the double fork too.
    make_program("d/work/broken", std::string("\x7f" "ELF", 4) + std::string(60, '\0'));
    // 11 can come only from exec failing in the child, so this shows that the error travels back
    // to the caller.
    EXPECT_EQ(ShellExecute(0, "open", "D:\\WORK\\BROKEN", nullptr, nullptr, SW_SHOWNORMAL), 11u);
    // Back to the ordinary way of starting, so the setting does not reach later tests.
    fake_children_full(false);
    for (int i = 0; i < 1000 && live_count(Live::kChildren) > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(live_count(Live::kChildren), 0);
    // Every child that ended has been reaped: none is left to wait for.
    errno = 0;
    // -1 with ECHILD means there is no child at all; 0 would mean that one is still running.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(ShellExecuteTest, FindsBareNamesInTheDirectoryAndAlongPath) {
    // The file is LOCAL.SH and the call says local.sh, so the search in the directory must ignore
    // case. The null verb in the call counts as "open".
    install_recorder("d/work/LOCAL.SH");
    ASSERT_GT(ShellExecute(0, nullptr, "local.sh", "here", "D:\\WORK", SW_SHOWNORMAL), 32u);
    std::vector<std::string> lines = recorded();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "here");
    // Not in the directory, the program's or the Windows directory: PATH.
    ASSERT_GT(ShellExecute(0, "open", "qvrecord", nullptr, "D:\\WORK", SW_SHOWMINIMIZED), 32u);
    // Without parameters the record ends after the show state.
    EXPECT_EQ(recorded(), (std::vector<std::string>{host("d/work"), "show=2"}));
}

TEST_F(ShellExecuteTest, FailuresGiveTheWindowsCodes) {
    make_program("d/work/plain.sh", "#!/bin/sh\nexit 0\n", 0644);
    // The literal is split because E is a hex digit: "\x7fELF" would read as the escape \x7fE. The
    // explicit length covers the seven bytes before the zeros.
    make_program("d/work/broken", std::string("\x7f" "ELF\x01\x01\x01", 7) + std::string(60, '\0'));
    make_program("d/work/garbage", "not a program, no association\n");
    make_program("d/work/nointerp.sh", "#!/nonexistent/interpreter\n");
    make_program("d/work/tool.exe", "MZ");
    make_file("d/work/notes.qvz", "a document nobody opens");
    std::string huge(200 * 1024, 'x');  // one word beyond the kernel's limit
    struct Case {
        const char* name;
        const char* op;
        const char* file;
        const char* params;
        const char* dir;
        UINT code;
    };
    // Each row breaks one thing and leaves the rest in order. A script whose interpreter is
    // missing gives "file not found" although the script exists, since exec itself reports it so.
    // The two rows with 11 are files with the execute bit that the kernel will not load.
    const Case cases[] = {
        {"missing file", "open", "D:\\WORK\\NOSUCH.SH", nullptr, nullptr, SE_ERR_FNF},
        {"missing bare name", "open", "nosuchprogram", nullptr, "D:\\WORK", SE_ERR_FNF},
        {"missing folder", "open", "D:\\NODIR\\X.SH", nullptr, nullptr, SE_ERR_PNF},
        {"missing working folder", "open", "D:\\BIN\\QVRECORD", nullptr, "D:\\NODIR", SE_ERR_PNF},
        {"no execute bit", "open", "D:\\WORK\\PLAIN.SH", nullptr, nullptr, SE_ERR_ACCESSDENIED},
        {"bad ELF", "open", "D:\\WORK\\BROKEN", nullptr, nullptr, 11},
        {"executable text", "open", "D:\\WORK\\GARBAGE", nullptr, nullptr, 11},
        {"missing interpreter", "open", "D:\\WORK\\NOINTERP.SH", nullptr, nullptr, SE_ERR_FNF},
        {"arguments too long", "open", "D:\\BIN\\QVRECORD", huge.c_str(), nullptr, SE_ERR_OOM},
        {"no association", "open", "D:\\WORK\\NOTES.QVZ", nullptr, nullptr, SE_ERR_NOASSOC},
        {"Windows program, no wine", "open", "D:\\WORK\\TOOL.EXE", nullptr, nullptr, SE_ERR_NOASSOC},
        {"unknown verb", "print", "D:\\BIN\\QVRECORD", nullptr, nullptr, SE_ERR_NOASSOC},
        {"no file", "open", "", nullptr, nullptr, SE_ERR_FNF},
        {"a FIFO", "open", "D:\\WORK\\PIPE.EXE", nullptr, nullptr, SE_ERR_ACCESSDENIED},
    };
    // It has the execute bit, so the refusal comes from the kind of file and not from its mode.
    ASSERT_EQ(mkfifo(host("d/work/pipe.exe").c_str(), 0755), 0);  // opening it would block
    // With PATH cut down to the test's own folder, a wine installed on the machine cannot turn the
    // TOOL.EXE row into a success.
    setenv("PATH", host("d/bin").c_str(), 1);  // no wine here
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShellExecute(0, c.op, c.file, c.params, c.dir, SW_SHOWNORMAL), c.code);
    }
    // Several rows name the recorder itself, so a record here would mean that a failed call had
    // still run it.
    EXPECT_FALSE(exists_host(record_));
}

TEST_F(ShellExecuteTest, DocumentsOpenWithTheAssociatedApplication) {
    // The %f stands for the document's host path. The caller's parameters are dropped for a
    // document, which is why "ignored" is absent from the record.
    associate("*.txt", "text/plain", "qvedit.desktop", "qvrecord --edit %f");
    ASSERT_GT(ShellExecute(0, "open", "D:\\DOCS\\LETTER.TXT", "ignored", "D:\\WORK", SW_SHOWNORMAL), 32u);
    EXPECT_EQ(recorded(),
              (std::vector<std::string>{host("d/work"), "show=1", "--edit", host("d/Docs/Letter.txt")}));
    // A file without a matching glob but with text in it is text/plain too.
    make_file("d/Docs/README", "plain words\n");
    ASSERT_GT(ShellExecute(0, "open", "D:\\DOCS\\README", nullptr, "D:\\WORK", SW_SHOWNORMAL), 32u);
    EXPECT_EQ(recorded().back(), host("d/Docs/README"));
}

TEST_F(ShellExecuteTest, DesktopEntriesStartWhatTheyDescribe) {
    // The Exec line holds two backslashes before $HOME. The string rules of desktop entries make
    // them one, and the quoting rules then turn \$ into a plain dollar sign. %F takes in both
    // parameters, %c is the Name and %% a single percent sign.
    make_file("d/work/tool.desktop",
              "[Desktop Entry]\nType=Application\nName=Tool\n"
              "Exec=qvrecord \"quoted \\\\$HOME arg\" %F --name=%c %%\n");
    ASSERT_GT(ShellExecute(0, "open", "D:\\WORK\\TOOL.DESKTOP", "D:\\DOCS\\LETTER.TXT \"x;y\"", "D:\\WORK",
                           SW_SHOWNORMAL),
              32u);
    EXPECT_EQ(recorded(), (std::vector<std::string>{host("d/work"), "show=1", "quoted $HOME arg",
                                                    host("d/Docs/Letter.txt"), "x;y", "--name=Tool", "%"}));
    make_file("d/work/gone.desktop", "[Desktop Entry]\nType=Application\nTryExec=nosuchtool\nExec=nosuchtool\n");
    EXPECT_EQ(ShellExecute(0, "open", "D:\\WORK\\GONE.DESKTOP", nullptr, nullptr, SW_SHOWNORMAL), SE_ERR_FNF);
}

TEST_F(ShellExecuteTest, RecordingHostSeesEveryStartAndAnswersForIt) {
    Harness h;  // its host records starts instead of running them
    ShellRecorder& recorder = h.starts();
    // Answers are used up in order: the first call gets SE_ERR_OOM, the second 42, and later ones
    // 33.
    recorder.answers = {SE_ERR_OOM, 42};
    // A reference, so it shows the starts added by the calls below.
    const std::vector<ShellStart>& starts = recorder.starts;
    EXPECT_EQ(ShellExecute(0, "open", "D:\\BIN\\QVRECORD", "a \"b c\"", "D:\\WORK", SW_HIDE), SE_ERR_OOM);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].kind, StartKind::kHostProgram);
    EXPECT_EQ(starts[0].program, host("d/bin/qvrecord"));
    EXPECT_EQ(starts[0].argv, (std::vector<std::string>{host("d/bin/qvrecord"), "a", "b c"}));
    EXPECT_EQ(starts[0].directory, host("d/work"));
    EXPECT_EQ(starts[0].show, SW_HIDE);
    EXPECT_EQ(starts[0].dos_file, "D:\\bin\\qvrecord");
    EXPECT_EQ(starts[0].environment, (std::vector<std::string>{"QV_SHOWCMD=0"}));

    // A Windows program goes to wine, with the show state it understands
    // and DOS paths in wine's Z: form.
    make_program("d/bin/wine", "#!/bin/sh\n");
    make_file("d/work/App.Exe", "MZ");
    EXPECT_EQ(ShellExecute(0, "open", "D:\\WORK\\APP.EXE", "D:\\DOCS\\LETTER.TXT", nullptr, SW_SHOWMAXIMIZED), 42u);
    ASSERT_EQ(starts.size(), 2u);
    // The parameter takes the Z: form with backslashes, while the program itself stays a host path
    // because it follows /unix.
    std::string z = "Z:" + host("d/Docs/Letter.txt");
    for (char& ch : z)
        if (ch == '/') ch = '\\';
    EXPECT_EQ(starts[1].kind, StartKind::kWindowsProgram);
    EXPECT_EQ(starts[1].argv, (std::vector<std::string>{host("d/bin/wine"), "start", "/unix", "/max",
                                                        host("d/work/App.Exe"), z}));
    // With the script used up, every start succeeds.
    EXPECT_EQ(ShellExecute(0, "open", "qvrecord", nullptr, nullptr, SW_SHOWNORMAL), 33u);
    EXPECT_EQ(starts.size(), 3u);
    EXPECT_FALSE(exists_host(record_));  // nothing really ran
}

TEST_F(ShellExecuteTest, FindExecutableNamesTheProgram) {
    associate("*.txt", "text/plain", "qvedit.desktop", "qvrecord %f");
    // The length is given because the first byte is zero; without it the string would be empty.
    make_file("d/Docs/odd.qvz", std::string("\0\1\2", 3));  // no text, no glob
    struct Case {
        const char* file;
        const char* dir;
        UINT code;
        const char* result;
    };
    const Case cases[] = {
        {"D:\\BIN\\QVRECORD", nullptr, 33, "D:\\bin\\qvrecord"},
        {"qvrecord", "D:\\WORK", 33, "D:\\bin\\qvrecord"},
        {"D:\\DOCS\\LETTER.TXT", nullptr, 33, "D:\\bin\\qvrecord"},
        {"LETTER.TXT", "D:\\DOCS", 33, "D:\\bin\\qvrecord"},
        {"D:\\DOCS\\ODD.QVZ", nullptr, SE_ERR_NOASSOC, ""},
        {"D:\\DOCS\\MISSING.TXT", nullptr, SE_ERR_FNF, ""},
        {"D:\\NODIR\\A.TXT", nullptr, SE_ERR_PNF, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        char result[MAX_PATH_DOS];
        // Filled so that the empty result of the failing rows must have been written by the call.
        std::memset(result, 'X', sizeof result);
        EXPECT_EQ(FindExecutable(c.file, c.dir, result), c.code);
        EXPECT_STREQ(result, c.result);
    }
}

TEST_F(ShellExecuteTest, FindExecutableCutsTheResultToEightyBytes) {
    // The DOS path is 3 + 70 + 1 + 30 = 104 characters, well over the limit. The call still
    // succeeds, and the eight spare bytes of the buffer show a write past the end.
    std::string deep = "d/" + std::string(70, 'p') + "/" + std::string(30, 'q');
    install_recorder(deep);
    std::string dos = "D:\\" + std::string(70, 'p') + "\\" + std::string(30, 'q');
    char result[MAX_PATH_DOS + 8];
    std::memset(result, 'X', sizeof result);
    EXPECT_GT(FindExecutable(dos.c_str(), nullptr, result), 32u);
    EXPECT_EQ(std::strlen(result), size_t(MAX_PATH_DOS - 1));
    EXPECT_EQ(result[MAX_PATH_DOS], 'X');
}

}  // namespace
