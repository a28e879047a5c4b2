// harness.h — runs a program's WinMain on the headless host from a test.
//
// The harness is a library above the layer's modules (it may look inside
// them); tests and benchmarks link it, the program never does.
//
// A test writes its user story as a script of steps, then runs the program:
//
//     Harness h;
//     h.wait_for_window("QUORVL")
//      .click(100, 470)
//      .check([](Harness& h) { EXPECT_TRUE(IsWindowVisible(h.find("QUORVL"))); })
//      .close("QUORVL");
//     EXPECT_EQ(0, h.run(WinMain));
//     EXPECT_TRUE(h.ok()) << h.report();
//
// Steps run one at a time whenever the program waits for input, in whichever
// message loop waits (the program's own, a dialog's, a message box's, a
// menu's), so a script reaches nested modal loops as a user would. Virtual
// time passes only in wait() and while a step waits for something (then up
// to the program's next timer deadline, within the step's timeout). When the
// script ends, the program is asked to end as if the session were over.
//
// Later modules add their own steps (dialog controls, message boxes, menus)
// as free functions over step(): a step is a named function that returns
// kDone or kPending, and a pending step is retried after virtual time moves.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "harness/test_hooks.h"
#include "host/headless/headless.h"
#include "win16/user.h"

namespace w16 {

// A program start as the harness records it: what ShellExecute handed the
// host, and the DOS path of the file asked for ("" when it has none).
struct ShellStart : HostStart {
    std::string dos_file;  // CP932
};

// The host's process door while a harness runs: it keeps every start and
// answers each with the next scripted code (kStarted when none is left), so
// nothing runs. PATH is searched on the machine as always.
class ShellRecorder final : public HostProcesses {
public:
    std::vector<ShellStart> starts;
    std::deque<UINT> answers;
    // Called at each start, as the started program would begin: a test looks
    // at the files it would find.
    std::function<void(const ShellStart&)> on_start;

    UINT start(const HostStart& start) override;
    std::string find_in_path(const std::string& name) override;
};

// The headless host with the recorder as its process door.
class HarnessHost final : public HeadlessHost {
public:
    HostProcesses& processes() override { return recorder; }
    ShellRecorder recorder;
};

struct WindowInfo {
    HWND hwnd = 0;
    std::string class_name;
    std::string title;
    RECT rect{};    // window rectangle, screen coordinates
    RECT client{};  // client rectangle, screen coordinates
    bool visible = false;
    bool iconic = false;
    bool enabled = false;
    bool topmost = false;
    bool active = false;
    bool focused = false;
    HWND parent = 0;  // the parent of a child window
    HWND owner = 0;   // the owner of a top-level window
    int z = -1;       // place among top-level windows, 0 in front; -1 for a child
};

class Harness {
public:
    enum class Step { kDone, kPending };
    typedef std::function<Step(Harness&)> StepFn;
    typedef int (*WinMainProc)(HINSTANCE, HINSTANCE, LPSTR, int);

    static constexpr HINSTANCE kInstance = 0x0100;
    static constexpr int64_t kDefaultTimeoutMs = 10000;

    Harness();
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // ---- Running ----
    // Runs WinMain(kInstance, hPrev, cmdline, show) to its end on the headless
    // host and returns its exit code. Windows left over are destroyed after.
    int run(std::function<int(HINSTANCE, HINSTANCE, LPSTR, int)> winmain, const char* cmdline = "",
            int show = SW_SHOWNORMAL, HINSTANCE prev = 0);
    // Every step ran and none failed.
    bool ok() const { return failures_.empty() && steps_.empty(); }
    // What went wrong, one line each (empty when ok()).
    std::string report() const;

