// bar_fixture.h — the bar started on the headless host in a folder of its own:
// the program file QUORVEL.EXE and its INI file live in a fresh temporary
// folder, drive C: too, and the environment is put back afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/fatal.h"
#include "harness/harness.h"
#include "support/temp_dir.h"
#include "kernel/dosview.h"
#include "kernel/module.h"
#include "kernel/profile.h"
#include "win16/user.h"

class BarFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.make("qvbar"));
        root_ = tmp_.path();
        const char* old = std::getenv("XDG_DATA_HOME");
        saved_xdg_ = old ? old : "";
        had_xdg_ = old != nullptr;
        setenv("XDG_DATA_HOME", (root_ + "/xdg").c_str(), 1);
        w16::profile_forget_all();
        w16::dos_view_reset();
        w16::module_set_program((root_ + "/QUORVEL.EXE").c_str());
        fFatalStopped = 0;  // a test that drives the bar's rooms without WinMain starts clean
    }

    void TearDown() override {
        w16::profile_forget_all();
        if (had_xdg_) setenv("XDG_DATA_HOME", saved_xdg_.c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
        tmp_.remove();
        w16::dos_view_reset();
    }

    std::string ini_path() const { return root_ + "/QUORVEL.INI"; }

    // Writes the INI file: a current Version line and the given lines (CRLF).
    void write_ini(const std::string& body) {
        std::ofstream f(ini_path(), std::ios::binary);
        f << "[Internal]\r\nVersion=0.92b\r\n" << body;
    }

    std::string read_ini() const {
        std::ifstream f(ini_path(), std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }

    bool ini_exists() const { return std::filesystem::exists(ini_path()); }

    qvtest::TempDir tmp_;
    std::string root_;
    std::string saved_xdg_;
    bool had_xdg_ = false;
};
