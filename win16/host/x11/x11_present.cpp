// x11_present.cpp — showing the pixels of the surfaces, and pacing frames.
//
// Implements: a host-side copy of each surface's pixels in the server's
// format, in a MIT-SHM segment where the server can share memory with us
// (the same machine), else a plain XImage sent with XPutImage; presenting
// only the dirty rectangle; Expose served from the copy without waking USER;
// frame() that, for frames in quick succession, lets the server finish each
// one and spaces them by the screen's refresh period, so each step of a slide
// is one visible frame (a lone frame is only sent, sparing a round trip).
// QV_X11_NO_SHM=1 turns shared memory off (for remote displays that claim it
// and for tests of the other path).
// Does not implement: visuals other than TrueColor, waiting for the vertical
// blank (X has no portable way; the refresh period stands in for it).
#include "host/x11/x11_host.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "host/surface.h"

namespace w16 {

namespace {

// Where a channel of 8 bits goes in a pixel of the server's format.
struct Channel {
    int shift = 0;   // of the channel's top bit, counted from bit 7
    int bits = 8;
};

Channel channel_of(unsigned long mask) {
    Channel c;
    if (!mask) return c;
    int low = 0;
    while (!(mask & 1)) {
        mask >>= 1;
        low++;
    }
    int bits = 0;
    while (mask & 1) {
        mask >>= 1;
        bits++;
    }
    c.bits = std::min(bits, 8);
    c.shift = low + bits - 8;  // negative: shift right
    return c;
}

unsigned long place(uint32_t v8, const Channel& c) {
    v8 >>= (8 - c.bits);
    int sh = c.shift + (8 - c.bits);
    return sh >= 0 ? (unsigned long)v8 << sh : (unsigned long)v8 >> -sh;
}

// True when the image holds 0x00RRGGBB words exactly as the surface does.
bool same_format(const XImage* im) {
    const uint32_t probe = 1;
    const bool host_lsb = *(const uint8_t*)&probe == 1;
    return im->bits_per_pixel == 32 && im->red_mask == 0xFF0000 && im->green_mask == 0xFF00 &&
           im->blue_mask == 0xFF && (im->byte_order == LSBFirst) == host_lsb;
}

// Copies an area of the surface into the image and returns the part whose
// pixels changed (empty when none did): a clock repainted with the same
// minute, or a button drawn as it already was, costs no transfer.
RECT copy_rows(XImage* im, const Surface& px, int x, int y, int cx, int cy) {
    RECT changed{(int16_t)(x + cx), (int16_t)(y + cy), (int16_t)x, (int16_t)y};
    auto grow = [&](int left, int top, int right, int bottom) {
        changed.left = (int16_t)std::min<int>(changed.left, left);
        changed.top = (int16_t)std::min<int>(changed.top, top);
        changed.right = (int16_t)std::max<int>(changed.right, right);
        changed.bottom = (int16_t)std::max<int>(changed.bottom, bottom);
    };
    if (same_format(im)) {
        for (int row = y; row < y + cy; row++) {
            uint32_t* dst = (uint32_t*)(im->data + (size_t)row * im->bytes_per_line) + x;
            const uint32_t* src = &px.pixels[(size_t)row * px.width + x];
            if (!memcmp(dst, src, (size_t)cx * 4)) continue;
            int first = 0, last = cx - 1;
            while (dst[first] == src[first]) first++;
            while (dst[last] == src[last]) last--;
            memcpy(dst + first, src + first, (size_t)(last - first + 1) * 4);
            grow(x + first, row, x + last + 1, row + 1);
        }
    } else {
        Channel r = channel_of(im->red_mask), g = channel_of(im->green_mask),
                b = channel_of(im->blue_mask);
        for (int row = y; row < y + cy; row++) {
            const uint32_t* src = &px.pixels[(size_t)row * px.width];
            for (int col = x; col < x + cx; col++) {
                uint32_t p = src[col];
                unsigned long v = place((p >> 16) & 0xFF, r) | place((p >> 8) & 0xFF, g) |
                                  place(p & 0xFF, b);
                if (XGetPixel(im, col, row) == v) continue;
                XPutPixel(im, col, row, v);
                grow(col, row, col + 1, row + 1);
            }
        }
    }
    if (changed.right <= changed.left) changed = RECT{};
    return changed;
}

// The monotonic clock in microseconds: frames are paced finer than ticks.
int64_t now_us() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000000 + ts.tv_nsec / 1000;
}

void sleep_until_us(int64_t t) {
    timespec ts{(time_t)(t / 1000000), (long)(t % 1000000) * 1000L};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) != 0) {
    }
}

}  // namespace

