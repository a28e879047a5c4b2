// launchdlg_bench.cpp — the launcher-list dialog on a list of 137 entries (a
// record short of full): opening it (the checkpoint written, 138 rows made)
// and painting it whole, budget under 10 ms; and one move up with the
// repaint of its two rows, budget under 1 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_bar.h"
#include "dialogs/launchdlg.h"
#include "launcher/launchlist.h"
#include "resources/resource.h"

namespace {

// Entries 1 .. 137: applications and pages by turns, so that every page holds
// one button and page building needs no automatic breaks.
std::string LongList() {
    std::string s = "[Application]\r\nApplications=137\r\n";
    for (int i = 1; i <= 137; i++) {
        std::string n = std::to_string(i);
        s += "Title" + n + "=\"" + (i % 2 ? "program " : "page ") + n + "\"\r\n";
        s += "AppFil" + n + "=" + (i % 2 ? "Z:\\BIN\\TRUE" : "****************") + "\r\n";
    }
    return s;
}

HWND OpenListDialog(HWND hwndBar) {
    HWND hDlg = CreateDialog(hInst, IDD_LAUNCH, hwndBar, LaunchListDlgProc);
    ShowWindow(hDlg, SW_SHOWNORMAL);
    UpdateWindow(hDlg);
    return hDlg;
}

void BM_OpenLaunchListDialog137(benchmark::State& state) {
    BenchBar bar(LongList());
    for (auto _ : state) {
        HWND hDlg = OpenListDialog(bar.hwnd());
        DestroyWindow(hDlg);
        benchmark::DoNotOptimize(hDlg);
    }
    if (Applications != 137) state.SkipWithError("the list was not loaded");
}
BENCHMARK(BM_OpenLaunchListDialog137)->Unit(benchmark::kMillisecond);

void BM_LaunchListMoveUp(benchmark::State& state) {
    BenchBar bar(LongList());
    HWND hDlg = OpenListDialog(bar.hwnd());
    HWND hList = GetDlgItem(hDlg, IDC_LL_LIST);
    SendMessage(hList, LB_SETCURSEL, 137, 0);
    UpdateWindow(hDlg);
    for (auto _ : state) {
        if (SendMessage(hList, LB_GETCURSEL, 0, 0) < 2) {
            state.PauseTiming();
            SendMessage(hList, LB_SETCURSEL, 137, 0);
            UpdateWindow(hDlg);
            state.ResumeTiming();
        }
        SendMessage(hDlg, WM_COMMAND, IDC_LL_UP, MAKELPARAM(GetDlgItem(hDlg, IDC_LL_UP), BN_CLICKED));
        UpdateWindow(hDlg);
    }
    DestroyWindow(hDlg);
}
BENCHMARK(BM_LaunchListMoveUp)->Unit(benchmark::kMicrosecond);

}  // namespace
