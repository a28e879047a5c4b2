// x11_bar.h — the fixture of the tests that start the real program on a private Xvfb.
//
// The program is copied from the build tree into a temporary folder of its
// own (its INI file beside it, a version that skips the first-start notes),
// started there as a user starts it, with variables of a test added to its
// environment, and ended by the desktop's close or killed at the end. A
// fixture that overrides with_wm() runs it under openbox.
// GoogleTest first: Xlib's macros (None, Bool, Status) would break its names.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/temp_dir.h"
#include "support/x11/x11_env.h"

namespace x11test {

class BarSession : public ::testing::Test {
protected:
    using Env = std::vector<std::pair<std::string, std::string>>;

    // Starts the server (with openbox when with_wm()) and lays out the
    // program's folder. Skips the test when Xvfb, or openbox and xdotool
    // with a window manager, are missing.
    void SetUp() override {
        if (!have_program("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
        if (with_wm() && !have_program("openbox")) GTEST_SKIP() << "openbox is not installed";
        if (with_wm() && !have_program("xdotool")) GTEST_SKIP() << "xdotool is not installed";
        ASSERT_TRUE(server_.start(640, 480, with_wm()));
        ASSERT_TRUE(tmp_.make("qvx11bar"));
        root_ = tmp_.path();
        std::filesystem::copy_file(std::string(QV_BINARY_DIR) + "/app/quorvel", root_ + "/QUORVEL");
        std::filesystem::create_directories(root_ + "/run");
        std::filesystem::permissions(root_ + "/run", std::filesystem::perms::owner_all);
        std::ofstream(root_ + "/QUORVEL.INI", std::ios::binary) << "[Internal]\r\nVersion=0.92b\r\n";
    }

    virtual bool with_wm() const { return false; }

    void TearDown() override {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        server_.stop();
        tmp_.remove();
    }

    // The program, started as the desktop starts it, with env added to its
    // environment; with max_file_bytes no file it writes may grow beyond
    // that, as on a disk that is full.
    void start_bar(long max_file_bytes = 0, const Env& env = {}) {
        pid_ = fork();
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);  // a test program that dies takes it along
            if (max_file_bytes > 0) {
                signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead
                struct rlimit limit = {(rlim_t)max_file_bytes, (rlim_t)max_file_bytes};
                if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
            }
            setenv("DISPLAY", server_.display().c_str(), 1);
            setenv("XDG_DATA_HOME", (root_ + "/xdg").c_str(), 1);
            setenv("XDG_CACHE_HOME", (root_ + "/cache").c_str(), 1);
            setenv("XDG_RUNTIME_DIR", (root_ + "/run").c_str(), 1);
            unsetenv("QV_HOST");
            for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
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

    std::string read_file(const std::string& name) const {
        std::ifstream f(root_ + "/" + name, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }

    std::string read_ini() const { return read_file("QUORVEL.INI"); }

    // The desktop's close for the bar window.
    static void request_close(Probe& probe, Window w) {
        probe.send_message(w, w, "WM_PROTOCOLS", (long)XInternAtom(probe.dpy(), "WM_DELETE_WINDOW", False),
                           CurrentTime);
        XFlush(probe.dpy());
    }

    // The desktop's close for the bar window; the program's exit status.
    int close_and_wait(Probe& probe, Window w) {
        request_close(probe, w);
        return wait_end(10000);
    }

    // The desktop's close button on the bar; the INI file once it ended.
    std::string close_bar(Probe& probe, Window w) {
        EXPECT_EQ(close_and_wait(probe, w), 0);
        return read_ini();
    }

    // Types keys into whatever has the focus, as a user would (xdotool).
    void keys(const std::string& args) { ASSERT_EQ(0, server_.run("xdotool " + args)); }

    // The DOS path of a host path, on drive Z:.
    static std::string dos_path(std::string host) {
        for (char& c : host)
            if (c == '/') c = '\\';
        return "Z:" + host;
    }

    XServer server_;
    qvtest::TempDir tmp_;
    std::string root_;
    pid_t pid_ = -1;
};

}  // namespace x11test
