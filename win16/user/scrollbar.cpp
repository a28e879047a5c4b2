// scrollbar.cpp — scroll bars: the SCROLLBAR control (SBS_HORZ, SBS_VERT),
// the state of a window's own bars, SetScrollRange, SetScrollPos,
// GetScrollPos, GetScrollRange, EnableScrollBar and ShowScrollBar, and the
// drawing and pointer tracking that the control and a list box's own bar
// share.
//
// A bar is an arrow box at each end and, between them, the trough with the
// square thumb, in the Windows 3.1 style: black outlines, grey raised boxes,
// black arrows (grey when that arrow is disabled). A press on an arrow or
// the trough sends its scroll code at once and again while held (after
// kFirstRepeatMs, then every kRepeatMs, on the owner's timer); dragging the
// thumb sends SB_THUMBTRACK at every new place and SB_THUMBPOSITION where it
// is let go; every press ends with SB_ENDSCROLL. Where a window's own bar is
// drawn is up to the window (the list box draws its vertical bar itself);
// other windows only keep the figures.
#include <algorithm>
#include <map>

#include "user/controls.h"
#include "user/dialog.h"
#include "user/window.h"
#include "win16/gdi.h"
#include "win16/kernel.h"

namespace w16 {

namespace {

constexpr int kFirstRepeatMs = 400;
constexpr int kRepeatMs = 50;
// The widest max - min that SetScrollRange accepts. A wider range is ignored whole and the old
// figures stay.
constexpr int kMaxRange = 32767;
// Means that no thumb is being dragged. scroll_draw then places the thumb by si.pos instead of a
// drag position.
constexpr int kNoTrack = -32768;

struct Bars {
    ScrollInfo horz, vert, ctl;
};
// Entries appear the first time scroll_info is asked about a window. A std::map keeps its elements
// in place when others are added, so a ScrollInfo pointer stays good until that window's own entry
// is erased.
std::map<HWND, Bars> g_bars;

// The one press in progress. owner holds the mouse capture and the repeat timer, target receives
// the scroll messages, and ctl goes into the high word of their lParam. An owner of 0 means that
// no press is active.
struct Track {
    HWND owner = 0;
    HWND target = 0;
    HWND ctl = 0;
    // The figures are named by window and bar, not held by pointer, so each step looks them up
    // again and gets null once the window is gone.
    HWND info_hwnd = 0;
    int info_bar = SB_CTL;
    RECT rc{};
    bool vertical = false;
    int part = kPartNone;
    bool inside = false;
    // Distance from the thumb's leading edge to the point where it was grabbed. Subtracting it on
    // each move keeps the thumb from jumping to the pointer.
    int drag_offset = 0;
    int track_pos = kNoTrack;
    bool repeating = false;
};
Track g_track;

void fill(HDC hdc, int l, int t, int r, int b, int colour) {
    // A system colour index plus one stands for a brush of that colour in FillRect, so no brush
    // has to be made or deleted.
    RECT rc;
    SetRect(&rc, l, t, r, b);
    FillRect(hdc, &rc, (HBRUSH)(colour + 1));
}

// Along the bar and across it, so one layout serves both directions.
int along_start(const RECT& r, bool v) { return v ? r.top : r.left; }
int along_end(const RECT& r, bool v) { return v ? r.bottom : r.right; }
int across(const RECT& r, bool v) { return v ? r.right - r.left : r.bottom - r.top; }
int along_of(POINT p, bool v) { return v ? p.y : p.x; }

// Cuts a slice of the bar from a0 to a1 along its length, at full width across. RECT coordinates
// are 16 bits here, hence the casts.
RECT span_rect(const RECT& rc, bool v, int a0, int a1) {
    RECT r = rc;
    if (v) {
        r.top = (int16_t)a0;
        r.bottom = (int16_t)a1;
    } else {
        r.left = (int16_t)a0;
        r.right = (int16_t)a1;
    }
    return r;
}

// The arrow boxes are square but never longer than half the bar.
int arrow_len(const RECT& rc, bool v) {
    int len = along_end(rc, v) - along_start(rc, v);
    // A bar 16 across and 100 long gets boxes of 16; one only 20 long gets boxes of 10, which
    // leave no trough. The outer max keeps an inverted rectangle from giving a negative length.
    return std::max(0, std::min(across(rc, v), len / 2));
}

bool has_thumb(const RECT& rc, bool v, const ScrollInfo& si) {
    if (si.max <= si.min || (si.disabled & ESB_DISABLE_BOTH) == ESB_DISABLE_BOTH) return false;
    int a = arrow_len(rc, v);
    int track = along_end(rc, v) - along_start(rc, v) - 2 * a;
    // The thumb is as long as an arrow box, so the trough must hold at least one. With boxes of
    // 16, a bar 48 long just has a thumb, though one that cannot move, and a bar 47 long has none.
    return track >= a;
}

void raised_box(HDC hdc, const RECT& r, bool pressed) {
    fill(hdc, r.left, r.top, r.right, r.bottom, COLOR_WINDOWFRAME);
    // Below three pixels the outline leaves no room for a face or edges.
    if (r.right - r.left < 3 || r.bottom - r.top < 3) return;
    int l = r.left + 1, t = r.top + 1, rr = r.right - 1, b = r.bottom - 1;
    fill(hdc, l, t, rr, b, COLOR_BTNFACE);
    if (pressed) {
        fill(hdc, l, t, rr, t + 1, COLOR_BTNSHADOW);
        fill(hdc, l, t, l + 1, b, COLOR_BTNSHADOW);
        return;
    }
    // The highlight stops one pixel short, which leaves the top right and bottom left corners to
    // the shadow.
    fill(hdc, l, t, rr - 1, t + 1, COLOR_BTNHIGHLIGHT);
    fill(hdc, l, t, l + 1, b - 1, COLOR_BTNHIGHLIGHT);
    fill(hdc, l, b - 1, rr, b, COLOR_BTNSHADOW);
    fill(hdc, rr - 1, t, rr, b, COLOR_BTNSHADOW);
}

// A solid triangle pointing up, down, left or right in the middle of r.
void arrow(HDC hdc, const RECT& r, bool vertical, bool towards_end, bool enabled, bool pressed) {
    int colour = enabled ? COLOR_BTNTEXT : COLOR_BTNSHADOW;
    int size = std::max(1, std::min(r.right - r.left, r.bottom - r.top) / 4);
    int cx = (r.left + r.right) / 2 + (pressed ? 1 : 0), cy = (r.top + r.bottom) / 2 + (pressed ? 1 : 0);
    for (int i = 0; i < size; i++) {
        int d = towards_end ? size - 1 - i : i;  // half the width of this row
        int offset = i - size / 2;
        if (vertical) fill(hdc, cx - d, cy + offset, cx + d + 1, cy + offset + 1, colour);
        else fill(hdc, cx + offset, cy - d, cx + offset + 1, cy + d + 1, colour);
    }
}

// The message is sent, not posted, so the target's handler runs before this returns. It may move
// the bar, end the press or destroy windows, so callers must check again before they touch any of
// these.
void notify(const Track& t, int code, int pos) {
    if (!IsWindow(t.target)) return;
    SendMessage(t.target, t.vertical ? WM_VSCROLL : WM_HSCROLL, (WPARAM)code, MAKELPARAM((WORD)pos, t.ctl));
}

int code_of(int part) {
    switch (part) {
    case kPartLineUp: return SB_LINEUP;
    case kPartLineDown: return SB_LINEDOWN;
    case kPartPageUp: return SB_PAGEUP;
    case kPartPageDown: return SB_PAGEDOWN;
    default: return -1;
    }
}

// An empty range disables every part. Each disable flag covers the arrow and the page area on its
// side; the thumb is not affected by a single flag.
bool part_enabled(const ScrollInfo& si, int part) {
    if (si.max <= si.min) return false;
    if ((part == kPartLineUp || part == kPartPageUp) && (si.disabled & ESB_DISABLE_LTUP)) return false;
    if ((part == kPartLineDown || part == kPartPageDown) && (si.disabled & ESB_DISABLE_RTDN)) return false;
    return true;
}

// The position the thumb's leading edge at `along` stands for.
int pos_at(const RECT& rc, bool v, const ScrollInfo& si, int lead) {
    int a = arrow_len(rc, v);
    // The room the thumb's leading edge can move in: the length less two arrow boxes and the thumb
    // itself, all of length a.
    int span = along_end(rc, v) - along_start(rc, v) - 3 * a;
    if (span <= 0) return si.min;
    // Clamped, so a drag past either end stays at min or max.
    int x = std::max(0, std::min(lead - (along_start(rc, v) + a), span));
    // Rounds to the nearest position because scroll_thumb_rect rounds down. With range 0 to 3 and
    // span 100, position 1 draws the thumb at 33; reading back gives (99 + 50) / 100 = 1, where
    // plain division would give 0.
    return si.min + (int)(((long)x * (si.max - si.min) + span / 2) / span);
}

bool is_scrollbar_control(HWND hwnd) {
    char cls[16];
    return GetClassName(hwnd, cls, sizeof cls) && lstrcmpi(cls, "SCROLLBAR") == 0;
}

// ---- The SCROLLBAR control --------------------------------------------------------

bool ctl_vertical(HWND hwnd) { return (GetWindowLong(hwnd, GWL_STYLE) & SBS_VERT) != 0; }

void ctl_paint(HWND hwnd, HDC hdc) {
    ScrollInfo* si = scroll_info(hwnd, SB_CTL);
    if (!si) return;
    RECT rc;
    GetClientRect(hwnd, &rc);
    int pressed = kPartNone, track = kNoTrack;
    scroll_tracking(hwnd, &pressed, &track);
    HBRUSH trough = control_brush(hwnd, hdc, CTLCOLOR_SCROLLBAR);
    scroll_draw(hdc, rc, ctl_vertical(hwnd), *si, IsWindowEnabled(hwnd) != 0, pressed, track, trough);
}

// Paints at once instead of invalidating, so a press or a new position shows without waiting for
// WM_PAINT.
void ctl_redraw(HWND hwnd) {
    if (!IsWindowVisible(hwnd)) return;
    if (HDC hdc = GetDC(hwnd)) {
        ctl_paint(hwnd, hdc);
        ReleaseDC(hwnd, hdc);
    }
}

// Arrow keys work only along the bar's own direction, while the page, Home and End keys work for
// both. The control does not move itself: it tells the parent, which has to call SetScrollPos.
LRESULT ctl_key(HWND hwnd, WPARAM vk) {
    bool v = ctl_vertical(hwnd);
    int code = -1;
    switch (vk) {
    case VK_UP: code = v ? SB_LINEUP : -1; break;
    case VK_DOWN: code = v ? SB_LINEDOWN : -1; break;
    case VK_LEFT: code = v ? -1 : SB_LINELEFT; break;
    case VK_RIGHT: code = v ? -1 : SB_LINERIGHT; break;
    case VK_PRIOR: code = SB_PAGEUP; break;
    case VK_NEXT: code = SB_PAGEDOWN; break;
    case VK_HOME: code = SB_TOP; break;
    case VK_END: code = SB_BOTTOM; break;
    default: break;
    }
    HWND parent = GetParent(hwnd);
    if (code < 0 || !parent) return 0;
    UINT msg = v ? WM_VSCROLL : WM_HSCROLL;
    ScrollInfo* si = scroll_info(hwnd, SB_CTL);
    SendMessage(parent, msg, (WPARAM)code, MAKELPARAM(si ? si->pos : 0, hwnd));
    // The parent may have destroyed the control while handling the first message.
    if (IsWindow(hwnd)) SendMessage(parent, msg, SB_ENDSCROLL, MAKELPARAM(0, hwnd));
    return 0;
}

LRESULT ctl_pointer(HWND hwnd, UINT msg, LPARAM lp) {
    POINT pt = MAKEPOINT(lp);
    // A double click counts as another press. The class has CS_DBLCLKS, so the second of two quick
    // clicks arrives as WM_LBUTTONDBLCLK and would otherwise be lost.
    if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) {
        if (!IsWindowEnabled(hwnd)) return 0;
        if ((GetWindowLong(hwnd, GWL_STYLE) & WS_TABSTOP) && GetFocus() != hwnd) SetFocus(hwnd);
        RECT rc;
        GetClientRect(hwnd, &rc);
        scroll_track_begin(hwnd, rc, ctl_vertical(hwnd), scroll_info(hwnd, SB_CTL), pt, GetParent(hwnd), hwnd);
    } else if (msg == WM_MOUSEMOVE) {
        scroll_track_move(hwnd, pt);
    } else {
        scroll_track_end(hwnd, pt);
    }
    // The messages sent above may have destroyed the control.
    if (IsWindow(hwnd)) ctl_redraw(hwnd);
    return 0;
}

LRESULT scrollbar_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    // Drops figures left under this handle, in case the handle was used before.
    case WM_NCCREATE: scroll_forget(hwnd); return DefWindowProc(hwnd, msg, wp, lp);
    case WM_CREATE:
        if (ScrollInfo* si = scroll_info(hwnd, SB_CTL)) *si = ScrollInfo{0, 100, 0, 0, true};
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        if (hdc) ctl_paint(hwnd, hdc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    // Painting covers the whole client area, so erasing first would only flicker.
    case WM_ERASEBKGND: return 1;
    // Keeps a dialog from using the arrow keys to move the focus, so that they reach ctl_key.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: return ctl_pointer(hwnd, msg, lp);
    case WM_TIMER:
        if (wp == kScrollTimerId) scroll_track_timer(hwnd);
        return 0;
    case WM_KEYDOWN: return ctl_key(hwnd, wp);
    case WM_CANCELMODE:
    case WM_KILLFOCUS:
        scroll_track_cancel(hwnd);
        return 0;
    case WM_ENABLE: ctl_redraw(hwnd); return 0;
    // The press is cancelled first because its last message may lead the target to ask for this
    // bar's figures, which would make the entry anew. Erasing comes last and removes that too.
    case WM_NCDESTROY:
        scroll_track_cancel(hwnd);
        scroll_forget(hwnd);
        return 0;
    default: return DefWindowProc(hwnd, msg, wp, lp);
    }
}

