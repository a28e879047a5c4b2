// clock.cpp — the layer's replaceable clock (see clock.h).
#include "kernel/clock.h"

#include <chrono>

namespace w16 {

// Readings go through two function pointers that start out at the host's system and steady clocks,
// so callers stay the same when a source is swapped.
static int64_t real_wall_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

static int64_t real_tick_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Constant-initialised, so a reading taken during another file's static initialisation already
// works.
static int64_t (*g_wall)() = real_wall_ms;
static int64_t (*g_tick)() = real_tick_ms;

int64_t clock_wall_ms() { return g_wall(); }
int64_t clock_tick_ms() { return g_tick(); }

void clock_set_source(int64_t (*wall)(), int64_t (*tick)()) {
    g_wall = wall ? wall : real_wall_ms;
    g_tick = tick ? tick : real_tick_ms;
}

}  // namespace w16