    // ---- Script steps (each returns *this) ----
    Harness& step(const std::string& name, StepFn fn, int64_t timeout_ms = kDefaultTimeoutMs);
    Harness& call(std::function<void(Harness&)> fn);      // alias: check
    // Drops the steps still waiting: the program ended where the script
    // expected it to, with a step that watched its way out still pending.
    void forget_steps() { steps_.clear(); }
    Harness& check(std::function<void(Harness&)> fn) { return call(std::move(fn)); }
    Harness& wait(int64_t ms);                             // lets virtual time pass
    Harness& wait_for_window(const char* class_name, const char* title = nullptr,
                             int64_t timeout_ms = kDefaultTimeoutMs);
    Harness& wait_until(const std::string& what, std::function<bool(Harness&)> pred,
                        int64_t timeout_ms = kDefaultTimeoutMs);
    Harness& screen(int cx, int cy);                       // resizes the virtual screen
    Harness& move(int x, int y);                           // screen coordinates
    Harness& press(int x, int y, int button = 1);
    Harness& release(int x, int y, int button = 1);
    Harness& click(int x, int y, int button = 1);
    Harness& double_click(int x, int y, int button = 1);
    Harness& key(WORD vk, const std::string& text = "", unsigned modifiers = 0);
    Harness& chars(const std::string& cp932);
    Harness& drop(int x, int y, std::vector<std::string> host_paths);  // from a file manager
    Harness& activate_other();                             // another program takes the focus
    Harness& close(const char* class_name);                // the desktop's close button
    // The desktop minimises, restores or moves the window itself (a taskbar,
    // a key or a drag of the window manager); rect is the whole window's,
    // in screen coordinates.
    Harness& desktop_minimize(HWND hwnd);
    Harness& desktop_restore(HWND hwnd);
    Harness& desktop_move(HWND hwnd, RECT rect);
    Harness& terminate();                                  // the host's session ends
    // Inside a step, for places known only while the program runs: a click
    // at `at` (screen coordinates) now, released there or at `up`.
    void click_now(POINT at, int button = 1);
    void click_now(POINT at, int button, POINT up);
    Harness& set_time(int64_t wall_ms);                    // the time of day

    // ---- Fault injection and fakes (take effect at once) ----
    void fail_window(int nth);       // the Nth window creation from now fails
    void fail_global(int nth);       // the Nth global allocation from now fails
    void fail_gdi(int nth);          // the Nth GDI object from now fails
    void resources(int user_percent, int gdi_percent);  // negative: the real figure

    // ---- Inspection (inside steps and after run) ----
    HeadlessHost& host() { return host_; }
    int64_t now() const { return host_.now(); }
    HWND find(const char* class_name, const char* title = nullptr) const;
    WindowInfo info(HWND hwnd) const;
    std::vector<HWND> z_order() const;  // top-level windows, front first
    // A pixel of the window's own buffer, client coordinates; 0 outside.
    uint32_t pixel(HWND hwnd, int x, int y) const;
    // A pixel of the virtual screen as last presented.
    uint32_t screen_pixel(int x, int y) const { return host_.screen_pixel(x, y); }
    // Window positions at every presented frame (screen coordinates).
    std::vector<RECT> frame_rects(HWND hwnd) const;
    bool save_png(HWND hwnd, const std::string& path) const;  // the whole window
    bool save_screen_png(const std::string& path) const;
    // The codes of the ExitWindows calls that ended the session.
    const std::vector<DWORD>& session_ends() const { return session_ends_; }
    // Every ExitWindows request that all windows agreed to, ended or refused.
    const std::vector<DWORD>& session_requests() const { return session_requests_; }
    // Makes the desktop refuse to end the session (another program says no).
    void refuse_session(bool refuse) { refuse_session_ = refuse; }
    // The programs the program started (nothing runs); answers can be scripted.
    ShellRecorder& starts() { return host_.recorder; }
    // Records a failure (steps use it; tests may too).
    void fail(const std::string& why) { failures_.push_back(why); }

private:
    struct Pending {
        std::string name;
        StepFn fn;
        int64_t timeout_ms;
        int64_t started = -1;
    };

    HeadlessHost::Idle on_idle(int64_t deadline);
    Harness& event(const std::string& name, HostEvent ev);
    Harness& desktop(const std::string& name, HWND hwnd, std::function<void(HeadlessHost&, HostSurfaceId)> act);

    HarnessHost host_;
    std::deque<Pending> steps_;
    std::vector<std::string> failures_;
    std::vector<DWORD> session_ends_;
    std::vector<DWORD> session_requests_;
    bool refuse_session_ = false;
    bool running_ = false;
};

}  // namespace w16