// The control can be painted here, but a window's own bar is drawn by the window, so the window is
// only told which bar changed.
void redraw_bar(HWND hwnd, int bar) {
    if (bar == SB_CTL) ctl_redraw(hwnd);
    else SendMessage(hwnd, kLbScrollChanged, (WPARAM)bar, 0);
}

// The bars a call names: SB_BOTH is both of a window's own.
int bars_of(int bar, int out[2]) {
    if (bar == SB_BOTH) {
        out[0] = SB_HORZ;
        out[1] = SB_VERT;
        return 2;
    }
    out[0] = bar;
    return 1;
}

}  // namespace

// Returns null for a dead window, an unknown bar, or SB_CTL on a window that is not a scroll bar
// control. SB_BOTH must be split by bars_of first. The pointer belongs to g_bars and must not be
// kept past scroll_forget.
ScrollInfo* scroll_info(HWND hwnd, int bar) {
    if (!IsWindow(hwnd) || bar < SB_HORZ || bar > SB_CTL) return nullptr;
    if (bar == SB_CTL && !is_scrollbar_control(hwnd)) return nullptr;
    Bars& b = g_bars[hwnd];
    return bar == SB_HORZ ? &b.horz : bar == SB_VERT ? &b.vert : &b.ctl;
}

void scroll_forget(HWND hwnd) { g_bars.erase(hwnd); }

