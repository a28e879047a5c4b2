// x11_surface.cpp — top-level surfaces as X windows, and what the desktop does to them.
//
// Implements: one X window per surface, named for desktop tools (WM_NAME and
// _NET_WM_NAME from the title, WM_CLASS from the window class), without the
// window manager's decorations (_MOTIF_WM_HINTS) since the layer draws its own
// frames, at the exact place asked (USPosition, static gravity); a window
// partly off the screen (the hidden bar with one pixel showing) is an X window
// of just its visible part, as window managers pull windows that leave the
// screen back onto it, a strip of it thinner than 4 pixels is taken out of the
// window manager's hands (override-redirect) for as long as it is that thin,
// and one wholly off the screen is unmapped; topmost through _NET_WM_STATE_ABOVE; minimise and restore; owned
// windows kept transient for their owner; popups (menus, drop-down lists)
// override-redirect and holding the pointer and keyboard while shown;
// activation through _NET_ACTIVE_WINDOW or, with no window manager, the input
// focus; focus changes reported as kActivate and kDeactivate.
// What the desktop does itself is reported: minimising and restoring as
// WM_STATE turns iconic or normal while the layer wanted otherwise, a move or
// resize as a configure notice of a managed window that answers none of our
// own requests.
// Without a window manager a pager's requests are ours to carry out: close,
// activate (restoring a minimised window) and minimise (WM_CHANGE_STATE).
// Each window's type, workspaces, taskbar entry and icon follow its kind
// (the rule is in x11_host.h).
// Does not implement: more than one screen.
#include "host/x11/x11_host.h"

#include <X11/Xatom.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cerrno>
#include <cstring>


