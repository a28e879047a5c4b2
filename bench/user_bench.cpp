// user_bench.cpp — USER's hot paths: an idle program with one 500 ms timer
// over a virtual minute (host wake-ups and the CPU it costs), and a message
// through the queue (PostMessage, PeekMessage, DispatchMessage).
#include <benchmark/benchmark.h>

#include "harness/harness.h"
#include "win16/user.h"

namespace {

LRESULT counting_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    static volatile int sink;
    if (msg == WM_USER) {
        sink = sink + (int)wp;
        return 0;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

HWND make_window() {
    WNDCLASS wc{};
    wc.lpfnWndProc = counting_proc;
    wc.hInstance = w16::Harness::kInstance;
    wc.lpszClassName = "BENCH";
    RegisterClass(&wc);
    return CreateWindow("BENCH", "bench", WS_POPUP | WS_VISIBLE, 0, 0, 64, 32, 0, 0,
                        w16::Harness::kInstance, nullptr);
}

int idle_program(HINSTANCE, HINSTANCE, LPSTR, int) {
    HWND w = make_window();
    SetTimer(w, 1, 500, nullptr);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return 0;
}

// One iteration: a virtual minute of the idle program. "wakeups" is how
// often the process came out of its wait in the host; "cpu_us" the CPU time
// of the whole minute.
void BM_IdleTimerVirtualMinute(benchmark::State& state) {
    int wakeups = 0;
    for (auto _ : state) {
        w16::Harness h;
        h.call([](w16::Harness& hh) { hh.host().reset_counters(); })
            .wait(60000)
            .call([&](w16::Harness& hh) { wakeups = hh.host().wakeups(); });
        h.run(idle_program);
    }
    state.counters["wakeups_per_minute"] = wakeups;
}
BENCHMARK(BM_IdleTimerVirtualMinute)->Unit(benchmark::kMicrosecond);

void BM_PostPeekDispatch(benchmark::State& state) {
    w16::Harness h;
    HWND w = make_window();
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    UpdateWindow(w);
    for (auto _ : state) {
        PostMessage(w, WM_USER, 1, 0);
        PeekMessage(&msg, 0, 0, 0, PM_REMOVE);
        DispatchMessage(&msg);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PostPeekDispatch);

void BM_SendMessage(benchmark::State& state) {
    w16::Harness h;
    HWND w = make_window();
    for (auto _ : state) benchmark::DoNotOptimize(SendMessage(w, WM_USER, 1, 0));
}
BENCHMARK(BM_SendMessage);

}  // namespace