void scroll_forget_all() {
    g_bars.clear();
    g_track = Track{};
}

// An empty rectangle means that the bar has no thumb, and callers test for that.
RECT scroll_thumb_rect(const RECT& rc, bool v, const ScrollInfo& si, int pos) {
    RECT none{};
    if (!has_thumb(rc, v, si)) return none;
    int a = arrow_len(rc, v);
    int span = along_end(rc, v) - along_start(rc, v) - 3 * a;
    int p = std::max(si.min, std::min(pos, si.max));
    // A vertical bar from 0 to 148, 16 wide, has a = 16 and span = 100. With range 0 to 100,
    // position 50 puts the thumb at 66 to 82, and position 100 at 116 to 132, where the last arrow
    // box begins. has_thumb has already ruled out a zero divisor.
    int lead = along_start(rc, v) + a + (int)((long)(p - si.min) * span / (si.max - si.min));
    return span_rect(rc, v, lead, lead + a);
}

// The arrows are tested first, so they are found even when there is no thumb; the trough then
// counts as no part at all. The thumb is taken at si.pos, not at a drag position.
int scroll_hit(const RECT& rc, bool v, const ScrollInfo& si, POINT pt) {
    if (!PtInRect(&rc, pt)) return kPartNone;
    int a = arrow_len(rc, v), at = along_of(pt, v);
    if (at < along_start(rc, v) + a) return kPartLineUp;
    if (at >= along_end(rc, v) - a) return kPartLineDown;
    RECT thumb = scroll_thumb_rect(rc, v, si, si.pos);
    if (IsRectEmpty(&thumb)) return kPartNone;
    if (at < along_start(thumb, v)) return kPartPageUp;
    if (at >= along_end(thumb, v)) return kPartPageDown;
    return kPartThumb;
}

