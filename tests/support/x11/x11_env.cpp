// x11_env.cpp — the private X server, the window manager and the probe of the X11 tests.
#include "support/x11/x11_env.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace x11test {

namespace {

// The parent gets the child's pid, or -1 when fork fails; the child never returns from here. A
// program that cannot be run therefore shows up only as a child ending with status 127, not as a
// failed call. The variables in env are set after DISPLAY, so an entry of that name wins. keep_fd
// is the one descriptor above 2 that stays open across exec, and -1 keeps none.
int spawn(const std::vector<std::string>& argv, const std::string& display, int keep_fd,
          const std::vector<std::pair<std::string, std::string>>& env = {}, bool own_group = false) {
    pid_t pid = fork();
    if (pid > 0 && own_group) setpgid(pid, pid);  // either side may come first
    if (pid != 0) return pid;
    if (own_group) setpgid(0, 0);
    // A test program that dies takes along what it started (uim-xim even
    // outlives its X server).
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, 0);
    dup2(null_fd, 1);
    dup2(null_fd, 2);
    for (int fd = 3; fd < 256; fd++)
        if (fd != keep_fd) close(fd);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back((char*)a.c_str());
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Ends without exit(), which would run the test program's exit handlers and flush its copied
    // stdio buffers a second time.
    _exit(127);
}

// Asks with SIGTERM, polls 200 times at 10 ms (about two seconds), then kills and waits without a
// limit. The waitpid calls also reap the child, so no zombie stays. Setting the pid to -1 makes a
// second call do nothing, which lets a destructor follow an explicit stop.
void end_process(int* pid) {
    if (*pid <= 0) return;
    kill(*pid, SIGTERM);
    for (int i = 0; i < 200; i++) {
        if (waitpid(*pid, nullptr, WNOHANG) == *pid) {
            *pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(*pid, SIGKILL);
    waitpid(*pid, nullptr, 0);
    *pid = -1;
}

bool wm_present(Display* dpy) {
    Atom check = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    // A missing property still returns Success, with no items, so the count of one is what proves
    // that the property is there.
    bool found = XGetWindowProperty(dpy, DefaultRootWindow(dpy), check, 0, 1, False, XA_WINDOW,
                                    &type, &format, &n, &after, &data) == Success &&
                 n == 1;
    if (data) XFree(data);
    return found;
}

}  // namespace

bool have_program(const char* name) {
    std::string cmd = std::string("command -v ") + name + " >/dev/null 2>&1";
    return system(cmd.c_str()) == 0;
}

// The check runs before the clock is looked at, so it runs at least once even with a timeout of 0,
// and a condition that comes true during the last sleep is still seen.
bool eventually(const std::function<bool()>& check, int timeout_ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        if (check()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

XServer::~XServer() { stop(); }

// A false return after the server is up, as when openbox does not get ready, leaves the processes
// running until stop() or the destructor ends them.
bool XServer::start(int cx, int cy, bool with_wm) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    std::string screen = std::to_string(cx) + "x" + std::to_string(cy) + "x24";
    // With -displayfd the server picks a free display number itself, so tests running side by side
    // do not compete for one. -noreset keeps its state when the last client disconnects, which
    // happens between probes.
    server_pid_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                         "-nolisten", "tcp", "-noreset"},
                        "", fds[1]);
    // Only the child may hold the write end now: if Xvfb dies early, read() then reports end of
    // file at once instead of poll() waiting out its ten seconds.
    close(fds[1]);
    // Xvfb writes its display number once it accepts connections.
    char buf[32] = {};
    pollfd p{fds[0], POLLIN, 0};
    size_t got = 0;
    // The number may arrive in pieces, so reading goes on to the newline. The last byte of buf
    // stays zero to end the string for atoi.
    while (got < sizeof buf - 1 && poll(&p, 1, 10000) > 0) {
        ssize_t n = read(fds[0], buf + got, sizeof buf - 1 - got);
        if (n <= 0) break;
        got += (size_t)n;
        if (memchr(buf, '\n', got)) break;
    }
    close(fds[0]);
    if (got == 0) {
        stop();
        return false;
    }
    // atoi stops at the newline: "99\n" gives 99, and the display becomes ":99".
    display_ = std::to_string(atoi(buf));
    display_.insert(display_.begin(), ':');
    if (!with_wm) return true;
    wm_pid_ = spawn({"openbox", "--sm-disable"}, display_, -1);
    Display* dpy = XOpenDisplay(display_.c_str());
    if (!dpy) return false;
    bool ok = eventually([&] { return wm_present(dpy); }, 10000);
    // The check window comes before openbox manages windows, and a window
    // mapped in between stays unmanaged: map test windows until one is framed.
    auto framed = [&](Window w) {
        Window r, parent, *kids = nullptr;
        unsigned n = 0;
        if (!XQueryTree(dpy, w, &r, &parent, &kids, &n)) return false;
        if (kids) XFree(kids);
        // A window manager that frames a window makes it the child of the frame, so its parent is
        // no longer the root.
        return parent != r;
    };
    bool managed = false;
    // Each attempt maps a new window and gives it 200 ms, so 50 attempts take about ten seconds at
    // most.
    for (int attempt = 0; ok && !managed && attempt < 50; attempt++) {
        Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 10, 10, 0, 0, 0);
        XMapWindow(dpy, w);
        XSync(dpy, False);
        managed = eventually([&] { return framed(w); }, 200);
        XDestroyWindow(dpy, w);
        XSync(dpy, False);
    }
    ok = ok && managed;
    XCloseDisplay(dpy);
    return ok;
}

