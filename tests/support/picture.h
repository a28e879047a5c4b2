// picture.h — a memory DC over a colour bitmap, pictures to compare, PNG dumps.
//
// Pictures are rows of characters, one per pixel, read through a legend
// (character -> colour); '?' matches anything. A picture that does not match
// is written as a PNG into <build>/gdi_failures/<suite>.<test>.png, with the
// first differences in the failure message.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "harness/test_hooks.h"
#include "host/headless/headless.h"
#include "host/host.h"
#include "win16/gdi.h"

namespace qvtest {

using Legend = std::map<char, COLORREF>;

inline const Legend& std_legend() {
    static const Legend l = {
        {'.', RGB(255, 255, 255)}, {'#', RGB(0, 0, 0)},     {'g', RGB(128, 128, 128)},
        {'f', RGB(192, 192, 192)}, {'r', RGB(255, 0, 0)},   {'b', RGB(0, 0, 255)},
        {'y', RGB(255, 255, 0)},   {'G', RGB(0, 128, 0)},   {'n', RGB(0, 0, 128)},
    };
    return l;
}

// Writes the pixels of a DC's bitmap to a PNG beside the build.
inline std::string dump_dc_png(HDC hdc, int width, int height, const std::string& name) {
    std::vector<uint32_t> px(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            COLORREF c = GetPixel(hdc, x, y);
            px[static_cast<size_t>(y) * width + x] =
                (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        }
    }
    std::string dir = std::string(QV_BINARY_DIR) + "/gdi_failures";
    w16::host()->files().make_dirs(dir);
    std::string path = dir + "/" + name + ".png";
    return w16::png_write(path, px.data(), width, height) ? path : std::string("(not written)");
}

class GdiCanvas : public ::testing::Test {
protected:
    void SetUp() override { make(64, 64); }
    void TearDown() override { release(); }

    void make(int width, int height, COLORREF fill = RGB(255, 255, 255)) {
        release();
        width_ = width;
        height_ = height;
        HDC screen = 0;
        hdc_ = CreateCompatibleDC(screen);
        ASSERT_NE(hdc_, 0);
        bmp_ = CreateCompatibleBitmap(screen, width, height);
        ASSERT_NE(bmp_, 0);
        old_ = SelectObject(hdc_, bmp_);
        ASSERT_NE(old_, 0);
        clear(fill);
    }

    void release() {
        if (!hdc_) return;
        SelectObject(hdc_, old_);
        DeleteObject(bmp_);
        DeleteDC(hdc_);
        hdc_ = 0;
    }

    void clear(COLORREF c) {
        HBRUSH br = CreateSolidBrush(c);
        RECT r{0, 0, static_cast<int16_t>(width_), static_cast<int16_t>(height_)};
        FillRect(hdc_, &r, br);
        DeleteObject(br);
    }

    COLORREF px(int x, int y) const { return GetPixel(hdc_, x, y); }

    std::string test_name() const {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string n = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : n) {
            if (c == '/') c = '_';
        }
        return n;
    }

    // Compares the picture with the canvas at (x0, y0).
    void expect_picture(int x0, int y0, const std::vector<std::string>& rows,
                        const Legend& legend = std_legend()) {
        std::string diffs;
        int bad = 0;
        for (size_t y = 0; y < rows.size(); ++y) {
            for (size_t x = 0; x < rows[y].size(); ++x) {
                char want = rows[y][x];
                if (want == '?') continue;
                auto it = legend.find(want);
                ASSERT_NE(it, legend.end()) << "legend lacks '" << want << "'";
                COLORREF got = px(x0 + static_cast<int>(x), y0 + static_cast<int>(y));
                if (got == it->second) continue;
                if (++bad <= 8) {
                    char line[96];
                    std::snprintf(line, sizeof line, "  (%d,%d): want '%c' %06X, got %06X\n",
                                  x0 + static_cast<int>(x), y0 + static_cast<int>(y), want,
                                  static_cast<unsigned>(it->second), static_cast<unsigned>(got));
                    diffs += line;
                }
            }
        }
        if (bad == 0) return;
        std::string png = dump_dc_png(hdc_, width_, height_, test_name());
        ADD_FAILURE() << bad << " pixels differ; picture in " << png << "\n" << diffs;
    }

    // Dumps the canvas when the current test has failed so far.
    void dump_if_failed() {
        if (::testing::Test::HasFailure()) {
            std::string png = dump_dc_png(hdc_, width_, height_, test_name());
            std::fprintf(stderr, "picture in %s\n", png.c_str());
        }
    }

    int width_ = 0;
    int height_ = 0;
    HDC hdc_ = 0;
    HBITMAP bmp_ = 0;
    HGDIOBJ old_ = 0;
};

}  // namespace qvtest