void scroll_draw(HDC hdc, const RECT& rc, bool v, const ScrollInfo& si, bool enabled, int pressed, int track_pos,
                 HBRUSH trough) {
    if (IsRectEmpty(&rc)) return;
    int a = arrow_len(rc, v);
    RECT first = span_rect(rc, v, along_start(rc, v), along_start(rc, v) + a);
    RECT last = span_rect(rc, v, along_end(rc, v) - a, along_end(rc, v));
    RECT mid = span_rect(rc, v, along_start(rc, v) + a, along_end(rc, v) - a);
    FillRect(hdc, &mid, trough ? trough : (HBRUSH)(COLOR_SCROLLBAR + 1));
    FrameRect(hdc, &mid, (HBRUSH)(COLOR_WINDOWFRAME + 1));
    bool usable = enabled && si.max > si.min;
    raised_box(hdc, first, pressed == kPartLineUp);
    raised_box(hdc, last, pressed == kPartLineDown);
    arrow(hdc, first, v, false, usable && !(si.disabled & ESB_DISABLE_LTUP), pressed == kPartLineUp);
    arrow(hdc, last, v, true, usable && !(si.disabled & ESB_DISABLE_RTDN), pressed == kPartLineDown);
    // A disabled bar or one with an empty range shows its grey arrows and a bare trough.
    if (!usable) return;
    int pos = track_pos != kNoTrack ? track_pos : si.pos;
    RECT thumb = scroll_thumb_rect(rc, v, si, pos);
    if (IsRectEmpty(&thumb)) return;
    // A held page area shows dark between the arrow and the thumb.
    if (pressed == kPartPageUp || pressed == kPartPageDown) {
        RECT held = pressed == kPartPageUp ? span_rect(rc, v, along_start(mid, v) + 1, along_start(thumb, v))
                                           : span_rect(rc, v, along_end(thumb, v), along_end(mid, v) - 1);
        // Narrows the dark area by a pixel on each side so that the trough's outline stays
        // visible.
        if (v) InflateRect(&held, -1, 0);
        else InflateRect(&held, 0, -1);
        if (!IsRectEmpty(&held)) FillRect(hdc, &held, (HBRUSH)(COLOR_WINDOWFRAME + 1));
    }
    raised_box(hdc, thumb, false);
}