void XServer::stop_wm() { end_process(&wm_pid_); }

void XServer::stop() {
    // The window manager goes first, while the display it is connected to still exists.
    end_process(&wm_pid_);
    end_process(&server_pid_);
}

int XServer::run(const std::string& command) const {
    // The assignment reaches only the first simple command, so in a pipeline the later parts do
    // not get this DISPLAY from it.
    std::string cmd = "DISPLAY=" + display_ + " " + command + " >/dev/null 2>&1";
    int rc = system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

std::string XServer::output(const std::string& command) const {
    std::string cmd = "DISPLAY=" + display_ + " " + command + " 2>/dev/null";
    std::string out;
    FILE* f = popen(cmd.c_str(), "r");
    if (!f) return out;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    pclose(f);
    return out;
}

Background::~Background() { stop(); }

bool Background::start(const std::vector<std::string>& argv, const std::string& display,
                       const std::vector<std::pair<std::string, std::string>>& env) {
    stop();
    pid_ = spawn(argv, display, -1, env, true);
    // True means that the fork worked; a program that is not installed still gives true.
    return pid_ > 0;
}

void Background::stop() {
    if (pid_ <= 0) return;
    // end_process() sets pid_ to -1, so the number is kept for the second group signal. It names
    // the group because spawn() made the child the leader of its own.
    const pid_t group = pid_;
    kill(-group, SIGTERM);  // the program and what it started, while the group is surely ours
    end_process(&pid_);
    kill(-group, SIGKILL);  // what it left behind, should it linger
}

namespace {

// A window may go between two requests about it (a dialog closing while the
// probe looks for windows): a desktop tool takes that as "not there".
int ignore_errors(Display*, XErrorEvent*) { return 0; }

}  // namespace

Probe::Probe(const std::string& display) {
    // The error handler is the host's where a host runs in this process
    // (Xlib has one per process): make the host before the probe. Without
    // one, Xlib's own would end the test at the first error.
    XErrorHandler current = XSetErrorHandler(nullptr);
    // Xlib has no call to read the handler. Setting null installs the default and returns the
    // current one; putting that back returns the default, and the two can be compared.
    XErrorHandler xlib_default = XSetErrorHandler(current);
    if (current == xlib_default) XSetErrorHandler(ignore_errors);
    dpy_ = XOpenDisplay(display.c_str());
}

Probe::~Probe() {
    if (dpy_) XCloseDisplay(dpy_);
}

std::string Probe::text_property(Window w, const char* name) {
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    std::string out;
    if (XGetWindowProperty(dpy_, w, XInternAtom(dpy_, name, False), 0, 65536, False,
                           AnyPropertyType, &type, &format, &n, &after, &data) == Success &&
        data && format == 8)
        out.assign((const char*)data, n);
    if (data) XFree(data);
    return out;
}

std::vector<long> Probe::long_property(Window w, const char* name) {
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    std::vector<long> out;
    // For format 32 Xlib hands out an array of C longs, eight bytes each on 64-bit Linux, so the
    // data must not be read as 32-bit integers.
    if (XGetWindowProperty(dpy_, w, XInternAtom(dpy_, name, False), 0, 65536, False,
                           AnyPropertyType, &type, &format, &n, &after, &data) == Success &&
        data && format == 32)
        out.assign((long*)data, (long*)data + n);
    if (data) XFree(data);
    return out;
}

bool Probe::has_atom(Window w, const char* prop, const char* atom) {
    Atom a = XInternAtom(dpy_, atom, False);
    for (long v : long_property(w, prop))
        if ((Atom)v == a) return true;
    return false;
}

Window Probe::find(const std::string& name, const std::string& cls) {
    // Depth-first over the whole tree: under a window manager the clients
    // sit inside its frames.
    std::vector<Window> todo{root()};
    while (!todo.empty()) {
        Window w = todo.back();
        todo.pop_back();
        std::string n = text_property(w, "_NET_WM_NAME");
        if (n.empty()) n = text_property(w, "WM_NAME");
        if (n == name) {
            // Zeroed so that the two XFree tests below hold when the class was not asked for or
            // the window has none. An empty cls accepts any class.
            XClassHint ch{};
            bool match = cls.empty();
            if (!match && XGetClassHint(dpy_, w, &ch)) {
                match = ch.res_class && cls == ch.res_class;
            }
            if (ch.res_name) XFree(ch.res_name);
            if (ch.res_class) XFree(ch.res_class);
            if (match) return w;
        }
        Window r, parent, *kids = nullptr;
        unsigned nk = 0;
        if (XQueryTree(dpy_, w, &r, &parent, &kids, &nk)) {
            // XQueryTree lists children from bottom to top and the search takes from the back, so
            // the topmost sibling is looked at first.
            for (unsigned i = 0; i < nk; i++) todo.push_back(kids[i]);
            if (kids) XFree(kids);
        }
    }
    return 0;
}

bool Probe::geometry(Window w, int* x, int* y, int* cx, int* cy) {
    Window r, child;
    int gx, gy;
    unsigned gw, gh, border, d;
    if (!XGetGeometry(dpy_, w, &r, &gx, &gy, &gw, &gh, &border, &d)) return false;
    // gx and gy are relative to the parent, which may be a frame, so the window's origin is
    // translated to the root instead: at (4,20) inside a borderless frame at (100,50) it gives
    // (104,70).
    if (!XTranslateCoordinates(dpy_, w, root(), 0, 0, x, y, &child)) return false;
    *cx = (int)gw;
    *cy = (int)gh;
    return true;
}

uint32_t Probe::pixel(int x, int y) {
    XImage* im = XGetImage(dpy_, root(), x, y, 1, 1, AllPlanes, ZPixmap);
    // No real pixel can have this value, since colours are masked to 24 bits.
    if (!im) return 0xFFFFFFFFu;
    uint32_t p = (uint32_t)XGetPixel(im, 0, 0) & 0xFFFFFF;
    XDestroyImage(im);
    return p;
}

std::vector<uint32_t> Probe::pixels(int x, int y, int cx, int cy) {
    std::vector<uint32_t> out;
    int screen = DefaultScreen(dpy_);
    // XGetImage raises an error for a rectangle that leaves the screen. On a 640 wide screen, x
    // 600 with cx 40 passes and cx 41 gives an empty result.
    if (cx <= 0 || cy <= 0 || x < 0 || y < 0 || x + cx > DisplayWidth(dpy_, screen) ||
        y + cy > DisplayHeight(dpy_, screen))
        return out;
    XImage* im = XGetImage(dpy_, root(), x, y, (unsigned)cx, (unsigned)cy, AllPlanes, ZPixmap);
    if (!im) return out;
    out.reserve((size_t)cx * (size_t)cy);
    // Row by row: pixel (i, j) of the rectangle lands at index j * cx + i.
    for (int j = 0; j < cy; j++)
        for (int i = 0; i < cx; i++) out.push_back((uint32_t)XGetPixel(im, i, j) & 0xFFFFFF);
    XDestroyImage(im);
    return out;
}

void Probe::move_pointer(int x, int y) {
    XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), x, y, CurrentTime);
    // Waits until the server has handled the motion, so a following request sees the pointer in
    // its new place.
    XSync(dpy_, False);
}

void Probe::send_message(Window to, Window about, const char* type, long d0, long d1, long d2,
                         long d3, long d4) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = about;
    e.xclient.message_type = XInternAtom(dpy_, type, False);
    e.xclient.format = 32;
    long d[5] = {d0, d1, d2, d3, d4};
    for (int i = 0; i < 5; i++) e.xclient.data.l[i] = d[i];
    // A message to the root must carry the substructure masks to reach the window manager. With an
    // empty mask the server delivers it to the client that created the window.
    long mask = to == root() ? SubstructureNotifyMask | SubstructureRedirectMask : NoEventMask;
    XSendEvent(dpy_, to, False, mask, &e);
    XFlush(dpy_);
}

}  // namespace x11test
