// x11_dnd.cpp — files dropped from file managers: the target side of XDND.
//
// Implements: XDND versions 3 to 5 as a drop target on every surface that
// accepts files (XdndAware); the drag is accepted while the source offers
// text/uri-list (among the three types of XdndEnter or, for more, in the
// source's XdndTypeList), as a copy, whatever action the source suggests or
// when it suggests none; on the drop the list is read, its local file URIs
// turned into host paths, and a kDropFiles reaches the layer with the drop
// point (screen coordinates) and the files; the source is told the outcome
// (in XdndFinished from version 5; before it that message carries none).
// Every reply names the window the source addressed, as XdndProxy needs.
// The list comes from another program: it is size-capped, every entry is
// checked, and entries that are not local files are left out; a drop with
// no local file is refused. Which of them have a DOS form is for the layer
// to find out.
// Does not implement: being a drag source, setting XdndProxy (our windows
// take their drops themselves), other actions than copy, dropping text or
// other data types.
#include "host/x11/x11_host.h"

#include <X11/Xatom.h>
#include <unistd.h>

#include <cstring>


namespace w16 {

namespace {

constexpr int kXdndVersion = 5;

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent-decodes; false for a broken escape or a decoded NUL.
bool percent_decode(const std::string& in, std::string* out) {
    out->clear();
    for (size_t i = 0; i < in.size(); i++) {
        if (in[i] != '%') {
            *out += in[i];
            continue;
        }
        if (i + 2 >= in.size()) return false;
        int hi = hex_value(in[i + 1]), lo = hex_value(in[i + 2]);
        if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) return false;
        *out += (char)(hi * 16 + lo);
        i += 2;
    }
    return true;
}

bool is_this_host(const std::string& name) {
    if (name.empty() || name == "localhost") return true;
    char self[256] = {};
    return gethostname(self, sizeof self - 1) == 0 && name == self;
}

// One line of the list as a host path; false when it is not a local file.
bool uri_to_path(std::string line, std::string* path) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    if (line.empty() || line[0] == '#' || line.find('\0') != std::string::npos) return false;
    if (line.size() < 5 || strncasecmp(line.c_str(), "file:", 5) != 0) return false;
    std::string rest = line.substr(5);
    if (rest.compare(0, 2, "//") == 0) {
        size_t slash = rest.find('/', 2);
        if (slash == std::string::npos) return false;
        if (!is_this_host(rest.substr(2, slash - 2))) return false;
        rest = rest.substr(slash);
    }
    if (rest.empty() || rest[0] != '/') return false;
    // A query or fragment has no place in a file name.
    if (rest.find_first_of("?#") != std::string::npos) return false;
    return percent_decode(rest, path);
}

}  // namespace

std::vector<std::string> x11_parse_uri_list(const std::string& data) {
    std::vector<std::string> paths;
    size_t start = 0;
    while (start < data.size() && paths.size() < kDropMaxFiles) {
        size_t end = data.find('\n', start);
        if (end == std::string::npos) end = data.size();
        std::string path;
        if (uri_to_path(data.substr(start, end - start), &path)) paths.push_back(std::move(path));
        start = end + 1;
    }
    return paths;
}

void X11Host::dnd_set_aware(X11Surface* s, bool aware) {
    if (aware) {
        long version = kXdndVersion;
        XChangeProperty(dpy, s->win, atoms[kAtomXdndAware], XA_ATOM, 32, PropModeReplace,
                        (unsigned char*)&version, 1);
    } else {
        XDeleteProperty(dpy, s->win, atoms[kAtomXdndAware]);
    }
}

static void send_to_source(X11Host* h, Window source, Atom type, long d1, long d2, long d3,
                           long d4) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = source;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)h->drop.target;
    e.xclient.data.l[1] = d1;
    e.xclient.data.l[2] = d2;
    e.xclient.data.l[3] = d3;
    e.xclient.data.l[4] = d4;
    X11ErrorTrap trap(h->dpy);  // the source may have gone
    XSendEvent(h->dpy, source, False, NoEventMask, &e);
    trap.end();
}

