// x11_pointer.cpp — where the pointer is, without asking the server each time.
//
// A program asks for the pointer on every tick of its clock; asking the
// server is a round trip, a sleep until it answers. So the host keeps the
// answer: over one of its own windows their pointer events say where the
// pointer is; elsewhere one query answers until the pointer moves again,
// which XInput 2's raw motion tells. Raw motion is selected on the root only
// while a kept answer depends on it, and dropped at its first event, so a
// pointer moving over other programs wakes this one once, not at every step.
// Warps (XWarpPointer) move the pointer without raw motion: an answer older
// than pointer_fresh_ms (five minutes: each question wakes an idle bar once
// more for the answer) is asked again anyway; a warp onto one of our windows
// is seen at once, by its crossing event, and any later move by raw motion.
// Without XInput 2.2 (which delivers raw motion during other clients' grabs)
// every question outside our windows is a query.
#include "host/x11/x11_host.h"

#include <X11/extensions/XInput2.h>

namespace w16 {

void X11Host::init_pointer() {
    int event = 0, error = 0, opcode = 0;
    if (!XQueryExtension(dpy, "XInputExtension", &opcode, &event, &error)) return;
    int major = 2, minor = 2;
    if (XIQueryVersion(dpy, &major, &minor) != Success) return;
    if (major < 2 || (major == 2 && minor < 2)) return;
    xi_opcode = opcode;
}

void X11Host::arm_raw_motion(bool on) {
    if (xi_opcode < 0 || lost || raw_armed == on) return;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    if (on) XISetMask(bits, XI_RawMotion);
    XIEventMask mask{XIAllMasterDevices, (int)sizeof bits, bits};
    XISelectEvents(dpy, root, &mask, 1);
    raw_armed = on;
}

void X11Host::pointer_seen(int x, int y) {
    pointer_x = x;
    pointer_y = y;
    pointer_known = true;
    pointer_ms = tick_ms();
}

void X11Host::on_crossing(XCrossingEvent* ce) {
    if (!find_window(ce->window)) return;
    pointer_seen(ce->x_root, ce->y_root);
    // Inside, our own pointer events keep the answer; outside (or while
    // another client's grab takes them) only raw motion can.
    pointer_inside = ce->type == EnterNotify;
    arm_raw_motion(!pointer_inside);
}

void X11Host::on_generic(XGenericEventCookie* cookie) {
    if (cookie->extension != xi_opcode || cookie->evtype != XI_RawMotion) return;
    pointer_known = false;
    arm_raw_motion(false);
}

bool X11Host::pointer_position(int* x, int* y) {
    if (lost) return false;
    read_events(0);  // a move that has arrived counts already
    // While we hold the pointer, every movement comes to us as an event.
    bool events_tell = pointer_inside || capture || grab_popup;
    bool fresh = tick_ms() - pointer_ms < pointer_fresh_ms;
    if (pointer_known && (events_tell || (raw_armed && fresh))) {
        *x = pointer_x;
        *y = pointer_y;
        return true;
    }
    Window r, child;
    int rx, ry, wx, wy;
    unsigned mask;
    if (!XQueryPointer(dpy, root, &r, &child, &rx, &ry, &wx, &wy, &mask)) {
        pointer_known = false;  // on another screen
        return false;
    }
    pointer_seen(rx, ry);
    if (!events_tell) arm_raw_motion(true);
    *x = rx;
    *y = ry;
    return true;
}

}  // namespace w16
