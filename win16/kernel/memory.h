// memory.h — global memory's switches for the test harness (harness/test_hooks.h).
//
// Not part of the program's API: the harness uses these to make allocations
// fail, to see what is allocated and to fix the figure GetFreeSpace reports.
#pragma once

#include <cstdint>

namespace w16 {

// The Nth GlobalAlloc or GlobalReAlloc to a new size from now (1 = the
// next) fails as if memory were exhausted; 0 switches the fault off. The
// fault fires once, or on every such call from the Nth on (from_then_on).
// Flag changes (GMEM_MODIFY) and discards never fail.
void global_fail_nth(int n, bool from_then_on = false);
// Such calls since the last global_fail_nth.
int global_fault_points();

// The number of global memory handles in use now (blocks not yet freed).
int global_handles_in_use();

// GetFreeSpace reports `bytes` (capped to 32 bits) instead of the host's
// figure while it is zero or more; a negative value returns to the host.
void freespace_override(int64_t bytes);

}  // namespace w16
