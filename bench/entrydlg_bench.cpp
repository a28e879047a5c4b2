// entrydlg_bench.cpp — the launch-entry dialog opened on a program file with
// 50 icons: made from its template, its icon list filled (one icon each),
// shown and painted whole with the list and the button preview, then
// closed. Budget: under 30 ms per opening.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_bar.h"
#include "dialogs/entrydlg.h"
#include "kernel/dosview.h"
#include "launcher/launchlist.h"
#include "resources/resource.h"
#include "tests/win16/shell/icon_builders.h"

namespace {

void BM_OpenEntryDialogOn50Icons(benchmark::State& state) {
    BenchBar bar;
    std::vector<std::vector<iconfile::Image>> groups;
    for (int i = 0; i < 50; i++) groups.push_back({iconfile::Image{32, 32, 8, uint32_t(0x203040 + i * 0x030303)}});
    std::string host = bar.root() + "/FIFTY.EXE";
    std::ofstream(host, std::ios::binary) << iconfile::pe(groups);
    std::string dos;
    w16::host_to_dos(host, &dos);
    LaunchEntry e{};
    std::strcpy(e.Title, "Fifty");
    std::strcpy(e.AppFil, dos.c_str());
    std::strcpy(e.IcnFil, dos.c_str());
    e.IcnIdx = 7;
    e.IcnCol = 3;
    e.Style = 1;
    fNewEntry = FALSE;
    for (auto _ : state) {
        WorkingEntry = e;
        HWND dlg = CreateDialog(hInst, IDD_APLI, bar.hwnd(), EntryDlgProc);
        ShowWindow(dlg, SW_SHOWNORMAL);
        UpdateWindow(dlg);
        if (SendDlgItemMessage(dlg, IDC_APLI_ICONLIST, LB_GETCOUNT, 0, 0) != 50) {
            state.SkipWithError("the icon list does not hold the file's 50 icons");
            DestroyWindow(dlg);
            break;
        }
        DestroyWindow(dlg);
        benchmark::DoNotOptimize(dlg);
    }
}
BENCHMARK(BM_OpenEntryDialogOn50Icons)->Unit(benchmark::kMillisecond);

}  // namespace
