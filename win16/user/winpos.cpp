// winpos.cpp — window geometry, the z-order, showing, minimizing, moving,
// activation, the focus, capture and enabling.
#include <algorithm>

#include "user/queue.h"
#include "user/window.h"
#include "win16/kernel.h"

namespace w16 {

namespace {

int width_of(const RECT& r) { return r.right - r.left; }
int height_of(const RECT& r) { return r.bottom - r.top; }

bool is_topmost(const Wnd* w) { return (w->ex_style & WS_EX_TOPMOST) != 0; }

// WS_MINIMIZE is tested first, so a window carrying both bits reports SIZE_MINIMIZED.
WORD size_kind(const Wnd* w) {
    if (w->style & WS_MINIMIZE) return SIZE_MINIMIZED;
    if (w->style & WS_MAXIMIZE) return SIZE_MAXIMIZED;
    return SIZE_RESTORED;
}

// The client origin relative to the parent's client area (screen for a
// top-level window), as WM_MOVE carries it.
POINT move_point(const Wnd* w) {
    // Works by difference of screen positions: a frameless child at 10 in a parent whose client
    // area starts at screen x 100 has its own client at 110, and 110 - 100 gives 10.
    POINT p = wnd_client_screen_origin(w);
    if (!wnd_is_top_level(w)) {
        POINT q = wnd_client_screen_origin(wnd_get(w->parent));
        p.x -= q.x;
        p.y -= q.y;
    }
    return p;
}

}  // namespace

// Takes a handle and looks it up before each message, because a WM_SIZE handler may destroy the
// window. The position is computed only after WM_SIZE returns, so WM_MOVE carries any move made in
// that handler.
void wnd_notify_size_move(HWND hwnd, bool size, bool move) {
    Wnd* w = wnd_get(hwnd);
    if (w && size) {
        RECT cr = wnd_client_rect(w);
        wnd_send(w, WM_SIZE, size_kind(w), MAKELPARAM(cr.right, cr.bottom));
    }
    if ((w = wnd_get(hwnd)) && move) {
        POINT p = move_point(w);
        wnd_send(w, WM_MOVE, 0, MAKELPARAM(p.x, p.y));
    }
}

namespace {

// What the host shows of one surface while USER catches up with a change the
// desktop made to it: calls that would only repeat it are not made, and
// every call that is made updates it. Outside such a change `id` is 0.
struct HostHas {
    HostSurfaceId id = 0;
    // While false, the host's state of that kind is not known, so the next host_show goes through
    // and records what it sent. has_rect does the same for host_move.
    bool has_show = false;
    HostShow show = HostShow::kHidden;
    bool has_rect = false;
    RECT rect{};
};
// Read by host_show and host_move to drop repeats, and by minimize to tell that the desktop began
// the change.
HostHas g_host_has;

// Sets g_host_has for the length of a desktop change; a nested one (a modal
// loop in a handler taking the next host event) puts back the outer one.
class HostHasScope {
public:
    // The initializer saves the outer record before the body overwrites it, so scopes can nest to
    // any depth as long as they end in reverse order.
    explicit HostHasScope(const HostHas& now) : saved_(g_host_has) { g_host_has = now; }
    ~HostHasScope() { g_host_has = saved_; }
    HostHasScope(const HostHasScope&) = delete;
    HostHasScope& operator=(const HostHasScope&) = delete;

private:
    HostHas saved_;
};

bool same_rect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

void host_show(Wnd* w, HostShow how) {
    if (!w->host_id || !host()->has_display()) return;
    if (g_host_has.id == w->host_id) {
        // When the desktop minimized the window, the record says kIconic and the same call from
        // minimize is dropped. If a handler then shows the window, kShown is sent and recorded, so
        // a later kIconic is sent again.
        if (g_host_has.has_show && g_host_has.show == how) return;
        g_host_has.has_show = true;
        g_host_has.show = how;
    }
    host()->surface_show(w->host_id, how);
    g_user.frame_owed = true;
}

void host_move(Wnd* w, const RECT& r) {
    if (!w->host_id || !host()->has_display()) return;
    if (g_host_has.id == w->host_id) {
        if (g_host_has.has_rect && same_rect(g_host_has.rect, r)) return;
        g_host_has.has_rect = true;
        g_host_has.rect = r;
    }
    host()->surface_move(w->host_id, r);
    g_user.frame_owed = true;
}

// Changes the style bit and the host's flag for w and the windows it owns, directly or through
// others, but leaves the child list alone. The caller must reposition w afterwards. Windows
// already in the wanted state are not entered, which also ends the recursion.
void set_topmost_tree(Wnd* w, bool on) {
    if (on) w->ex_style |= WS_EX_TOPMOST;
    else w->ex_style &= ~WS_EX_TOPMOST;
    if (w->host_id && host()->has_display()) host()->surface_set_topmost(w->host_id, on);
    Wnd* d = wnd_desktop();
    std::vector<HWND> tops = d->children;
    for (HWND h : tops) {
        Wnd* o = wnd_get(h);
        if (o && o->owner == w->hwnd && is_topmost(o) != on) set_topmost_tree(o, on);
    }
}

// Places w at index i of its parent's children, within its band.
void z_insert_at(Wnd* parent, Wnd* w, size_t i) {
    // w must be unlinked first, or its handle would stand in the list twice. Its WS_EX_TOPMOST bit
    // must already have its final value, since that bit chooses the band.
    std::vector<HWND>& ch = parent->children;
    if (parent == wnd_desktop()) {
        size_t band_start = 0, band_end = 0;
        while (band_end < ch.size() && is_topmost(wnd_get(ch[band_end]))) band_end++;
        if (!is_topmost(w)) { band_start = band_end; band_end = ch.size(); }
        // With children T1 T2 N1, where the T windows are topmost, an ordinary w has the band 2 to
        // 3. A request for index 0 becomes 2 and gives T1 T2 w N1.
        i = std::clamp(i, band_start, band_end);
    }
    ch.insert(ch.begin() + (long)std::min(i, ch.size()), w->hwnd);
}

// Room below an icon for its title.
constexpr int kIconTitleRoom = 24;

// Compares icon rectangles only, without the title room. Hidden minimized windows hold their place
// too, since WS_VISIBLE is not asked. w itself must be skipped: minimize sets its WS_MINIMIZE bit
// while its rect is still the old, large one.
bool icon_place_taken(const RECT& r, const Wnd* w) {
    for (HWND h : wnd_desktop()->children) {
        Wnd* o = wnd_get(h);
        RECT both;
        if (o && o != w && (o->style & WS_MINIMIZE) && IntersectRect(&both, &o->rect, &r)) return true;
    }
    return false;
}

// The icon's place for a top-level window being minimized, as Windows
// arranges icons: the first place along the bottom of the screen, left to
// right and then a row up, that no other minimized window's icon takes.
RECT icon_rect(const Wnd* w) {
    int spacing_x = GetSystemMetrics(SM_CXICONSPACING), spacing_y = GetSystemMetrics(SM_CYICONSPACING);
    int cx = GetSystemMetrics(SM_CXICON), cy = GetSystemMetrics(SM_CYICON);
    int per_row = std::max(1, g_user.screen_cx / spacing_x);
    RECT r{};
    // Each other window takes at most one place, so one of these is free.
    for (int nth = 0; nth <= kMaxWindows; nth++) {
        // For example, with a 640 by 480 screen, spacing of 80 and icons of 32, a row holds 8.
        // Place 0 is at x = (80 - 32) / 2 = 24, y = 480 - 32 - 24 = 424, and place 8 starts the
        // next row up at x = 24, y = 344.
        int x = (spacing_x - cx) / 2 + (nth % per_row) * spacing_x;
        int y = g_user.screen_cy - cy - kIconTitleRoom - (nth / per_row) * spacing_y;
        SetRect(&r, x, y, x + cx, y + cy);
        if (!icon_place_taken(r, w)) break;
    }
    return r;
}

// Switches only the window's own visible bit and what follows from it. It sends no WM_SHOWWINDOW;
// ShowWindow does that before it gets here. Hiding can run window procedures, so a caller must
// look the handle up again afterwards.
void show_now(Wnd* w, bool show) {
    HWND hwnd = w->hwnd;
    if (show == ((w->style & WS_VISIBLE) != 0)) return;
    if (show) {
        w->style |= WS_VISIBLE;
        host_show(w, (w->style & WS_MINIMIZE) ? HostShow::kIconic : HostShow::kShown);
        w->nc_dirty = nc_has_area(w);
        paint_invalidate(w, nullptr, true, true);
        if (w->style & WS_MINIMIZE) icon_sync(w);
        return;
    }
    // The focus leaves before the visible bit is cleared. SetFocus sends messages whose handlers
    // may destroy the window, hence the new lookup on the next line.
    wnd_release_focus_within(w);
    if (!(w = wnd_get(hwnd))) return;
    if (g_user.capture == hwnd || wnd_is_descendant(w, wnd_get(g_user.capture))) wnd_set_capture(0);
    w->style &= ~WS_VISIBLE;
    host_show(w, HostShow::kHidden);
    if (w->style & WS_MINIMIZE) icon_sync(w);
    if (!(w = wnd_get(hwnd))) return;
    // A child draws into the buffer of its top-level window, so the parent has to repaint the
    // place it leaves. The rectangle is already in the parent's client coordinates and needs no
    // conversion.
    if (!wnd_is_top_level(w)) {
        Wnd* p = wnd_get(w->parent);
        RECT r = w->rect;
        if (p) paint_invalidate(p, &r, true, false);
    }
    // Activation comes last because it sends messages, and w may be gone when it returns.
    if (g_user.active == hwnd) wnd_activate_other(w);
}

void minimize(Wnd* w) {
    HWND hwnd = w->hwnd;
    if (w->style & WS_MINIMIZE) return;
    // A maximized window already has its restored place in normal, put there by maximize. Copying
    // rect here would replace that with the full-screen rectangle.
    if (!(w->style & WS_MAXIMIZE)) w->normal = w->rect;
    w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
    // Assigned directly and not through wnd_set_rect, so neither the pixel buffer nor the host's
    // surface shrinks to the icon's size.
    if (wnd_is_top_level(w)) w->rect = icon_rect(w);
    // Minimized by the desktop itself: the desktop shows the icon.
    w->desktop_icon = g_host_has.id && g_host_has.id == w->host_id;
    if (w->style & WS_VISIBLE) {
        host_show(w, HostShow::kIconic);
        icon_sync(w);
        if (!(w = wnd_get(hwnd))) return;
    }
    wnd_release_focus_within(w);
    if ((w = wnd_get(hwnd))) wnd_notify_size_move(hwnd, true, true);
}

// Returns false when the window refused to open (WM_QUERYOPEN).
bool restore(Wnd* w) {
    HWND hwnd = w->hwnd;
    if (w->style & WS_MINIMIZE) {
        // Asked while the window is still minimized, so a refusal leaves style, rectangle and icon
        // untouched.
        if (!wnd_send(w, WM_QUERYOPEN, 0, 0)) return false;
        if (!(w = wnd_get(hwnd))) return false;
    } else if (!(w->style & WS_MAXIMIZE)) {
        return true;
    }
    bool was_iconic = (w->style & WS_MINIMIZE) != 0;
    w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
    w->desktop_icon = false;
    // Reaches host_move for a top-level window. During a desktop restore that call is dropped if
    // the host already shows the window at this place, and sent if the two differ.
    wnd_set_rect(w, w->normal, true);
    if (w->style & WS_VISIBLE) host_show(w, HostShow::kShown);
    if (was_iconic) icon_sync(w);
    if (!(w = wnd_get(hwnd))) return false;
    paint_invalidate(w, nullptr, true, true);
    // The handlers may destroy the window and the result is still true, so callers look the handle
    // up again before using it.
    wnd_notify_size_move(hwnd, true, true);
    return true;
}

void maximize(Wnd* w) {
    HWND hwnd = w->hwnd;
    if (w->style & WS_MAXIMIZE) return;
    // Restoring first puts the real rectangle back into rect. Otherwise the icon's place would be
    // saved as normal below. If the window refuses to open, it stays an icon.
    if (w->style & WS_MINIMIZE) {
        if (!restore(w) || !(w = wnd_get(hwnd))) return;
    }
    w->normal = w->rect;
    w->style |= WS_MAXIMIZE;
    RECT in = nc_insets(w->style, w->ex_style);
    RECT r;
    // The frame is pushed off the screen: with a frame of 4 on a 640 by 480 screen the rectangle
    // is -4, -4, 644, 484. The top uses in.left because in.top also counts the caption, which has
    // to stay in view.
    SetRect(&r, -in.left, -in.left, g_user.screen_cx + in.right, g_user.screen_cy + in.bottom);
    if (wnd_is_top_level(w)) wnd_set_rect(w, r, true);
    wnd_notify_size_move(hwnd, true, true);
}

void z_apply(Wnd* w, HWND after) {
    Wnd* p = wnd_get(w->parent);
    if (!p) return;
    // Child windows have no topmost band and no host surface, so only the list changes. A value
    // that names neither HWND_BOTTOM nor another sibling puts the child in front. The search for
    // the sibling runs after the unlink, which may have shifted the positions.
    if (!wnd_is_top_level(w)) {
        z_unlink(w);
        if (after == HWND_BOTTOM) p->children.push_back(w->hwnd);
        else if (Wnd* a = wnd_get(after); a && a->parent == p->hwnd && a != w) {
            auto it = std::find(p->children.begin(), p->children.end(), after);
            p->children.insert(it + 1, w->hwnd);
        } else p->children.insert(p->children.begin(), w->hwnd);
        return;
    }
    if (after == HWND_TOPMOST) {
        // The bit is set before the move because z_insert_at reads it to choose the band. The
        // HWND_NOTOPMOST case below keeps the same order.
        set_topmost_tree(w, true);
        wnd_bring_to_top(w);
    } else if (after == HWND_NOTOPMOST) {
        // An ordinary window keeps its place in the z-order.
        if (!is_topmost(w)) return;
        set_topmost_tree(w, false);
        wnd_bring_to_top(w);
    } else if (after == HWND_TOP) {
        wnd_bring_to_top(w);
    } else if (after == HWND_BOTTOM) {
        // The end of the list belongs to the ordinary windows, so a topmost window gives up that
        // state before it is appended.
        if (is_topmost(w)) set_topmost_tree(w, false);
        z_unlink(w);
        p->children.push_back(w->hwnd);
        z_restack_host();
    } else if (Wnd* a = wnd_get(after); a && a->parent == p->hwnd && a != w) {
        z_unlink(w);
        auto it = std::find(p->children.begin(), p->children.end(), after);
        // One past the found index is directly behind that window, but the band still wins: with
        // T1 T2 N1, an ordinary w asked to go behind T1 gets index 1, which is clamped to 2,
        // behind T2.
        z_insert_at(p, w, (size_t)(it - p->children.begin()) + 1);
        z_restack_host();
    }
}

// Prefers a usable owner, so closing or hiding a dialog returns to the window it belongs to. After
// that the frontmost usable top-level window is taken. Null makes wnd_activate deactivate the
// program.
Wnd* pick_next_active(Wnd* leaving) {
    Wnd* owner = wnd_get(leaving->owner);
    if (owner && !owner->destroying && (owner->style & WS_VISIBLE) && !(owner->style & WS_DISABLED))
        return owner;
    for (HWND h : wnd_desktop()->children) {
        Wnd* o = wnd_get(h);
        // Windows owned by the leaving one are passed over as well.
        if (!o || o == leaving || o->destroying || o->owner == leaving->hwnd) continue;
        if ((o->style & WS_VISIBLE) && !(o->style & WS_DISABLED) && !(o->style & WS_MINIMIZE) &&
            !icon_is_icon_window(o))
            return o;
    }
    return nullptr;
}

void broadcast_activate_app(bool on) {
    // Walks a copy of the list, since a WM_ACTIVATEAPP handler may create, destroy or restack
    // windows and so change the original. Each handle is looked up just before its message for the
    // same reason.
    std::vector<HWND> tops = wnd_desktop()->children;
    for (HWND h : tops)
        if (Wnd* o = wnd_get(h)) wnd_send(o, WM_ACTIVATEAPP, on ? TRUE : FALSE, 0);
}

}  // namespace

// ---- Geometry -----------------------------------------------------------------------

RECT nc_insets(DWORD style, DWORD ex_style) {
    int frame = 0;
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so WS_DLGFRAME means a dialog frame only
    // when WS_BORDER is absent. With both set, the choice falls to the thick or the thin border
    // below.
    if ((ex_style & WS_EX_DLGMODALFRAME) || ((style & WS_DLGFRAME) && !(style & WS_BORDER)))
        frame = GetSystemMetrics(SM_CXDLGFRAME);
    else if (style & WS_THICKFRAME)
        frame = GetSystemMetrics(SM_CXFRAME);
    else if (style & WS_BORDER)
        frame = GetSystemMetrics(SM_CXBORDER);
    RECT r;
    r.left = r.right = r.bottom = (int16_t)frame;
    r.top = (int16_t)frame;
    // Both bits must be set, as either one alone is just a border. With a frame of 4 and a caption
    // metric of 20 the top inset is 4 + 20 - 1 = 23.
    if ((style & WS_CAPTION) == WS_CAPTION) r.top = (int16_t)(frame + GetSystemMetrics(SM_CYCAPTION) - 1);
    return r;
}

RECT wnd_client_rect(const Wnd* w) {
    RECT in = nc_insets(w->style, w->ex_style);
    RECT r{};
    // The origin stays 0, 0, so right and bottom are the client's width and height. A window
    // smaller than its frame gets 0: a height of 10 with insets of 23 and 4 would otherwise give
    // -17.
    r.right = (int16_t)std::max(0, width_of(w->rect) - in.left - in.right);
    r.bottom = (int16_t)std::max(0, height_of(w->rect) - in.top - in.bottom);
    return r;
}

// Climbs the parents by turns with wnd_client_screen_origin, each level adding its rectangle's
// corner and its insets. The climb ends at a top-level window, whose rectangle is already in
// screen coordinates.
POINT wnd_screen_origin(const Wnd* w) {
    POINT p{w->rect.left, w->rect.top};
    if (w->hwnd == desktop_hwnd() || wnd_is_top_level(w)) return p;
    POINT q = wnd_client_screen_origin(wnd_get(w->parent));
    return POINT{(int16_t)(p.x + q.x), (int16_t)(p.y + q.y)};
}

POINT wnd_client_screen_origin(const Wnd* w) {
    // A null window counts as the screen's origin. MapWindowPoints gets this result for a handle
    // that is not found.
    if (!w) return POINT{0, 0};
    POINT p = wnd_screen_origin(w);
    RECT in = nc_insets(w->style, w->ex_style);
    return POINT{(int16_t)(p.x + in.left), (int16_t)(p.y + in.top)};
}

POINT wnd_client_surface_origin(const Wnd* w) {
    Wnd* top = wnd_top_level(const_cast<Wnd*>(w));
    POINT p = wnd_client_screen_origin(w);
    if (!top) return p;
    // The surface covers the whole top-level window, frame included, so the subtraction uses its
    // window corner. For the top-level window itself the result is its left and top insets.
    return POINT{(int16_t)(p.x - top->rect.left), (int16_t)(p.y - top->rect.top)};
}

RECT wnd_client_surface_clip(const Wnd* w) {
    Wnd* top = wnd_top_level(const_cast<Wnd*>(w));
    RECT clip{};
    if (!top) return clip;
    SetRect(&clip, 0, 0, width_of(top->rect), height_of(top->rect));
    // Cuts the clip by w's own client area and then by that of each parent, ending once the
    // top-level window has been applied.
    for (const Wnd* c = w; c; c = wnd_is_top_level(c) ? nullptr : wnd_get(c->parent)) {
        RECT cr = wnd_client_rect(c);
        POINT o = wnd_client_surface_origin(c);
        OffsetRect(&cr, o.x, o.y);
        if (!IntersectRect(&clip, &clip, &cr)) return RECT{};
    }
    return clip;
}

// ---- The z-order ----------------------------------------------------------------------

void z_unlink(Wnd* w) {
    Wnd* p = wnd_get(w->parent);
    if (!p) return;
    auto& ch = p->children;
    ch.erase(std::remove(ch.begin(), ch.end(), w->hwnd), ch.end());
}

void z_insert_front(Wnd* parent, Wnd* w) { z_insert_at(parent, w, 0); }

void z_restack_host() {
    Wnd* d = wnd_desktop();
    if (!d || !host()->has_display()) return;
    std::vector<HostSurfaceId> order;
    order.reserve(d->children.size());
    // Passes the surfaces front first, as the child list stands. Windows without a host surface
    // are left out.
    for (HWND h : d->children)
        if (Wnd* w = wnd_get(h); w && w->host_id) order.push_back(w->host_id);
    host()->surface_restack(order);
    g_user.frame_owed = true;
}

void wnd_bring_to_top(Wnd* w) {
    Wnd* p = wnd_get(w->parent);
    if (!p) return;
    z_unlink(w);
    z_insert_front(p, w);
    if (!wnd_is_top_level(w)) return;
    // Owned windows stay in front of their owner, in their own order.
    std::vector<HWND> owned;
    for (HWND h : p->children)
        if (Wnd* o = wnd_get(h); o && o->owner == w->hwnd) owned.push_back(h);
    // Each call puts a window at the front of its band, so going from back to front keeps the
    // order: for owned windows A, B the calls are B, then A, leaving A before B before w. The
    // handles were collected first because these calls rearrange the list. Owner links must not
    // form a cycle.
    for (auto it = owned.rbegin(); it != owned.rend(); ++it)
        if (Wnd* o = wnd_get(*it)) wnd_bring_to_top(o);
    z_restack_host();
}

// Sends no messages; the caller owes WM_SIZE and WM_MOVE. Only a top-level window has a buffer to
// resize and a host surface to move.
void wnd_set_rect(Wnd* w, const RECT& r, bool redraw) {
    RECT old = w->rect;
    w->rect = r;
    bool resized = width_of(old) != width_of(r) || height_of(old) != height_of(r);
    bool moved = old.left != r.left || old.top != r.top;
    if (resized && redraw && nc_has_area(w)) w->nc_dirty = true;
    if (wnd_is_top_level(w)) {
        if (resized && w->surface) surface_resize(w->surface.get(), width_of(r), height_of(r));
        if (resized || moved) host_move(w, r);
    } else if (redraw && (resized || moved) && (w->style & WS_VISIBLE)) {
        if (Wnd* p = wnd_get(w->parent)) paint_invalidate(p, &old, true, false);
    }
    // A top-level window that merely moved takes its pixels along and needs no painting. A moved
    // child has to be drawn again at its new place in the shared buffer.
    if (!redraw || !resized || !(w->style & WS_VISIBLE)) {
        if (!wnd_is_top_level(w) && moved && redraw && (w->style & WS_VISIBLE))
            paint_invalidate(w, nullptr, true, true);
        return;
    }
    WndClass* c = wnd_class(w);
    UINT cs = c ? c->style : 0;
    bool whole = !wnd_is_top_level(w) || (cs & (CS_HREDRAW | CS_VREDRAW)) ||
                 width_of(r) < width_of(old) || height_of(r) < height_of(old);
    if (whole) {
        paint_invalidate(w, nullptr, true, true);
        return;
    }
    // Only what the growth uncovered needs painting.
    RECT cr = wnd_client_rect(w);
    RECT in = nc_insets(w->style, w->ex_style);
    // Growing a client area from 100 by 80 to 150 by 120 gives a right strip from 100, 0 to 150,
    // 120 and a bottom strip from 0, 80 to 150, 120. If only the width grows, the bottom strip has
    // no height and is skipped.
    RECT right{(int16_t)std::max(0, width_of(old) - in.left - in.right), 0, cr.right, cr.bottom};
    RECT bottom{0, (int16_t)std::max(0, height_of(old) - in.top - in.bottom), cr.right, cr.bottom};
    if (!IsRectEmpty(&right)) paint_invalidate(w, &right, true, true);
    if (!IsRectEmpty(&bottom)) paint_invalidate(w, &bottom, true, true);
}

// ---- Activation and focus -----------------------------------------------------------

void wnd_activate(Wnd* w, WORD how) {
    HWND newh = w ? w->hwnd : 0;
    HWND old = g_user.active;
    if (newh == old) return;
    // The old window hears first, while g_user.active still names it. Either message can destroy
    // it or the new window, so both are looked up again. If the new one is gone, the code goes on
    // as if null had been asked for.
    if (Wnd* ow = wnd_get(old)) {
        wnd_send(ow, WM_NCACTIVATE, FALSE, 0);
        if ((ow = wnd_get(old)))
            wnd_send(ow, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(newh, (ow->style & WS_MINIMIZE) ? 1 : 0));
    }
    if (!(w = wnd_get(newh))) {
        g_user.active = 0;
        icon_redraw(old);
        if (g_user.focus) SetFocus(0);
        if (g_user.app_active) {
            g_user.app_active = false;
            broadcast_activate_app(false);
        }
        return;
    }
    if (!g_user.app_active) {
        // The flag changes before the broadcast, so an activation made inside a WM_ACTIVATEAPP
        // handler does not start a second one.
        g_user.app_active = true;
        broadcast_activate_app(true);
        if (!(w = wnd_get(newh))) return;
    }
    // Set before the icons are redrawn, because their labels follow the activation.
    g_user.active = newh;
    icon_redraw(old);
    icon_redraw(newh);
    if (w->host_id && host()->has_display()) host()->surface_activate(w->host_id);
    wnd_bring_to_top(w);
    wnd_send(w, WM_NCACTIVATE, TRUE, 0);
    if (!(w = wnd_get(newh))) return;
    // The low word of lParam names the window that was active before, and the high word tells
    // whether this one is minimized.
    wnd_send(w, WM_ACTIVATE, how, MAKELPARAM(old, (w->style & WS_MINIMIZE) ? 1 : 0));
    // A focus left in another top-level window does not stay there.
    Wnd* f = wnd_get(g_user.focus);
    if (f && wnd_top_level(f) && wnd_top_level(f)->hwnd != g_user.active) SetFocus(0);
}

void wnd_set_capture(HWND hwnd) {
    if (g_user.capture == hwnd) return;
    g_user.capture = hwnd;
    // The host knows only top-level surfaces, so it is given the one that contains the capturing
    // window. An id of 0 ends the host's capture.
    Wnd* top = wnd_top_level(wnd_get(hwnd));
    if (host()) host()->pointer_capture(top ? top->host_id : 0);
}

void wnd_activate_other(Wnd* leaving) { wnd_activate(pick_next_active(leaving), WA_ACTIVE); }

// Acts only if the focus is on w or below it. A child hands it to its parent; a top-level window,
// or a child whose parent is being destroyed, leaves no focus. SetFocus sends messages, so callers
// look w up again.
void wnd_release_focus_within(Wnd* w) {
    Wnd* f = wnd_get(g_user.focus);
    if (!f || (f != w && !wnd_is_descendant(w, f))) return;
    Wnd* p = wnd_get(w->parent);
    if (!wnd_is_top_level(w) && p && !p->destroying) SetFocus(p->hwnd);
    else SetFocus(0);
}

}  // namespace w16

