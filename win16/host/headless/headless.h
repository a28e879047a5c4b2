// headless.h — the headless host: a virtual screen and a virtual clock.
//
// Implements the whole host interface without a display: surfaces are kept
// as pixel copies and composed into a framebuffer of the virtual screen
// from the last frame when someone looks at it (composing a large screen on
// every frame would cost more than the program's own drawing); the clock moves only when the host is told to (or, waiting
// for a timer deadline, to that deadline); events come from a queue that the
// test harness fills. With no harness attached (QV_HOST=headless) the program
// runs for QV_HEADLESS_RUN_MS virtual milliseconds (default 0: until it first
// goes idle) and is asked to end, on a screen of QV_HEADLESS_SCREEN ("WxH",
// else 640 x 480); the last picture that showed a window is written to the
// PNG file QV_HEADLESS_SHOT (when set) as the host closes. Texts and paths
// are passed through as they come (UTF-8, host paths); files, processes,
// memory and the session are the machine's (PosixHost), so a program started
// from the headless host really starts. Not implemented: a pointer shape, and
// any picture for a minimized window (it is simply not drawn: USER shows its
// icon, unless the host is set to show iconic surfaces itself).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/posix/posix_host.h"

namespace w16 {

// One presented frame: where each shown surface was, front first.
struct HeadlessFrame {
    int64_t time = 0;
    std::vector<std::pair<HostSurfaceId, RECT>> shown;
};

class HeadlessHost : public PosixHost {
public:
    // What the idle hook tells the host after it ran.
    enum class Idle { kRan, kNothingLeft };

    static constexpr int kDefaultWidth = 640;
    static constexpr int kDefaultHeight = 480;
    static constexpr uint32_t kDesktopColour = 0x008080;
    static constexpr int64_t kStartTick = 100000;          // GetTickCount at start
    static constexpr int64_t kStartWall = 1767600000000;   // 2026-01-05 08:00 UTC

    HeadlessHost();
    ~HeadlessHost() override;

    int64_t tick_ms() override { return now_; }
    int64_t wall_ms() override { return wall_base_ + (now_ - kStartTick); }
    bool poll_event(HostEvent* ev) override;
    bool wait_event(int64_t deadline_ms, HostEvent* ev) override;
    void screen_size(int* cx, int* cy) override;
    HostSurfaceId surface_create(const HostSurfaceInfo& info) override;
    void surface_destroy(HostSurfaceId id) override;
    void surface_move(HostSurfaceId id, const RECT& rect) override;
    void surface_show(HostSurfaceId id, HostShow show) override;
    void surface_set_topmost(HostSurfaceId id, bool topmost) override;
    void surface_set_title(HostSurfaceId id, const std::string& title) override;
    void surface_restack(const std::vector<HostSurfaceId>& front_to_back) override;
    void present(HostSurfaceId id, const Surface& pixels, const RECT& dirty) override;
    void frame() override;
    bool clipboard_set_text(const std::string& text) override;
    bool clipboard_get_text(std::string* text) override;
    void surface_set_caret(HostSurfaceId id, int x, int y, int height) override;
    bool shows_iconic_windows() override { return shows_iconic_; }

    // ---- Driving it ----
    // Makes the virtual desktop one that shows iconic surfaces itself, as a
    // window manager does (false at start: USER draws the icons).
    void set_shows_iconic_windows(bool on) { shows_iconic_ = on; }
    void push_event(HostEvent ev) { events_.push_back(std::move(ev)); }
    // Lets virtual time run up to `target`, stopping at every timer deadline
    // on the way.
    void advance_to(int64_t target) { if (target > advance_to_) advance_to_ = target; }
    bool advancing() const { return advance_to_ > now_; }
    // The program computes for ms without reading its queue: the clock moves
    // and nothing is delivered on the way.
    void busy(int64_t ms) {
        now_ += ms;
        if (advance_to_ < now_) advance_to_ = now_;
    }
    void set_wall_ms(int64_t wall) { wall_base_ = wall - (now_ - kStartTick); }
    void set_screen(int cx, int cy);
    // Called when the program waits with no event queued and no time to
    // pass: the harness runs its next step here. `deadline` is the program's
    // next timer (negative: none).
    void set_idle_hook(std::function<Idle(int64_t deadline)> hook) { idle_ = std::move(hook); }

