// toolbardlg_bench.cpp — the toolbar-detail dialog in the running bar with the
// default display order: opened (the settings checkpoint written, both lists
// filled), painted whole with its 22 owner-drawn rows, and cancelled. Budget:
// under 5 ms. The dialog is modal: a message posted before it opens is taken
// by its own loop and answers it as the user would.
#include <benchmark/benchmark.h>

#include "base/objects.h"
#include "bench/bench_bar.h"
#include "dialogs/toolbardlg.h"
#include "harness/harness_dialogs.h"

namespace {

enum { WM_BENCH_CANCEL = WM_USER + 1 };

int nRowsShown = -1;

// The answering window: it finds the open dialog, paints it, and cancels it.
LRESULT CALLBACK AnswerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_BENCH_CANCEL) return DefWindowProc(hwnd, msg, wParam, lParam);
    HWND hDlg = w16::find_dialog("IDD_TOOLBAR");
    UpdateWindow(hDlg);
    nRowsShown = (int)SendDlgItemMessage(hDlg, 1601, LB_GETCOUNT, 0, 0);
    SendMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
    return 0;
}

void BM_ToolbarDialogOpenPaintCancel(benchmark::State& state) {
    BenchBar bar("", 640, 480);
    WNDCLASS wc{};
    wc.lpfnWndProc = AnswerProc;
    wc.hInstance = hInst;
    wc.lpszClassName = "QVBENCHTOOLBAR";
    RegisterClass(&wc);
    HWND hwndAnswer = CreateWindow("QVBENCHTOOLBAR", "", WS_POPUP, 0, 0, 0, 0, 0, 0, hInst, nullptr);
    for (auto _ : state) {
        PostMessage(hwndAnswer, WM_BENCH_CANCEL, 0, 0);
        OpenToolbarDetailDialog(bar.hwnd(), hdcImage);
    }
    if (nRowsShown != 20) state.SkipWithError("the dialog did not show the default order");
    DestroyWindow(hwndAnswer);
}
BENCHMARK(BM_ToolbarDialogOpenPaintCancel)->Unit(benchmark::kMillisecond);

}  // namespace
