// bench_bar.h — the running bar for the benchmarks that need it.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/barres.h"
#include "app/mainwnd.h"
#include "base/paths.h"
#include "base/texts.h"
#include "harness/harness.h"
#include "kernel/dosview.h"
#include "kernel/module.h"
#include "kernel/profile.h"
#include "settings/displayorder.h"

// The bar window on whatever host is installed, made in the folder root
// with an INI file of its own there (a current Version line and the given
// lines), as WinMain makes it.
inline HWND MakeBenchBar(const std::string& root, const std::string& ini_body) {
    setenv("XDG_DATA_HOME", (root + "/xdg").c_str(), 1);
    std::ofstream(root + "/QUORVEL.INI", std::ios::binary) << "[Internal]\r\nVersion=0.92b\r\n" << ini_body;
    w16::dos_view_reset();
    w16::module_set_program((root + "/QUORVEL.EXE").c_str());
    hInst = w16::Harness::kInstance;
    BuildProgramPaths(hInst);
    ParseDisplayOrder("1234*5*678**A**B*D*E");
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = BarWndProc;
    wc.hInstance = hInst;
    wc.lpszClassName = "QUORVL";
    RegisterClass(&wc);
    HWND hwnd = CreateWindowEx(WS_EX_ACCEPTFILES, "QUORVL", "Quorvel", WS_POPUP | WS_SYSMENU,
                               0, 0, 0, 0, 0, 0, hInst, nullptr);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    UpdateWindow(hwnd);
    return hwnd;
}

// The bar window on a headless screen (1920 x 1080 unless given), with an
// INI file of its own in a temporary folder (a current Version line and the
// given lines); torn down without saving.
class BenchBar {
public:
    explicit BenchBar(const std::string& ini_body = "", int cx = 1920, int cy = 1080) {
        char tmpl[] = "/tmp/qvbench.XXXXXX";
        root_ = mkdtemp(tmpl);
        h_.host().set_screen(cx, cy);
        hwnd_ = MakeBenchBar(root_, ini_body);
    }
    ~BenchBar() {
        DestroyBarResources(hwnd_, FALSE);
        DestroyWindow(hwnd_);
        w16::profile_forget_all();
        std::filesystem::remove_all(root_);
    }
    HWND hwnd() const { return hwnd_; }
    const std::string& root() const { return root_; }

private:
    w16::Harness h_;
    std::string root_;
    HWND hwnd_ = 0;
};
