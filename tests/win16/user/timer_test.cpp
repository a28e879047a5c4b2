// timer_test.cpp — WM_TIMER against the virtual clock: the period, coalescing
// while the program is busy, killing and resetting, and no wake-up of the
// process between deadlines.
#include "user_fixture.h"

namespace qvtest {
namespace {

using Timers = UserTest;

TEST_F(Timers, TicksComeAtThePeriodOfVirtualTimeAndOnlyThen) {
    HWND w = popup(0, 0, 10, 10);
    std::vector<int64_t> at;
    // Returning false leaves the answer to DefWindowProc, so this only notes the clock at each
    // tick of timer 1.
    rec.react = [&](HWND, UINT msg, WPARAM wp, LPARAM, LRESULT*) {
        if (msg == WM_TIMER && wp == 1) at.push_back(h.now());
        return false;
    };
    int64_t t0 = 0;
    // Queued steps run inside loop(), so the locals they capture by reference must live until it
    // returns. Setting the timer in a step makes t0 the exact start of its period.
    h.call([&](w16::Harness& hh) {
         t0 = hh.now();
         SetTimer(w, 1, 500, nullptr);
         hh.host().reset_counters();
     })
        .wait(2000)
        .call([&](w16::Harness& hh) {
            EXPECT_EQ((std::vector<int64_t>{t0 + 500, t0 + 1000, t0 + 1500, t0 + 2000}), at);
            // One wake-up per deadline, none in between.
            EXPECT_EQ(4, hh.host().wakeups());
        })
        .wait(499)
        .call([&](w16::Harness&) { EXPECT_EQ(4u, at.size()); });
    // The last step falls at t0 + 2499, one millisecond short of a fifth tick.
    loop();
    EXPECT_TRUE(h.ok()) << h.report();
}

TEST_F(Timers, ABusyProgramGetsOneTickNotAQueueOfThem) {
    HWND w = popup(0, 0, 10, 10);
    SetTimer(w, 1, 100, nullptr);
    int timers = 0;
    h.call([&](w16::Harness& hh) {
         hh.host().busy(1000);  // ten periods pass while the program computes
         MSG m;
         // Ticks taken here are never dispatched, so they don't reach the recorder; its log holds
         // only the tick that comes during the wait.
         while (PeekMessage(&m, 0, 0, 0, PM_REMOVE))
             if (m.message == WM_TIMER) timers++;
     })
        .wait(100);
    loop();
    EXPECT_EQ(1, timers);
    EXPECT_EQ(1u, rec.of(WM_TIMER, w).size());  // the next one, a period later
    EXPECT_TRUE(h.ok()) << h.report();
}

TEST_F(Timers, KillStopsAndSettingAgainRestartsThePeriod) {
    HWND w = 0;
    struct Case {
        const char* name;
        std::function<void(HWND)> act;  // at 300 ms into a 500 ms timer
        size_t ticks_by_1000;
    };
    // Counted at 300 + 700 = 1000 ms: untouched, the timer ticks at 500 and 1000; set again at
    // 300, it ticks at 800 and not until 1300 after that.
    const Case cases[] = {
        {"untouched", [](HWND) {}, 2},
        {"killed", [](HWND hw) { EXPECT_TRUE(KillTimer(hw, 1)); }, 0},
        {"set again", [](HWND hw) { SetTimer(hw, 1, 500, nullptr); }, 1},  // next at 800 ms
        {"another id", [](HWND hw) { EXPECT_FALSE(KillTimer(hw, 2)); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec.clear();
        w = popup(0, 0, 10, 10);
        SetTimer(w, 1, 500, nullptr);
        // Capturing c and w by reference works because loop() runs the steps within the same
        // iteration.
        h.wait(300).call([&](w16::Harness&) { c.act(w); }).wait(700).call([&](w16::Harness&) {
            EXPECT_EQ(c.ticks_by_1000, rec.of(WM_TIMER, w).size());
        });
        loop();
        EXPECT_TRUE(h.ok()) << h.report();
    }
}

TEST_F(Timers, ATimerProcedureIsCalledInsteadOfTheWindowProcedure) {
    // Static because the timer procedure is a plain function pointer, so its lambda can't capture;
    // hence the reset before use.
    static int calls;
    static UINT seen_id;
    calls = 0;
    // Without a window the id is chosen by SetTimer, so the returned one is compared. 1000 / 250
    // gives four calls.
    UINT id = SetTimer(0, 0, 250, [](HWND, UINT msg, UINT idt, DWORD) {
        if (msg == WM_TIMER) calls++;
        seen_id = idt;
    });
    ASSERT_NE(0u, id);
    h.wait(1000);
    loop();
    EXPECT_EQ(4, calls);
    EXPECT_EQ(id, seen_id);
}

TEST_F(Timers, DestroyingTheWindowEndsItsTimers) {
    HWND w = popup(0, 0, 10, 10);
    SetTimer(w, 1, 100, nullptr);
    // Taken while window and timer still exist, so destroying them must not leave less free.
    UINT before = GetFreeSystemResources(GFSR_USERRESOURCES);
    DestroyWindow(w);
    // Ten periods of the old timer would fit in this wait.
    h.call([&](w16::Harness& hh) { hh.host().reset_counters(); }).wait(1000).call([&](w16::Harness& hh) {
        EXPECT_EQ(0, hh.host().wakeups());
    });
    loop();
    EXPECT_GE(GetFreeSystemResources(GFSR_USERRESOURCES), before);
}

}  // namespace
}  // namespace qvtest