    // ---- What the desktop does (a taskbar, the window manager's keys and drags) ----
    // The surface changes at once (an icon is shown again, a shown surface
    // becomes an icon; other states stay) and USER hears of it, as from a real
    // desktop. An unknown id is reported all the same: the desktop may speak
    // of a window the program has destroyed meanwhile.
    void desktop_minimize(HostSurfaceId id);
    void desktop_restore(HostSurfaceId id);
    void desktop_move(HostSurfaceId id, const RECT& rect);

    // ---- Looking at it ----
    int64_t now() const { return now_; }
    int width() const { return cx_; }
    int height() const { return cy_; }
    // The composed screen of the last frame, 0x00RRGGBB.
    const std::vector<uint32_t>& framebuffer() const {
        compose();
        return fb_;
    }
    uint32_t screen_pixel(int x, int y) const;
    const std::vector<HeadlessFrame>& frames() const { return frames_; }
    int wakeups() const { return wakeups_; }
    int waits() const { return waits_; }
    void reset_counters() { wakeups_ = waits_ = 0; frames_.clear(); }
    const std::vector<HostSurfaceId>& stacking() const { return stack_; }
    // What USER asked of a surface's place and showing, in order.
    struct Request {
        HostSurfaceId id = 0;
        bool move = false;  // surface_move (rect), else surface_show (show)
        RECT rect{};
        HostShow show = HostShow::kHidden;
    };
    const std::vector<Request>& requests() const { return requests_; }
    void clear_requests() { requests_.clear(); }
    // Where a surface is and how it shows; false for an unknown id.
    bool surface_state(HostSurfaceId id, RECT* rect, HostShow* show) const;
    // Where USER last said the surface's caret stands (its top-left corner in
    // surface coordinates) and its height; false when it shows none, or for
    // an unknown id.
    bool surface_caret(HostSurfaceId id, POINT* at, int* height) const;

private:
    struct Rec {
        HostSurfaceInfo info;
        HostShow show = HostShow::kHidden;
        int width = 0;
        int height = 0;
        std::vector<uint32_t> pixels;
        POINT caret{};
        int caret_height = 0;  // 0: no caret shown
    };

    bool run_standalone(int64_t deadline);
    void compose() const;  // brings fb_ up to the last frame

    int64_t now_ = kStartTick;
    int64_t wall_base_ = kStartWall;
    int64_t advance_to_ = kStartTick;
    int cx_ = kDefaultWidth;
    int cy_ = kDefaultHeight;
    std::deque<HostEvent> events_;
    std::map<HostSurfaceId, Rec> surfaces_;
    std::vector<HostSurfaceId> stack_;
    HostSurfaceId next_id_ = 1;
    mutable std::vector<uint32_t> fb_;
    mutable bool fb_stale_ = true;
    std::vector<HeadlessFrame> frames_;
    std::vector<Request> requests_;
    std::function<Idle(int64_t)> idle_;
    int wakeups_ = 0;  // waits that ended with an event or a deadline
    int waits_ = 0;    // calls of wait_event
    int terminations_ = 0;
    bool shows_iconic_ = false;
    bool has_clip_ = false;
    std::string clip_;
    int64_t standalone_end_ = -1;
    std::string shot_path_;       // QV_HEADLESS_SHOT: where the picture goes at the end
    std::vector<uint32_t> shot_;  // the last composed screen that showed a window
};

// The headless host that is installed, or null.
HeadlessHost* headless_host();

// Writes 0x00RRGGBB pixels as an RGB PNG; false when the file cannot be written.
bool png_write(const std::string& path, const uint32_t* pixels, int width, int height);

}  // namespace w16
