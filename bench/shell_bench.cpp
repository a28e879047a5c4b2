// shell_bench.cpp — SHELL's hot paths: ShellExecute from the call to the
// child running (its exec has succeeded), and ExtractIcon for a full bar of
// 137 buttons, from the cache and cold from 137 small .ico files.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kernel/dosview.h"
#include "shell/icon_cache.h"
#include "tests/support/icon_builders.h"
#include "win16/gdi.h"
#include "win16/shell.h"

namespace {

constexpr int kButtons = 137;

// A drive D: holding 137 one-icon .ico files (three images each, as icon
// editors save them), made once per run.
const std::vector<std::string>& icon_files() {
    static const std::vector<std::string> files = [] {
        char tmpl[] = "/tmp/qvshellbench.XXXXXX";
        std::string root = mkdtemp(tmpl) ? tmpl : "/tmp";
        setenv("XDG_DATA_HOME", (root + "/xdg").c_str(), 1);
        setenv("QV_DRIVE_D", root.c_str(), 1);
        w16::dos_view_reset();
        std::vector<std::string> names;
        for (int i = 0; i < kButtons; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "I%03d.ICO", i);
            uint32_t rgb = uint32_t(i) * 0x010203u;
            std::ofstream(root + "/" + name, std::ios::binary)
                << iconfile::ico({{16, 16, 4, rgb}, {32, 32, 4, rgb}, {32, 32, 8, rgb}});
            names.push_back(std::string("D:\\") + name);
        }
        return names;
    }();
    return files;
}

void extract_all(benchmark::State& state) {
    for (const std::string& f : icon_files()) {
        HICON h = ExtractIcon(0, f.c_str(), 0);
        if (h <= 1) state.SkipWithError("no icon");
        DestroyIcon(h);
    }
}

void BM_ExtractIcon137Cached(benchmark::State& state) {
    w16::icon_cache_clear();
    extract_all(state);
    for (auto _ : state) extract_all(state);
}
BENCHMARK(BM_ExtractIcon137Cached)->Unit(benchmark::kMillisecond);

void BM_ExtractIcon137Cold(benchmark::State& state) {
    icon_files();
    for (auto _ : state) {
        w16::icon_cache_clear();
        extract_all(state);
    }
}
BENCHMARK(BM_ExtractIcon137Cold)->Unit(benchmark::kMillisecond);

// The host's true(1), started through the DOS view as the bar starts a
// program; each iteration ends once the child's exec has succeeded.
void BM_ShellExecuteToChildRunning(benchmark::State& state) {
    icon_files();  // the DOS view set up away from the user's files
    const char* program = std::filesystem::exists("/usr/bin/true") ? "Z:\\USR\\BIN\\TRUE" : "Z:\\BIN\\TRUE";
    for (auto _ : state) {
        UINT code = ShellExecute(0, "open", program, "a \"b c\" D:\\I000.ICO", "Z:\\TMP", 1);
        if (code <= 32) state.SkipWithError("start failed");
    }
}
BENCHMARK(BM_ShellExecuteToChildRunning)->Unit(benchmark::kMillisecond);

}  // namespace
