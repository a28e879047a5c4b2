// queue.cpp — the message queue and the one message loop: posted and sent
// messages, WM_QUIT, WM_PAINT and WM_TIMER synthesis, and the idle wait in
// the host.
//
// GetMessage takes, in this order: posted messages, the quit request, input
// messages (made from host events), WM_PAINT for a window with an update
// region, WM_TIMER for a due timer. WM_PAINT and WM_TIMER are never queued:
// they are made when the queue is read, so a timer that came due twice while
// the program was busy still gives one WM_TIMER. Only when nothing is there
// does the loop present the dirty buffers, flush the profile files (the
// program is idle) and block in the host until an event or the next timer
// deadline.
#include "user/queue.h"

#include <cassert>

#include "host/fault_switch.h"
#include "kernel/profile.h"
#include "kernel/start_files.h"
#include "user/window.h"
#include "win16/kernel.h"

namespace w16 {

namespace {

// A fixed ring of messages; Windows' queues are fixed too, and a full queue
// makes PostMessage fail.
template <int N>
struct Ring {
    MSG slots[N];
    int head = 0;
    int count = 0;

    MSG& at(int i) { return slots[(head + i) % N]; }
    bool push(const MSG& m) {
        if (count == N) return false;
        slots[(head + count) % N] = m;
        count++;
        return true;
    }
    void remove(int i) {
        for (int k = i; k > 0; k--) at(k) = at(k - 1);
        head = (head + 1) % N;
        count--;
    }
    void clear() { head = count = 0; }
};

struct Timer {
    bool used = false;
    HWND hwnd = 0;
    UINT id = 0;
    UINT period = 0;
    int64_t due = 0;
    TIMERPROC proc = nullptr;
};

constexpr LPARAM kTimerProcTag = 0x54490000;  // "TI": WM_TIMER lParam for a timer procedure

Ring<kPostedQueueCapacity> g_posted;
Ring<kInputQueueCapacity> g_input;
Timer g_timers[kMaxTimers];
UINT g_next_timer_id = 1;
bool g_quit = false;
int g_quit_code = 0;
int g_send_depth = 0;
MSG g_last{};  // the message last retrieved (GetMessageTime / GetMessagePos)

bool matches(const MSG& m, HWND filter, UINT lo, UINT hi) {
    if (filter && m.hwnd != filter && !IsChild(filter, m.hwnd)) return false;
    if (lo == 0 && hi == 0) return true;
    return m.message >= lo && m.message <= hi;
}

bool in_range(UINT msg, UINT lo, UINT hi) { return (lo == 0 && hi == 0) || (msg >= lo && msg <= hi); }

MSG make_msg(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, DWORD time) {
    MSG m;
    m.hwnd = hwnd;
    m.message = msg;
    m.wParam = wp;
    m.lParam = lp;
    m.time = time;
    m.pt = g_user.cursor;
    return m;
}

template <int N>
bool take_from(Ring<N>& ring, MSG* out, HWND filter, UINT lo, UINT hi, bool remove) {
    for (int i = 0; i < ring.count; i++) {
        if (!matches(ring.at(i), filter, lo, hi)) continue;
        *out = ring.at(i);
        if (remove) ring.remove(i);
        return true;
    }
    return false;
}

Timer* due_timer(HWND filter, int64_t now) {
    Timer* best = nullptr;
    for (Timer& t : g_timers) {
        if (!t.used || t.due > now) continue;
        if (filter && t.hwnd != filter) continue;
        if (!best || t.due < best->due) best = &t;
    }
    return best;
}

int64_t next_deadline(HWND filter) {
    int64_t d = -1;
    for (const Timer& t : g_timers)
        if (t.used && (!filter || t.hwnd == filter) && (d < 0 || t.due < d)) d = t.due;
    return d;
}

// One pass over the sources, without waiting.
bool take_message(MSG* out, HWND filter, UINT lo, UINT hi, bool remove) {
    if (take_from(g_posted, out, filter, lo, hi, remove)) return true;
    if (g_quit) {
        *out = make_msg(0, WM_QUIT, (WPARAM)g_quit_code, 0, (DWORD)user_now());
        if (remove) g_quit = false;
        return true;
    }
    if (host()->has_display()) {
        HostEvent ev;
        while (g_input.count < kInputQueueCapacity && host()->poll_event(&ev)) input_host_event(ev);
    }
    if (take_from(g_input, out, filter, lo, hi, remove)) {
        if (remove) input_sync_key_state(*out);
        return true;
    }
    if (in_range(WM_PAINT, lo, hi)) {
        if (Wnd* w = paint_find_pending(filter)) {
            *out = make_msg(w->hwnd, WM_PAINT, 0, 0, (DWORD)user_now());
            return true;
        }
    }
    if (in_range(WM_TIMER, lo, hi)) {
        int64_t now = user_now();
        if (Timer* t = due_timer(filter, now)) {
            LPARAM lp = t->proc ? (kTimerProcTag | (LPARAM)(t - g_timers)) : 0;
            *out = make_msg(t->hwnd, WM_TIMER, (WPARAM)t->id, lp, (DWORD)now);
            if (remove) t->due = now + t->period;
            return true;
        }
    }
    return false;
}

// Nothing to do: show what was painted, write the profiles, sleep in the host.
void wait_idle(HWND filter, UINT lo, UINT hi) {
    bool presented = paint_present_all();
    start_files_started();
    if ((presented || g_user.frame_owed) && host()->has_display()) {
        host()->frame();
        g_user.frame_owed = false;
    }
    profile_flush_all();
    if (!host()->has_display()) {
        // Without a host nothing can ever arrive; ask the program to end.
        g_quit = true;
        return;
    }
    HostEvent ev;
    // A filter that leaves WM_TIMER out must not wake for a timer it cannot take.
    int64_t deadline = in_range(WM_TIMER, lo, hi) ? next_deadline(filter) : -1;
    if (host()->wait_event(deadline, &ev)) input_host_event(ev);
}

bool get_message(MSG* lpmsg, HWND hwnd, UINT lo, UINT hi, bool remove, bool block) {
    MSG m;
    while (!take_message(&m, hwnd, lo, hi, remove)) {
        if (!block) return false;
        wait_idle(hwnd, lo, hi);
    }
    if (remove) g_last = m;
    if (lpmsg) *lpmsg = m;
    return true;
}

}  // namespace

int64_t user_now() { return host()->tick_ms(); }

LRESULT wnd_send(Wnd* w, UINT msg, WPARAM wp, LPARAM lp) {
    if (!w || !w->proc) return 0;
    if (g_send_depth >= kMaxSendDepth) return 0;  // a runaway recursion: refuse rather than overflow
    g_send_depth++;
    LRESULT r = w->proc(w->hwnd, msg, wp, lp);
    g_send_depth--;
    return r;
}

bool input_post(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, DWORD time) {
    if (msg == WM_MOUSEMOVE && g_input.count > 0) {
        MSG& last = g_input.at(g_input.count - 1);
        if (last.message == WM_MOUSEMOVE && last.hwnd == hwnd && last.wParam == wp) {
            last = make_msg(hwnd, msg, wp, lp, time);
            return true;
        }
    }
    return g_input.push(make_msg(hwnd, msg, wp, lp, time));
}

void queue_forget_window(HWND hwnd) {
    if (!hwnd) {
        g_posted.clear();
        g_input.clear();
        g_quit = false;
        g_send_depth = 0;
        return;
    }
    for (int i = g_posted.count - 1; i >= 0; i--)
        if (g_posted.at(i).hwnd == hwnd) g_posted.remove(i);
    for (int i = g_input.count - 1; i >= 0; i--)
        if (g_input.at(i).hwnd == hwnd) g_input.remove(i);
}

void timers_forget_window(HWND hwnd) {
    for (Timer& t : g_timers) {
        if (!t.used || (hwnd && t.hwnd != hwnd)) continue;
        if (hwnd) user_heap_give(kTimerCost);
        t = Timer{};
    }
    if (!hwnd) g_next_timer_id = 1;
}

bool user_modal_loop(const ModalLoop& loop) {
    assert(loop.done);
    MSG msg;
    while (!*loop.done) {
        if (!get_message(&msg, 0, 0, 0, true, false)) {
            if (loop.idle_owner) SendMessage(loop.idle_owner, WM_ENTERIDLE, loop.idle_code, 0);
            if (*loop.done) break;
            get_message(&msg, 0, 0, 0, true, true);
        }
        if (msg.message == WM_QUIT) {
            PostQuitMessage((int)(int16_t)msg.wParam);
            return false;
        }
        if (loop.pre_translate && loop.pre_translate(&msg, loop.context)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return true;
}

}  // namespace w16

using namespace w16;

BOOL GetMessage(MSG* lpmsg, HWND hwnd, UINT uMsgFilterMin, UINT uMsgFilterMax) {
    MSG m;
    get_message(&m, hwnd, uMsgFilterMin, uMsgFilterMax, true, true);
    if (lpmsg) *lpmsg = m;
    return m.message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessage(MSG* lpmsg, HWND hwnd, UINT uFilterFirst, UINT uFilterLast, UINT fuRemove) {
    return get_message(lpmsg, hwnd, uFilterFirst, uFilterLast, (fuRemove & PM_REMOVE) != 0, false)
               ? TRUE
               : FALSE;
}

BOOL WaitMessage(void) {
    MSG m;
    while (!take_message(&m, 0, 0, 0, false)) wait_idle(0, 0, 0);
    return TRUE;
}

BOOL GetInputState(void) { return g_input.count > 0 ? TRUE : FALSE; }

BOOL PostMessage(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (hwnd && !wnd_get(hwnd) && hwnd != 0xFFFF) return FALSE;
    if (hwnd == 0xFFFF) {
        // HWND_BROADCAST: every top-level window.
        Wnd* d = wnd_desktop();
        if (!d) return FALSE;
        for (HWND h : d->children)
            if (!g_posted.push(make_msg(h, uMsg, wParam, lParam, (DWORD)user_now()))) return FALSE;
        return TRUE;
    }
    return g_posted.push(make_msg(hwnd, uMsg, wParam, lParam, (DWORD)user_now())) ? TRUE : FALSE;
}

BOOL PostAppMessage(HTASK htask, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return g_posted.push(make_msg(0, uMsg, wParam, lParam, (DWORD)user_now())) ? TRUE : FALSE;
}

LRESULT SendMessage(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (hwnd == 0xFFFF) {
        Wnd* d = wnd_desktop();
        if (!d) return 0;
        std::vector<HWND> tops = d->children;
        for (HWND h : tops) wnd_send(wnd_get(h), uMsg, wParam, lParam);
        return 0;
    }
    return wnd_send(wnd_get(hwnd), uMsg, wParam, lParam);
}

BOOL InSendMessage(void) { return FALSE; }  // one task: nothing is ever sent from another

void PostQuitMessage(int nExitCode) {
    g_quit = true;
    g_quit_code = nExitCode;
}

LONG DispatchMessage(const MSG* lpmsg) {
    if (!lpmsg) return 0;
    if (lpmsg->message == WM_TIMER && (lpmsg->lParam & 0xFFFF0000) == kTimerProcTag) {
        int slot = lpmsg->lParam & 0xFFFF;
        if (slot < kMaxTimers && g_timers[slot].used && g_timers[slot].proc)
            g_timers[slot].proc(lpmsg->hwnd, WM_TIMER, lpmsg->wParam, lpmsg->time);
        return 0;
    }
    Wnd* w = wnd_get(lpmsg->hwnd);
    if (!w) return 0;
    if (lpmsg->message != WM_PAINT) return wnd_send(w, lpmsg->message, lpmsg->wParam, lpmsg->lParam);
    w->painted = false;
    LRESULT r = wnd_send(w, WM_PAINT, lpmsg->wParam, lpmsg->lParam);
    // A procedure that never began painting would get WM_PAINT for ever.
    if ((w = wnd_get(lpmsg->hwnd)) && !w->painted) paint_validate(w, nullptr);
    return r;
}

BOOL TranslateMessage(const MSG* lpmsg) {
    if (!lpmsg || (lpmsg->message != WM_KEYDOWN && lpmsg->message != WM_SYSKEYDOWN)) return FALSE;
    std::string text;
    if (!input_take_translation(lpmsg->wParam, lpmsg->time, &text) || text.empty()) return FALSE;
    UINT msg = lpmsg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    for (unsigned char c : text) g_posted.push(make_msg(lpmsg->hwnd, msg, c, lpmsg->lParam, lpmsg->time));
    return TRUE;
}

DWORD GetMessageTime(void) { return g_last.time; }
DWORD GetMessagePos(void) { return (DWORD)MAKELONG(g_last.pt.x, g_last.pt.y); }
DWORD GetTickCount(void) { return (DWORD)user_now(); }
DWORD GetCurrentTime(void) { return GetTickCount(); }

static FaultSwitch g_timer_fault;  // the injected timer failure (a full USER heap)

namespace w16 {
void user_fail_timer_nth(int n, bool from_then_on) { g_timer_fault.arm(n, from_then_on); }
int user_timer_fault_points() { return g_timer_fault.seen; }
}  // namespace w16

UINT SetTimer(HWND hwnd, UINT idTimer, UINT uTimeout, TIMERPROC tmprc) {
    if (hwnd && !wnd_get(hwnd)) return 0;
    if (uTimeout == 0) uTimeout = 1;
    int64_t now = user_now();
    for (Timer& t : g_timers) {
        if (t.used && hwnd && t.hwnd == hwnd && t.id == idTimer) {
            // Setting an existing timer again restarts it with the new period.
            t.period = uTimeout;
            t.due = now + uTimeout;
            t.proc = tmprc;
            return idTimer ? idTimer : 1;
        }
    }
    for (Timer& t : g_timers) {
        if (t.used) continue;
        if (g_timer_fault.fires() || !user_heap_take(kTimerCost)) return 0;
        t.used = true;
        t.hwnd = hwnd;
        t.id = hwnd ? idTimer : g_next_timer_id++;
        t.period = uTimeout;
        t.due = now + uTimeout;
        t.proc = tmprc;
        return hwnd ? (idTimer ? idTimer : 1) : t.id;
    }
    return 0;
}

BOOL KillTimer(HWND hwnd, UINT idTimer) {
    for (Timer& t : g_timers) {
        if (!t.used || t.hwnd != hwnd || t.id != idTimer) continue;
        t = Timer{};
        user_heap_give(kTimerCost);
        return TRUE;
    }
    return FALSE;
}
