// x11_slide_bench.cpp — a slide of the bar on a real X server: 25 steps, each
// moved, drawn and presented as its own frame. Needs DISPLAY (bench/x11/measure.sh
// runs it on its private server); skipped without one.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "host/surface.h"
#include "host/x11/x11_host.h"

namespace {

void BM_X11Slide25Steps(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    auto host = std::make_unique<w16::X11Host>();
    if (!display || !*display || !host->init(display)) {
        state.SkipWithError("no X display");
        return;
    }
    constexpr int kCx = 1024, kCy = 25, kSteps = 25;
    w16::HostSurfaceInfo info;
    info.rect = RECT{0, 0, kCx, kCy};
    info.title = "Quorvel slide";
    info.class_name = "QUORVL";
    w16::HostSurfaceId id = host->surface_create(info);
    w16::Surface px;
    px.width = kCx;
    px.height = kCy;
    px.pixels.assign((size_t)kCx * kCy, 0xC0C0C0);
    const RECT all{0, 0, kCx, kCy};
    host->present(id, px, all);
    host->surface_show(id, w16::HostShow::kShown);
    host->frame();
    w16::HostEvent ev;
    host->wait_event(host->tick_ms() + 200, &ev);
    int64_t frames_ms = 0;
    for (auto _ : state) {
        int64_t t0 = host->tick_ms();
        // Away and back: each step one pixel row further, the picture changing too.
        for (int i = 1; i <= kSteps; i++) {
            int y = state.iterations() % 2 ? i - kSteps : -i;
            host->surface_move(id, RECT{0, (int16_t)y, kCx, (int16_t)(y + kCy)});
            px.pixels[(size_t)(i % kCy) * kCx + i] ^= 0xFFFFFF;
            host->present(id, px, all);
            host->frame();
        }
        frames_ms += host->tick_ms() - t0;
        while (host->poll_event(&ev)) {
        }
    }
    state.counters["frame_ms"] = (double)host->frame_interval_ms;
    state.counters["frames_per_slide"] =
        (double)frames_ms / (double)state.iterations() / (double)host->frame_interval_ms;
    host->surface_destroy(id);
}
BENCHMARK(BM_X11Slide25Steps)->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();

}  // namespace
