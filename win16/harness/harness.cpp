// harness.cpp — the script runner and the inspection calls of harness.h.
#include "harness/harness.h"

#include <cstring>

#include "kernel/cp932.h"
#include "kernel/dosview.h"
#include "kernel/profile.h"
#include "shell/drop.h"
#include "user/queue.h"
#include "user/session.h"
#include "user/window.h"

namespace w16 {

namespace {

// Plays a scripted user against a program's WinMain on the headless host. The script methods
// append to steps_ and return; the steps run once run() has entered winmain and the host, finding
// the program waiting, calls the idle hook. on_idle() then gives the front step one try, and the
// step pushes host events, moves virtual time or looks at windows through the Harness it is
// handed. Failures gather in failures_ for report(), and the inspection methods read the live
// window tree, the surfaces and the recorded frames.
HostEvent pointer_event(HostEventType type, int x, int y, int button) {
    HostEvent ev;
    ev.type = type;
    ev.x = x;
    ev.y = y;
    ev.button = button;
    return ev;
}

}  // namespace

// Both hooks set here capture this, which stays valid because the class cannot be copied. The
// destructor takes things down in reverse: the window system stops while host_ is still installed,
// and the host pointer is cleared last, before host_ itself is destroyed.
Harness::Harness() {
    host_install(&host_);
    user_start();
    drop_install();
    host_.set_idle_hook([this](int64_t deadline) { return on_idle(deadline); });
    // Nothing a test does starts a host program or ends the user's session:
    // starts are recorded (the host's process door), session ends asked for
    // are recorded and answered.
    session_set_hook([this](DWORD code) {
        // Recorded before the answer is given, so a refused request shows up in session_requests()
        // too; session_ends() is filled by run() when the session really ends.
        session_requests_.push_back(code);
        return !refuse_session_;
    });
}

Harness::~Harness() {
    user_stop();
    session_set_hook(nullptr);
    // Fault counters and faked resource figures live outside this object, so they would carry over
    // into the next test's harness. Negative figures bring the real ones back.
    faults_clear();
    fake_resources(-1, -1);
    host_install(nullptr);
}

int Harness::run(std::function<int(HINSTANCE, HINSTANCE, LPSTR, int)> winmain, const char* cmdline,
                 int show, HINSTANCE prev) {
    // winmain takes a writable LPSTR, so it gets a private copy that lives until run() returns; a
    // null cmdline becomes an empty one.
    std::string line = cmdline ? cmdline : "";
    running_ = true;
    int code = 0;
    // SessionEnded unwinds out of whichever nested loop the program was in. The assignment to code
    // then never happens, so run() returns 0 and the exit code is found in session_ends().
    try {
        code = winmain(kInstance, prev, line.data(), show);
    } catch (const SessionEnded& end) {
        session_ends_.push_back(end.code);  // the task ends with its session
    }
    running_ = false;
    profile_flush_all();
    if (!steps_.empty()) {
        std::string left = "the program ended before these steps:";
        for (const Pending& p : steps_) left += " " + p.name;
        failures_.push_back(left);
    }
    // What the program left behind goes, as when a Windows task ends.
    Wnd* d = wnd_desktop();
    // The front child is fetched afresh on each pass because DestroyWindow changes this list.
    // Without the break, a window that refuses to go would be tried forever.
    while (d && !d->children.empty()) {
        HWND h = d->children.front();
        if (!DestroyWindow(h)) break;
    }
    return code;
}

std::string Harness::report() const {
    std::string r;
    for (const std::string& f : failures_) r += f + "\n";
    // Covers a script that was queued but not run: run() itself turns leftover steps into a
    // failure. With two steps queued and no run() the report is "steps never ran: 2".
    if (failures_.empty() && !steps_.empty()) r += "steps never ran: " + std::to_string(steps_.size()) + "\n";
    return r;
}

// Tries one step per call. kRan sends the host back to the program, which can then handle what the
// step queued before the next step is tried; kNothingLeft says the script is over.
HeadlessHost::Idle Harness::on_idle(int64_t deadline) {
    if (steps_.empty()) return HeadlessHost::Idle::kNothingLeft;
    // The reference stays good if the step queues more steps, since push_back on a deque does not
    // move existing elements.
    Pending& s = steps_.front();
    // The timeout counts from the first try, not from when the step was queued, so slow earlier
    // steps do not use it up.
    if (s.started < 0) s.started = host_.now();
    Step r = s.fn(*this);
    if (r == Step::kDone) {
        steps_.pop_front();
        return HeadlessHost::Idle::kRan;
    }
    // Not yet: let virtual time run to the program's next timer, if that
    // stays within the step's patience.
    if (deadline >= 0 && deadline - s.started <= s.timeout_ms) {
        host_.advance_to(deadline);
        return HeadlessHost::Idle::kRan;
    }
    failures_.push_back("step timed out: " + s.name);
    // Later steps would build on a state that was not reached, so they are dropped. run() then
    // finds the queue empty and adds no second failure for them.
    steps_.clear();
    return HeadlessHost::Idle::kNothingLeft;
}

// ---- Steps ------------------------------------------------------------------------

Harness& Harness::step(const std::string& name, StepFn fn, int64_t timeout_ms) {
    steps_.push_back(Pending{name, std::move(fn), timeout_ms});
    return *this;
}

// The step finishes after one try whatever fn finds, so a problem has to be reported through
// fail() or the test's own assertions.
Harness& Harness::call(std::function<void(Harness&)> fn) {
    return step("call", [fn = std::move(fn)](Harness& h) {
        fn(h);
        return Step::kDone;
    });
}

Harness& Harness::wait(int64_t ms) {
    return step("wait " + std::to_string(ms) + " ms", [ms](Harness& h) {
        // The clock is read when the step runs, not when it is queued: wait(200) reached at time
        // 1300 moves it to 1500 in one go.
        h.host_.advance_to(h.host_.now() + ms);
        return Step::kDone;
    });
}

Harness& Harness::wait_for_window(const char* class_name, const char* title, int64_t timeout_ms) {
    // The step runs later, when the caller's strings may be gone, so they are copied. The two
    // flags keep a null argument, which matches anything, apart from an empty string.
    std::string cls = class_name ? class_name : "", ttl = title ? title : "";
    bool has_title = title != nullptr, has_class = class_name != nullptr;
    return wait_until("wait for window " + cls + (has_title ? " \"" + ttl + "\"" : ""),
                      [=](Harness& h) {
                          HWND w = h.find(has_class ? cls.c_str() : nullptr, has_title ? ttl.c_str() : nullptr);
                          return w && IsWindowVisible(w);
                      },
                      timeout_ms);
}

// pred is asked again at each idle call until it holds, with time moved to the next timer in
// between, so it should be harmless to call many times.
Harness& Harness::wait_until(const std::string& what, std::function<bool(Harness&)> pred, int64_t timeout_ms) {
    return step(what, [pred = std::move(pred)](Harness& h) { return pred(h) ? Step::kDone : Step::kPending; },
                timeout_ms);
}

// Each event is a step of its own, so the program gets to run between, say, a press and its
// release. click_now() instead queues its events together.
Harness& Harness::event(const std::string& name, HostEvent ev) {
    return step(name, [ev = std::move(ev)](Harness& h) {
        h.host_.push_event(ev);
        return Step::kDone;
    });
}

Harness& Harness::screen(int cx, int cy) {
    return step("screen " + std::to_string(cx) + "x" + std::to_string(cy), [cx, cy](Harness& h) {
        h.host_.set_screen(cx, cy);
        return Step::kDone;
    });
}

Harness& Harness::move(int x, int y) {
    return event("move", pointer_event(HostEventType::kPointerMove, x, y, 0));
}

Harness& Harness::press(int x, int y, int button) {
    return event("press", pointer_event(HostEventType::kButtonDown, x, y, button));
}

Harness& Harness::release(int x, int y, int button) {
    return event("release", pointer_event(HostEventType::kButtonUp, x, y, button));
}

void Harness::click_now(POINT at, int button) { click_now(at, button, at); }

void Harness::click_now(POINT at, int button, POINT up) {
    host_.push_event(pointer_event(HostEventType::kPointerMove, at.x, at.y, 0));
    host_.push_event(pointer_event(HostEventType::kButtonDown, at.x, at.y, button));
    // The extra move is sent when the release point differs, which turns the click into a drag
    // from at to up.
    if (up.x != at.x || up.y != at.y)
        host_.push_event(pointer_event(HostEventType::kPointerMove, up.x, up.y, 0));
    host_.push_event(pointer_event(HostEventType::kButtonUp, up.x, up.y, button));
}

Harness& Harness::click(int x, int y, int button) { return move(x, y).press(x, y, button).release(x, y, button); }

Harness& Harness::double_click(int x, int y, int button) { return click(x, y, button).click(x, y, button); }

Harness& Harness::key(WORD vk, const std::string& text, unsigned modifiers) {
    HostEvent down;
    down.type = HostEventType::kKeyDown;
    down.vk = vk;
    // Host events carry UTF-8, so the CP932 text is converted here.
    down.text = cp932_to_utf8(text);
    down.modifiers = modifiers;
    HostEvent up = down;
    up.type = HostEventType::kKeyUp;
    // The key-up starts as a copy of the key-down and must lose its text, or the same characters
    // would be delivered with both events.
    up.text.clear();
    event("key down", down);
    return event("key up", up);
}

Harness& Harness::chars(const std::string& cp932) {
    HostEvent ev;
    ev.type = HostEventType::kChars;
    ev.text = cp932_to_utf8(cp932);
    return event("chars", ev);
}

Harness& Harness::drop(int x, int y, std::vector<std::string> host_paths) {
    HostEvent ev = pointer_event(HostEventType::kDropFiles, x, y, 0);
    ev.files = std::move(host_paths);
    return event("drop", ev);
}

Harness& Harness::activate_other() {
    HostEvent ev;
    ev.type = HostEventType::kDeactivate;
    return event("activate another program", ev);
}

Harness& Harness::close(const char* class_name) {
    std::string cls = class_name ? class_name : "";
    return step("close " + cls, [cls](Harness& h) {
        Wnd* w = wnd_get(h.find(cls.c_str()));
        // Looked up when the step runs. A window without a host surface has nothing the desktop
        // could close, so that is recorded as a failure and the script moves on.
        if (!w || !w->host_id) {
            h.fail("close: no window of class " + cls);
            return Step::kDone;
        }
        HostEvent ev;
        ev.type = HostEventType::kCloseRequest;
        ev.surface = w->host_id;
        h.host_.push_event(ev);
        return Step::kDone;
    });
}

// The handle is fixed when the step is queued but resolved when it runs; if the window has gone by
// then, the step records a failure and act is not called.
Harness& Harness::desktop(const std::string& name, HWND hwnd,
                          std::function<void(HeadlessHost&, HostSurfaceId)> act) {
    return step(name, [name, hwnd, act = std::move(act)](Harness& h) {
        Wnd* w = wnd_get(hwnd);
        if (!w || !w->host_id) {
            h.fail(name + ": the window has no surface");
            return Step::kDone;
        }
        act(h.host_, w->host_id);
        return Step::kDone;
    });
}

Harness& Harness::desktop_minimize(HWND hwnd) {
    return desktop("desktop minimize", hwnd, [](HeadlessHost& host, HostSurfaceId id) { host.desktop_minimize(id); });
}

Harness& Harness::desktop_restore(HWND hwnd) {
    return desktop("desktop restore", hwnd, [](HeadlessHost& host, HostSurfaceId id) { host.desktop_restore(id); });
}

Harness& Harness::desktop_move(HWND hwnd, RECT rect) {
    return desktop("desktop move", hwnd,
                   [rect](HeadlessHost& host, HostSurfaceId id) { host.desktop_move(id, rect); });
}

Harness& Harness::terminate() {
    HostEvent ev;
    ev.type = HostEventType::kTerminate;
    return event("terminate", ev);
}

Harness& Harness::set_time(int64_t wall_ms) {
    return step("set time", [wall_ms](Harness& h) {
        h.host_.set_wall_ms(wall_ms);
        return Step::kDone;
    });
}

// ---- Faults and fakes ----------------------------------------------------------------

void Harness::fail_window(int nth) { fail_nth(Fault::kWindow, nth); }
void Harness::fail_global(int nth) { fail_nth(Fault::kGlobal, nth); }
void Harness::fail_gdi(int nth) { fail_nth(Fault::kGdiObject, nth); }
void Harness::resources(int user_percent, int gdi_percent) { fake_resources(user_percent, gdi_percent); }

// Keeps the start and hands out scripted answers from the front: with answers {2} the first start
// returns 2 and the next kStarted. on_start is called before the record is stored, so inside it
// starts does not yet hold this one.
UINT ShellRecorder::start(const HostStart& start) {
    ShellStart s;
    static_cast<HostStart&>(s) = start;
    if (!host_to_dos(start.file, &s.dos_file)) s.dos_file.clear();
    if (on_start) on_start(s);
    starts.push_back(std::move(s));
    if (answers.empty()) return kStarted;
    UINT code = answers.front();
    answers.pop_front();
    return code;
}

std::string ShellRecorder::find_in_path(const std::string& name) {
    return posix_processes().find_in_path(name);
}

// ---- Inspection -------------------------------------------------------------------------

HWND Harness::find(const char* class_name, const char* title) const { return FindWindow(class_name, title); }

std::vector<HWND> Harness::z_order() const {
    std::vector<HWND> out;
    for (HWND h = GetTopWindow(0); h; h = GetWindow(h, GW_HWNDNEXT)) out.push_back(h);
    return out;
}

// A dead handle gives a default WindowInfo, recognisable by hwnd 0.
WindowInfo Harness::info(HWND hwnd) const {
    WindowInfo wi;
    Wnd* w = wnd_get(hwnd);
    if (!w) return wi;
    wi.hwnd = hwnd;
    char buf[256];
    GetClassName(hwnd, buf, sizeof buf);
    wi.class_name = buf;
    wi.title = w->text;
    GetWindowRect(hwnd, &wi.rect);
    GetClientRect(hwnd, &wi.client);
    POINT o{0, 0};
    ClientToScreen(hwnd, &o);
    // GetClientRect starts at 0,0, so the rectangle is shifted by the client origin: 300 by 200 at
    // origin (50,70) becomes 50,70 to 350,270.
    OffsetRect(&wi.client, o.x, o.y);
    wi.visible = IsWindowVisible(hwnd);
    wi.iconic = IsIconic(hwnd);
    wi.enabled = IsWindowEnabled(hwnd);
    wi.topmost = (w->ex_style & WS_EX_TOPMOST) != 0;
    wi.active = GetActiveWindow() == hwnd;
    wi.focused = GetFocus() == hwnd;
    bool top = wnd_is_top_level(w);
    wi.parent = top ? 0 : w->parent;
    wi.owner = top ? w->owner : 0;
    if (top) {
        std::vector<HWND> z = z_order();
        for (size_t i = 0; i < z.size(); i++)
            if (z[i] == hwnd) wi.z = (int)i;
    }
    return wi;
}

// Pixels are read from the top-level window's surface, so a child's coordinates are shifted by its
// client origin there. With origin (4,42), pixel (10,5) is surface pixel (14,47), index 47 * 200 +
// 14 = 9414 on a surface 200 wide.
uint32_t Harness::pixel(HWND hwnd, int x, int y) const {
    Wnd* w = wnd_get(hwnd);
    Wnd* top = wnd_top_level(w);
    if (!w || !top || !top->surface) return 0;
    RECT cr = wnd_client_rect(w);
    POINT p{(int16_t)x, (int16_t)y};
    // This test keeps frame and neighbouring pixels out; the later one against the surface size
    // keeps the index inside the array.
    if (!PtInRect(&cr, p)) return 0;
    POINT o = wnd_client_surface_origin(w);
    int sx = x + o.x, sy = y + o.y;
    const Surface& s = *top->surface;
    if (sx < 0 || sy < 0 || sx >= s.width || sy >= s.height) return 0;
    return s.pixels[(size_t)sy * s.width + sx];
}

// A frame that does not show the window adds no entry, so an index here is not a frame number. The
// window must still exist, and run() destroys leftovers, so ask from inside a step.
std::vector<RECT> Harness::frame_rects(HWND hwnd) const {
    std::vector<RECT> out;
    Wnd* w = wnd_get(hwnd);
    if (!w || !w->host_id) return out;
    for (const HeadlessFrame& f : host_.frames())
        for (const auto& s : f.shown)
            if (s.first == w->host_id) out.push_back(s.second);
    return out;
}

bool Harness::save_png(HWND hwnd, const std::string& path) const {
    // A child handle saves the whole top-level window that contains it.
    Wnd* w = wnd_top_level(wnd_get(hwnd));
    if (!w || !w->surface || w->surface->width <= 0 || w->surface->height <= 0) return false;
    return png_write(path, w->surface->pixels.data(), w->surface->width, w->surface->height);
}

bool Harness::save_screen_png(const std::string& path) const {
    return png_write(path, host_.framebuffer().data(), host_.width(), host_.height());
}

}  // namespace w16
