// x11_pointer.cpp — where the pointer is, true wherever it is and whoever
// holds it, without asking the server while nothing moves.
//
// A program asks for the pointer on every tick of its clock; asking the
// server is a round trip. So the host keeps the answer and asks again only
// when something says the pointer may have moved:
//   - over one of our windows, and while we hold the pointer (a capture, a
//     popup menu), our own pointer and crossing events say where it is;
//   - during a drag over one of our windows, the source's XdndPosition
//     messages say where it is (x11_dnd.cpp), whoever holds the pointer;
//   - elsewhere one query answers until XInput 2's raw motion says the
//     pointer moved. Raw motion comes from every pointing device (and from
//     XTest) also while another client holds the pointer, as a file manager
//     does during a drag. It is selected on the root only while a kept
//     answer depends on it, and dropped at its first event, so a pointer
//     moving over other programs wakes this one once per question, and a
//     pointer at rest costs nothing.
// Warps (XWarpPointer) move the pointer without raw motion: an answer older
// than pointer_fresh_ms (five minutes: each question wakes an idle bar once
// more for the answer) is asked again anyway; a warp onto one of our windows
// is seen at once, by its crossing event, unless another client holds the
// pointer, and any later move by raw motion.
// Without XInput 2.2 every question outside our windows is a query.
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
    // Inside, our own pointer events keep the answer. Outside only raw motion
    // can, selected before the next question (a move between this leave and
    // the selection would go unseen). A leave also comes when another
    // client's grab takes the pointer's events (NotifyGrab), an enter when
    // it lets them go over one of ours (NotifyUngrab).
    pointer_inside = ce->type == EnterNotify;
    if (pointer_inside) {
        pointer_seen(ce->x_root, ce->y_root);
        arm_raw_motion(false);
    } else {
        pointer_known = false;
    }
}

void X11Host::on_generic(XGenericEventCookie* cookie) {
    if (cookie->extension != xi_opcode || cookie->evtype != XI_RawMotion) return;
    // Made before the server answered the last query: that answer holds it.
    if ((long)(cookie->serial - query_serial) < 0) return;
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
    // Raw motion is asked for before the question: a move right after the
    // answer is reported, one the answer already holds is not (on_generic).
    if (!events_tell) arm_raw_motion(true);
    query_serial = NextRequest(dpy);
    Window r, child;
    int rx, ry, wx, wy;
    unsigned mask;
    if (!XQueryPointer(dpy, root, &r, &child, &rx, &ry, &wx, &wy, &mask)) {
        pointer_known = false;  // on another screen
        return false;
    }
    pointer_seen(rx, ry);
    *x = rx;
    *y = ry;
    return true;
}

}  // namespace w16