// Returns false, with nothing changed, when a press is already active, no part was hit or the part
// is disabled. On success the owner has the capture and must pass its mouse moves, button release
// and timer ticks to the functions below.
bool scroll_track_begin(HWND owner, const RECT& bar_rc, bool v, ScrollInfo* si, POINT pt, HWND target, HWND ctl) {
    if (!si || g_track.owner) return false;
    int part = scroll_hit(bar_rc, v, *si, pt);
    if (part == kPartNone || (part != kPartThumb && !part_enabled(*si, part))) return false;
    Track t;
    t.owner = owner;
    t.target = target;
    t.ctl = ctl;
    t.rc = bar_rc;
    t.vertical = v;
    t.part = part;
    t.inside = true;
    // Finds which window and bar the caller's pointer belongs to by comparing addresses. If none
    // matches, info_hwnd stays 0, and later moves and ticks find no figures and do nothing.
    for (HWND h : {ctl, owner}) {
        for (int bar : {SB_CTL, SB_HORZ, SB_VERT})
            if (h && scroll_info(h, bar) == si) {
                t.info_hwnd = h;
                t.info_bar = bar;
            }
        if (t.info_hwnd) break;
    }
    if (part == kPartThumb) {
        RECT thumb = scroll_thumb_rect(bar_rc, v, *si, si->pos);
        t.drag_offset = along_of(pt, v) - along_start(thumb, v);
        t.track_pos = si->pos;
    }
    // The press is recorded before the capture and the first message, since code run by either may
    // ask for or cancel it.
    g_track = t;
    SetCapture(owner);
    if (part != kPartThumb) {
        notify(g_track, code_of(part), 0);
        // The handler may have ended the press or destroyed the owner, and then no timer must be
        // left running.
        if (g_track.owner == owner && IsWindow(owner)) SetTimer(owner, kScrollTimerId, kFirstRepeatMs, nullptr);
    }
    return true;
}

