// profile_bench.cpp — the bar's INI traffic: a full save (every key a separate
// WritePrivateProfileString, then one flush) and a cold read of every key.
//
// Each runs twice: on the host path (the profile cache alone) and through the
// public calls on a DOS path ("Dos": what the bar pays, DOS path resolution
// included). The key set is the bar's own: [Internal] and [ToolBar] of the settings,
// [History] with 32 slots and [Application] with 138 records of 12 keys each
// (the largest launcher list), about 1,800 writes in all.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/host.h"
#include "kernel/profile.h"
#include "win16/kernel.h"

namespace {

constexpr int kRecords = 138;  // entries 0..137
constexpr int kHistory = 32;

struct Key {
    std::string section, key;
    bool integer;
};

// Every key the bar writes at exit, in the order it writes them.
const std::vector<Key>& bar_keys() {
    static const std::vector<Key> keys = [] {
        std::vector<Key> k;
        for (const char* n : {"Version", "isTaskMode", "TimerCount", "DefaultAppPage",
                              "DefaultInfPage", "ButtonSizeMin", "ButtonSizeMax", "ButtonColor",
                              "InformationMax", "HistoryMax", "TipsMax", "TimeString"})
            k.push_back({"Internal", n, std::string(n) != "Version" && std::string(n) != "TimeString"});
        for (const char* n : {"RgbOutLine", "RgbBkHiLight", "RgbBkShadow", "RgbBkFace",
                              "RgbBtnHiLight", "RgbBtnShadow", "RgbBtnFace", "RgbTagHiLight",
                              "RgbTagShadow", "RgbTagFace", "RgbTips", "RgbText", "Font"})
            k.push_back({"ToolBar", n, false});
        for (const char* n : {"ButtonSize", "DspPosition", "HideToolBar", "MoveSlowly", "MoveRate",
                              "DspOnTop", "NotOverWrap", "NotDspMsg", "DspTips", "TipsTime",
                              "Warning", "ResourceLimit", "DspTags", "DspHiddenTask", "InfColumn",
                              "UseCTL3D", "DspPagMenu"})
            k.push_back({"ToolBar", n, true});
        k.push_back({"ToolBar", "Display", false});
        k.push_back({"ToolBar", "SingleClick", true});
        k.push_back({"History", "Histories", true});
        for (int i = 1; i <= kHistory; ++i) {
            k.push_back({"History", "HisExe" + std::to_string(i), false});
            k.push_back({"History", "HisDir" + std::to_string(i), false});
            k.push_back({"History", "HisStyle" + std::to_string(i), true});
        }
        k.push_back({"Application", "Applications", true});
        static const struct {
            const char* name;
            bool integer;
        } entry[] = {{"Title", false},  {"AppFil", false},  {"AppPtr", false},  {"AppDir", false},
                     {"DropExt", false}, {"PtrChk", true},  {"DropFil", true},  {"OnlyOne", true},
                     {"Style", true},   {"IcnFil", false},  {"IcnIdx", true},   {"IcnCol", true}};
        for (int i = 0; i < kRecords; ++i)
            for (const auto& e : entry) k.push_back({"Application", e.name + std::to_string(i), e.integer});
        return k;
    }();
    return keys;
}

// A value of realistic length; `round` changes every value.
std::string value_for(const Key& k, size_t index, int round) {
    char buf[96];
    if (k.integer) std::snprintf(buf, sizeof buf, "%d", (int)(index % 7) + round % 2);
    else std::snprintf(buf, sizeof buf, "C:\\APPS\\TOOL%03zu\\PROGRAM%d.EXE", index % 1000, round % 2);
    return buf;
}

std::string make_dir() {
    char tmpl[] = "/tmp/qvbench-XXXXXX";
    return mkdtemp(tmpl) ? tmpl : "/tmp";
}

// The file as the calls name it: a host path, or the same file on drive Z:.
// The DOS view's per-user drive C: goes to a temporary folder, not the home.
std::string name_for(const std::string& host, bool dos) {
    if (!dos) return host;
    static const std::string drive_c = [] {
        std::string d = make_dir();
        static std::string doomed = d;
        std::atexit([] { std::filesystem::remove_all(doomed); });
        return d;
    }();
    setenv("QV_DRIVE_C", drive_c.c_str(), 0);
    std::string d = "Z:" + host;
    for (char& c : d)
        if (c == '/') c = '\\';
    return d;
}

void write_key(const std::string& file, bool dos, const char* s, const char* k, const char* v) {
    if (dos) WritePrivateProfileString(s, k, v, file.c_str());
    else w16::profile_write_string_host(s, k, v, file);
}

unsigned read_key(const std::string& file, bool dos, const Key& k, char* buf) {
    const char* s = k.section.c_str();
    const char* n = k.key.c_str();
    if (k.integer)
        return dos ? GetPrivateProfileInt(s, n, 0, file.c_str()) : w16::profile_get_int_host(s, n, 0, file);
    return (unsigned)(dos ? GetPrivateProfileString(s, n, "", buf, 79, file.c_str())
                          : w16::profile_get_string_host(s, n, "", buf, 79, file));
}

void save_all(const std::string& file, bool dos, int round) {
    const auto& keys = bar_keys();
    for (size_t i = 0; i < keys.size(); ++i) {
        std::string v = value_for(keys[i], i, round);
        write_key(file, dos, keys[i].section.c_str(), keys[i].key.c_str(), v.c_str());
    }
}

// Exit save over an existing file in which every value changes. Arg 1: the
// writes and the one flush (the real cost); arg 0: the writes alone (the
// cache's share; the flush is then the file write with its two fsyncs).
void BM_ProfileFullSave(benchmark::State& state, bool dos) {
    const bool with_flush = state.range(0) != 0;
    const std::string dir = make_dir(), path = dir + "/QUORVEL.INI";
    const std::string file = name_for(path, dos);
    w16::profile_forget_all();
    save_all(file, dos, 0);
    w16::profile_flush_all();
    int round = 1;
    for (auto _ : state) {
        save_all(file, dos, round++);
        if (with_flush && !w16::profile_flush_all()) state.SkipWithError("flush failed");
    }
    state.counters["writes"] = (double)bar_keys().size();
    state.counters["bytes"] = (double)w16::host()->files().stat(path).size;
    w16::profile_forget_all();
    w16::host()->files().remove(path);
    ::rmdir(dir.c_str());
}
BENCHMARK_CAPTURE(BM_ProfileFullSave, Host, false)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProfileFullSave, Dos, true)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The first save: no file yet, every key and section appended.
void BM_ProfileFirstSave(benchmark::State& state) {
    const std::string dir = make_dir(), path = dir + "/QUORVEL.INI";
    for (auto _ : state) {
        state.PauseTiming();
        w16::profile_forget_all();
        w16::host()->files().remove(path);
        state.ResumeTiming();
        save_all(path, false, 0);
        if (!w16::profile_flush_all()) state.SkipWithError("flush failed");
    }
    w16::profile_forget_all();
    w16::host()->files().remove(path);
    ::rmdir(dir.c_str());
}
BENCHMARK(BM_ProfileFirstSave)->Unit(benchmark::kMillisecond);