namespace w16 {

namespace {

// The Motif hints record, as window managers read it: five longs.
constexpr long kMwmHintsDecorations = 1L << 1;

int width_of(const RECT& r) { return std::max(1, (int)(r.right - r.left)); }

RECT rect_of(int x, int y, int cx, int cy) {
    RECT r;
    r.left = (short)x;
    r.top = (short)y;
    r.right = (short)(x + cx);
    r.bottom = (short)(y + cy);
    return r;
}
int height_of(const RECT& r) { return std::max(1, (int)(r.bottom - r.top)); }

void set_atom_property(X11Host* h, Window w, Atom prop, const Atom* values, int n) {
    XChangeProperty(h->dpy, w, prop, XA_ATOM, 32, PropModeReplace, (const unsigned char*)values, n);
}

void set_size_hints(X11Host* h, X11Surface* s) {
    XSizeHints* sh = XAllocSizeHints();
    if (!sh) return;
    // The program chose the place and size: the window manager keeps them.
    sh->flags = USPosition | USSize | PPosition | PSize | PWinGravity;
    sh->x = s->vis.left;
    sh->y = s->vis.top;
    sh->width = width_of(s->vis);
    sh->height = height_of(s->vis);
    sh->win_gravity = StaticGravity;
    XSetWMNormalHints(h->dpy, s->win, sh);
    XFree(sh);
}

void set_wm_hints(X11Host* h, X11Surface* s, int initial_state) {
    XWMHints* wh = XAllocWMHints();
    if (!wh) return;
    wh->flags = InputHint | StateHint;
    wh->input = True;
    wh->initial_state = initial_state;
    XSetWMHints(h->dpy, s->win, wh);
    XFree(wh);
}

// The program's own name, for the instance half of WM_CLASS.
std::string program_name() {
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "quorvel";
    path[n] = 0;
    const char* base = strrchr(path, '/');
    std::string name = base ? base + 1 : path;
    for (char& c : name) c = (char)tolower((unsigned char)c);
    return name.empty() ? "quorvel" : name;
}

void set_identity(X11Host* h, X11Surface* s) {
    static const std::string instance = program_name();
    std::string cls = s->info.class_name;
    if (cls.empty()) cls = "Quorvel";
    XClassHint ch;
    ch.res_name = (char*)instance.c_str();
    ch.res_class = (char*)cls.c_str();
    XSetClassHint(h->dpy, s->win, &ch);

    Atom protocols[2] = {h->atoms[kAtomWmDeleteWindow], h->atoms[kAtomNetWmPing]};
    XSetWMProtocols(h->dpy, s->win, protocols, 2);
    long pid = (long)getpid();
    XChangeProperty(h->dpy, s->win, h->atoms[kAtomNetWmPid], XA_CARDINAL, 32, PropModeReplace,
                    (unsigned char*)&pid, 1);
    char host_name[256] = {};
    if (gethostname(host_name, sizeof host_name - 1) == 0) {
        XChangeProperty(h->dpy, s->win, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                        (unsigned char*)host_name, (int)strlen(host_name));
    }
}

// _NET_WM_ICON: width, height and the pixels, each a CARDINAL (a long to Xlib).
void set_icon(X11Host* h, X11Surface* s) {
    const HostSurfaceInfo& in = s->info;
    size_t n = (size_t)std::max(0, in.icon_width) * (size_t)std::max(0, in.icon_height);
    if (n == 0 || in.icon.size() != n) return;
    std::vector<long> data;
    data.reserve(n + 2);
    data.push_back(in.icon_width);
    data.push_back(in.icon_height);
    for (uint32_t p : in.icon) data.push_back((long)p);
    XChangeProperty(h->dpy, s->win, h->atoms[kAtomNetWmIcon], XA_CARDINAL, 32, PropModeReplace,
                    (const unsigned char*)data.data(), (int)data.size());
}

void set_kind(X11Host* h, X11Surface* s) {
    Atom type = h->atoms[kAtomNetWmWindowTypeNormal];
    X11Surface* owner = s->info.popup ? nullptr : h->find(s->info.owner);
    if (s->info.popup) {
        type = h->atoms[kAtomNetWmWindowTypePopupMenu];
    } else if (owner || s->info.kind == HostSurfaceKind::kDialog) {
        type = h->atoms[kAtomNetWmWindowTypeDialog];
    }
    if (owner) XSetTransientForHint(h->dpy, s->win, owner->win);
    set_atom_property(h, s->win, h->atoms[kAtomNetWmWindowType], &type, 1);
    if (!s->info.popup) set_icon(h, s);
    if (!s->info.decorated) {
        long mwm[5] = {kMwmHintsDecorations, 0, 0, 0, 0};
        XChangeProperty(h->dpy, s->win, h->atoms[kAtomMotifWmHints], h->atoms[kAtomMotifWmHints],
                        32, PropModeReplace, (unsigned char*)mwm, 5);
    }
}

void grab_for(X11Host* h, X11Surface* s, bool keyboard) {
    XGrabPointer(h->dpy, s->win, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                 GrabModeAsync, GrabModeAsync, None, h->arrow, CurrentTime);
    if (keyboard) XGrabKeyboard(h->dpy, s->win, False, GrabModeAsync, GrabModeAsync, CurrentTime);
}

}  // namespace

void X11Host::set_titles(X11Surface* s) {
    const std::string& utf8 = s->info.title;
    XChangeProperty(dpy, s->win, atoms[kAtomNetWmName], atoms[kAtomUtf8String], 8, PropModeReplace,
                    (const unsigned char*)utf8.data(), (int)utf8.size());
    XChangeProperty(dpy, s->win, atoms[kAtomNetWmIconName], atoms[kAtomUtf8String], 8,
                    PropModeReplace, (const unsigned char*)utf8.data(), (int)utf8.size());
    // The old properties: STRING where the title is Latin-1, COMPOUND_TEXT
    // otherwise. ASCII is STRING as it stands, without Xlib's locale tables
    // (reading them is most of a window's making).
    bool ascii = true;
    for (char c : utf8) ascii = ascii && (unsigned char)c < 0x80;
    if (ascii) {
        for (Atom prop : {XA_WM_NAME, XA_WM_ICON_NAME})
            XChangeProperty(dpy, s->win, prop, XA_STRING, 8, PropModeReplace,
                            (const unsigned char*)utf8.data(), (int)utf8.size());
        return;
    }
    XTextProperty tp{};
    char* list[1] = {(char*)utf8.c_str()};
    if (Xutf8TextListToTextProperty(dpy, list, 1, XStdICCTextStyle, &tp) >= Success) {
        XSetWMName(dpy, s->win, &tp);
        XSetWMIconName(dpy, s->win, &tp);
        XFree(tp.value);
    }
}

std::vector<Atom> X11Host::wanted_states(const X11Surface* s) const {
    std::vector<Atom> states;
    if (s->topmost) states.push_back(atoms[kAtomNetWmStateAbove]);
    if (s->info.kind == HostSurfaceKind::kPanel && !s->info.popup) {
        states.push_back(atoms[kAtomNetWmStateSticky]);
        states.push_back(atoms[kAtomNetWmStateSkipPager]);
        // Minimised, the taskbar is the way back to it.
        if (s->show != HostShow::kIconic) states.push_back(atoms[kAtomNetWmStateSkipTaskbar]);
    }
    return states;
}

void X11Host::update_net_state(X11Surface* s) {
    std::vector<Atom> want = wanted_states(s);
    if (!s->props_stale && !no_wm_at_start && !s->unmanaged && !s->info.popup) {
        // Asked to map and not withdrawn since: the window manager has it
        // (it takes our map request before any message sent after it), and
        // the state is its own. Ask it, one change at a time.
        auto has = [](const std::vector<Atom>& v, Atom a) {
            return std::find(v.begin(), v.end(), a) != v.end();
        };
        for (int i : {kAtomNetWmStateAbove, kAtomNetWmStateSticky, kAtomNetWmStateSkipPager,
                      kAtomNetWmStateSkipTaskbar}) {
            bool on = has(want, atoms[i]);
            if (on != has(s->states, atoms[i]))
                send_root_message(s->win, atoms[kAtomNetWmState], on ? 1 : 0, (long)atoms[i], 0, 1, 0);
        }
        s->states = want;
        return;
    }
    // Unmapped, the window manager reads the property when it maps the window.
    set_atom_property(this, s->win, atoms[kAtomNetWmState], want.data(), (int)want.size());
    s->states = want;
    if (s->topmost && s->mapped) XRaiseWindow(dpy, s->win);
}

void X11Host::write_wm_props(X11Surface* s) {
    s->props_stale = false;
    std::vector<Atom> want = wanted_states(s);
    set_atom_property(this, s->win, atoms[kAtomNetWmState], want.data(), (int)want.size());
    s->states = want;
    // A panel is on every workspace; anything else opens on the current one,
    // which the window manager picks when the property is missing.
    if (s->info.kind == HostSurfaceKind::kPanel && !s->info.popup) {
        long all = 0xFFFFFFFFL;
        XChangeProperty(dpy, s->win, atoms[kAtomNetWmDesktop], XA_CARDINAL, 32, PropModeReplace,
                        (unsigned char*)&all, 1);
    }
}

HostSurfaceId X11Host::surface_create(const HostSurfaceInfo& info) {
    if (lost) return 0;
    auto s = std::make_unique<X11Surface>();
    s->id = next_id++;
    s->info = info;
    s->rect = info.rect;
    s->topmost = info.topmost;
    s->vis = rect_of(0, 0, 1, 1);

    XSetWindowAttributes wa{};
    // No background: the window shows the host's copy of the pixels, and
    // nothing flashes in between.
    wa.background_pixmap = None;
    wa.border_pixel = 0;
    wa.bit_gravity = NorthWestGravity;
    wa.override_redirect = info.popup ? True : False;
    wa.save_under = info.popup ? True : False;
    // Until the arrow exists (finish_start) the window shows its parent's cursor.
    wa.cursor = arrow;
    wa.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                    EnterWindowMask | LeaveWindowMask | KeyPressMask | KeyReleaseMask |
                    FocusChangeMask | StructureNotifyMask | PropertyChangeMask;
    s->win = XCreateWindow(dpy, root, 0, 0, 1, 1, 0, depth, InputOutput, visual,
                           CWBackPixmap | CWBorderPixel | CWBitGravity | CWOverrideRedirect |
                               CWSaveUnder | (arrow ? CWCursor : 0) | CWEventMask,
                           &wa);
    if (!s->win) return 0;
    set_identity(this, s.get());
    set_titles(s.get());
    s->away = true;  // not mapped yet: place() sizes it
    place(s.get());
    set_size_hints(this, s.get());
    set_wm_hints(this, s.get(), NormalState);
    set_kind(this, s.get());  // the state and the workspace are written at the map
    s->accept_files = info.accept_files;
    if (s->accept_files) dnd_set_aware(s.get(), true);
    make_ic(s.get());
    HostSurfaceId id = s->id;
    surfaces.push_back(std::move(s));
    return id;
}

void X11Host::surface_destroy(HostSurfaceId id) {
    auto it = std::find_if(surfaces.begin(), surfaces.end(),
                           [id](const std::unique_ptr<X11Surface>& p) { return p->id == id; });
    if (it == surfaces.end()) return;
    X11Surface* s = it->get();
    if (capture == id) capture = 0;
    if (active == id) active = 0;
    if (drop.surface == id) drop = X11Drop{};
    if (!lost) {
        release_grab_if(id);
        if (s->xic) XDestroyIC(s->xic);
        s->xic = nullptr;
        XDestroyWindow(dpy, s->win);
    }
    free_image(s);  // our memory, server or not
    surfaces.erase(it);
}

void X11Host::surface_move(HostSurfaceId id, const RECT& rect) {
    X11Surface* s = find(id);
    if (!s || lost) return;
    s->rect = rect;
    place(s);
    presented_since_frame = true;
}

void X11Host::surface_show(HostSurfaceId id, HostShow show) {
    X11Surface* s = find(id);
    if (!s || lost || s->show == show) return;
    HostShow was = s->show;
    s->show = show;
    presented_since_frame = true;
    if (show == HostShow::kHidden) {
        release_grab_if(id);
        unmap_window(s);
        return;
    }
    if (show == HostShow::kIconic) {
        // Without a window manager there is nowhere to show an icon: the
        // window goes away until it is restored, and USER shows its own.
        if (!shows_iconic_windows()) {
            unmap_window(s);
        } else if (was == HostShow::kShown && !s->away) {
            s->iconify_asked = true;
            update_net_state(s);
            XIconifyWindow(dpy, s->win, screen);
        } else {
            set_wm_hints(this, s, IconicState);
            if (s->props_stale && !s->unmanaged) write_wm_props(s);
            XMapWindow(dpy, s->win);
        }
        return;
    }
    set_wm_hints(this, s, NormalState);
    if (was == HostShow::kIconic) {
        if (s->wm_state == IconicState && !s->away) s->normal_asked = true;
        // Also when the window manager's iconic state has not reached us
        // yet: the taskbar entry goes with the window's own state.
        update_net_state(s);
    }
    map_window(s);
    // A popup takes the pointer and the keyboard while it is up, so a click
    // anywhere reaches the menu loop, which closes the menu.
    if (s->info.popup) {
        grab_popup = id;
        grab_for(this, s, true);
    }
}

void X11Host::map_window(X11Surface* s) {
    if (s->away) return;  // nothing of it on the screen: mapped when it comes back
    if (s->props_stale && !s->info.popup && !s->unmanaged) write_wm_props(s);
    XMapRaised(dpy, s->win);
    // Without a window manager (and for unmanaged windows) the window is
    // visible at once: draw it in the same flush instead of after the Expose.
    if (s->info.popup || s->unmanaged || no_wm_at_start)
        put_area(s, 0, 0, width_of(s->rect), height_of(s->rect));
}

void X11Host::unmap_window(X11Surface* s) {
    if (s->info.popup || s->unmanaged) {
        XUnmapWindow(dpy, s->win);
    } else {
        // Window managers forget what they knew of a withdrawn window and
        // erase the properties they keep (_NET_WM_STATE, _NET_WM_DESKTOP).
        XWithdrawWindow(dpy, s->win, screen);
        s->props_stale = true;
    }
}

void X11Host::set_managed(X11Surface* s, bool managed) {
    XSetWindowAttributes wa{};
    wa.override_redirect = managed ? False : True;
    XChangeWindowAttributes(dpy, s->win, CWOverrideRedirect, &wa);
    s->unmanaged = !managed;
    if (managed) {
        // Coming back from a thin strip is not a new window the user asked
        // for: the window manager must not give it the focus.
        long zero = 0;
        XChangeProperty(dpy, s->win, atoms[kAtomNetWmUserTime], XA_CARDINAL, 32, PropModeReplace,
                        (unsigned char*)&zero, 1);
    }
}

// Window managers keep at least a few pixels of a window on the screen, and
// some mishandle a strip thinner than that; below this the host manages the
// strip itself.
constexpr int kThinStrip = 4;

void X11Host::place(X11Surface* s) {
    RECT scr = rect_of(0, 0, DisplayWidth(dpy, screen), DisplayHeight(dpy, screen));
    RECT vis;
    vis.left = std::max(s->rect.left, scr.left);
    vis.top = std::max(s->rect.top, scr.top);
    vis.right = std::min(s->rect.right, scr.right);
    vis.bottom = std::min(s->rect.bottom, scr.bottom);
    if (vis.right <= vis.left || vis.bottom <= vis.top) {
        if (!s->away) {
            s->away = true;
            if (s->show != HostShow::kHidden) unmap_window(s);
        }
        return;
    }
    bool clipped = vis.left != s->rect.left || vis.top != s->rect.top ||
                   vis.right != s->rect.right || vis.bottom != s->rect.bottom;
    bool thin = width_of(vis) < kThinStrip || height_of(vis) < kThinStrip;
    bool want_unmanaged = !s->info.popup && !no_wm_at_start && clipped && thin;
    bool was_away = s->away;
    bool switching = want_unmanaged != s->unmanaged;
    if (switching) {
        if (!was_away && s->show != HostShow::kHidden) unmap_window(s);
        set_managed(s, !want_unmanaged);
    }
    bool same_size = width_of(vis) == width_of(s->vis) && height_of(vis) == height_of(s->vis);
    bool same_offset = vis.left - s->rect.left == s->vis.left - s->rect.left &&
                       vis.top - s->rect.top == s->vis.top - s->rect.top;
    bool moved = vis.left != s->vis.left || vis.top != s->vis.top;
    s->vis = vis;
    s->away = false;
    if (!same_size || moved || was_away || switching) {
        set_size_hints(this, s);
        configure(s);
    }
    if (was_away || switching) {
        if (s->show == HostShow::kShown) map_window(s);
    } else if (!same_size || !same_offset) {
        // Another part of the picture is in the window now.
        put_area(s, 0, 0, width_of(s->rect), height_of(s->rect));
    }
}

void X11Host::surface_set_topmost(HostSurfaceId id, bool topmost) {
    X11Surface* s = find(id);
    if (!s || lost) return;
    if (s->topmost == topmost) {
        if (topmost && s->mapped) XRaiseWindow(dpy, s->win);
        return;
    }
    s->topmost = topmost;
    update_net_state(s);
}

void X11Host::surface_set_title(HostSurfaceId id, const std::string& title) {
    X11Surface* s = find(id);
    if (!s || lost || s->info.title == title) return;
    s->info.title = title;
    set_titles(s);
}

void X11Host::surface_restack(const std::vector<HostSurfaceId>& front_to_back) {
    if (lost) return;
    std::vector<Window> order;
    for (HostSurfaceId id : front_to_back) {
        X11Surface* s = find(id);
        if (s && s->mapped) order.push_back(s->win);
    }
    if (order.size() < 2 || order == last_stack) return;
    last_stack = order;
    if (!wm_running()) {
        XRestackWindows(dpy, order.data(), (int)order.size());
        return;
    }
    // Managed windows sit in frames; ask the window manager to place each
    // below the one in front of it.
    for (size_t i = 1; i < order.size(); i++) {
        XWindowChanges wc{};
        wc.sibling = order[i - 1];
        wc.stack_mode = Below;
        XReconfigureWMWindow(dpy, order[i], screen, CWSibling | CWStackMode, &wc);
    }
}

void X11Host::pointer_capture(HostSurfaceId id) {
    if (lost || capture == id) return;
    capture = id;
    if (X11Surface* s = find(id)) {
        grab_for(this, s, false);
    } else if (X11Surface* popup = find(grab_popup)) {
        grab_for(this, popup, false);
    } else {
        XUngrabPointer(dpy, CurrentTime);
    }
}

void X11Host::release_grab_if(HostSurfaceId id) {
    if (grab_popup != id) return;
    grab_popup = 0;
    XUngrabKeyboard(dpy, CurrentTime);
    if (X11Surface* c = find(capture); c && capture != id)
        grab_for(this, c, false);
    else
        XUngrabPointer(dpy, CurrentTime);
}

void X11Host::surface_activate(HostSurfaceId id) {
    X11Surface* s = find(id);
    if (!s || lost || s->info.popup) return;
    // A window not on the screen yet (a dialog activated before it shows)
    // takes the focus when it comes: the keyboard, and with it the input
    // method's composing, belongs to the window USER made active.
    activate_when_mapped = 0;
    if (s->show != HostShow::kShown || !s->mapped) {
        activate_when_mapped = id;
        return;
    }
    if (wm_running()) {
        // Source 1: an application asks, with the time of the user's action.
        send_root_message(s->win, atoms[kAtomNetActiveWindow], 1, (long)last_time, 0, 0, 0);
        return;
    }
    X11ErrorTrap trap(dpy);  // not viewable yet: nothing to focus
    XRaiseWindow(dpy, s->win);
    XSetInputFocus(dpy, s->win, RevertToPointerRoot, CurrentTime);
    trap.end();
}

void X11Host::surface_accept_files(HostSurfaceId id, bool accept) {
    X11Surface* s = find(id);
    if (!s || lost || s->accept_files == accept) return;
    s->accept_files = accept;
    dnd_set_aware(s, accept);
}

void X11Host::on_map_state(Window w, bool mapped) {
    X11Surface* s = find_window(w);
    if (!s) return;
    s->mapped = mapped;
    s->exposed = mapped && (s->info.popup || s->unmanaged || no_wm_at_start);
    if (!mapped) {
        last_stack.clear();
        return;
    }
    if (!s->info.popup && !s->unmanaged) {
        // Some window managers place a new window where they like; put it
        // back where the program asked.
        configure(s);
    }
    put_area(s, 0, 0, width_of(s->rect), height_of(s->rect));
    if (activate_when_mapped == s->id) surface_activate(s->id);
}

void X11Host::on_reparent(XReparentEvent* re) {
    // The window manager let go of a window that became unmanaged: it put
    // it on the root where its frame was, not where it belongs.
    X11Surface* s = find_window(re->window);
    if (!s) return;
    s->parent = re->parent == root ? 0 : re->parent;
    if (!s->unmanaged || re->parent != root) return;
    configure(s);
    if (s->show == HostShow::kShown && !s->away) map_window(s);
}

void X11Host::on_focus(XFocusChangeEvent* fe, bool in) {
    // Grabs (a popup menu, the window manager's key bindings) and the
    // pointer wandering under a PointerRoot focus are not activation.
    if (fe->mode == NotifyGrab || fe->mode == NotifyUngrab) return;
    if (fe->detail == NotifyPointer || fe->detail == NotifyPointerRoot ||
        fe->detail == NotifyDetailNone || fe->detail == NotifyInferior)
        return;
    X11Surface* s = find_window(fe->window);
    if (!s) return;
    if (in) {
        if (s->xic) XSetICFocus(s->xic);
        if (active == s->id) return;
        active = s->id;
        HostEvent ev;
        ev.type = HostEventType::kActivate;
        ev.surface = s->id;
        push(std::move(ev));
        return;
    }
    if (s->xic) XUnsetICFocus(s->xic);
    // Focus moving between two of our windows is not a deactivation.
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(dpy, &focus, &revert);
    if (find_window(focus)) return;
    if (active == 0) return;
    active = 0;
    HostEvent ev;
    ev.type = HostEventType::kDeactivate;
    push(std::move(ev));
}

void X11Host::on_root_message(XClientMessageEvent* cm) {
    // Seen only without a window manager: a pager's requests, done by us.
    X11Surface* s = find_window(cm->window);
    if (!s || cm->format != 32) return;
    if (cm->message_type == atoms[kAtomNetCloseWindow]) {
        HostEvent ev;
        ev.type = HostEventType::kCloseRequest;
        ev.surface = s->id;
        push(std::move(ev));
    } else if (cm->message_type == atoms[kAtomWmChangeState]) {
        // Minimised: with nowhere to show an icon, the window goes away
        // until it is restored, as when the program minimises itself.
        if (cm->data.l[0] != IconicState || s->show != HostShow::kShown || s->info.popup) return;
        s->show = HostShow::kIconic;
        release_grab_if(s->id);
        unmap_window(s);
        report_desktop(HostEventType::kDesktopMinimized, s);
    } else if (cm->message_type == atoms[kAtomNetActiveWindow]) {
        if (s->show == HostShow::kIconic) {
            s->show = HostShow::kShown;
            map_window(s);
            report_desktop(HostEventType::kDesktopRestored, s);
        }
        surface_activate(s->id);
    }
}

// ---- what the desktop does ----------------------------------------------------

namespace {

// Requests remembered per window, enough for a slide whose every step is
// still with the window manager; one never answered is forgotten in time, so
// that a later move of the desktop's to the same place is not taken for it.
constexpr size_t kMaxAsked = 256;
constexpr int64_t kAskedForgetMs = 5000;

bool same_size(const RECT& a, const RECT& b) {
    return width_of(a) == width_of(b) && height_of(a) == height_of(b);
}

bool same_rect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

void X11Host::configure(X11Surface* s) {
    int64_t now = tick_ms();
    auto stale = std::find_if(s->asked.begin(), s->asked.end(), [now](const X11Surface::Asked& a) {
        return now - a.time_ms < kAskedForgetMs;
    });
    s->asked.erase(s->asked.begin(), stale);
    if (s->asked.size() >= kMaxAsked) s->asked.erase(s->asked.begin());
    s->asked_serial = NextRequest(dpy);
    s->asked.push_back(X11Surface::Asked{s->asked_serial, now, s->vis});
    XMoveResizeWindow(dpy, s->win, s->vis.left, s->vis.top, width_of(s->vis), height_of(s->vis));
}

void X11Host::report_desktop(HostEventType type, X11Surface* s) {
    // A drag reports many places: only the latest one still waiting counts.
    if (type == HostEventType::kDesktopMoved) {
        auto same = [&](const HostEvent& e) { return e.type == type && e.surface == s->id; };
        pending.erase(std::remove_if(pending.begin(), pending.end(), same), pending.end());
    }
    HostEvent ev;
    ev.type = type;
    ev.surface = s->id;
    ev.area = s->rect;
    push(std::move(ev));
}

// Configure notices come as answers to our own requests (possibly changed by
// the window manager, several in flight during a slide) and as moves of the
// desktop's. Synthetic ones from the window manager carry root coordinates;
// real ones inside a frame are relative to it, and only their size is read
// without asking the server.
void X11Host::on_configure(XConfigureEvent* ce) {
    X11Surface* s = find_window(ce->window);
    // Without a window manager the root's notices repeat the window's own.
    if (!s || ce->event != ce->window) return;
    bool on_root = ce->send_event || !s->parent;
    RECT got = rect_of(ce->x, ce->y, ce->width, ce->height);
    for (size_t i = 0; on_root && i < s->asked.size(); i++) {
        if (!same_rect(s->asked[i].vis, got)) continue;
        s->asked.erase(s->asked.begin(), s->asked.begin() + (long)i + 1);
        return;
    }
    // Older than our latest request, which puts the window elsewhere anyway.
    if ((long)(ce->serial - s->asked_serial) < 0) return;
    if (s->info.popup || s->unmanaged || ce->override_redirect || !s->mapped || s->away ||
        s->show != HostShow::kShown)
        return;
    if (!on_root) {
        if (same_size(got, s->vis)) return;
        for (const X11Surface::Asked& a : s->asked)
            if (same_size(a.vis, got)) return;
        // Resized by the desktop inside its frame: where is it on the screen?
        int x = 0, y = 0;
        Window child;
        if (!XTranslateCoordinates(dpy, s->win, root, 0, 0, &x, &y, &child)) return;
        got = rect_of(x, y, ce->width, ce->height);
    }
    if (same_rect(got, s->vis)) return;
    // The parts of the window off the screen go with the visible part.
    RECT r;
    r.left = (short)(got.left - (s->vis.left - s->rect.left));
    r.top = (short)(got.top - (s->vis.top - s->rect.top));
    r.right = (short)(got.right + (s->rect.right - s->vis.right));
    r.bottom = (short)(got.bottom + (s->rect.bottom - s->vis.bottom));
    s->vis = got;
    s->rect = r;
    place(s);  // shows what came onto the screen with the move
    report_desktop(HostEventType::kDesktopMoved, s);
}

void X11Host::on_wm_state(XPropertyEvent* pe) {
    X11Surface* s = find_window(pe->window);
    if (!s || s->info.popup) return;
    long state = WithdrawnState;
    if (pe->state == PropertyNewValue) {
        Atom type;
        int format;
        unsigned long n, after;
        unsigned char* data = nullptr;
        X11ErrorTrap trap(dpy, X11ErrorTrap::kRepliesOnly);
        if (XGetWindowProperty(dpy, s->win, atoms[kAtomWmState], 0, 2, False, atoms[kAtomWmState],
                               &type, &format, &n, &after, &data) == Success &&
            data && format == 32 && n >= 1)
            state = ((long*)data)[0];
        if (data) XFree(data);
        trap.end();
    }
    s->wm_state = state;
    if (state == IconicState) {
        if (s->iconify_asked) {
            s->iconify_asked = false;
        } else if (s->show == HostShow::kShown) {
            s->show = HostShow::kIconic;
            release_grab_if(s->id);
            update_net_state(s);
            report_desktop(HostEventType::kDesktopMinimized, s);
        }
    } else if (state == NormalState) {
        if (s->normal_asked) {
            s->normal_asked = false;
        } else if (s->show == HostShow::kIconic) {
            s->show = HostShow::kShown;
            update_net_state(s);
            report_desktop(HostEventType::kDesktopRestored, s);
        }
    } else {
        s->iconify_asked = s->normal_asked = false;
    }
}

}  // namespace w16