static bool offers_uri_list(X11Host* h, XClientMessageEvent* cm) {
    Atom want = h->atoms[kAtomTextUriList];
    for (int i = 2; i < 5; i++)
        if ((Atom)cm->data.l[i] == want) return true;
    if (!(cm->data.l[1] & 1)) return false;
    // More than three types: the whole list is a property of the source window.
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    bool found = false;
    X11ErrorTrap trap(h->dpy, X11ErrorTrap::kRepliesOnly);
    if (XGetWindowProperty(h->dpy, (Window)cm->data.l[0], h->atoms[kAtomXdndTypeList], 0, 1024,
                           False, XA_ATOM, &type, &format, &n, &after, &data) == Success &&
        data && format == 32) {
        for (unsigned long i = 0; i < n && !found; i++) found = ((Atom*)data)[i] == want;
    }
    if (data) XFree(data);
    trap.end();
    return found;
}

static void on_drop(X11Host* h, XClientMessageEvent* cm) {
    X11Drop& d = h->drop;
    X11Surface* s = h->find(d.surface);
    std::vector<std::string> files;
    if (s && s->accept_files && d.accepted) {
        Time t = (Time)cm->data.l[2];
        std::string list;
        Atom type = None;
        if (h->read_selection(h->atoms[kAtomXdndSelection], h->atoms[kAtomTextUriList], t, 2000,
                              &list, &type)) {
            files = x11_parse_uri_list(list);
        }
    }
    bool ok = !files.empty();
    // The outcome and the action performed came with version 5; before it
    // those fields are reserved and must stay zero.
    bool outcome = d.version >= 5;
    send_to_source(h, d.source, h->atoms[kAtomXdndFinished], outcome && ok ? 1 : 0,
                   outcome && ok ? (long)h->atoms[kAtomXdndActionCopy] : 0, 0, 0);
    if (ok) {
        HostEvent ev;
        ev.type = HostEventType::kDropFiles;
        ev.x = d.x;
        ev.y = d.y;
        ev.surface = d.surface;
        ev.files = std::move(files);
        h->push(std::move(ev));
    }
    d = X11Drop{};
}

bool X11Host::dnd_client_message(XClientMessageEvent* cm) {
    Atom t = cm->message_type;
    if (t != atoms[kAtomXdndEnter] && t != atoms[kAtomXdndPosition] &&
        t != atoms[kAtomXdndLeave] && t != atoms[kAtomXdndDrop])
        return false;
    if (cm->format != 32) return true;
    Window source = (Window)cm->data.l[0];
    X11Surface* s = find_window(cm->window);
    if (t == atoms[kAtomXdndEnter]) {
        int version = (int)((unsigned long)cm->data.l[1] >> 24);
        drop = X11Drop{};
        if (!s || version < 3) return true;
        drop.source = source;
        // The window the source addressed: every reply names it (a source
        // talking through a proxy names the real target there).
        drop.target = cm->window;
        drop.surface = s->id;
        drop.version = std::min(version, kXdndVersion);
        drop.has_uri_list = offers_uri_list(this, cm);
        return true;
    }
    // Messages of another drag than the one we know are ignored.
    if (!s || source != drop.source || cm->window != drop.target) return true;
    if (t == atoms[kAtomXdndPosition]) {
        // Root coordinates, two signed 16-bit halves of one 32-bit word.
        unsigned long xy = (unsigned long)cm->data.l[2] & 0xFFFFFFFFul;
        drop.x = (int)(short)(xy >> 16);
        drop.y = (int)(short)(xy & 0xFFFF);
        // The source holds the pointer: this is where it is now.
        pointer_seen(drop.x, drop.y);
        if (cm->data.l[3]) last_time = (Time)cm->data.l[3];
        drop.accepted = s->accept_files && drop.has_uri_list;
        // Files dropped on the bar are copied (opened, linked to), whatever
        // action the source suggests in l[4], and when it names none, as some
        // sources of versions 3 and 4 do. Bit 1 asks for positions all over
        // the window: the whole window accepts, so no rectangle is given.
        send_to_source(this, source, atoms[kAtomXdndStatus], drop.accepted ? 3 : 2, 0, 0,
                       drop.accepted ? (long)atoms[kAtomXdndActionCopy] : 0);
    } else if (t == atoms[kAtomXdndLeave]) {
        drop = X11Drop{};
    } else {
        on_drop(this, cm);
    }
    return true;
}

}  // namespace w16
