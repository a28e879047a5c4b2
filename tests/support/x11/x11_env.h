// x11_env.h — a private virtual X server (and optionally openbox) for one test, and a probe.
//
// XServer starts Xvfb on a display number it picks itself (-displayfd), so
// tests can run side by side; openbox is started on it on request, other
// programs with Background. Probe is a second, independent X connection that
// looks at the server as desktop tools do: windows by name and class,
// geometry, pixels, properties.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace x11test {

// True when the program is found on PATH.
bool have_program(const char* name);

class XServer {
public:
    ~XServer();
    // Starts Xvfb with one screen of cx x cy x 24; with_wm also starts
    // openbox and waits until it manages the screen. False on failure.
    bool start(int cx, int cy, bool with_wm);
    void stop();          // the server (and the window manager) end
    void stop_wm();
    const std::string& display() const { return display_; }
    // Runs a command with DISPLAY set to this server; its exit code.
    int run(const std::string& command) const;
    // The same, capturing standard output.
    std::string output(const std::string& command) const;

private:
    int server_pid_ = -1;
    int wm_pid_ = -1;
    std::string display_;
};

// A program of a test running in the background on a display, with
// variables added to its environment (an input method, a tool), in a
// process group of its own; it is ended by stop() or with the object, and
// with it the helpers it started and left behind (uim's helper server).
class Background {
public:
    Background() = default;
    ~Background();
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;
    // False when it could not be started.
    bool start(const std::vector<std::string>& argv, const std::string& display,
               const std::vector<std::pair<std::string, std::string>>& env = {});
    void stop();

private:
    int pid_ = -1;
};

class Probe {
public:
    explicit Probe(const std::string& display);
    ~Probe();
    Display* dpy() const { return dpy_; }
    Window root() const { return DefaultRootWindow(dpy_); }

    // The client window whose _NET_WM_NAME or WM_NAME is name (UTF-8) and
    // whose WM_CLASS class is cls ("" for any); 0 when there is none.
    Window find(const std::string& name, const std::string& cls);
    // Absolute position and size of a window; false when it does not exist.
    bool geometry(Window w, int* x, int* y, int* cx, int* cy);
    // The pixel at screen coordinates, as 0xRRGGBB.
    uint32_t pixel(int x, int y);
    // The pixels of a rectangle of the screen, row by row, as 0xRRGGBB;
    // empty when it cannot be read (off the screen).
    std::vector<uint32_t> pixels(int x, int y, int cx, int cy);
    // A property as bytes (format 8) or longs (format 32); empty when missing.
    std::string text_property(Window w, const char* name);
    std::vector<long> long_property(Window w, const char* name);
    bool has_atom(Window w, const char* prop, const char* atom);
    // Moves the pointer as a pointing device does (XTest): through the
    // server's input path, which reports it as raw motion to every client
    // that asks, also while another client holds the pointer. A warp
    // (XWarpPointer) is the other way, which raw motion never reports.
    void move_pointer(int x, int y);
    // Sends a client message (format 32) to `to` with `about` as its window.
    void send_message(Window to, Window about, const char* type, long d0, long d1 = 0,
                      long d2 = 0, long d3 = 0, long d4 = 0);

private:
    Display* dpy_ = nullptr;
};

// Repeats check every few milliseconds until it holds or timeout_ms passes.
bool eventually(const std::function<bool()>& check, int timeout_ms = 3000);

}  // namespace x11test