using namespace w16;

// ---- The public calls ------------------------------------------------------------------

BOOL IsWindowVisible(HWND hwnd) { return wnd_visible_chain(wnd_get(hwnd)) ? TRUE : FALSE; }

BOOL IsWindowEnabled(HWND hwnd) {
    Wnd* w = wnd_get(hwnd);
    return (w && !(w->style & WS_DISABLED)) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
    Wnd* w = wnd_get(hwnd);
    return (w && (w->style & WS_MINIMIZE)) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
    Wnd* w = wnd_get(hwnd);
    return (w && (w->style & WS_MAXIMIZE)) ? TRUE : FALSE;
}

BOOL ShowWindow(HWND hwnd, int nCmdShow) {
    Wnd* w = wnd_get(hwnd);
    if (!w || hwnd == desktop_hwnd()) return FALSE;
    BOOL was_visible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    bool show = nCmdShow != SW_HIDE;
    // WM_SHOWWINDOW is sent only when the window's own visible bit is about to change. The result
    // reports the old bit, without regard to hidden parents.
    if (show != (bool)was_visible) {
        wnd_send(w, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        if (!(w = wnd_get(hwnd))) return was_visible;
    }
    bool activate = false;
    switch (nCmdShow) {
    case SW_HIDE: show_now(w, false); return was_visible;
    case SW_SHOWNORMAL:
    case SW_RESTORE: restore(w); activate = true; break;
    case SW_SHOWNOACTIVATE: restore(w); break;
    case SW_SHOWMINIMIZED: minimize(w); activate = true; break;
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE: minimize(w); break;
    case SW_SHOWMAXIMIZED: maximize(w); activate = true; break;
    case SW_SHOWNA: break;
    case SW_SHOW:
    default: activate = true; break;
    }
    if (!(w = wnd_get(hwnd))) return was_visible;
    // Shown only after the state change above, so a hidden window first appears in its final
    // state: minimize leaves the host alone while the window is hidden, and show_now then asks for
    // the icon.
    show_now(w, true);
    if (!(w = wnd_get(hwnd)) || !wnd_is_top_level(w)) return was_visible;
    // SW_SHOWMINIMIZED activates the icon, SW_MINIMIZE passes activation on to another window, and
    // SW_SHOWMINNOACTIVE does neither.
    if (activate && !(w->style & WS_DISABLED)) wnd_activate(w, WA_ACTIVE);
    else if (nCmdShow == SW_MINIMIZE && g_user.active == hwnd) wnd_activate_other(w);
    return was_visible;
}

BOOL OpenIcon(HWND hwnd) {
    if (!IsIconic(hwnd)) return FALSE;
    ShowWindow(hwnd, SW_SHOWNORMAL);
    // A window that answers WM_QUERYOPEN with zero is still an icon here, and the result is FALSE.
    return !IsIconic(hwnd);
}

// Minimizes the window; it does not destroy it.
BOOL CloseWindow(HWND hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    ShowWindow(hwnd, SW_MINIMIZE);
    return TRUE;
}

BOOL EnableWindow(HWND hwnd, BOOL fEnable) {
    Wnd* w = wnd_get(hwnd);
    if (!w) return FALSE;
    BOOL was_disabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    // One flag says enable and the other says disabled, so equal values mean there is work to do.
    // Enabling a disabled window compares true with true and goes on; enabling an enabled one
    // returns here.
    if ((bool)fEnable != (bool)was_disabled) return was_disabled;  // no change
    if (fEnable) {
        w->style &= ~WS_DISABLED;
    } else {
        // Set before the focus moves, so that SetFocus refuses this window if a handler tries to
        // give the focus back.
        w->style |= WS_DISABLED;
        wnd_release_focus_within(w);
        if (!(w = wnd_get(hwnd))) return was_disabled;
        if (g_user.capture == hwnd || wnd_is_descendant(w, wnd_get(g_user.capture))) wnd_set_capture(0);
    }
    wnd_send(w, WM_ENABLE, fEnable ? TRUE : FALSE, 0);
    return was_disabled;
}

BOOL SetWindowPos(HWND hwnd, HWND hwndInsertAfter, int x, int y, int cx, int cy, UINT fuFlags) {
    Wnd* w = wnd_get(hwnd);
    if (!w || hwnd == desktop_hwnd()) return FALSE;
    WINDOWPOS wp{hwnd, hwndInsertAfter, (int16_t)x, (int16_t)y, (int16_t)cx, (int16_t)cy, fuFlags};
    // The handler may rewrite position, size, z-order and flags, so from here on wp is read and
    // not the arguments. The pointer refers to a local and is good only during the call.
    wnd_send(w, WM_WINDOWPOSCHANGING, 0, MAKELP_PTR(&wp));
    if (!(w = wnd_get(hwnd))) return FALSE;
    UINT flags = wp.flags;
    RECT cur = w->rect, nr = cur;
    if (!(flags & SWP_NOMOVE)) OffsetRect(&nr, wp.x - cur.left, wp.y - cur.top);
    if (!(flags & SWP_NOSIZE)) {
        nr.right = (int16_t)(nr.left + std::max<int>(0, wp.cx));
        nr.bottom = (int16_t)(nr.top + std::max<int>(0, wp.cy));
    }
    // A move or resize that changes nothing is flagged as none. MoveWindow to the same corner with
    // a new size thus makes the default of WM_WINDOWPOSCHANGED send WM_SIZE but no WM_MOVE.
    if (nr.left == cur.left && nr.top == cur.top) flags |= SWP_NOMOVE;
    if (width_of(nr) == width_of(cur) && height_of(nr) == height_of(cur)) flags |= SWP_NOSIZE;
    if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) {
        if (w->style & WS_MINIMIZE) {
            w->rect = nr;  // moves the icon; the buffer keeps its size
            icon_sync(w);
            if (!(w = wnd_get(hwnd))) return TRUE;
        } else {
            wnd_set_rect(w, nr, !(flags & SWP_NOREDRAW));
        }
    }
    if (!(flags & SWP_NOZORDER)) z_apply(w, wp.hwndInsertAfter);
    if ((flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE)) show_now(w, true);
    if (!(w = wnd_get(hwnd))) return TRUE;
    if ((flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE)) show_now(w, false);
    if (!(w = wnd_get(hwnd))) return TRUE;
    if (!(flags & SWP_NOACTIVATE) && wnd_is_top_level(w) && (w->style & WS_VISIBLE) &&
        !(w->style & WS_DISABLED))
        wnd_activate(w, WA_ACTIVE);
    if (!(w = wnd_get(hwnd))) return TRUE;
    wp.flags = flags;
    // Reports where the window really ended up, since the handlers run above may have moved or
    // resized it again.
    wp.x = w->rect.left;
    wp.y = w->rect.top;
    wp.cx = (int16_t)width_of(w->rect);
    wp.cy = (int16_t)height_of(w->rect);
    wnd_send(w, WM_WINDOWPOSCHANGED, 0, MAKELP_PTR(&wp));
    return TRUE;
}

