// x11_pointer.cpp — where the pointer is, true wherever it is and whoever holds it.
//
// Over one of our windows, and while we hold the pointer (a capture, a popup
// menu), our own pointer and crossing events say where it is, and nothing is
// asked. Elsewhere nothing of ours can tell: over another program's window,
// while another program holds the pointer (a file manager's drag: its grab
// takes every motion and crossing event, and no raw motion comes to us for
// warps), the server is asked with one XQueryPointer. Its answer stands for
// pointer_fresh_ms, so that the questions of one tick of the program's clock
// share one round trip and the next tick (the bar asks once every 500 ms)
// sees where the pointer is then. Nothing is selected for the pointer
// elsewhere: it wakes the program never, the round trip happens inside a
// wake-up the program has anyway. A drag over one of our windows tells the
// pointer's place in its XdndPosition messages (x11_dnd.cpp).
#include "host/x11/x11_host.h"

namespace w16 {

void X11Host::pointer_seen(int x, int y) {
    pointer_x = x;
    pointer_y = y;
    pointer_known = true;
    pointer_ms = tick_ms();
}

void X11Host::on_crossing(XCrossingEvent* ce) {
    if (!find_window(ce->window)) return;
    pointer_seen(ce->x_root, ce->y_root);
    // Inside, our own pointer events keep the answer; a leave also comes
    // when another client's grab takes the pointer's events (NotifyGrab),
    // and an enter when it lets them go over one of ours (NotifyUngrab).
    pointer_inside = ce->type == EnterNotify;
}

bool X11Host::pointer_position(int* x, int* y) {
    if (lost) return false;
    read_events(0);  // a move that has arrived counts already
    // While we hold the pointer, every movement comes to us as an event.
    bool events_tell = pointer_inside || capture || grab_popup;
    bool fresh = tick_ms() - pointer_ms < pointer_fresh_ms;
    if (pointer_known && (events_tell || fresh)) {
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
    *x = rx;
    *y = ry;
    return true;
}

}  // namespace w16
