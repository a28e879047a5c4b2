// bar_bench.cpp — the bar's own hot paths: a relayout of a 1920-pixel bar with
// the default display order, and one tick of its timer with the clock.
#include <benchmark/benchmark.h>

#include "app/barres.h"
#include "app/dock.h"
#include "benchbar.h"

namespace {

void BM_Relayout1920(benchmark::State& state) {
    BenchBar bar;
    for (auto _ : state) Relayout(bar.hwnd());
}
BENCHMARK(BM_Relayout1920)->Unit(benchmark::kMicrosecond);

void BM_TimerTickWithClock(benchmark::State& state) {
    BenchBar bar;
    for (auto _ : state) SendMessage(bar.hwnd(), WM_TIMER, IDT_BAR, 0);
}
BENCHMARK(BM_TimerTickWithClock)->Unit(benchmark::kMicrosecond);

}  // namespace
