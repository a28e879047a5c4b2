// paint.cpp — update regions, WM_PAINT, BeginPaint / EndPaint, window DCs,
// and presenting the top-level buffers to the host.
//
// An update region is kept as its bounding rectangle: the paint rectangle of
// BeginPaint is that rectangle, and the DC clips to it. Child windows paint
// into the buffer of their top-level window.
#include <algorithm>

#include "user/queue.h"
#include "user/window.h"

namespace w16 {

namespace {

// The desktop's DC draws into a buffer of the screen's size that the layer
// keeps for itself; nothing presents it.
Surface g_desktop_surface;

// Clearing goes through here so that g_user.paint_pending stays equal to the number of windows
// with has_update or internal_paint set. A window with both flags counts once, so the counter
// moves only when the pair as a whole changes.
void set_pending(Wnd* w, bool pending) {
    bool was = w->has_update || w->internal_paint;
    if (!pending) {
        w->has_update = false;
        w->internal_paint = false;
        w->erase_owed = false;
    }
    bool now = w->has_update || w->internal_paint;
    if (was && !now) g_user.paint_pending--;
    if (!was && now) g_user.paint_pending++;
}

// Gives the buffer that w's client area is drawn in, with the client origin and the visible clip
// in that buffer's coordinates. A window whose top level has no buffer draws on the desktop
// surface, with origin 0,0 and the whole screen as clip.
Surface* surface_of(Wnd* w, POINT* origin, RECT* clip) {
    Wnd* top = wnd_top_level(w);
    if (!top || !top->surface) {
        surface_resize(&g_desktop_surface, g_user.screen_cx, g_user.screen_cy);
        *origin = POINT{0, 0};
        SetRect(clip, 0, 0, g_user.screen_cx, g_user.screen_cy);
        return &g_desktop_surface;
    }
    *origin = wnd_client_surface_origin(w);
    *clip = wnd_client_surface_clip(w);
    return top->surface.get();
}

// Depth first, a parent before its children. A hidden window ends the search for its whole
// subtree, as does a minimized top-level one. The filter decides which window may be returned but
// does not stop the descent, so a filtered child is still reached through its parents.
Wnd* find_in(Wnd* w, HWND filter) {
    if (!(w->style & WS_VISIBLE)) return nullptr;
    if (wnd_is_top_level(w) && (w->style & WS_MINIMIZE)) return nullptr;
    if ((w->has_update || w->internal_paint) && (!filter || filter == w->hwnd)) return w;
    for (HWND h : w->children)
        if (Wnd* c = wnd_get(h))
            if (Wnd* found = find_in(c, filter)) return found;
    return nullptr;
}

void update_tree(HWND hwnd) {
    Wnd* w = wnd_get(hwnd);
    if (!w || !wnd_visible_chain(w)) return;
    if (w->has_update || w->internal_paint) {
        // BeginPaint sets painted. If it is still false after the send, the procedure ignored the
        // request, and the pending state is dropped so that the window is not found again.
        w->painted = false;
        wnd_send(w, WM_PAINT, 0, 0);
        if ((w = wnd_get(hwnd)) && !w->painted) set_pending(w, false);
    }
    if (!(w = wnd_get(hwnd))) return;
    // A copy, because a paint procedure may create or destroy children while the loop runs; each
    // handle is looked up again in the recursive call.
    std::vector<HWND> kids = w->children;
    for (HWND h : kids) update_tree(h);
}

}  // namespace

// The rectangle is in client coordinates, null meaning the whole client area; what falls outside
// that area is dropped.
void paint_invalidate(Wnd* w, const RECT* client, bool erase, bool children) {
    if (!w) return;
    RECT cr = wnd_client_rect(w), r = cr;
    if (client && !IntersectRect(&r, client, &cr)) return;
    if (IsRectEmpty(&r)) return;
    if (!w->has_update) {
        w->update = r;
        // A window already waiting for an internal paint has been counted, so the counter must not
        // rise again.
        bool was = w->internal_paint;
        w->has_update = true;
        if (!was) g_user.paint_pending++;
    } else {
        // The union is a bounding box: 0,0,10,10 joined with 50,50,60,60 becomes 0,0,60,60,
        // including the untouched area between.
        UnionRect(&w->update, &w->update, &r);
    }
    if (erase) w->erase_owed = true;
    if (!children || (w->style & WS_CLIPCHILDREN)) return;
    for (HWND h : w->children) {
        Wnd* c = wnd_get(h);
        if (!c || !(c->style & WS_VISIBLE)) continue;
        RECT part;
        if (!IntersectRect(&part, &r, &c->rect)) continue;
        RECT in = nc_insets(c->style, c->ex_style);
        // From the parent's client coordinates to the child's. With the child at left 20, a left
        // inset of 4 and a part starting at 30, the result is 30 - 20 - 4 = 6. A part that lies on
        // the frame alone ends up outside the client area and the recursive call discards it.
        OffsetRect(&part, -c->rect.left - in.left, -c->rect.top - in.top);
        // The parent's erase runs over the child's frame too: it is drawn again.
        if (erase && nc_has_area(c)) {
            // BeginPaint is what acts on nc_dirty, so internal_paint is set too: it brings a
            // WM_PAINT even when no client pixel of the child was hit. The counter test must come
            // before the flag is set.
            c->nc_dirty = true;
            if (!c->internal_paint && !c->has_update) g_user.paint_pending++;
            c->internal_paint = true;
        }
        paint_invalidate(c, &part, erase, true);
    }
}

void paint_validate(Wnd* w, const RECT* client) {
    if (!w || !w->has_update) return;
    RECT& u = w->update;
    if (client) {
        RECT cut;
        if (!IntersectRect(&cut, client, &u)) return;
        // With an update of 0,0,100,100, validating 0,0,100,40 leaves 0,40,100,100, while
        // validating 0,0,50,50 changes nothing, since the rest is not a rectangle.
        bool full_w = cut.left <= u.left && cut.right >= u.right;
        bool full_h = cut.top <= u.top && cut.bottom >= u.bottom;
        if (!(full_w && full_h)) {
            // The bounding rectangle shrinks only where a whole side is cut away.
            if (full_w && cut.top <= u.top) u.top = cut.bottom;
            else if (full_w && cut.bottom >= u.bottom) u.bottom = cut.top;
            else if (full_h && cut.left <= u.left) u.left = cut.right;
            else if (full_h && cut.right >= u.right) u.right = cut.left;
            if (!IsRectEmpty(&u)) return;
        }
    }
    // set_pending clears both flags, so a separate internal paint request is put back and counted
    // again; validating the area does not cancel it.
    bool internal = w->internal_paint;
    set_pending(w, false);
    if (internal) {
        w->internal_paint = true;
        g_user.paint_pending++;
    }
}

// Leaves the window's flags alone, so the same window is found again until it is painted or
// validated. The counter spares the tree walk when nothing waits, and the desktop comes last.
Wnd* paint_find_pending(HWND filter) {
    if (g_user.paint_pending <= 0) return nullptr;
    Wnd* d = wnd_desktop();
    if (!d) return nullptr;
    for (HWND h : d->children)
        if (Wnd* w = wnd_get(h))
            if (Wnd* found = find_in(w, filter)) return found;
    if ((d->has_update || d->internal_paint) && (!filter || filter == d->hwnd)) return d;
    return nullptr;
}

void paint_forget(Wnd* w) { set_pending(w, false); }

bool paint_present_all() {
    Wnd* d = wnd_desktop();
    bool any = false;
    if (!d || !host()->has_display()) return false;
    for (HWND h : d->children) {
        Wnd* w = wnd_get(h);
        if (!w || !w->surface || !w->surface->has_dirty || !w->host_id) continue;
        host()->present(w->host_id, *w->surface, w->surface->dirty);
        w->surface->has_dirty = false;
        any = true;
    }
    return any;
}

// WM_ERASEBKGND's default: the class brush over the client area (defwnd.cpp).
HBRUSH wnd_class_brush(const Wnd* w) {
    const WndClass* c = wnd_class(w);
    return c ? c->background : 0;
}

}  // namespace w16

