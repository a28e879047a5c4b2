// dialog_bench.cpp — the dialog manager's hot path: opening the largest
// dialog of the bar (IDD_SETUP, 360 x 180 units, 37 controls) from its
// template and painting it whole, frame and controls, then closing it.
// Budget: under 5 ms per opening. Also a key press on a focused check box,
// which repaints that control only.
#include <benchmark/benchmark.h>

#include "harness/harness.h"
#include "user/dialog.h"
#include "win16/gdi.h"
#include "win16/user.h"

namespace {

BOOL bench_dlgproc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

LRESULT placeholder_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProc(hwnd, msg, wp, lp); }

// Control classes of other modules that are not in the layer yet are
// stood in for by plain windows, so that the dialog can be made at all.
void ensure_classes() {
    for (const char* cls : {"EDIT", "LISTBOX", "COMBOBOX", "SCROLLBAR"}) {
        WNDCLASS wc{};
        if (GetClassInfo(0, cls, &wc)) continue;
        wc = WNDCLASS{};
        wc.lpfnWndProc = placeholder_proc;
        wc.lpszClassName = cls;
        wc.style = CS_GLOBALCLASS;
        RegisterClass(&wc);
    }
}

void BM_OpenAndPaintSettingsDialog(benchmark::State& state) {
    w16::Harness h;
    ensure_classes();
    for (auto _ : state) {
        HWND dlg = CreateDialog(w16::Harness::kInstance, "IDD_SETUP", 0, bench_dlgproc);
        ShowWindow(dlg, SW_SHOWNORMAL);
        UpdateWindow(dlg);
        DestroyWindow(dlg);
        benchmark::DoNotOptimize(dlg);
    }
}
BENCHMARK(BM_OpenAndPaintSettingsDialog)->Unit(benchmark::kMillisecond);

void BM_CheckBoxToggleRepaint(benchmark::State& state) {
    w16::Harness h;
    ensure_classes();
    HWND dlg = CreateDialog(w16::Harness::kInstance, "IDD_SETUP", 0, bench_dlgproc);
    ShowWindow(dlg, SW_SHOWNORMAL);
    UpdateWindow(dlg);
    HWND box = GetDlgItem(dlg, 1811);
    for (auto _ : state) w16::button_click(box);
    DestroyWindow(dlg);
}
BENCHMARK(BM_CheckBoxToggleRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace
