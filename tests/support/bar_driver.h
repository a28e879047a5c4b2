// bar_driver.h — drives the whole bar on the headless host as a user would:
// a list of actions, each tried as virtual time passes until the running
// bar lets it happen (a button to click, a dialog to answer) or given up,
// every message box noted and answered, and the bar closed at the end.
// The fault loops and the hostile-file tests run the bar through it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/barids.h"
#include "base/fatal.h"
#include "harness/harness.h"
#include "harness/harness_dialogs.h"
#include "harness/harness_menus.h"
#include "launcher/launchlist.h"
#include "toolbar/toolitems.h"
#include "user/dialog.h"
#include "user/window.h"

int PASCAL WinMain(HINSTANCE, HINSTANCE, LPSTR, int);

namespace qvtest {

using w16::Harness;

// One thing the user does; run() is asked again (as virtual time passes)
// until it returns true, or the action is given up after its patience.
struct Action {
    const char* name;
    std::function<bool(Harness&, int64_t elapsed)> run;
    int64_t patience_ms = 3000;
};

inline HWND bar(Harness& h) { return h.find("QUORVL"); }

// The screen point at the middle of a rectangle of the bar's client area.
inline bool bar_point(Harness& h, const RECT& r, POINT* pt) {
    HWND hwnd = bar(h);
    if (!hwnd || !IsWindowVisible(hwnd) || r.right <= r.left || r.bottom <= r.top) return false;
    POINT p{(int16_t)((r.left + r.right) / 2), (int16_t)((r.top + r.bottom) / 2)};
    ClientToScreen(hwnd, &p);
    *pt = p;
    return true;
}

inline bool tool_point(Harness& h, int kind, POINT* pt) { return ToolItems && bar_point(h, ToolItems[kind].rc, pt); }

inline bool entry_point(Harness& h, int i, POINT* pt) {
    return LaunchList && i <= Applications && bar_point(h, LaunchList[i].rc, pt);
}

inline void push_pointer(Harness& h, w16::HostEventType type, POINT pt, std::vector<std::string> files = {}) {
    w16::HostEvent ev;
    ev.type = type;
    ev.x = pt.x;
    ev.y = pt.y;
    ev.files = std::move(files);
    h.host().push_event(ev);
}

// A click on a place that only the running bar knows.
inline Action click(const char* name, std::function<bool(Harness&, POINT*)> where, int button = 1) {
    return {name, [where, button](Harness& h, int64_t) {
                POINT pt;
                if (!where(h, &pt)) return false;
                h.click_now(pt, button);
                return true;
            }};
}

// The button of an open dialog, clicked as the user clicks it.
inline Action press(const char* dialog, int id) {
    return {dialog, [dialog, id](Harness& h, int64_t) {
                HWND dlg = w16::find_dialog(dialog);
                HWND b = dlg ? GetDlgItem(dlg, id) : 0;
                if (!b || !IsWindowVisible(b) || !IsWindowEnabled(b)) return false;
                RECT r;
                GetWindowRect(b, &r);
                h.click_now(POINT{(int16_t)((r.left + r.right) / 2), (int16_t)((r.top + r.bottom) / 2)});
                return true;
            }};
}

inline Action wait_ms(const char* name, int64_t ms) {
    return {name, [ms](Harness&, int64_t elapsed) { return elapsed >= ms; }, ms + 1000};
}

// The item `k` of the deepest open menu level, counted among the items
// with a command (popups and owner-drawn entries), from the end when k < 0.
inline Action pick_menu(const char* name, int depth, int k) {
    return {name, [depth, k](Harness& h, int64_t) {
                if (w16::tracked_menu_depth() < depth) return false;
                std::vector<w16::TrackedMenuItem> items;
                for (const w16::TrackedMenuItem& it : w16::tracked_menu_items(-1))
                    if (!(it.flags & MF_SEPARATOR)) items.push_back(it);
                if (items.empty()) return false;
                int at = k >= 0 ? std::min<int>(k, (int)items.size() - 1) : std::max<int>(0, (int)items.size() + k);
                const RECT& r = items[at].rect;
                h.click_now(POINT{(int16_t)((r.left + r.right) / 2), (int16_t)((r.top + r.bottom) / 2)});
                return true;
            }};
}

// What one run saw and how it ended.
struct Outcome {
    std::vector<std::string> boxes;  // the texts of the message boxes, in order
    int done = 0;                    // actions done
    int skipped = 0;                 // actions given up
    bool closed = false;             // the user closed the running bar at the end
    int starts = 0;                  // programs started
    std::vector<w16::ShellStart> started;  // and what was started
    bool ok = false;                 // the script ran through (Harness::ok)
    std::string report;
    std::vector<int> points;         // what the caller counted at the end
    std::string stuck;               // what would not close at the end
    bool shown = false;              // the bar showed itself
};

// Ends whatever is left open as the user would (Cancel, a click beside a
// menu); true when nothing was.
inline bool tidy_up(Harness& h) {
    if (w16::tracked_menu_depth() > 0) {
        h.click_now(POINT{320, 240});
        return false;
    }
    std::vector<HWND> open = w16::dialog_list();
    if (open.empty()) return true;
    PostMessage(open.back(), WM_COMMAND, IDCANCEL, 0);
    return false;
}

// Notes the open message box and answers it with its first button; false
// when none is open.
inline bool answer_box(Outcome* out) {
    HWND box = w16::find_message_box();
    w16::MessageBoxFacts f;
    if (!box || !w16::msgbox_facts(box, &f) || f.buttons.empty()) return false;
    out->boxes.push_back(f.text);
    PostMessage(box, WM_COMMAND, f.buttons[0], 0);
    return true;
}

// Runs the bar through `actions` in turn, each asked again as virtual time
// passes until it is done or its patience runs out (then whatever it left
// open is cancelled); every message box on the way is noted and answered
// with its first button. At the end whatever is open is cancelled and the
// bar is closed as the desktop closes it. `before` runs just before WinMain,
// `after` right after it, inside the harness.
inline Outcome drive_bar(std::vector<Action> actions, std::function<void()> before = nullptr,
                         std::function<void(Outcome*)> after = nullptr) {
    Outcome out;
    Harness h;
    size_t next = 0;        // the action now
    int64_t started = -1;   // when it started
    bool seen = false;      // the bar has shown itself
    Harness::StepFn drive;
    drive = [&](Harness& hh) {
        // A box is answered, and the drive goes on as a new step once the
        // answer is in: a box may stand before any timer runs.
        if (answer_box(&out)) {
            hh.step("drive the bar", drive, 600000);
            return Harness::Step::kDone;
        }
        // Before it shows itself the bar may be busy making itself (or may
        // never come): only its first action waits for it.
        if (bar(hh)) seen = out.shown = true;
        else if (seen) return Harness::Step::kDone;  // the bar has ended
        if (started < 0) started = hh.now();
        if (next == actions.size()) {
            if (!bar(hh)) return Harness::Step::kDone;  // nothing left to close
            // Closed: the bar may still say something on its way out (a
            // save that could not be written), answered above.
            if (out.closed) return Harness::Step::kPending;
            if (!tidy_up(hh)) {
                if (hh.now() - started < 30000) return Harness::Step::kPending;
                // Still open after half a minute of Cancels: say what stays.
                for (HWND d : w16::dialog_list()) {
                    char sz[80] = "";
                    GetWindowText(d, sz, sizeof sz);
                    out.stuck += std::string(" \"") + sz + "\"";
                }
                if (w16::tracked_menu_depth()) out.stuck += " a menu";
                return Harness::Step::kDone;
            }
            w16::Wnd* w = w16::wnd_get(bar(hh));
            if (!w || !w->host_id) return Harness::Step::kDone;
            w16::HostEvent ev;
            ev.type = w16::HostEventType::kCloseRequest;
            ev.surface = w->host_id;
            hh.host().push_event(ev);
            out.closed = true;
            return Harness::Step::kPending;
        }
        Action& a = actions[next];
        int64_t elapsed = hh.now() - started;

        if (a.run(hh, elapsed)) {
            out.done++;
        } else if (elapsed <= a.patience_ms) {
            return Harness::Step::kPending;
        } else {
            out.skipped++;
            tidy_up(hh);
        }
        next++;
        started = -1;
        return Harness::Step::kPending;
    };
    h.step("drive the bar", drive, 600000);
    // The driver's own clock: virtual time goes on while the bar waits in a
    // dialog of its own before its timer runs (the settings dialog that a
    // layout without room opens at start). Set before the caller's faults.
    SetTimer(0, 0, 250, nullptr);
    h.run([&](HINSTANCE a, HINSTANCE b, LPSTR c, int d) {
        fFatalStopped = 0;
        if (before) before();
        int r = WinMain(a, b, c, d);
        if (out.closed) h.forget_steps();  // the drive watched the bar's way out
        if (after) after(&out);
        return r;
    });
    out.starts = (int)h.starts().starts.size();
    out.started = h.starts().starts;
    out.ok = h.ok();
    out.report = h.report();
    return out;
}

}  // namespace qvtest
