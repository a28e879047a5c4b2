// kernel_bench.cpp — the KERNEL hot paths: global blocks, far pointers, CP932.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "kernel/cp932.h"
#include "win16/kernel.h"

namespace {

// One launcher record: a zero-filled moveable block, locked, unlocked, freed.
void BM_GlobalAllocLockFree(benchmark::State& state) {
    for (auto _ : state) {
        HGLOBAL h = GlobalAlloc(GHND, 474);
        benchmark::DoNotOptimize(GlobalLock(h));
        GlobalUnlock(h);
        GlobalFree(h);
    }
}
BENCHMARK(BM_GlobalAllocLockFree);

// The largest launcher list (138 records of 474 bytes), zero-filled.
void BM_GlobalAllocLaunchList(benchmark::State& state) {
    for (auto _ : state) {
        HGLOBAL h = GlobalAlloc(GHND, 138 * 474);
        benchmark::DoNotOptimize(GlobalLock(h));
        GlobalUnlock(h);
        GlobalFree(h);
    }
}
BENCHMARK(BM_GlobalAllocLaunchList);

// The launcher list growing and shrinking by one record, near its largest.
void BM_GlobalReAllocByOneRecord(benchmark::State& state) {
    HGLOBAL h = GlobalAlloc(GHND, 137 * 474);
    GlobalLock(h);
    for (auto _ : state) {
        GlobalReAlloc(h, 138 * 474, GMEM_MOVEABLE | GMEM_ZEROINIT);
        GlobalReAlloc(h, 137 * 474, GMEM_MOVEABLE | GMEM_ZEROINIT);
    }
    state.SetItemsProcessed(state.iterations() * 2);
    GlobalUnlock(h);
    GlobalFree(h);
}
BENCHMARK(BM_GlobalReAllocByOneRecord);

// A string sent in a message: MAKELP_PTR on one side, LPTR on the other.
void BM_FarPointerRoundTrip(benchmark::State& state) {
    char text[80] = "C:\\WINDOWS\\NOTEPAD.EXE";
    for (auto _ : state) {
        LPARAM lp = MAKELP_PTR(text);
        benchmark::DoNotOptimize(lp);
        benchmark::DoNotOptimize(LPTR(lp));
    }
}
BENCHMARK(BM_FarPointerRoundTrip);

// Pointers alternating between two regions, so the hash table is used.
void BM_FarPointerRoundTripTwoRegions(benchmark::State& state) {
    static char a[16], b[1 << 17];
    const void* p[2] = {a, b + sizeof b - 1};
    int i = 0;
    for (auto _ : state) {
        LPARAM lp = MAKELP_PTR(p[i ^= 1]);
        benchmark::DoNotOptimize(LPTR(lp));
    }
}
BENCHMARK(BM_FarPointerRoundTripTwoRegions);

// A 16-character Japanese line: "スタートメニューの設定を変更" + 2 digits.
const char kJapaneseLine[] =
    "\x83\x58\x83\x5E\x81\x5B\x83\x67\x83\x81\x83\x6A\x83\x85\x81\x5B\x82\xCC"
    "\x90\xDD\x92\xE8\x82\xF0\x95\xCF\x8D\x58\x82\x50\x82\x51";

void BM_Cp932ToUtf8Line(benchmark::State& state) {
    std::string_view line(kJapaneseLine);
    for (auto _ : state) benchmark::DoNotOptimize(w16::cp932_to_utf8(line));
    state.SetBytesProcessed(state.iterations() * (int64_t)line.size());
}
BENCHMARK(BM_Cp932ToUtf8Line);

void BM_Utf8ToCp932Line(benchmark::State& state) {
    std::string utf8 = w16::cp932_to_utf8(kJapaneseLine);
    std::string out;
    for (auto _ : state) {
        w16::utf8_to_cp932(utf8, &out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)utf8.size());
}
BENCHMARK(BM_Utf8ToCp932Line);

}  // namespace
