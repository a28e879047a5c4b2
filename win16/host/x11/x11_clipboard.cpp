// x11_clipboard.cpp — the CLIPBOARD selection, and reading any selection.
//
// Implements: the clipboard of edit controls as the CLIPBOARD selection (we
// own it after a copy and serve TARGETS, UTF8_STRING, TEXT, STRING and
// TIMESTAMP; a paste reads UTF8_STRING, else STRING, from whoever owns it);
// reading a selection with the INCR protocol for large data, waiting a bounded
// time for the owner while other events queue up (the XDND drop reads its file
// list the same way). Received text is untrusted: its size is capped and
// characters without a CP932 form become '?'.
// Does not implement: serving with INCR (texts beyond one request, about
// 256 KB, are refused), PRIMARY, handing the text to a clipboard manager at exit.
#include "host/x11/x11_host.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <algorithm>
#include <cstring>

#include "kernel/cp932.h"

namespace w16 {

namespace {

// The most a selection may bring us; more is refused as a whole.
constexpr size_t kSelectionMax = 4u << 20;

struct PropertyMatch {
    Window win;
    Atom prop;
};

Bool is_new_value(Display*, XEvent* e, XPointer arg) {
    auto* m = (PropertyMatch*)arg;
    return e->type == PropertyNotify && e->xproperty.window == m->win &&
           e->xproperty.atom == m->prop && e->xproperty.state == PropertyNewValue;
}

Bool is_selection_notify(Display*, XEvent* e, XPointer arg) {
    auto* m = (PropertyMatch*)arg;
    return e->type == SelectionNotify && e->xselection.requestor == m->win &&
           e->xselection.selection == m->prop;
}

// Waits for the event `pred` accepts, until deadline (host ticks).
bool wait_for(X11Host* h, Bool (*pred)(Display*, XEvent*, XPointer), PropertyMatch* m,
              int64_t deadline, XEvent* out) {
    for (;;) {
        if (h->lost) return false;
        if (XCheckIfEvent(h->dpy, out, pred, (XPointer)m)) return true;
        int64_t left = deadline - h->tick_ms();
        if (left <= 0) return false;
        pollfd fd{ConnectionNumber(h->dpy), POLLIN, 0};
        poll(&fd, 1, (int)left);
    }
}

// Reads and deletes the property; false when it is missing or too big.
bool take_property(X11Host* h, Atom prop, std::string* out, Atom* type) {
    Atom t;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(h->dpy, h->helper, prop, 0, (long)(kSelectionMax / 4), True,
                           AnyPropertyType, &t, &format, &n, &after, &data) != Success)
        return false;
    bool ok = t != None && after == 0;
    if (ok && format == 8 && t != h->atoms[kAtomIncr]) {
        if (out->size() + n > kSelectionMax) ok = false;
        else out->append((const char*)data, n);
    }
    if (data) XFree(data);
    *type = t;
    return ok;
}

std::string utf8_to_latin1(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = (unsigned char)utf8[i];
        if (c < 0x80) {
            out += (char)c;
            i++;
        } else if ((c >> 5) == 6 && i + 1 < utf8.size()) {
            unsigned cp = ((c & 0x1F) << 6) | ((unsigned char)utf8[i + 1] & 0x3F);
            out += cp <= 0xFF ? (char)cp : '?';
            i += 2;
        } else {
            out += '?';
            i++;
            while (i < utf8.size() && ((unsigned char)utf8[i] & 0xC0) == 0x80) i++;
        }
    }
    return out;
}