// The default of WM_WINDOWPOSCHANGED (defwnd.cpp): WM_SIZE and WM_MOVE.
void w16::wnd_default_windowposchanged(HWND hwnd, const WINDOWPOS* wp) {
    if (!wp) return;
    wnd_notify_size_move(hwnd, !(wp->flags & SWP_NOSIZE), !(wp->flags & SWP_NOMOVE));
}

void MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL fRepaint) {
    SetWindowPos(hwnd, 0, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | (fRepaint ? 0 : SWP_NOREDRAW));
}

// SWP_NOACTIVATE is not given, so a visible, enabled top-level window is activated as well.
void BringWindowToTop(HWND hwnd) { SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

void GetWindowRect(HWND hwnd, RECT* lprc) {
    Wnd* w = wnd_get(hwnd);
    if (!lprc) return;
    if (!w) { SetRectEmpty(lprc); return; }
    POINT p = wnd_screen_origin(w);
    SetRect(lprc, p.x, p.y, p.x + width_of(w->rect), p.y + height_of(w->rect));
}

void GetClientRect(HWND hwnd, RECT* lprc) {
    Wnd* w = wnd_get(hwnd);
    if (!lprc) return;
    if (!w) { SetRectEmpty(lprc); return; }
    *lprc = wnd_client_rect(w);
}

void ClientToScreen(HWND hwnd, POINT* lppt) {
    Wnd* w = wnd_get(hwnd);
    if (!w || !lppt) return;
    POINT o = wnd_client_screen_origin(w);
    lppt->x = (int16_t)(lppt->x + o.x);
    lppt->y = (int16_t)(lppt->y + o.y);
}

void ScreenToClient(HWND hwnd, POINT* lppt) {
    Wnd* w = wnd_get(hwnd);
    if (!w || !lppt) return;
    POINT o = wnd_client_screen_origin(w);
    lppt->x = (int16_t)(lppt->x - o.x);
    lppt->y = (int16_t)(lppt->y - o.y);
}

void MapWindowPoints(HWND hwndFrom, HWND hwndTo, POINT* lppt, UINT cPoints) {
    if (!lppt) return;
    POINT from = hwndFrom ? wnd_client_screen_origin(wnd_get(hwndFrom)) : POINT{0, 0};
    POINT to = hwndTo ? wnd_client_screen_origin(wnd_get(hwndTo)) : POINT{0, 0};
    for (UINT i = 0; i < cPoints; i++) {
        // Goes through screen coordinates: with origins at x = 100 and x = 30, a point at 5
        // becomes 5 + 100 - 30 = 75. A handle of 0 stands for the screen.
        lppt[i].x = (int16_t)(lppt[i].x + from.x - to.x);
        lppt[i].y = (int16_t)(lppt[i].y + from.y - to.y);
    }
}

HWND ChildWindowFromPoint(HWND hwndParent, POINT pt) {
    Wnd* p = wnd_get(hwndParent);
    if (!p) return 0;
    RECT cr = wnd_client_rect(p);
    if (!PtInRect(&cr, pt)) return 0;
    // The front child wins where several overlap. Hidden and disabled children count too, unlike
    // in WindowFromPoint.
    for (HWND h : p->children)
        if (Wnd* c = wnd_get(h); c && PtInRect(&c->rect, pt)) return h;
    return hwndParent;
}

HWND WindowFromPoint(POINT pt) {
    Wnd* d = wnd_desktop();
    if (!d) return 0;
    Wnd* hit = nullptr;
    for (HWND h : d->children) {
        Wnd* w = wnd_get(h);
        // A disabled top-level window still counts as hit. Among children, below, a disabled one
        // is passed over and the point goes to a sibling behind it or to the parent.
        if (w && (w->style & WS_VISIBLE) && !(w->style & WS_MINIMIZE) && PtInRect(&w->rect, pt)) {
            hit = w;
            break;
        }
    }
    // Down through the visible, enabled children under the point.
    while (hit) {
        POINT o = wnd_client_screen_origin(hit);
        POINT local{(int16_t)(pt.x - o.x), (int16_t)(pt.y - o.y)};
        Wnd* next = nullptr;
        for (HWND h : hit->children) {
            Wnd* c = wnd_get(h);
            if (c && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED) && PtInRect(&c->rect, local)) {
                next = c;
                break;
            }
        }
        if (!next) break;
        hit = next;
    }
    return hit ? hit->hwnd : 0;
}

