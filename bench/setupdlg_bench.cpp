// setupdlg_bench.cpp — the settings dialog in the running bar: opened and
// painted whole (budget 5 ms), and OK with a new ButtonSize up to the
// repainted 1920-pixel bar with the default display order and 40 entries
// (budget 2 ms). The dialog is modal: a message posted before it opens is
// taken by its own loop, and answers it as the user would.
#include <benchmark/benchmark.h>

#include <string>

#include "base/objects.h"
#include "bench_bar.h"
#include "dialogs/setupdlg.h"
#include "harness/harness_dialogs.h"
#include "resources/resource.h"
#include "settings/settings.h"

namespace {

enum { WM_BENCH_CANCEL = WM_USER + 1, WM_BENCH_OK };

benchmark::State* pState;
int nButtonSize = 16;

// The answering window: it finds the open dialog, paints it, and ends it.
LRESULT CALLBACK AnswerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_BENCH_CANCEL && msg != WM_BENCH_OK) return DefWindowProc(hwnd, msg, wParam, lParam);
    HWND hDlg = w16::find_dialog("IDD_SETUP");
    UpdateWindow(hDlg);
    if (msg == WM_BENCH_OK) {
        nButtonSize = nButtonSize == 16 ? 17 : 16;
        SetScrollPos(GetDlgItem(hDlg, IDC_SET_BUTTONSIZE), SB_CTL, nButtonSize, TRUE);
        pState->ResumeTiming();
    }
    SendMessage(hDlg, WM_COMMAND, msg == WM_BENCH_OK ? IDOK : IDCANCEL, 0);
    return 0;
}

HWND AnsweringWindow() {
    WNDCLASS wc{};
    wc.lpfnWndProc = AnswerProc;
    wc.hInstance = hInst;
    wc.lpszClassName = "QVBENCHANSWER";
    RegisterClass(&wc);
    return CreateWindow("QVBENCHANSWER", "", WS_POPUP, 0, 0, 0, 0, 0, 0, hInst, nullptr);
}

std::string FortyEntries() {
    std::string ini = "[Application]\r\nApplications=40\r\n";
    for (int i = 1; i <= 40; i++) {
        std::string n = std::to_string(i);
        ini += "Title" + n + "=\"e" + n + "\"\r\nAppFil" + n + "=Z:\\BIN\\TRUE\r\n";
    }
    return ini;
}

// Opening, painting and Cancel (which lays the bar out again, as Cancel does).
void BM_SettingsDialogOpenPaintCancel(benchmark::State& state) {
    BenchBar bar("", 640, 480);
    HWND hwndAnswer = AnsweringWindow();
    for (auto _ : state) {
        PostMessage(hwndAnswer, WM_BENCH_CANCEL, 0, 0);
        EditSettings(bar.hwnd(), hdcImage);
    }
    DestroyWindow(hwndAnswer);
}
BENCHMARK(BM_SettingsDialogOpenPaintCancel)->Unit(benchmark::kMillisecond);

// From the OK click to the repainted bar: settings stored, the history
// resized, the relayout for the new ButtonSize, the whole bar repainted.
void BM_SettingsOkNewButtonSize(benchmark::State& state) {
    BenchBar bar(FortyEntries());
    HWND hwndAnswer = AnsweringWindow();
    pState = &state;
    for (auto _ : state) {
        state.PauseTiming();
        PostMessage(hwndAnswer, WM_BENCH_OK, 0, 0);
        EditSettings(bar.hwnd(), hdcImage);
    }
    pState = nullptr;
    if (ButtonSize != nButtonSize) state.SkipWithError("OK did not store the new ButtonSize");
    DestroyWindow(hwndAnswer);
}
BENCHMARK(BM_SettingsOkNewButtonSize)->Unit(benchmark::kMicrosecond);

}  // namespace