std::string latin1_to_utf8(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c < 0x80) {
            out += (char)c;
        } else {
            out += (char)(0xC0 | (c >> 6));
            out += (char)(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace

bool X11Host::read_selection(Atom selection, Atom target, Time time, int timeout_ms,
                             std::string* out, Atom* type_out) {
    out->clear();
    if (lost) return false;
    Atom prop = atoms[kAtomQvSelection];
    XDeleteProperty(dpy, helper, prop);
    XConvertSelection(dpy, selection, target, prop, helper, time);
    XFlush(dpy);
    int64_t deadline = tick_ms() + timeout_ms;
    PropertyMatch sel{helper, selection};
    XEvent e;
    if (!wait_for(this, is_selection_notify, &sel, deadline, &e)) return false;
    if (e.xselection.property == None) return false;
    Atom type = None;
    if (!take_property(this, prop, out, &type)) return false;
    *type_out = type;
    if (type != atoms[kAtomIncr]) return true;
    // INCR: deleting the property asked for the first piece; an empty piece ends it.
    PropertyMatch piece{helper, prop};
    for (;;) {
        if (!wait_for(this, is_new_value, &piece, tick_ms() + timeout_ms, &e)) return false;
        size_t before = out->size();
        if (!take_property(this, prop, out, &type)) return false;
        if (out->size() == before) break;
    }
    *type_out = type;
    return true;
}

bool X11Host::clipboard_set_text(const std::string& text) {
    if (lost) return false;
    clip_cp932 = text;
    clip_utf8 = cp932_to_utf8(text);
    XSetSelectionOwner(dpy, atoms[kAtomClipboard], helper, last_time);
    clip_owned = XGetSelectionOwner(dpy, atoms[kAtomClipboard]) == helper;
    return clip_owned;
}

bool X11Host::clipboard_get_text(std::string* text) {
    if (clip_owned) {
        *text = clip_cp932;
        return true;
    }
    if (lost || XGetSelectionOwner(dpy, atoms[kAtomClipboard]) == None) return false;
    std::string data;
    Atom type = None;
    if (read_selection(atoms[kAtomClipboard], atoms[kAtomUtf8String], last_time, 1000, &data,
                       &type) &&
        type == atoms[kAtomUtf8String]) {
        *text = x11_utf8_to_cp932_lossy(data);
        return true;
    }
    if (read_selection(atoms[kAtomClipboard], XA_STRING, last_time, 1000, &data, &type) &&
        type == XA_STRING) {
        *text = x11_utf8_to_cp932_lossy(latin1_to_utf8(data));
        return true;
    }
    return false;
}

void X11Host::on_selection_request(XSelectionRequestEvent* req) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.requestor = req->requestor;
    reply.selection = req->selection;
    reply.target = req->target;
    reply.time = req->time;
    reply.property = None;
    // Old clients name no property: the target stands in for it.
    Atom prop = req->property != None ? req->property : req->target;
    size_t room = (size_t)std::max(XExtendedMaxRequestSize(dpy), XMaxRequestSize(dpy)) * 4 - 64;
    X11ErrorTrap trap(dpy);  // the requestor may be gone already
    if (clip_owned && req->selection == atoms[kAtomClipboard]) {
        if (req->target == atoms[kAtomTargets]) {
            Atom list[5] = {atoms[kAtomTargets], atoms[kAtomUtf8String], atoms[kAtomText],
                            XA_STRING, atoms[kAtomTimestamp]};
            XChangeProperty(dpy, req->requestor, prop, XA_ATOM, 32, PropModeReplace,
                            (unsigned char*)list, 5);
            reply.property = prop;
        } else if (req->target == atoms[kAtomTimestamp]) {
            long t = (long)last_time;
            XChangeProperty(dpy, req->requestor, prop, XA_INTEGER, 32, PropModeReplace,
                            (unsigned char*)&t, 1);
            reply.property = prop;
        } else if ((req->target == atoms[kAtomUtf8String] || req->target == atoms[kAtomText]) &&
                   clip_utf8.size() < room) {
            XChangeProperty(dpy, req->requestor, prop, atoms[kAtomUtf8String], 8, PropModeReplace,
                            (const unsigned char*)clip_utf8.data(), (int)clip_utf8.size());
            reply.property = prop;
        } else if (req->target == XA_STRING && clip_utf8.size() < room) {
            std::string latin1 = utf8_to_latin1(clip_utf8);
            XChangeProperty(dpy, req->requestor, prop, XA_STRING, 8, PropModeReplace,
                            (const unsigned char*)latin1.data(), (int)latin1.size());
            reply.property = prop;
        }
    }
    XSendEvent(dpy, req->requestor, False, NoEventMask, (XEvent*)&reply);
    trap.end();
}

void X11Host::on_selection_clear(XSelectionClearEvent* sc) {
    if (sc->selection != atoms[kAtomClipboard]) return;
    clip_owned = false;
    clip_utf8.clear();
    clip_cp932.clear();
}

}  // namespace w16
