// shell_fixture.h — the DOS view's temporary world (drive D:) plus a
// desktop of its own: XDG data and config folders with a MIME database, a
// default application and an icon theme made by each test, a PATH of the
// test's folders, and the host's starts back to normal afterwards.
#pragma once

#include <sys/stat.h>

#include <string>

#include "harness/test_hooks.h"
#include "shell/icon_cache.h"
#include "win16/kernel/dos_fixture.h"

class ShellFixture : public DosFixture {
protected:
    void SetUp() override {
        DosFixture::SetUp();
        for (const char* var : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_DIRS", "XDG_CURRENT_DESKTOP",
                                "QV_RECORD", "QV_ICON_THEME"}) {
            const char* v = std::getenv(var);
            saved_[var] = v ? std::optional<std::string>(v) : std::nullopt;
        }
        setenv("XDG_CONFIG_HOME", host("config").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", host("noconfig").c_str(), 1);
        setenv("XDG_DATA_DIRS", host("nodata").c_str(), 1);
        unsetenv("XDG_CURRENT_DESKTOP");
        unsetenv("QV_ICON_THEME");
        make_dir("d/bin");
        setenv("PATH", (host("d/bin") + ":/usr/bin:/bin").c_str(), 1);
        w16::icon_cache_clear();
    }

    void TearDown() override {
        w16::fake_children_full(false);
        w16::icon_cache_clear();
        DosFixture::TearDown();
    }

    // Puts the recorder script at rel with the given mode.
    void install_recorder(const std::string& rel, mode_t mode = 0755) {
        make_file(rel, read_host(std::string(QV_TEST_DATA) + "/win16/shell/data/recorder.sh"));
        chmod(host(rel).c_str(), mode);
    }

    void make_program(const std::string& rel, const std::string& text, mode_t mode = 0755) {
        make_file(rel, text);
        chmod(host(rel).c_str(), mode);
    }

    // A MIME type for a glob and the desktop entry that opens it by default.
    void associate(const std::string& glob, const std::string& mime, const std::string& entry,
                   const std::string& exec) {
        std::string globs = read("xdg/mime/globs2");
        make_file("xdg/mime/globs2", globs + "50:" + mime + ":" + glob + "\n");
        make_file("xdg/applications/" + entry,
                  "[Desktop Entry]\nType=Application\nName=Test\nExec=" + exec + "\nMimeType=" + mime + ";\n");
        std::string list = read("config/mimeapps.list");
        if (list.empty()) list = "[Default Applications]\n";
        make_file("config/mimeapps.list", list + mime + "=" + entry + "\n");
    }
};
