// test_hooks.h — USER's fault injection and fakes, for test builds and the harness.
#pragma once

namespace w16 {

// The Nth window creation from now (1 = the next) fails as if the USER heap
// were full; 0 switches it off.
void user_fail_window_nth(int n);

// Makes GetFreeSystemResources report these shares (percent) instead of the
// real heaps; a negative value returns to the real figure.
void user_resources_override(int user_percent, int gdi_percent);

}  // namespace w16