using namespace w16;

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* lpps) {
    Wnd* w = wnd_get(hwnd);
    if (!w || !lpps) return 0;
    *lpps = PAINTSTRUCT{};
    w->painted = true;
    RECT upd = w->has_update ? w->update : RECT{};
    bool erase = w->erase_owed;
    // Cleared before any message is sent, so an invalidation made by the handlers below counts as
    // a new update and is not lost.
    set_pending(w, false);
    POINT origin;
    RECT clip;
    Surface* s = surface_of(w, &origin, &clip);
    RECT paint = upd;
    OffsetRect(&paint, origin.x, origin.y);
    // For an internal paint without an update, the rectangle is empty, and so is the clip.
    if (!IntersectRect(&clip, &clip, &paint)) SetRectEmpty(&clip);
    if (w->nc_dirty) {
        w->nc_dirty = false;
        wnd_send(w, WM_NCPAINT, 1, 0);
        if (!(w = wnd_get(hwnd))) return 0;
    }
    HDC hdc = gdi_open_window_dc(s, origin.x, origin.y, clip);
    lpps->hdc = hdc;
    lpps->rcPaint = upd;
    // fErase is TRUE when the background is still owed: the procedure returned zero for
    // WM_ERASEBKGND, or there was no DC to erase with.
    if (erase && hdc) lpps->fErase = wnd_send(w, WM_ERASEBKGND, hdc, 0) ? FALSE : TRUE;
    else lpps->fErase = erase ? TRUE : FALSE;
    return hdc;
}

