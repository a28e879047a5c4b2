// bar_e2e_test.cpp — the real program on a virtual X server: the bar comes up
// on the top edge with its tool items in place, and a close from the desktop
// ends it with its INI file written; a program typed into the run-file
// dialog starts and is remembered.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "x11_env.h"

namespace {

class BarOnX11 : public ::testing::Test {
protected:
    void SetUp() override {
        if (!x11test::have_program("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(server_.start(640, 480, false));
        char tmpl[] = "/tmp/qvx11bar.XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        std::filesystem::copy_file(std::string(QV_BINARY_DIR) + "/app/quorvel", root_ + "/QUORVEL");
        std::filesystem::create_directories(root_ + "/run");
        std::filesystem::permissions(root_ + "/run", std::filesystem::perms::owner_all);
        std::ofstream(root_ + "/QUORVEL.INI", std::ios::binary) << "[Internal]\r\nVersion=0.92b\r\n";
    }

    void TearDown() override {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        server_.stop();
        if (!root_.empty()) std::filesystem::remove_all(root_);
    }

    void start_bar() {
        pid_ = fork();
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            setenv("DISPLAY", server_.display().c_str(), 1);
            setenv("XDG_DATA_HOME", (root_ + "/xdg").c_str(), 1);
            setenv("XDG_RUNTIME_DIR", (root_ + "/run").c_str(), 1);
            unsetenv("QV_HOST");
            if (chdir(root_.c_str()) != 0) _exit(127);
            execl((root_ + "/QUORVEL").c_str(), "./QUORVEL", (char*)nullptr);
            _exit(127);
        }
    }

    // Waits for the program to end; its exit status, or -1 after the timeout.
    int wait_end(int timeout_ms) {
        for (int t = 0; t < timeout_ms; t += 20) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

    std::string read_ini() const {
        std::ifstream f(root_ + "/QUORVEL.INI", std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }

    x11test::XServer server_;
    std::string root_;
    pid_t pid_ = -1;
};

TEST_F(BarOnX11, ComesUpOnTheTopEdgeWithItsToolItemsAndSavesWhenClosed) {
    start_bar();
    x11test::Probe probe(server_.display());
    Window w = 0;
    ASSERT_TRUE(x11test::eventually([&] { return (w = probe.find("Quorvel", "QUORVL")) != 0; }, 10000));
    int x = -1, y = -1, cx = 0, cy = 0;
    ASSERT_TRUE(x11test::eventually([&] {
        return probe.geometry(w, &x, &y, &cx, &cy) && x == 0 && y == 0 && cx == 640 && cy == 25;
    }, 5000)) << x << "," << y << " " << cx << "x" << cy;

    // The bar's bevel, the outlines of the exit button (8..29) and of the
    // run button (88..109), the information area's sunken frame (503..631)
    // and the bare face of the application area between them.
    struct Pixel {
        int x, y;
        uint32_t rgb;
        const char* what;
    };
    const Pixel pixels[] = {
        {0, 0, 0xFFFFFF, "bar highlight, top left"},
        {639, 0, 0x808080, "bar shadow, top right"},
        {0, 24, 0xFFFFFF, "bar highlight, bottom left"},
        {8, 2, 0x000000, "exit button outline"},
        {27, 12, 0x000000, "exit and settings buttons' shared outline"},
        {88, 2, 0x000000, "run button outline"},
        {300, 12, 0xC0C0C0, "application area face"},
        {503, 2, 0x808080, "information area, sunken top"},
        {630, 12, 0xFFFFFF, "information area, light right edge"},
    };
    ASSERT_TRUE(x11test::eventually([&] { return probe.pixel(300, 12) == 0xC0C0C0 && probe.pixel(0, 0) == 0xFFFFFF; }, 5000));
    for (const Pixel& p : pixels) EXPECT_EQ(probe.pixel(p.x, p.y), p.rgb) << p.what;

    probe.send_message(w, w, "WM_PROTOCOLS", (long)XInternAtom(probe.dpy(), "WM_DELETE_WINDOW", False), CurrentTime);
    XFlush(probe.dpy());
    EXPECT_EQ(wait_end(10000), 0);
    std::string ini = read_ini();
    EXPECT_NE(ini.find("[ToolBar]\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Display=1234*5*678**A**B*D*E\r\n"), std::string::npos) << ini;
}

// The run-file dialog from its tool button: a program typed into it, with a
// word behind it, starts on the host with that word, and the run history in
// the INI file holds the line after the end.
TEST_F(BarOnX11, ARunFileCommandStartsItsProgramAndIsRemembered) {
    if (!x11test::have_program("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    const std::string mark = root_ + "/started.txt";
    {
        std::ofstream f(root_ + "/mark.exe", std::ios::binary);
        f << "#!/bin/sh\necho \"$@\" > " << mark << "\n";
    }
    std::filesystem::permissions(root_ + "/mark.exe", std::filesystem::perms::owner_all);
    // Drive Z: is the host's root.
    std::string command = root_ + "/mark.exe hello";
    for (char& ch : command)
        if (ch == '/') ch = '\\';
    command = "Z:" + command;

    start_bar();
    x11test::Probe probe(server_.display());
    Window w = 0;
    ASSERT_TRUE(x11test::eventually([&] { return (w = probe.find("Quorvel", "QUORVL")) != 0; }, 10000));
    int x = -1, y = -1, cx = 0, cy = 0;
    ASSERT_TRUE(x11test::eventually([&] { return probe.geometry(w, &x, &y, &cx, &cy) && cy == 25; }, 5000));

    // The run button is the fifth tool item, 88..109 across.
    ASSERT_EQ(0, server_.run("xdotool mousemove 98 12 click 1"));
    // The dialog's caption, UTF-8.
    const char* caption = "\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab\xe5\x90\x8d\xe3\x82\x92\xe6\x8c\x87"
                          "\xe5\xae\x9a\xe3\x81\x97\xe3\x81\xa6\xe5\xae\x9f\xe8\xa1\x8c";
    Window dlg = 0;
    ASSERT_TRUE(x11test::eventually([&] { return (dlg = probe.find(caption, "")) != 0; }, 5000));
    // The command field has the focus; Return presses OK.
    ASSERT_EQ(0, server_.run("xdotool type --delay 5 '" + command + "'"));
    ASSERT_EQ(0, server_.run("xdotool key Return"));
    EXPECT_TRUE(x11test::eventually([&] { return probe.find(caption, "") == 0; }, 5000)) << "the dialog closed";
    std::string started;
    EXPECT_TRUE(x11test::eventually([&] {
        std::ifstream f(mark);
        std::getline(f, started);
        return started == "hello";
    }, 5000)) << "the program got: " << started;

    probe.send_message(w, w, "WM_PROTOCOLS", (long)XInternAtom(probe.dpy(), "WM_DELETE_WINDOW", False), CurrentTime);
    XFlush(probe.dpy());
    EXPECT_EQ(wait_end(10000), 0);
    std::string ini = read_ini();
    EXPECT_NE(ini.find("[History]\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("HisExe1=" + command + "\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("HisStyle1=1\r\n"), std::string::npos) << ini;
}

}  // namespace
