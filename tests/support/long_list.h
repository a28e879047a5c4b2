// long_list.h — the longest launcher list the bar holds (137 entries), of
// every kind, with the icon files it names: applications whose icons come
// from an .ico file, a PE and an NE file, applications without an icon file
// or with a file that holds none, separators, and pages with and without
// an icon of their own. On a 640 x 480 screen with ButtonSize 16 and the
// default display order, page 1 holds four buttons and a separator and
// every other page runs past the end of the application area once. Entry 2
// asks for a command line; entry 4 takes no parameters and no drops.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>

#include "kernel/dosview.h"
#include "support/icon_builders.h"

namespace qvtest {

struct LongList {
    std::string section;  // "[Application]" and its keys, CRLF lines
    int entries = 0;      // Applications
    int pages = 0;        // page entries among them, page 1's header not counted
};

// Writes APP.ICO, PROG.EXE (PE, two icons), OLD.EXE (NE) and README.TXT into
// host_dir and returns the list naming them; "" section when a file cannot
// be written or host_dir has no DOS name. `entries` from 5 up to 137; every
// application starts `program`.
inline LongList long_list(const std::string& host_dir, int entries = 137, const std::string& program = "qvrec") {
    LongList out;
    std::string dos;
    if (!w16::host_to_dos(host_dir, &dos)) return out;
    using iconfile::Image;
    const struct {
        const char* name;
        std::string data;
    } files[] = {
        {"APP.ICO", iconfile::ico({Image{32, 32, 8, 0x2060A0}})},
        {"PROG.EXE", iconfile::pe({{Image{32, 32, 8, 0xA02020}}, {Image{32, 32, 4, 0x20A020}}})},
        {"OLD.EXE", iconfile::ne({{Image{32, 32, 4, 0xA0A020}}})},
        {"README.TXT", "no icons here\r\n"},
    };
    for (const auto& f : files) {
        std::ofstream o(host_dir + "/" + f.name, std::ios::binary);
        o << f.data;
        if (!o) return out;
    }
    // The icon of an application, by its place among the applications.
    const struct {
        const char* file;  // nullptr: no icon file
        int index;
    } icons[] = {{"APP.ICO", 0}, {"PROG.EXE", 1}, {"OLD.EXE", 0}, {nullptr, 0}, {"README.TXT", 0}};
    std::string s = "[Application]\r\nApplications=" + std::to_string(entries) + "\r\n";
    auto key = [&s](const char* k, int i, const std::string& v) {
        s += std::string(k) + std::to_string(i) + "=" + v + "\r\n";
    };
    int apps = 0;
    for (int i = 1; i <= entries; i++) {
        // Page 1: entries 1 to 5; then pages of a page entry and eleven more,
        // the sixth of them a separator.
        int at = i <= 5 ? i - 1 : (i - 6) % 12;
        bool page = i > 5 && at == 0;
        bool separator = i <= 5 ? at == 4 : at == 6;
        char title[32];
        std::snprintf(title, sizeof title, "\"%s%d\"", page ? "Page " : "Entry ", i);
        if (page) {
            out.pages++;
            key("Title", i, title);
            key("AppFil", i, "****************");
            key("IcnFil", i, out.pages % 2 ? dos + "\\APP.ICO" : "");
            key("IcnIdx", i, "0");
        } else if (separator) {
            key("Title", i, "----------------");
            key("AppFil", i, "----------------");
        } else {
            const auto& icon = icons[apps++ % 5];
            key("Title", i, title);
            key("AppFil", i, program);
            // Entry 4 is a plain start: no parameters, no drops.
            bool plain = i == 4;
            key("AppPtr", i, plain ? "" : "-n " + std::to_string(i));
            key("AppDir", i, dos);
            key("DropFil", i, plain ? "0" : "1");
            key("DropExt", i, i % 2 || plain ? "" : "txt doc");
            key("OnlyOne", i, std::to_string(i % 3 == 0));
            key("PtrChk", i, i == 2 ? "1" : "0");
            key("Style", i, std::to_string(1 + i % 3));
            key("IcnFil", i, icon.file ? dos + "\\" + icon.file : "");
            key("IcnIdx", i, std::to_string(icon.index));
            key("IcnCol", i, std::to_string(1 + i % 3));
        }
    }
    out.section = s;
    out.entries = entries;
    return out;
}

}  // namespace qvtest