HWND GetActiveWindow(void) { return g_user.active; }

HWND SetActiveWindow(HWND hwnd) {
    HWND old = g_user.active;
    // A child handle stands for the top-level window containing it. The previous active window is
    // returned even when the request is refused.
    Wnd* w = wnd_top_level(wnd_get(hwnd));
    if (!w || w->destroying || (w->style & WS_DISABLED)) return old;
    wnd_activate(w, WA_ACTIVE);
    return old;
}

HWND GetFocus(void) { return g_user.focus; }

HWND SetFocus(HWND hwnd) {
    HWND old = g_user.focus;
    if (!hwnd) {
        if (!old) return 0;
        // Cleared before WM_KILLFOCUS, so a handler that calls GetFocus already sees 0.
        g_user.focus = 0;
        if (Wnd* o = wnd_get(old)) wnd_send(o, WM_KILLFOCUS, 0, 0);
        return old;
    }
    Wnd* w = wnd_get(hwnd);
    if (!w || w->destroying || (w->style & WS_DISABLED)) return 0;
    Wnd* top = wnd_top_level(w);
    // The window's top-level window must be active before it takes the focus. Its WM_ACTIVATE
    // handler may set a focus of its own, which is why prev is read only afterwards.
    if (top && top->hwnd != g_user.active) {
        wnd_activate(top, WA_ACTIVE);
        if (!(w = wnd_get(hwnd))) return old;
    }
    HWND prev = g_user.focus;
    if (prev == hwnd) return old;
    g_user.focus = hwnd;
    if (Wnd* p = wnd_get(prev)) wnd_send(p, WM_KILLFOCUS, hwnd, 0);
    // If the WM_KILLFOCUS handler moved the focus elsewhere, this window no longer has it and gets
    // no WM_SETFOCUS.
    if (g_user.focus == hwnd && (w = wnd_get(hwnd))) wnd_send(w, WM_SETFOCUS, prev, 0);
    return old;
}