// Dragging only reports positions; si.pos changes when the target calls SetScrollPos. For the
// other parts, a move just records whether the pointer is still on the pressed part, so sliding
// off pauses the repeat and sliding back resumes it.
void scroll_track_move(HWND owner, POINT pt) {
    if (g_track.owner != owner) return;
    ScrollInfo* si = scroll_info(g_track.info_hwnd, g_track.info_bar);
    if (!si) return;
    if (g_track.part == kPartThumb) {
        int lead = along_of(pt, g_track.vertical) - g_track.drag_offset;
        int pos = pos_at(g_track.rc, g_track.vertical, *si, lead);
        if (pos == g_track.track_pos) return;
        g_track.track_pos = pos;
        notify(g_track, SB_THUMBTRACK, pos);
        return;
    }
    g_track.inside = scroll_hit(g_track.rc, g_track.vertical, *si, pt) == g_track.part;
}

void scroll_track_timer(HWND owner) {
    if (g_track.owner != owner || g_track.part == kPartThumb) return;
    if (!g_track.repeating) {
        g_track.repeating = true;
        // Setting the same timer id again replaces the long first delay with the short repeat
        // interval.
        SetTimer(owner, kScrollTimerId, kRepeatMs, nullptr);
    }
    ScrollInfo* si = scroll_info(g_track.info_hwnd, g_track.info_bar);
    if (!si || !g_track.inside) return;
    // The page area under the pointer may have become the thumb meanwhile.
    POINT pt = g_user.cursor;
    ScreenToClient(owner, &pt);
    // While a page area is held, the thumb moves towards the pointer, and paging stops once it
    // gets there. The inside flag alone would miss this, as it changes only when the mouse moves.
    if (scroll_hit(g_track.rc, g_track.vertical, *si, pt) != g_track.part) return;
    // Checked at every tick because the target may have changed the range or disabled an arrow
    // since the last one.
    if (part_enabled(*si, g_track.part)) notify(g_track, code_of(g_track.part), 0);
}

void scroll_track_end(HWND owner, POINT pt) {
    if (g_track.owner != owner) return;
    // Takes in the release point first, so the final position is the one let go at, with an
    // SB_THUMBTRACK before it if it is new.
    scroll_track_move(owner, pt);
    Track t = g_track;
    // The press is cleared before the capture is released and the messages go out, so a cancel set
    // off by either finds nothing to do and SB_ENDSCROLL is not sent twice.
    g_track = Track{};
    KillTimer(owner, kScrollTimerId);
    if (GetCapture() == owner) ReleaseCapture();
    if (t.part == kPartThumb) notify(t, SB_THUMBPOSITION, t.track_pos);
    notify(t, SB_ENDSCROLL, 0);
}

// Ends a press without a button release. No SB_THUMBPOSITION is sent, so a dragged thumb is next
// drawn at si.pos, wherever the target last set it.
void scroll_track_cancel(HWND owner) {
    if (g_track.owner != owner) return;
    Track t = g_track;
    g_track = Track{};
    if (IsWindow(owner)) KillTimer(owner, kScrollTimerId);
    if (GetCapture() == owner) ReleaseCapture();
    if (IsWindow(owner)) notify(t, SB_ENDSCROLL, 0);
}

