// x11_screen.cpp — the screen: the primary monitor's size and refresh rate, from RandR.
//
// Implements: the screen as the primary monitor (RandR 1.5's monitor list,
// asked at the start through xcb together with the window manager's
// presence, so it costs no round trip of its own; RandR 1.3: the primary
// output's CRTC, else the first lit CRTC; else the whole X screen); a change
// of resolution or of monitors noticed from RandR's events and reported as
// kScreenChanged, and taken into account at once by screen_size (it reads
// events that have arrived); the refresh rate of that monitor as the pacing
// of frames (60 Hz when the server tells none). RandR's events (through Xlib,
// which costs round trips of its own) and the refresh rate are taken up once
// the first picture is shown; a change meanwhile is seen then.
// Does not implement: several monitors as several screens (the layer has one
// screen, as Windows 3.1 had), rotation of the picture.
#include "host/x11/x11_host.h"

#include <X11/extensions/Xrandr.h>
#include <xcb/randr.h>

#include <algorithm>

namespace w16 {

namespace {

struct Monitor {
    int cx = 0, cy = 0;
    double hz = 0;
};

double refresh_of(XRRScreenResources* res, RRMode mode) {
    for (int i = 0; i < res->nmode; i++) {
        const XRRModeInfo& m = res->modes[i];
        if (m.id == mode && m.hTotal && m.vTotal)
            return (double)m.dotClock / ((double)m.hTotal * (double)m.vTotal);
    }
    return 0;
}

bool crtc_monitor(Display* dpy, XRRScreenResources* res, RRCrtc crtc, Monitor* out) {
    XRRCrtcInfo* ci = XRRGetCrtcInfo(dpy, res, crtc);
    if (!ci) return false;
    bool lit = ci->mode != None && ci->width > 0 && ci->height > 0;
    if (lit) {
        out->cx = (int)ci->width;
        out->cy = (int)ci->height;
        out->hz = refresh_of(res, ci->mode);
    }
    XRRFreeCrtcInfo(ci);
    return lit;
}

bool primary_monitor(Display* dpy, Window root, Monitor* out) {
    XRRScreenResources* res = XRRGetScreenResourcesCurrent(dpy, root);
    if (!res) return false;
    bool found = false;
    RROutput primary = XRRGetOutputPrimary(dpy, root);
    if (primary) {
        XRROutputInfo* oi = XRRGetOutputInfo(dpy, res, primary);
        if (oi) {
            if (oi->crtc) found = crtc_monitor(dpy, res, oi->crtc, out);
            XRRFreeOutputInfo(oi);
        }
    }
    for (int i = 0; i < res->ncrtc && !found; i++) found = crtc_monitor(dpy, res, res->crtcs[i], out);
    XRRFreeScreenResources(res);
    return found;
}

// RandR 1.5: the primary monitor, else the first; no refresh rate.
bool listed_monitor(Display* dpy, Window root, Monitor* out) {
    int n = 0;
    XRRMonitorInfo* mons = XRRGetMonitors(dpy, root, True, &n);
    if (!mons) return false;
    int pick = n > 0 ? 0 : -1;
    for (int i = 0; i < n; i++)
        if (mons[i].primary) pick = i;
    if (pick >= 0 && mons[pick].width > 0 && mons[pick].height > 0) {
        out->cx = mons[pick].width;
        out->cy = mons[pick].height;
    } else {
        pick = -1;
    }
    XRRFreeMonitors(mons);
    return pick >= 0;
}

}  // namespace

void X11Host::ask_randr() { xcb_prefetch_extension_data(xcb, &xcb_randr_id); }

void X11Host::ask_screen() {
    screen_cx = DisplayWidth(dpy, screen);
    screen_cy = DisplayHeight(dpy, screen);
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(xcb, &xcb_randr_id);
    randr_present = ext && ext->present;
    if (!randr_present) return;
    randr_version_asked = xcb_randr_query_version(xcb, 1, 5).sequence;
    // Answered with an error by a RandR older than 1.5.
    randr_monitors_asked = xcb_randr_get_monitors(xcb, (xcb_window_t)root, 1).sequence;
}

bool X11Host::take_screen() {
    if (!randr_present) return true;  // the X screen it is
    xcb_generic_error_t* error = nullptr;
    xcb_randr_query_version_reply_t* v =
        xcb_randr_query_version_reply(xcb, xcb_randr_query_version_cookie_t{randr_version_asked}, &error);
    free(error);
    error = nullptr;
    xcb_randr_get_monitors_reply_t* m =
        xcb_randr_get_monitors_reply(xcb, xcb_randr_get_monitors_cookie_t{randr_monitors_asked}, &error);
    free(error);
    read_up_to = 0;  // the waits may have read events Xlib has not taken
    bool usable = v && (v->major_version > 1 || v->minor_version >= 3);
    bool told = false;
    if (usable && m) {
        // The primary monitor, else the first.
        const xcb_randr_monitor_info_t* pick = nullptr;
        for (auto it = xcb_randr_get_monitors_monitors_iterator(m); it.rem; xcb_randr_monitor_info_next(&it))
            if (!pick || (it.data->primary && !pick->primary)) pick = it.data;
        if (pick && pick->width > 0 && pick->height > 0) {
            screen_cx = pick->width;
            screen_cy = pick->height;
        }
        told = true;
    }
    free(v);
    free(m);
    if (!usable) randr_present = false;  // too old to follow: the X screen it stays
    return told || !usable;
}

void X11Host::watch_screen() {
    if (randr_available || !randr_present) return;
    int error_base = 0, major = 0, minor = 0;
    randr_available = XRRQueryExtension(dpy, &randr_event_base, &error_base) &&
                      XRRQueryVersion(dpy, &major, &minor) && (major > 1 || minor >= 3);
    randr_monitors = randr_available && (major > 1 || minor >= 5);
    if (randr_available)
        XRRSelectInput(dpy, root,
                       RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
}

// Once the first picture is up: RandR's events from now on, the refresh
// rate, and a change of the monitors since the start's answer.
void X11Host::finish_screen() {
    if (randr_available) return;  // set up at the start the long way, refresh rate and all
    watch_screen();
    if (!randr_available) return;
    int cx = screen_cx, cy = screen_cy;
    update_screen_size(randr_monitors);
    // The monitor list tells no refresh rate; the long way told it already.
    if (randr_monitors) update_refresh();
    screen_changed_from(cx, cy);
}

void X11Host::screen_changed_from(int cx, int cy) {
    if (cx == screen_cx && cy == screen_cy) return;
    for (auto& s : surfaces) place(s.get());
    HostEvent ev;
    ev.type = HostEventType::kScreenChanged;
    push(std::move(ev));
}

void X11Host::update_screen_size(bool quick) {
    Monitor m;
    bool found = false;
    if (randr_available) {
        found = quick ? listed_monitor(dpy, root, &m) : false;
        if (!found) found = primary_monitor(dpy, root, &m);
    }
    if (!found) {
        m.cx = DisplayWidth(dpy, screen);
        m.cy = DisplayHeight(dpy, screen);
    }
    screen_cx = m.cx;
    screen_cy = m.cy;
    if (quick && found) return;  // the refresh rate comes with update_refresh
    double hz = m.hz >= 20 && m.hz <= 500 ? m.hz : 60.0;
    frame_interval_ms = std::max(2, (int)(1000.0 / hz + 0.5));
    frame_interval_us = std::max<int64_t>(2000, (int64_t)(1e6 / hz + 0.5));
}

void X11Host::update_refresh() {
    Monitor m;
    if (lost || !randr_available || !primary_monitor(dpy, root, &m)) return;
    double hz = m.hz >= 20 && m.hz <= 500 ? m.hz : 60.0;
    frame_interval_ms = std::max(2, (int)(1000.0 / hz + 0.5));
    frame_interval_us = std::max<int64_t>(2000, (int64_t)(1e6 / hz + 0.5));
}

bool X11Host::screen_event(XEvent* xe) {
    if (!randr_available) return false;
    int t = xe->type - randr_event_base;
    if (t != RRScreenChangeNotify && t != RRNotify) return false;
    XRRUpdateConfiguration(xe);
    int cx = screen_cx, cy = screen_cy;
    update_screen_size(false);
    screen_changed_from(cx, cy);
    return true;
}

void X11Host::screen_size(int* cx, int* cy) {
    // A change that has reached us but not been read yet counts already.
    if (randr_available && !lost) read_events(0);
    *cx = screen_cx;
    *cy = screen_cy;
}

}  // namespace w16
