// dos_fixture.h — a temporary world for the DOS view tests: a fresh user data
// folder (so C: is made anew), drive D: on a temporary folder, and the
// environment and working directory put back afterwards.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "harness/test_hooks.h"
#include "host/host.h"
#include "kernel/dosview.h"
#include "support/temp_dir.h"

class DosFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.make("qvdos"));
        root_ = tmp_.path();
        cwd_ = std::filesystem::current_path().string();
        std::vector<std::string> vars = {"XDG_DATA_HOME", "PWD", "PATH", "QV_WITHHOLD_LIBS"};
        for (char letter = 'A'; letter <= 'Z'; ++letter) vars.push_back(std::string("QV_DRIVE_") + letter);
        for (const std::string& var : vars) {
            const char* v = std::getenv(var.c_str());
            saved_[var] = v ? std::optional<std::string>(v) : std::nullopt;
            if (var.rfind("QV_DRIVE_", 0) == 0) unsetenv(var.c_str());  // no drives of the caller's
        }
        setenv("XDG_DATA_HOME", (root_ + "/xdg").c_str(), 1);
        make_dir("d");
        setenv("QV_DRIVE_D", host("d").c_str(), 1);
        w16::fake_readonly_dir("", false);
        w16::dos_view_reset();
    }

    void TearDown() override {
        w16::fake_readonly_dir("", false);
        w16::fail_nth(w16::Fault::kFile, 0);
        std::filesystem::current_path(cwd_);
        for (auto& [var, value] : saved_) {
            if (value) setenv(var.c_str(), value->c_str(), 1);
            else unsetenv(var.c_str());
        }
        tmp_.remove();
        w16::dos_view_reset();
    }

    std::string host(const std::string& rel) const { return rel.empty() ? root_ : root_ + "/" + rel; }

    void make_dir(const std::string& rel) { std::filesystem::create_directories(host(rel)); }

    void make_file(const std::string& rel, const std::string& data) {
        std::filesystem::path p = host(rel);
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << data;
    }

    std::string read(const std::string& rel) const { return read_host(host(rel)); }

    static std::string read_host(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    static bool exists_host(const std::string& path) { return std::filesystem::exists(path); }

    // Runs the rest of the test with the host's working directory at `dir`.
    void enter(const std::string& dir) {
        std::filesystem::current_path(dir);
        setenv("PWD", dir.c_str(), 1);
    }

    // Where the per-user store keeps the files of a host directory.
    std::string store(const std::string& rel) const { return root_ + "/xdg/quorvel/store" + host(rel); }

    qvtest::TempDir tmp_;
    std::string root_;
    std::string cwd_;
    std::map<std::string, std::optional<std::string>> saved_;
};
