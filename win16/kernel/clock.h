// clock.h — the layer's clock: the time of day and a monotonic tick count.
//
// Every reading of time in the layer (crt_time, GetTickCount, timers,
// double-click timing) comes from here, so a host can replace the source:
// the headless host runs a virtual clock that moves only when a test says so.
#pragma once

#include <cstdint>

namespace w16 {

// Milliseconds since 1970-01-01 00:00 UTC.
int64_t clock_wall_ms();

// Milliseconds on a clock that never goes back (GetTickCount's base).
int64_t clock_tick_ms();

// Replaces the sources of both readings; a nullptr restores the host's real
// clock for that reading.
void clock_set_source(int64_t (*wall)(), int64_t (*tick)());

}  // namespace w16
