// headless.cpp — the headless host (see headless.h for what it does and does not).
#include "host/headless/headless.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>


namespace w16 {

namespace {

// Keeps surfaces, events, clock and clipboard in memory, so that programs can run with no real
// screen and in virtual time. Surface calls and present() update records keyed by id, frame() logs
// what is shown, and the records are painted into one framebuffer only when it is looked at. The
// desktop_ methods play the user's side, changing a record and queueing the matching event.
// wait_event() drives it all: it hands out queued events, moves the virtual clock, and lets the
// idle callback or the standalone run decide what comes next.
HeadlessHost* g_current = nullptr;

// A program that ignores being asked to end would hang a test: after this many
// requests the host gives up on it.
constexpr int kMaxTerminations = 8;

// The whole value must be a non-negative decimal number: "250" gives 250, while "250ms", "-5" and
// an empty value give the fallback.
long env_long(const char* name, long fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    long n = std::strtol(v, &end, 10);
    return (end && *end == 0 && n >= 0) ? n : fallback;
}

// "WxH" from the environment; false, leaving the size alone, for anything else.
bool env_size(const char* name, int* cx, int* cy) {
    const char* v = std::getenv(name);
    if (!v || !*v) return false;
    char* end = nullptr;
    long w = std::strtol(v, &end, 10);
    // With no digits before the x, as in "x480", strtol yields 0 and the range check below rejects
    // it.
    if (!end || (*end != 'x' && *end != 'X')) return false;
    long h = std::strtol(end + 1, &end, 10);
    if (!end || *end != 0 || w < 1 || h < 1 || w > 8192 || h > 8192) return false;
    *cx = (int)w;
    *cy = (int)h;
    return true;
}

}  // namespace

HeadlessHost* headless_host() { return g_current; }

Host* host_headless_create() { return new HeadlessHost(); }

HeadlessHost::HeadlessHost() {
    g_current = this;
    // A rejected value leaves cx_ and cy_ as they were; the framebuffer is sized from them
    // afterwards, so this must come first.
    env_size("QV_HEADLESS_SCREEN", &cx_, &cy_);
    if (const char* shot = std::getenv("QV_HEADLESS_SHOT")) shot_path_ = shot;
    fb_.assign((size_t)cx_ * cy_, kDesktopColour);
}

HeadlessHost::~HeadlessHost() {
    // Without a harness, the last picture that showed a window is kept where
    // asked: by the time the host closes, the program's windows are gone.
    if (!idle_ && !shot_path_.empty()) {
        // shot_ is empty when frame() saved no picture; the present framebuffer is written
        // instead.
        const std::vector<uint32_t>& pic = shot_.empty() ? framebuffer() : shot_;
        if (!png_write(shot_path_, pic.data(), cx_, cy_))
            std::fprintf(stderr, "headless host: cannot write %s\n", shot_path_.c_str());
    }
    // A newer host may have taken the pointer over; only the current one clears it.
    if (g_current == this) g_current = nullptr;
}

bool HeadlessHost::poll_event(HostEvent* ev) {
    if (events_.empty()) return false;
    *ev = std::move(events_.front());
    events_.pop_front();
    return true;
}

// Returns true with an event, or false when the deadline is reached or an idle step ran without
// queueing anything. A negative deadline means no time limit. Queued events come before the
// deadline check, so an event is delivered even when the deadline has passed.
bool HeadlessHost::wait_event(int64_t deadline, HostEvent* ev) {
    waits_++;
    for (;;) {
        if (poll_event(ev)) {
            wakeups_++;
            return true;
        }
        if (deadline >= 0 && deadline <= now_) {
            wakeups_++;
            return false;
        }
        if (advancing()) {
            // The clock stops at whichever comes first. With now_ 100 and advance_to_ 500, a
            // deadline of 200 sets now_ to 200 and returns; a deadline of 800 moves now_ to 500
            // and the loop goes on.
            if (deadline >= 0 && deadline <= advance_to_) {
                now_ = deadline;
                wakeups_++;
                return false;
            }
            now_ = advance_to_;
            continue;
        }
        Idle r = idle_ ? idle_(deadline) : (run_standalone(deadline) ? Idle::kRan : Idle::kNothingLeft);
        if (r == Idle::kRan) {
            terminations_ = 0;
            // A step may have posted messages or changed state: let the loop look.
            if (events_.empty() && !advancing()) return false;
            continue;
        }
        // Eight terminate events in a row are delivered; the ninth request aborts the process. Any
        // idle step that ran sets the count back to 0.
        if (++terminations_ > kMaxTerminations) {
            std::fprintf(stderr, "headless host: the program does not end; giving up\n");
            std::abort();
        }
        HostEvent t;
        t.type = HostEventType::kTerminate;
        events_.push_back(t);
    }
}

// Without a harness: run QV_HEADLESS_RUN_MS of virtual time, then end.
bool HeadlessHost::run_standalone(int64_t deadline) {
    // Fixed at the first call, so later calls measure against the same end.
    if (standalone_end_ < 0) standalone_end_ = kStartTick + env_long("QV_HEADLESS_RUN_MS", 0);
    if (deadline >= 0 && deadline <= standalone_end_) {
        advance_to(deadline);
        return true;
    }
    // The deadline is absent or beyond the end: use up the remaining time first. The next call
    // then finds nothing left and returns false, which makes wait_event() ask the program to end.
    if (now_ < standalone_end_) {
        advance_to(standalone_end_);
        return true;
    }
    return false;
}

void HeadlessHost::screen_size(int* cx, int* cy) {
    *cx = cx_;
    *cy = cy_;
}

void HeadlessHost::set_screen(int cx, int cy) {
    cx_ = std::clamp(cx, 1, 8192);
    cy_ = std::clamp(cy, 1, 8192);
    // compose() and screen_pixel() index fb_ by cx_ and cy_, so the buffer must change together
    // with them.
    fb_.assign((size_t)cx_ * cy_, kDesktopColour);
    fb_stale_ = true;
    HostEvent ev;
    ev.type = HostEventType::kScreenChanged;
    events_.push_back(ev);
}

HostSurfaceId HeadlessHost::surface_create(const HostSurfaceInfo& info) {
    HostSurfaceId id = next_id_++;
    Rec& r = surfaces_[id];
    r.info = info;
    // The front of stack_ is the topmost surface, so a new one starts above the others.
    stack_.insert(stack_.begin(), id);
    return id;
}

void HeadlessHost::surface_destroy(HostSurfaceId id) {
    surfaces_.erase(id);
    stack_.erase(std::remove(stack_.begin(), stack_.end(), id), stack_.end());
}

// The request is logged even for an unknown id; the record changes only if the surface exists. No
// event is queued, unlike in desktop_move().
void HeadlessHost::surface_move(HostSurfaceId id, const RECT& rect) {
    Request q;
    q.id = id;
    q.move = true;
    q.rect = rect;
    requests_.push_back(q);
    if (auto it = surfaces_.find(id); it != surfaces_.end()) it->second.info.rect = rect;
}

void HeadlessHost::surface_show(HostSurfaceId id, HostShow show) {
    Request q;
    q.id = id;
    q.show = show;
    requests_.push_back(q);
    if (auto it = surfaces_.find(id); it != surfaces_.end()) it->second.show = show;
}

bool HeadlessHost::surface_state(HostSurfaceId id, RECT* rect, HostShow* show) const {
    auto it = surfaces_.find(id);
    if (it == surfaces_.end()) return false;
    if (rect) *rect = it->second.info.rect;
    if (show) *show = it->second.show;
    return true;
}

void HeadlessHost::surface_set_caret(HostSurfaceId id, int x, int y, int height) {
    auto it = surfaces_.find(id);
    if (it == surfaces_.end()) return;
    it->second.caret = POINT{(short)x, (short)y};
    // A height of 0 or less means no caret, which surface_caret() reports as false.
    it->second.caret_height = std::max(0, height);
}

bool HeadlessHost::surface_caret(HostSurfaceId id, POINT* at, int* height) const {
    auto it = surfaces_.find(id);
    if (it == surfaces_.end() || it->second.caret_height == 0) return false;
    if (at) *at = it->second.caret;
    if (height) *height = it->second.caret_height;
    return true;
}

void HeadlessHost::desktop_minimize(HostSurfaceId id) {
    fb_stale_ = true;
    auto it = surfaces_.find(id);
    // A hidden surface stays hidden, though the event is queued all the same.
    if (it != surfaces_.end() && it->second.show == HostShow::kShown) it->second.show = HostShow::kIconic;
    HostEvent ev;
    ev.type = HostEventType::kDesktopMinimized;
    ev.surface = id;
    events_.push_back(ev);
}

void HeadlessHost::desktop_restore(HostSurfaceId id) {
    fb_stale_ = true;
    HostEvent ev;
    ev.type = HostEventType::kDesktopRestored;
    ev.surface = id;
    if (auto it = surfaces_.find(id); it != surfaces_.end()) {
        if (it->second.show == HostShow::kIconic) it->second.show = HostShow::kShown;
        ev.area = it->second.info.rect;
    }
    events_.push_back(ev);
}

void HeadlessHost::desktop_move(HostSurfaceId id, const RECT& rect) {
    fb_stale_ = true;
    if (auto it = surfaces_.find(id); it != surfaces_.end()) it->second.info.rect = rect;
    HostEvent ev;
    ev.type = HostEventType::kDesktopMoved;
    ev.surface = id;
    ev.area = rect;
    events_.push_back(ev);
}

void HeadlessHost::surface_set_topmost(HostSurfaceId id, bool topmost) {
    if (auto it = surfaces_.find(id); it != surfaces_.end()) it->second.info.topmost = topmost;
}

void HeadlessHost::surface_set_title(HostSurfaceId id, const std::string& title) {
    if (auto it = surfaces_.find(id); it != surfaces_.end()) it->second.info.title = title;
}

// Surfaces missing from the list keep their records but leave the stack, so they are neither
// composed nor listed by frame().
void HeadlessHost::surface_restack(const std::vector<HostSurfaceId>& front_to_back) {
    stack_.clear();
    for (HostSurfaceId id : front_to_back)
        if (surfaces_.count(id)) stack_.push_back(id);
}

void HeadlessHost::present(HostSurfaceId id, const Surface& s, const RECT& dirty) {
    auto it = surfaces_.find(id);
    if (it == surfaces_.end()) return;
    Rec& r = it->second;
    // A new size makes the old pixels useless, so the whole picture is taken and the dirty
    // rectangle ignored; pixels the source lacks stay 0.
    if (r.width != s.width || r.height != s.height) {
        r.width = s.width;
        r.height = s.height;
        r.pixels.assign((size_t)s.width * s.height, 0);
        for (size_t i = 0; i < r.pixels.size() && i < s.pixels.size(); i++) r.pixels[i] = s.pixels[i];
        return;
    }
    // Clipped to the surface: a dirty span of -5 to 20 on a width of 16 copies columns 0 to 15.
    int x0 = std::max<int>(0, dirty.left), x1 = std::min<int>(s.width, dirty.right);
    int y0 = std::max<int>(0, dirty.top), y1 = std::min<int>(s.height, dirty.bottom);
    if (x0 >= x1 || y0 >= y1 || s.pixels.size() < (size_t)s.width * s.height) return;
    for (int y = y0; y < y1; y++)
        std::copy_n(&s.pixels[(size_t)y * s.width + x0], x1 - x0, &r.pixels[(size_t)y * s.width + x0]);
}

void HeadlessHost::compose() const {
    if (!fb_stale_) return;
    fb_stale_ = false;
    std::fill(fb_.begin(), fb_.end(), kDesktopColour);
    // Walks from back to front, so that nearer surfaces overwrite those behind them.
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
        auto found = surfaces_.find(*it);
        if (found == surfaces_.end()) continue;
        const Rec& r = found->second;
        if (r.show != HostShow::kShown || r.pixels.empty()) continue;
        int left = r.info.rect.left, top = r.info.rect.top;
        // Clipped to the screen: a surface 100 wide at left -10 fills screen columns 0 to 89, read
        // from its own column 10 onwards.
        int x0 = std::max(0, left), x1 = std::min(cx_, left + r.width);
        int y0 = std::max(0, top), y1 = std::min(cy_, top + r.height);
        if (x0 >= x1 || y0 >= y1) continue;
        for (int y = y0; y < y1; y++)
            std::copy_n(&r.pixels[(size_t)(y - top) * r.width + (x0 - left)], x1 - x0,
                        &fb_[(size_t)y * cx_ + x0]);
    }
}

void HeadlessHost::frame() {
    fb_stale_ = true;  // composed when someone looks at the screen
    HeadlessFrame f;
    f.time = now_;
    for (HostSurfaceId id : stack_) {
        const Rec& r = surfaces_[id];
        if (r.show == HostShow::kShown) f.shown.emplace_back(id, r.info.rect);
    }
    // Must be read before f is moved into frames_.
    bool fShown = !f.shown.empty();
    frames_.push_back(std::move(f));
    // Composed at once, since the surfaces may be gone when the destructor writes the picture.
    if (fShown && !idle_ && !shot_path_.empty()) {
        compose();
        shot_ = fb_;
    }
}

uint32_t HeadlessHost::screen_pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= cx_ || y >= cy_) return 0;
    compose();
    return fb_[(size_t)y * cx_ + x];
}

bool HeadlessHost::clipboard_set_text(const std::string& text) {
    clip_ = text;
    has_clip_ = true;
    return true;
}

bool HeadlessHost::clipboard_get_text(std::string* text) {
    // A separate flag tells a clipboard holding empty text from one never set.
    if (!has_clip_) return false;
    *text = clip_;
    return true;
}

}  // namespace w16