void X11Host::init_present() {
    XGCValues gv{};
    gv.graphics_exposures = False;
    gc = XCreateGC(dpy, root, GCGraphicsExposures, &gv);
}

void X11Host::free_image(X11Surface* s) {
    if (!s->image) return;
    if (s->shm_used) {
        if (!lost) XShmDetach(dpy, &s->shm);
        shmdt(s->shm.shmaddr);
        s->image->data = nullptr;
    }
    XDestroyImage(s->image);
    s->image = nullptr;
    s->shm_used = false;
}

// A shared-memory image: false (and nothing kept) when the server cannot attach it.
static bool make_shm_image(X11Host* h, X11Surface* s, int cx, int cy) {
    XImage* im = XShmCreateImage(h->dpy, h->visual, h->depth, ZPixmap, nullptr, &s->shm, cx, cy);
    if (!im) return false;
    s->shm.shmid = shmget(IPC_PRIVATE, (size_t)im->bytes_per_line * cy, IPC_CREAT | 0600);
    if (s->shm.shmid < 0) {
        XDestroyImage(im);
        return false;
    }
    s->shm.shmaddr = im->data = (char*)shmat(s->shm.shmid, nullptr, 0);
    s->shm.readOnly = False;
    bool ok = s->shm.shmaddr != (char*)-1;
    if (ok) {
        X11ErrorTrap trap(h->dpy);
        XShmAttach(h->dpy, &s->shm);
        ok = trap.end() == 0;
        if (!ok) shmdt(s->shm.shmaddr);
    }
    // Marked for removal now: the segment goes when both sides detach, even
    // if we die.
    shmctl(s->shm.shmid, IPC_RMID, nullptr);
    if (!ok) {
        im->data = nullptr;
        XDestroyImage(im);
        return false;
    }
    s->image = im;
    s->shm_used = true;
    return true;
}

bool X11Host::ensure_image(X11Surface* s, int cx, int cy) {
    if (s->image && s->image->width == cx && s->image->height == cy) return true;
    free_image(s);
    if (cx <= 0 || cy <= 0) return false;
    if (shm_available) {
        if (make_shm_image(this, s, cx, cy)) return true;
        shm_available = false;  // a remote server: never try again
    }
    XImage* im = XCreateImage(dpy, visual, depth, ZPixmap, 0, nullptr, cx, cy, 32, 0);
    if (!im) return false;
    im->data = (char*)calloc((size_t)im->bytes_per_line, (size_t)cy);
    if (!im->data) {
        XDestroyImage(im);
        return false;
    }
    s->image = im;
    return true;
}

// The first picture goes out with XPutImage: asking for shared memory and
// attaching a segment are round trips it need not wait for. From then on the
// copies of the pixels are shared, the ones made already moved over.
void X11Host::start_shm() {
    const char* off = getenv("QV_X11_NO_SHM");
    shm_available = !(off && *off && *off != '0') && XShmQueryExtension(dpy);
    for (auto& s : surfaces) {
        if (!shm_available) return;
        if (!s->image || s->shm_used) continue;
        XImage* old = s->image;
        s->image = nullptr;
        if (!make_shm_image(this, s.get(), old->width, old->height)) {
            s->image = old;
            shm_available = false;  // a remote server: never try again
            return;
        }
        int row = std::min(old->bytes_per_line, s->image->bytes_per_line);
        for (int y = 0; y < old->height; y++)
            memcpy(s->image->data + (size_t)y * s->image->bytes_per_line, old->data + (size_t)y * old->bytes_per_line,
                   (size_t)row);
        XDestroyImage(old);
    }
}

