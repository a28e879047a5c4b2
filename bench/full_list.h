// full_list.h — a full launcher list of real files, for the benchmarks.
//
// make_full_list(dir) fills a folder with the files of 137 entries, each with
// an icon of its own: 8 page entries (.ico files) that keep every page within
// a 1024-pixel bar (a list at its size limit has no room for automatic page
// breaks), and 129 application entries: .ico files of several images, PE
// programs with three icon groups, NE programs with two, and host programs
// whose icons come from the desktop's icon theme (a .desktop file and a PNG
// under dir/xdg, which XDG_DATA_DIRS must name). It returns the INI lines of
// the list and of 32 run-history slots. The icons are those of the icon
// tests (tests/support/icon_builders.h): one colour each, every one different.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/icon_builders.h"

namespace fulllist {

constexpr int kEntries = 137;   // the most a list holds: entries 1..137
constexpr int kPageEvery = 18;  // entries 1, 19, 37, ... start pages of 17 buttons
constexpr int kHistories = 32;  // the most history slots (HistoryMax)

// A PNG of one colour with a transparent top-left pixel, without compression
// (stored deflate blocks), as icon themes hold them.
inline std::string png(int w, int h, uint32_t rgb) {
    auto crc = [](const std::string& s, size_t from) {
        uint32_t c = 0xFFFFFFFFu;
        for (size_t i = from; i < s.size(); ++i) {
            c ^= (uint8_t)s[i];
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
        }
        return ~c;
    };
    auto be32 = [](std::string& s, uint32_t v) {
        for (int k = 3; k >= 0; --k) s += char((v >> (8 * k)) & 0xFF);
    };
    auto chunk = [&](std::string& out, const char* type, const std::string& data) {
        be32(out, (uint32_t)data.size());
        std::string body = std::string(type, 4) + data;
        out += body;
        be32(out, crc(body, 0));
    };
    std::string raw;
    for (int y = 0; y < h; ++y) {
        raw += '\0';  // filter: none
        for (int x = 0; x < w; ++x) {
            raw += char(rgb >> 16);
            raw += char(rgb >> 8);
            raw += char(rgb);
            raw += char(x == 0 && y == 0 ? 0 : 255);
        }
    }
    std::string z = "\x78\x01";
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        size_t n = raw.size() - at < 65535 ? raw.size() - at : 65535;
        z += char(at + n >= raw.size() ? 1 : 0);
        z += char(n & 0xFF);
        z += char(n >> 8);
        z += char(~n & 0xFF);
        z += char((~n >> 8) & 0xFF);
        z += raw.substr(at, n);
        if (raw.empty()) break;
    }
    be32(z, (b << 16) | a);
    std::string ihdr;
    be32(ihdr, (uint32_t)w);
    be32(ihdr, (uint32_t)h);
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA
    std::string out = "\x89PNG\r\n\x1a\n";
    chunk(out, "IHDR", ihdr);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", "");
    return out;
}

inline bool put_file(const std::string& path, const std::string& bytes, bool exec = false) {
    std::ofstream f(path, std::ios::binary);
    f << bytes;
    f.close();
    return f.good() && (!exec || chmod(path.c_str(), 0755) == 0);
}

// The DOS path of a host path: drive Z: is the host's root.
inline std::string dos(const std::string& host) {
    std::string s = "Z:" + host;
    for (char& c : s)
        if (c == '/') c = '\\';
    return s;
}

// A colour for the n-th image, every one different.
inline uint32_t colour(int n) { return (uint32_t)(n * 0x2F3B17 + 0x406080) & 0xFFFFFF; }

