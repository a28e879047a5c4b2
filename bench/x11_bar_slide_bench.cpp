// x11_bar_slide_bench.cpp — the bar itself hiding and revealing on a real X
// server: auto-hide with MoveSlowly and MoveRate 4, along the top of the
// screen (1920 pixels wide on bench/x11/side_by_side.sh's server). Reports
// the CPU time of this process per slide frame, the longest gap between two
// frames, and the frames done later than the refresh they belong to (frame i
// of a slide: i refresh periods after the first). Needs DISPLAY; skipped
// without one.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "app/dock.h"
#include "bench/bench_bar.h"
#include "host/x11/x11_host.h"
#include "user/queue.h"

namespace {

// The bar's settings for the slide (its INI lines below); the settings'
// header cannot meet Xlib's in one file (both name a Font).
constexpr int kTopEdge = 1;  // DspPosition
constexpr int kMoveRate = 4;

std::vector<double> g_frames_ms;  // when each slide frame was presented
WNDPROC g_desktop_proc = nullptr;

double now_ms() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// This process's CPU time so far, exact (the scheduler's count).
double cpu_ms() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// And split into the program's code and the kernel's, as sampled at the
// clock's ticks (rough over a few milliseconds).
void cpu_ms(double* user, double* sys) {
    rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    *user = ru.ru_utime.tv_sec * 1e3 + ru.ru_utime.tv_usec / 1e3;
    *sys = ru.ru_stime.tv_sec * 1e3 + ru.ru_stime.tv_usec / 1e3;
}

// The desktop's paint ends every slide step: the moment of the frame.
LRESULT CALLBACK TimedDesktop(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT r = CallWindowProc(g_desktop_proc, hwnd, msg, wp, lp);
    if (msg == WM_PAINT) g_frames_ms.push_back(now_ms());
    return r;
}

void BM_X11BarSlide(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    w16::X11Host x11;
    if (!display || !*display || !x11.init(display)) {
        state.SkipWithError("no X display");
        return;
    }
    w16::host_install(&x11);
    w16::user_start();
    char tmpl[] = "/tmp/qvslide.XXXXXX";
    std::string root = mkdtemp(tmpl);
    HWND hwnd = MakeBenchBar(root, "[ToolBar]\r\nDspPosition=" + std::to_string(kTopEdge) +
                                       "\r\nHideToolBar=1\r\nMoveSlowly=1\r\nMoveRate=" +
                                       std::to_string(kMoveRate) + "\r\n");
    MSG msg;
    for (int i = 0; i < 20 && PeekMessage(&msg, 0, 0, 0, PM_REMOVE); i++) DispatchMessage(&msg);
    HWND desktop = GetDesktopWindow();
    g_desktop_proc = WndProcFromLong(SetWindowLong(desktop, GWL_WNDPROC, LongFromWndProc(TimedDesktop)));
    double cpu = 0, user = 0, sys = 0, period = x11.frame_interval_us / 1000.0, worst = 0;
    int frames = 0, late = 0;
    RECT rc;
    GetWindowRect(hwnd, &rc);
    for (auto _ : state) {
        // Away and back, as the pointer leaving and touching the edge asks.
        for (WORD to : {WORD(AH_HIDDEN), WORD(AH_SHOWN)}) {
            PrevAutoHideState = AutoHideState;
            AutoHideState = to;
            g_frames_ms.clear();
            double u0, s0, u1, s1;
            double c0 = cpu_ms();
            cpu_ms(&u0, &s0);
            PlaceOrSlide(hwnd, kTopEdge, TRUE, kMoveRate);
            cpu_ms(&u1, &s1);
            cpu += cpu_ms() - c0;
            user += u1 - u0;
            sys += s1 - s0;
            frames += (int)g_frames_ms.size();
            // Frame i of a slide belongs to the refresh i periods after the
            // first frame's; done after the one following that, it was late.
            for (size_t i = 1; i < g_frames_ms.size(); i++) {
                double t = g_frames_ms[i];
                worst = std::max(worst, t - g_frames_ms[i - 1]);
                if (t > g_frames_ms[0] + (double)(i + 1) * period) late++;
            }
        }
    }
    SetWindowLong(desktop, GWL_WNDPROC, LongFromWndProc(g_desktop_proc));
    state.counters["bar_px"] = rc.right - rc.left;
    state.counters["frames_per_slide"] = frames / (2.0 * state.iterations());
    state.counters["cpu_ms_per_frame"] = frames ? cpu / frames : 0;
    state.counters["user_ms_per_frame"] = frames ? user / frames : 0;
    state.counters["sys_ms_per_frame"] = frames ? sys / frames : 0;
    state.counters["refresh_ms"] = period;
    state.counters["worst_gap_ms"] = worst;
    state.counters["late_frames"] = late;
    DestroyBarResources(hwnd, FALSE);
    DestroyWindow(hwnd);
    w16::user_stop();
    w16::profile_forget_all();
    w16::host_install(nullptr);
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_X11BarSlide)->Unit(benchmark::kMillisecond)->Iterations(30)->UseRealTime();

}  // namespace