// The update region was already cleared by BeginPaint, so only the DC is left to close.
void EndPaint(HWND hwnd, const PAINTSTRUCT* lpps) {
    if (lpps && lpps->hdc) gdi_close_window_dc(lpps->hdc);
}

HDC GetDC(HWND hwnd) {
    Wnd* w = hwnd ? wnd_get(hwnd) : wnd_desktop();
    if (!w) return 0;
    POINT origin;
    RECT clip;
    Surface* s = surface_of(w, &origin, &clip);
    return gdi_open_window_dc(s, origin.x, origin.y, clip);
}

HDC GetWindowDC(HWND hwnd) {
    Wnd* w = hwnd ? wnd_get(hwnd) : wnd_desktop();
    if (!w) return 0;
    Wnd* top = wnd_top_level(w);
    if (!top || !top->surface) return GetDC(0);
    POINT p = wnd_screen_origin(w);
    // The window's outer corner within the top-level buffer: a window at screen 120,90 under a top
    // level at 100,50 gives 20,40.
    int x = p.x - top->rect.left, y = p.y - top->rect.top;
    RECT clip;
    SetRect(&clip, x, y, x + w->rect.right - w->rect.left, y + w->rect.bottom - w->rect.top);
    RECT bounds;
    SetRect(&bounds, 0, 0, top->surface->width, top->surface->height);
    if (!IntersectRect(&clip, &clip, &bounds)) SetRectEmpty(&clip);
    return gdi_open_window_dc(top->surface.get(), x, y, clip);
}

int ReleaseDC(HWND hwnd, HDC hdc) {
    if (!hdc) return 0;
    gdi_close_window_dc(hdc);
    return 1;
}

void InvalidateRect(HWND hwnd, const RECT* lprc, BOOL fErase) {
    Wnd* w = hwnd ? wnd_get(hwnd) : wnd_desktop();
    if (!hwnd && w) {
        // The whole screen: every top-level window.
        for (HWND h : w->children) paint_invalidate(wnd_get(h), nullptr, fErase, true);
        return;
    }
    paint_invalidate(w, lprc, fErase != 0, true);
}

void ValidateRect(HWND hwnd, const RECT* lprc) { paint_validate(wnd_get(hwnd), lprc); }

BOOL GetUpdateRect(HWND hwnd, RECT* lprc, BOOL fErase) {
    Wnd* w = wnd_get(hwnd);
    if (!w) return FALSE;
    if (lprc) *lprc = w->has_update ? w->update : RECT{};
    if (fErase && w->has_update && w->erase_owed) {
        HDC hdc = GetDC(hwnd);
        if (hdc) {
            w->erase_owed = wnd_send(w, WM_ERASEBKGND, hdc, 0) == 0;
            ReleaseDC(hwnd, hdc);
        }
    }
    return (w = wnd_get(hwnd)) && w->has_update ? TRUE : FALSE;
}

void UpdateWindow(HWND hwnd) { update_tree(hwnd); }

BOOL RedrawWindow(HWND hwnd, const RECT* lprcUpdate, HRGN hrgnUpdate, UINT fuRedraw) {
    Wnd* w = hwnd ? wnd_get(hwnd) : wnd_desktop();
    if (!w) return FALSE;
    // A region is taken as the whole client area: regions are bounding rectangles here.
    if (hrgnUpdate) lprcUpdate = nullptr;
    bool kids = (fuRedraw & RDW_ALLCHILDREN) != 0;
    if (fuRedraw & RDW_INVALIDATE) paint_invalidate(w, lprcUpdate, (fuRedraw & RDW_ERASE) != 0, kids);
    if (fuRedraw & RDW_INTERNALPAINT) {
        // Counted only if neither flag was set, and therefore before internal_paint changes.
        if (!w->internal_paint && !w->has_update) g_user.paint_pending++;
        w->internal_paint = true;
    }
    if (fuRedraw & RDW_VALIDATE) paint_validate(w, lprcUpdate);
    if (fuRedraw & RDW_NOINTERNALPAINT) {
        // A window that also has an update region stays counted.
        if (w->internal_paint && !w->has_update) g_user.paint_pending--;
        w->internal_paint = false;
    }
    // Last, so one call can both mark and paint. It takes w->hwnd because hwnd may be 0 for the
    // desktop.
    if (fuRedraw & (RDW_UPDATENOW | RDW_ERASENOW)) update_tree(w->hwnd);
    return TRUE;
}