void X11Host::present(HostSurfaceId id, const Surface& pixels, const RECT& dirty) {
    X11Surface* s = find(id);
    if (!s || lost || pixels.width <= 0 || pixels.height <= 0) return;
    if ((int)pixels.pixels.size() < pixels.width * pixels.height) return;
    int x = std::max<int>(0, dirty.left), y = std::max<int>(0, dirty.top);
    int right = std::min<int>(pixels.width, dirty.right);
    int bottom = std::min<int>(pixels.height, dirty.bottom);
    bool fresh = !s->image || s->image->width != pixels.width || s->image->height != pixels.height;
    if (fresh) {
        if (!ensure_image(s, pixels.width, pixels.height)) return;
        // A new copy starts black: fill all of it, whatever was dirty.
        x = y = 0;
        right = pixels.width;
        bottom = pixels.height;
    }
    if (right <= x || bottom <= y) return;
    // No waiting for an earlier put to finish reading the segment: at worst
    // it shows some of the new pixels early, and the put below shows them all.
    RECT changed = copy_rows(s->image, pixels, x, y, right - x, bottom - y);
    // A new copy is shown whole, black parts included.
    if (fresh) changed = RECT{0, 0, (int16_t)pixels.width, (int16_t)pixels.height};
    if (changed.right <= changed.left) return;
    put_area(s, changed.left, changed.top, changed.right - changed.left,
             changed.bottom - changed.top);
}

void X11Host::put_area(X11Surface* s, int x, int y, int cx, int cy) {
    if (!s->image || lost || s->away || s->show != HostShow::kShown) return;
    // A window the window manager is still to map shows nothing put into
    // it: its MapNotify puts all of it.
    if (!s->mapped && !s->info.popup && !s->unmanaged && !no_wm_at_start) return;
    // Surface coordinates to the window's: it shows only the part on the screen.
    int ox = s->vis.left - s->rect.left, oy = s->vis.top - s->rect.top;
    int right = std::min({x + cx, s->image->width, ox + (int)(s->vis.right - s->vis.left)});
    int bottom = std::min({y + cy, s->image->height, oy + (int)(s->vis.bottom - s->vis.top)});
    x = std::max({0, x, ox});
    y = std::max({0, y, oy});
    if (right <= x || bottom <= y) return;
    if (s->shm_used) {
        XShmPutImage(dpy, s->win, gc, s->image, x, y, x - ox, y - oy, right - x, bottom - y, False);
    } else {
        XPutImage(dpy, s->win, gc, s->image, x, y, x - ox, y - oy, right - x, bottom - y);
    }
    presented_since_frame = true;
    // Pixels put before the window is viewable show nothing: the first
    // picture is up once they reach a window on the screen.
    if (s->exposed) shown_once = true;
}

void X11Host::on_expose(XExposeEvent* xe) {
    X11Surface* s = find_window(xe->window);
    if (!s) return;
    s->exposed = s->mapped;
    put_area(s, xe->x + (s->vis.left - s->rect.left), xe->y + (s->vis.top - s->rect.top),
             xe->width, xe->height);
}

void X11Host::frame() {
    if (lost || !presented_since_frame) return;
    presented_since_frame = false;
    // Frames closer than the refresh period would never be seen: a frame of
    // a sequence (a slide) waits for the refresh after the one before, and
    // for the server to have done the one before (each is followed by a
    // question whose answer says so; by the next refresh it is there, so
    // nothing waits for the server in the normal case). The refreshes are
    // counted from the first frame, so the time a frame takes to draw does
    // not push the ones after it later. A frame after a quiet spell (the
    // clock, a click) is only sent; the next one, if it comes soon, waits.
    int64_t now = now_us();
    bool in_sequence = last_frame_us >= 0 && now - last_frame_us < 2 * frame_interval_us;
    if (in_sequence) {
        if (now < next_frame_us) sleep_until_us(next_frame_us);
        if (frame_done_asked) {
            free(xcb_get_input_focus_reply(xcb, xcb_get_input_focus_cookie_t{frame_done_asked}, nullptr));
            frame_done_asked = 0;
        }
        frame_done_asked = xcb_get_input_focus(xcb).sequence;
        xcb_flush(xcb);
        read_up_to = 0;  // the wait may have read events Xlib has not taken
        next_frame_us = std::max(now, next_frame_us) + frame_interval_us;
    } else {
        if (frame_done_asked) xcb_discard_reply(xcb, frame_done_asked);
        frame_done_asked = 0;
        XFlush(dpy);
        next_frame_us = now + frame_interval_us;
    }
    last_frame_us = now_us();
}

}  // namespace w16
