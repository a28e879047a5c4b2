/* bare.c — the least a client does for a picture: a bare Xlib client that
 * maps one window and fills it with a frame and a line of text when it is
 * first exposed. It is the floor the bar's first picture is measured against.
 * Usage: bare   (DISPLAY names the server); runs until it is ended. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>

int main(void) {
    Display* d = XOpenDisplay(NULL);
    if (!d) return 1;
    int scr = DefaultScreen(d);
    Window w = XCreateSimpleWindow(d, RootWindow(d, scr), 300, 500, 240, 40, 1,
                                   BlackPixel(d, scr), WhitePixel(d, scr));
    XSizeHints hints = {0};
    hints.flags = USPosition | PPosition;
    hints.x = 300;
    hints.y = 500;
    XSetWMNormalHints(d, w, &hints);
    XStoreName(d, w, "bare");
    XSelectInput(d, w, ExposureMask);
    XMapWindow(d, w);
    GC gc = XCreateGC(d, w, 0, NULL);
    XSetForeground(d, gc, BlackPixel(d, scr));
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == Expose && e.xexpose.count == 0) {
            XDrawRectangle(d, w, gc, 4, 4, 231, 31);
            XDrawString(d, w, gc, 12, 25, "Quorvel bench", 13);
            XFlush(d);
        }
    }
}