HWND GetCapture(void) { return g_user.capture; }

HWND SetCapture(HWND hwnd) {
    HWND old = g_user.capture;
    // An unknown handle, 0 included, leaves the capture as it is; ReleaseCapture ends it.
    if (wnd_get(hwnd)) wnd_set_capture(hwnd);
    return old;
}

void ReleaseCapture(void) { wnd_set_capture(0); }

// ---- Changes the desktop made ---------------------------------------------------------

// Activation is left to the desktop: it reports where the focus went.
void w16::wnd_desktop_minimized(Wnd* w) {
    if (!wnd_is_top_level(w) || !(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE)) return;
    HostHas has;
    has.id = w->host_id;
    has.has_show = true;
    // The host already shows the icon, so the matching host_show in minimize is dropped.
    has.show = HostShow::kIconic;
    HostHasScope scope(has);
    ShowWindow(w->hwnd, SW_SHOWMINNOACTIVE);
}

void w16::wnd_desktop_restored(Wnd* w, const RECT& where) {
    if (!wnd_is_top_level(w) || !(w->style & WS_VISIBLE) || !(w->style & WS_MINIMIZE)) return;
    HWND hwnd = w->hwnd;
    HostHas has;
    has.id = w->host_id;
    has.has_show = true;
    // If the window refuses to open, this record differs from the kIconic sent at the end, so that
    // call does reach the host.
    has.show = HostShow::kShown;
    has.has_rect = true;
    has.rect = where;
    HostHasScope scope(has);
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    // A window that refused to open (WM_QUERYOPEN) goes back to being an icon.
    if ((w = wnd_get(hwnd)) && (w->style & WS_MINIMIZE) && (w->style & WS_VISIBLE))
        host_show(w, HostShow::kIconic);
}

void w16::wnd_desktop_moved(Wnd* w, const RECT& rect) {
    if (!wnd_is_top_level(w)) return;
    if (w->style & WS_MINIMIZE) {
        // The surface of an icon is its restored window: that is what moved.
        w->normal = rect;
        return;
    }
    if (same_rect(w->rect, rect)) return;
    HWND hwnd = w->hwnd;
    HostHas has;
    has.id = w->host_id;
    has.has_rect = true;
    // If the program accepts the move, both the host_move in wnd_set_rect and the one at the end
    // match this record and are dropped. If it holds the window at 0, 0 while the desktop moved it
    // to 50, 50, the last call differs and puts the surface back.
    has.rect = rect;
    HostHasScope scope(has);
    SetWindowPos(hwnd, 0, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // The program kept the window where it was (WM_WINDOWPOSCHANGING): the
    // surface goes back there.
    if ((w = wnd_get(hwnd)) && !(w->style & WS_MINIMIZE)) host_move(w, w->rect);
}
