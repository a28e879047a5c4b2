// fault_switch.h — the countdown behind each fault hook of the layer
// (harness/test_hooks.h): which operation of one kind fails, once or from
// then on, and how many operations of that kind there were.
//
// Each module that offers a fault keeps one FaultSwitch and asks fires() at
// the one place where such an operation can fail; nothing else changes.
#pragma once

namespace w16 {

struct FaultSwitch {
    int nth = 0;            // the operation that fails, counted from arm(); 0: none
    bool persistent = false;  // every operation from the Nth on fails
    int seen = 0;           // operations since arm(), failed or not

    // The Nth operation from now (1 = the next) fails; 0 switches off.
    void arm(int n, bool from_then_on) {
        nth = n > 0 ? n : 0;
        persistent = from_then_on && nth > 0;
        seen = 0;
    }
    // Counts one operation; true when it is to fail.
    bool fires() {
        if (seen < 0x7FFFFFFF) ++seen;
        if (nth <= 0 || seen < nth) return false;
        if (seen == nth && !persistent) nth = 0;
        return true;
    }
};

}  // namespace w16