// Writes the files below dir (an absolute path without a trailing slash);
// returns the INI lines, or "" when a file could not be written.
inline std::string make_full_list(const std::string& dir) {
    using iconfile::Image;
    for (const char* sub : {"/icons", "/progs", "/win16", "/bin", "/xdg", "/xdg/applications",
                            "/xdg/icons", "/xdg/icons/hicolor", "/xdg/icons/hicolor/32x32",
                            "/xdg/icons/hicolor/32x32/apps"})
        mkdir((dir + sub).c_str(), 0755);
    std::string apps = "[Application]\r\nApplications=" + std::to_string(kEntries) + "\r\n";
    std::string hist = "[History]\r\nHistories=" + std::to_string(kHistories) + "\r\n";
    int image = 0;
    std::vector<std::string> tools;  // the host programs, for the history
    for (int i = 1; i <= kEntries; ++i) {
        char name[32];
        std::string file, icon;
        int index = 0;
        bool page = i % kPageEvery == 1;
        switch (page ? -1 : i % 4) {
        case -1: {  // a page entry with an icon file of its own
            std::snprintf(name, sizeof name, "/icons/PAGE%03d.ICO", i);
            icon = dir + name;
            if (!put_file(icon, iconfile::ico({Image{32, 32, 4, colour(image++)}}))) return "";
            break;
        }
        case 0: {  // an .ico file of three images
            std::snprintf(name, sizeof name, "/icons/ICON%03d.ICO", i);
            file = dir + name;
            if (!put_file(file, iconfile::ico({Image{16, 16, 4, colour(image++)},
                                               Image{32, 32, 8, colour(image++)},
                                               Image{48, 48, 32, colour(image++), true}})))
                return "";
            icon = file;
            break;
        }
        case 1: {  // a PE program with three icon groups; the entry's is one of them
            std::snprintf(name, sizeof name, "/progs/PROG%03d.EXE", i);
            file = dir + name;
            std::vector<std::vector<Image>> groups;
            for (int g = 0; g < 3; ++g)
                groups.push_back({Image{32, 32, 8, colour(image++)}, Image{16, 16, 4, colour(image++)}});
            if (!put_file(file, iconfile::pe(groups))) return "";
            icon = file;
            index = i % 3;
            break;
        }
        case 2: {  // an NE program with two icon groups
            std::snprintf(name, sizeof name, "/win16/OLD%03d.EXE", i);
            file = dir + name;
            if (!put_file(file, iconfile::ne({{Image{32, 32, 4, colour(image++)}},
                                             {Image{32, 32, 1, colour(image++)}}})))
                return "";
            icon = file;
            index = i % 2;
            break;
        }
        default: {  // a host program; its icon from the icon theme
            std::snprintf(name, sizeof name, "qvtool%03d", i);
            file = dir + "/bin/" + name;
            std::string desktop = "[Desktop Entry]\nType=Application\nName=Tool " +
                                  std::to_string(i) + "\nExec=" + file + " %F\nIcon=" + name + "\n";
            if (!put_file(file, "#!/bin/sh\nexit 0\n", true) ||
                !put_file(dir + "/xdg/applications/" + name + ".desktop", desktop) ||
                !put_file(dir + "/xdg/icons/hicolor/32x32/apps/" + name + ".png",
                          png(32, 32, colour(image++))))
                return "";
            icon = file;
            tools.push_back(file);
            break;
        }
        }
        std::string n = std::to_string(i);
        std::string fil = page ? "****************" : dos(file);
        std::string folder = page ? "" : dos(file.substr(0, file.rfind('/')));
        apps += "Title" + n + "=\"" + (page ? "Page " : "Entry ") + n + "\"\r\nAppFil" + n + "=" + fil +
                "\r\nAppPtr" + n + "=\r\nAppDir" + n + "=" + folder + "\r\nDropExt" + n +
                "=\r\nPtrChk" + n + "=0\r\nDropFil" + n + "=0\r\nOnlyOne" + n + "=0\r\nStyle" + n +
                (page ? "=5" : "=1") + "\r\nIcnFil" + n +
                "=" + dos(icon) + "\r\nIcnIdx" + n + "=" + std::to_string(index) + "\r\nIcnCol" +
                n + "=3\r\n";
    }
    for (int i = 1; i <= kHistories; ++i) {
        std::string n = std::to_string(i);
        hist += "HisExe" + n + "=" + dos(tools[(size_t)i % tools.size()]) + " /n" + n + "\r\nHisDir" + n + "=" +
                dos(dir + "/bin") + "\r\nHisStyle" + n + "=1\r\n";
    }
    return apps + hist;
}

}  // namespace fulllist