// Start-up: a cold cache, the file parsed, then every key read as the bar reads it.
void BM_ProfileColdReadAll(benchmark::State& state, bool dos) {
    const std::string dir = make_dir(), path = dir + "/QUORVEL.INI";
    const std::string file = name_for(path, dos);
    w16::profile_forget_all();
    save_all(path, false, 0);
    w16::profile_flush_all();
    const auto& keys = bar_keys();
    char buf[256];
    for (auto _ : state) {
        w16::profile_forget_all();
        unsigned sum = 0;
        for (const Key& k : keys) sum += read_key(file, dos, k, buf);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["reads"] = (double)keys.size();
    w16::profile_forget_all();
    w16::host()->files().remove(path);
    ::rmdir(dir.c_str());
}
BENCHMARK_CAPTURE(BM_ProfileColdReadAll, Host, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProfileColdReadAll, Dos, true)->Unit(benchmark::kMillisecond);

// A hostile file of N sections with duplicate keys: load time grows linearly.
void BM_ProfileLoadManySections(benchmark::State& state) {
    const std::string dir = make_dir(), path = dir + "/HOSTILE.INI";
    std::string text;
    for (int64_t i = 0; i < state.range(0); ++i)
        text += "[S" + std::to_string(i % 1000) + "]\nk=1\nk=2\n; note\n";
    w16::host()->files().write_atomic(path, text);
    char buf[16];
    for (auto _ : state) {
        w16::profile_forget_all();
        benchmark::DoNotOptimize(w16::profile_get_string_host("S7", "k", "", buf, sizeof buf, path));
    }
    state.SetComplexityN(state.range(0));
    w16::profile_forget_all();
    w16::host()->files().remove(path);
    ::rmdir(dir.c_str());
}
BENCHMARK(BM_ProfileLoadManySections)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)
    ->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
