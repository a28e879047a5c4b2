// x11_clipboard.cpp — the CLIPBOARD selection, and reading any selection.
//
// Implements: the clipboard of edit controls as the CLIPBOARD selection (we
// own it after a copy and serve TARGETS, UTF8_STRING, TEXT, STRING and
// TIMESTAMP; a paste reads UTF8_STRING, else STRING, from whoever owns it);
// reading a selection with the INCR protocol for large data, waiting a bounded
// time for the owner while other events queue up (the XDND drop reads its file
// list the same way). Texts are UTF-8 both ways (STRING is Latin-1, turned
// into UTF-8 here); received text is untrusted: its size is capped, and USER
// makes what has no CP932 form '?'.
// Serving a text larger than one piece uses INCR as well: the requestor gets
// an INCR property, then one piece each time it deletes the last, then an
// empty piece. Each transfer is driven by the requestor's PropertyNotify
// events from the event loop, never waited for; it serves the bytes it
// started with, goes on after we lose the selection (as the requestor still
// expects the rest), and ends when the requestor's window goes away or it
// leaves a piece unread for transfer_stall_ms.
// Does not implement: MULTIPLE, PRIMARY, handing the text to a clipboard
// manager at exit.
#include "host/x11/x11_host.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <algorithm>
#include <cstring>