// Tells the painter what to show. A dragged thumb gives a track_pos and no pressed part; an arrow
// or page area counts as pressed only while the pointer is on it. Both outputs are set even when
// the result is false.
bool scroll_tracking(HWND owner, int* pressed, int* track_pos) {
    *pressed = kPartNone;
    *track_pos = kNoTrack;
    if (!owner || g_track.owner != owner) return false;
    *pressed = g_track.part == kPartThumb ? kPartNone : (g_track.inside ? g_track.part : kPartNone);
    *track_pos = g_track.part == kPartThumb ? g_track.track_pos : kNoTrack;
    return true;
}

void scrollbar_register_class() {
    WNDCLASS wc{};
    // A second call changes nothing once the class exists.
    if (GetClassInfo(0, "SCROLLBAR", &wc)) return;
    wc = WNDCLASS{};
    wc.style = CS_DBLCLKS | CS_PARENTDC;
    wc.lpfnWndProc = scrollbar_proc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = "SCROLLBAR";
    user_register_system_class(&wc);
}

}  // namespace w16

using namespace w16;

// Returns the old position, or 0 when there is no such bar, which a caller cannot tell from an old
// position of 0. The new position is clamped into the range.
int SetScrollPos(HWND hwnd, int fnBar, int nPos, BOOL fRedraw) {
    ScrollInfo* si = scroll_info(hwnd, fnBar);
    if (!si) return 0;
    int old = si->pos;
    si->pos = std::max(si->min, std::min(nPos, si->max));
    if (fRedraw && si->pos != old) redraw_bar(hwnd, fnBar);
    return old;
}

int GetScrollPos(HWND hwnd, int fnBar) {
    ScrollInfo* si = scroll_info(hwnd, fnBar);
    return si ? si->pos : 0;
}

void SetScrollRange(HWND hwnd, int fnBar, int nMinPos, int nMaxPos, BOOL fRedraw) {
    ScrollInfo* si = scroll_info(hwnd, fnBar);
    // Equal limits are allowed and leave the bar without a thumb. A reversed range, or one such as
    // 0 to 40000, is ignored without any report.
    if (!si || (long)nMaxPos - nMinPos > kMaxRange || nMaxPos < nMinPos) return;
    si->min = nMinPos;
    si->max = nMaxPos;
    // Keeps the position inside the new range: 80 becomes 50 when the range shrinks to 0 to 50.
    si->pos = std::max(si->min, std::min(si->pos, si->max));
    if (fRedraw) redraw_bar(hwnd, fnBar);
}

// Either pointer may be null, and a missing bar reads as 0 to 0.
void GetScrollRange(HWND hwnd, int fnBar, int* lpnMinPos, int* lpnMaxPos) {
    ScrollInfo* si = scroll_info(hwnd, fnBar);
    if (lpnMinPos) *lpnMinPos = si ? si->min : 0;
    if (lpnMaxPos) *lpnMaxPos = si ? si->max : 0;
}

// Returns TRUE only if some bar's flags really changed. Setting the flags it already has gives
// FALSE, just as a missing bar does.
BOOL EnableScrollBar(HWND hwnd, int fnSBFlags, UINT fuArrowFlags) {
    int bars[2];
    int n = bars_of(fnSBFlags, bars);
    bool changed = false;
    for (int i = 0; i < n; i++) {
        ScrollInfo* si = scroll_info(hwnd, bars[i]);
        if (!si) return FALSE;
        UINT flags = fuArrowFlags & ESB_DISABLE_BOTH;
        if (si->disabled == flags) continue;
        si->disabled = flags;
        changed = true;
        redraw_bar(hwnd, bars[i]);
    }
    return changed ? TRUE : FALSE;
}

void ShowScrollBar(HWND hwnd, int fnBar, BOOL fShow) {
    int bars[2];
    int n = bars_of(fnBar, bars);
    for (int i = 0; i < n; i++) {
        ScrollInfo* si = scroll_info(hwnd, bars[i]);
        if (!si) continue;
        if (bars[i] == SB_CTL) {
            // The control is a window of its own, so it is shown or hidden as one, without being
            // activated. A window's own bar only has its flag set and the window told.
            ShowWindow(hwnd, fShow ? SW_SHOWNA : SW_HIDE);
            continue;
        }
        si->shown = fShow != 0;
        redraw_bar(hwnd, bars[i]);
    }
}
