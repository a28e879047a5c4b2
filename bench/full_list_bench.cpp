// full_list_bench.cpp — the bar made with a full launcher list of real files,
// and the free GDI and USER resources (the memory page's figures) it leaves.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "bench/bench_bar.h"
#include "bench/full_list.h"

// Each iteration makes and tears down the whole bar; the icons come from the
// layer's icon cache after the first (a start in a new process decodes them all:
// bench/x11/full_list.sh measures that).
static void BM_FullListBar(benchmark::State& state) {
    char tmpl[] = "/tmp/qvfull.XXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::string ini = fulllist::make_full_list(dir);
    setenv("XDG_DATA_DIRS", (dir + "/xdg:/usr/share").c_str(), 1);
    int gdi = 0, user = 0;
    for (auto _ : state) {
        BenchBar bar(ini, 1024, 768);
        gdi = GetFreeSystemResources(GFSR_GDIRESOURCES);
        user = GetFreeSystemResources(GFSR_USERRESOURCES);
    }
    state.counters["gdi_free_pct"] = gdi;
    state.counters["user_free_pct"] = user;
    unsetenv("XDG_DATA_DIRS");
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FullListBar)->Unit(benchmark::kMillisecond);