namespace w16 {

namespace {

// The most a selection may bring us; more is refused as a whole.
constexpr size_t kSelectionMax = 4u << 20;

// The largest property written in one piece. Where BIG-REQUESTS would let one
// request carry megabytes, a piece still stays within the core protocol's
// 256 KiB: one huge request holds up the server for every other client, and
// requestors read a property with bounded requests of their own.
constexpr size_t kPieceCap = 256u << 10;
// Room left in a request for the ChangeProperty header.
constexpr size_t kRequestMargin = 256;
// Transfers served at once; a requestor beyond them is refused.
constexpr size_t kMaxTransfers = 32;

size_t piece_max(Display* dpy) {
    long units = XExtendedMaxRequestSize(dpy);
    if (units <= 0) units = XMaxRequestSize(dpy);
    size_t bytes = (size_t)units * 4;
    return std::min(bytes > 2 * kRequestMargin ? bytes - kRequestMargin : kRequestMargin,
                    kPieceCap);
}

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
    clip_utf8 = text;
    XSetSelectionOwner(dpy, atoms[kAtomClipboard], helper, last_time);
    clip_owned = XGetSelectionOwner(dpy, atoms[kAtomClipboard]) == helper;
    return clip_owned;
}

bool X11Host::clipboard_get_text(std::string* text) {
    if (clip_owned) {
        *text = clip_utf8;
        return true;
    }
    if (lost || XGetSelectionOwner(dpy, atoms[kAtomClipboard]) == None) return false;
    std::string data;
    Atom type = None;
    if (read_selection(atoms[kAtomClipboard], atoms[kAtomUtf8String], last_time, 1000, &data,
                       &type) &&
        type == atoms[kAtomUtf8String]) {
        *text = data;
        return true;
    }
    if (read_selection(atoms[kAtomClipboard], XA_STRING, last_time, 1000, &data, &type) &&
        type == XA_STRING) {
        *text = latin1_to_utf8(data);
        return true;
    }
    return false;
}

// Windows whose event mask is ours to set for a transfer: not the root, the
// helper or a surface, whose masks the host needs as they are.
static bool can_watch(X11Host* h, Window w) {
    return w != h->root && w != h->helper && !h->find_window(w);
}

// Ends transfer i; the requestor's events are no longer wanted once none of
// its transfers is left (alive: the window still exists, as far as we know).
static void end_transfer(X11Host* h, size_t i, bool alive) {
    Window w = h->transfers[i].requestor;
    h->transfers.erase(h->transfers.begin() + (long)i);
    if (!alive) return;
    for (const X11Transfer& t : h->transfers)
        if (t.requestor == w) return;
    X11ErrorTrap trap(h->dpy);  // it may be gone by now
    XSelectInput(h->dpy, w, NoEventMask);
    trap.end();
}

// Gives up the transfers whose requestor stopped reading.
static void expire_transfers(X11Host* h) {
    if (h->transfers.empty()) return;
    int64_t now = h->tick_ms();
    for (size_t i = h->transfers.size(); i-- > 0;)
        if (h->transfers[i].deadline_ms <= now) end_transfer(h, i, true);
}

// Puts a text into the requestor's property: whole when it fits one piece,
// else as the start of a transfer (an INCR property holding the size). Runs
// inside the caller's error trap; false when the text cannot be served.
static bool put_text(X11Host* h, Window requestor, Atom prop, Atom type, std::string bytes) {
    Display* dpy = h->dpy;
    if (bytes.size() <= piece_max(dpy)) {
        XChangeProperty(dpy, requestor, prop, type, 8, PropModeReplace,
                        (const unsigned char*)bytes.data(), (int)bytes.size());
        return true;
    }
    if (!can_watch(h, requestor)) return false;
    // The same requestor asking again into the same property starts afresh.
    for (size_t i = 0; i < h->transfers.size(); i++)
        if (h->transfers[i].requestor == requestor && h->transfers[i].property == prop) {
            h->transfers.erase(h->transfers.begin() + (long)i);
            break;
        }
    if (h->transfers.size() >= kMaxTransfers) return false;
    // Watch before replying, so the deletion that asks for the first piece
    // cannot come unseen.
    XSelectInput(dpy, requestor, PropertyChangeMask | StructureNotifyMask);
    long size = (long)std::min<size_t>(bytes.size(), 0x7FFFFFFF);  // a lower bound
    XChangeProperty(dpy, requestor, prop, h->atoms[kAtomIncr], 32, PropModeReplace,
                    (unsigned char*)&size, 1);
    X11Transfer t;
    t.requestor = requestor;
    t.property = prop;
    t.type = type;
    t.data = std::move(bytes);
    t.deadline_ms = h->tick_ms() + h->transfer_stall_ms;
    h->transfers.push_back(std::move(t));
    return true;
}

// Writes the next piece of transfer i (the empty one that ends it after the last).
static void send_piece(X11Host* h, size_t i) {
    X11Transfer& t = h->transfers[i];
    size_t n = std::min(piece_max(h->dpy), t.data.size() - t.sent);
    X11ErrorTrap trap(h->dpy);  // the requestor may have gone
    XChangeProperty(h->dpy, t.requestor, t.property, t.type, 8, PropModeReplace,
                    (const unsigned char*)t.data.data() + t.sent, (int)n);
    bool gone = trap.end() != 0;
    t.sent += n;
    t.deadline_ms = h->tick_ms() + h->transfer_stall_ms;
    if (gone || n == 0) end_transfer(h, i, !gone);
}

void X11Host::on_selection_request(XSelectionRequestEvent* req) {
    expire_transfers(this);
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.requestor = req->requestor;
    reply.selection = req->selection;
    reply.target = req->target;
    reply.time = req->time;
    reply.property = None;
    // Old clients name no property: the target stands in for it.
    Atom prop = req->property != None ? req->property : req->target;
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
        } else if (req->target == atoms[kAtomUtf8String] || req->target == atoms[kAtomText]) {
            if (put_text(this, req->requestor, prop, atoms[kAtomUtf8String], clip_utf8))
                reply.property = prop;
        } else if (req->target == XA_STRING) {
            if (put_text(this, req->requestor, prop, XA_STRING, utf8_to_latin1(clip_utf8)))
                reply.property = prop;
        }
    }
    XSendEvent(dpy, req->requestor, False, NoEventMask, (XEvent*)&reply);
    // A requestor that went away before its transfer began gets none.
    int error = trap.end();
    if (!error) return;
    for (size_t i = 0; i < transfers.size(); i++)
        if (transfers[i].requestor == req->requestor && transfers[i].property == prop) {
            end_transfer(this, i, error != BadWindow);
            break;
        }
}

void X11Host::on_transfer_property(XPropertyEvent* pe) {
    expire_transfers(this);
    if (pe->state != PropertyDelete) return;
    for (size_t i = 0; i < transfers.size(); i++) {
        if (transfers[i].requestor == pe->window && transfers[i].property == pe->atom) {
            send_piece(this, i);
            return;
        }
    }
}

void X11Host::on_transfer_window_gone(Window w) {
    for (size_t i = transfers.size(); i-- > 0;)
        if (transfers[i].requestor == w) end_transfer(this, i, false);
}

void X11Host::on_selection_clear(XSelectionClearEvent* sc) {
    if (sc->selection != atoms[kAtomClipboard]) return;
    clip_owned = false;
    clip_utf8.clear();
}

}  // namespace w16
