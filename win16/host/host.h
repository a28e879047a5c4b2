// host.h — the one seam between the layer and the machine it runs on.
//
// The layer's modules talk to the host only through this interface, reached
// as host(): wait for an event until a deadline, present the dirty part of a
// window's pixel buffer (host/surface.h), manage the top-level surfaces
// (create, move, show, stack, destroy), the clock, the screen size and the
// clipboard; and the machine behind them (host_machine.h): files, processes,
// memory and the session. Two backends implement the display half: headless
// (a virtual screen and clock, for tests, benchmarks and pictures) and x11 (a
// real display); both take the machine half from host/posix/. Backends speak
// UTF-8 and host paths: USER and SHELL convert to and from the bar's CP932
// and DOS paths. Everything here is in screen pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/host_machine.h"
#include "host/surface.h"
#include "win16/types.h"

namespace w16 {

// A top-level surface as the host knows it; 0 is none.
typedef int HostSurfaceId;

// The kinds of host events, in the order of the dispatch table in USER.
enum class HostEventType : uint8_t {
    kNone,
    kPointerMove,    // x, y
    kButtonDown,     // x, y, button
    kButtonUp,       // x, y, button
    kKeyDown,        // vk, text: the characters this key press types (UTF-8)
    kKeyUp,          // vk
    kChars,          // text: characters from an input method (UTF-8)
    kDropFiles,      // x, y, files (host paths)
    kExpose,         // surface, area (surface coordinates): repaint from the buffer
    kCloseRequest,   // surface: the desktop asks the window to close
    kActivate,       // surface: the desktop gave one of our windows the focus
    kDeactivate,     // another program's window became active
    kScreenChanged,  // the screen size changed; read it with screen_size
    kTerminate,      // the session of the host ends: the program is asked to quit
    // What the desktop itself did to a surface (a taskbar, a key or a drag of
    // the window manager); the host has done it already and is not to be
    // asked again.
    kDesktopMinimized,  // surface: shown as an icon now
    kDesktopRestored,   // surface, area (where it is, screen coordinates): shown again
    kDesktopMoved,      // surface, area: the whole window's new place and size (screen)
    // What the input method is composing, for the field with the focus to
    // show at its caret: text (UTF-8; empty when the composing ended), x the
    // caret in it and area.left..area.right the part being converted, both
    // counted in characters.
    kComposition,
    kCount
};

// Modifier bits of input events.
constexpr unsigned kModShift = 1;
constexpr unsigned kModControl = 2;
constexpr unsigned kModAlt = 4;

struct HostEvent {
    HostEventType type = HostEventType::kNone;
    int x = 0;                 // pointer position in screen coordinates
    int y = 0;
    int button = 0;            // 1 left, 2 right, 3 middle
    unsigned modifiers = 0;
    WORD vk = 0;               // virtual key
    std::string text;          // UTF-8
    std::vector<std::string> files;  // host paths
    HostSurfaceId surface = 0;
    RECT area{};
};

// How a surface is shown.
enum class HostShow : uint8_t { kHidden, kShown, kIconic };

// What a surface is to the desktop (taskbars, pagers, workspaces); USER
// decides it from the window's styles.
enum class HostSurfaceKind : uint8_t {
    kNormal,  // a window of its own: in the taskbar, on the workspace it opens on
    kPanel,   // a bar along the screen: on every workspace, out of the taskbar
              // and the pager (in the taskbar while minimised, to come back from)
    kDialog,  // an owned window, a dialog or a message box: on the workspace
              // it opens on, its owner's transient (the owner is `owner`, when
              // it has one)
};

// What the host needs to know to make a surface.
struct HostSurfaceInfo {
    RECT rect{};                 // screen coordinates
    HostSurfaceId owner = 0;     // stays above its owner
    bool decorated = false;      // the layer draws no frame: the desktop may
    bool topmost = false;
    bool accept_files = false;
    bool popup = false;          // a popup menu or drop-down list: above
                                 // everything, outside the window manager
    HostSurfaceKind kind = HostSurfaceKind::kNormal;  // ignored for a popup
    std::string title;           // UTF-8
    std::string class_name;      // the window class (UTF-8), for desktop tools
    // The program's icon for taskbars and window switchers: icon_width x
    // icon_height pixels 0xAARRGGBB (straight alpha), row-major; empty for none.
    int icon_width = 0;
    int icon_height = 0;
    std::vector<uint32_t> icon;
};

class Host {
public:
    virtual ~Host() = default;

    // The layer's only clock. Milliseconds: monotonic (GetTickCount, timers,
    // double-click timing) and since 1970 (the time of day); both virtual
    // under the headless host.
    virtual int64_t tick_ms() = 0;
    virtual int64_t wall_ms() = 0;
    // The machine's own monotonic milliseconds, real under every host: how old
    // a look at something other programs change is (a file, the time zone),
    // since they change it in real time whatever clock the program runs on.
    virtual int64_t real_tick_ms() = 0;

    // The machine (host_machine.h).
    virtual HostFiles& files() = 0;
    virtual HostProcesses& processes() = 0;
    virtual HostMemory& memory() = 0;
    virtual HostSession& session() = 0;

    // False only for the machine-only host that stands in before a backend is
    // installed: it has no screen, no events and no clipboard, and USER then
    // makes no surfaces and never waits for input.
    virtual bool has_display() { return true; }

    // An event that is already there, without waiting; false when none.
    virtual bool poll_event(HostEvent* ev) = 0;
    // Blocks until an event arrives (true) or the tick clock reaches
    // deadline_ms (false); a negative deadline waits without end.
    virtual bool wait_event(int64_t deadline_ms, HostEvent* ev) = 0;

    virtual void screen_size(int* cx, int* cy) = 0;

    virtual HostSurfaceId surface_create(const HostSurfaceInfo& info) = 0;
    virtual void surface_destroy(HostSurfaceId id) = 0;
    virtual void surface_move(HostSurfaceId id, const RECT& rect) = 0;
    virtual void surface_show(HostSurfaceId id, HostShow show) = 0;
    virtual void surface_set_topmost(HostSurfaceId id, bool topmost) = 0;
    virtual void surface_set_title(HostSurfaceId id, const std::string& title) = 0;  // UTF-8
    // The stacking order of all surfaces, front first.
    virtual void surface_restack(const std::vector<HostSurfaceId>& front_to_back) = 0;
    // Shows the part `dirty` (surface coordinates) of the window's pixels.
    virtual void present(HostSurfaceId id, const Surface& pixels, const RECT& dirty) = 0;
    // Ends a frame: everything presented and moved so far reaches the screen.
    virtual void frame() = 0;

    // Clipboard text, UTF-8; false when there is none or the host has none.
    virtual bool clipboard_set_text(const std::string& text) = 0;
    virtual bool clipboard_get_text(std::string* text) = 0;

    // Optional abilities; a host without them keeps these defaults.
    // Sends every pointer event to the surface until released with id 0
    // (SetCapture, ReleaseCapture, a tracking popup menu).
    virtual void pointer_capture(HostSurfaceId id) { (void)id; }
    // The pointer's position on the screen, true also while another program
    // holds the pointer or the pointer is over another program's window;
    // false when the host cannot tell.
    virtual bool pointer_position(int* x, int* y) { (void)x; (void)y; return false; }
    // Asks the desktop to make the surface active (SetActiveWindow,
    // SetFocus on a top-level window); the answer arrives as kActivate.
    virtual void surface_activate(HostSurfaceId id) { (void)id; }
    // Switches accepting dropped files on or off (DragAcceptFiles).
    virtual void surface_accept_files(HostSurfaceId id, bool accept) { (void)id; (void)accept; }
    // Where the caret of the surface stands: its top-left corner (surface
    // coordinates) and its height; a height of 0 when the surface shows none
    // (hidden or destroyed). The desktop's input method shows the text being
    // composed there.
    virtual void surface_set_caret(HostSurfaceId id, int x, int y, int height) {
        (void)id; (void)x; (void)y; (void)height;
    }
    // Whether the desktop shows a surface made kIconic itself (a window
    // manager's icon, a taskbar entry) and lets the user restore it. False:
    // such a surface simply is not seen, and USER shows the icon itself.
    virtual bool shows_iconic_windows() { return false; }
};

// The host in use, never null: before a backend is installed, and after
// host_install(nullptr), the machine-only host (host_machine_only). The
// caller of host_install keeps ownership.
Host* host();
void host_install(Host* h);

// The host without a display: the machine's doors and its real clock. Every
// process has one, built on first use.
Host* host_machine_only();

// The backends' constructors, for the entry. host_headless_create is always
// linked; host_x11_create only where the x11 backend is built (the entry is
// then compiled with W16_HAVE_X11_HOST). A static library's registration
// object would be dropped by the linker, so the entry names them directly.
// Null when the backend cannot start (no display).
Host* host_headless_create();
Host* host_x11_create();

}  // namespace w16
