// combobox.cpp — the COMBOBOX class: CBS_DROPDOWN (an edit field and a list)
// and CBS_DROPDOWNLIST (the chosen text and a list), the CB_ messages and
// the notifications CBN_SELCHANGE, CBN_DROPDOWN, CBN_CLOSEUP,
// CBN_EDITCHANGE, CBN_EDITUPDATE, CBN_SETFOCUS and CBN_KILLFOCUS.
//
// A combo box is made of an EDIT child (CBS_DROPDOWN only) and a LISTBOX
// that is a top-level popup, above everything and never active, shown below
// the box (above it where the screen ends) while dropped down. While it is
// down the combo box holds the capture and follows the pointer: the row
// under a held button is highlighted, letting go over a row chooses it, a
// press outside closes the list and keeps the choice it had; the keys move
// in the list, Enter chooses and Escape closes, F4 and Alt+Down open and
// close it. The template's height is that of the box with its list down;
// the box itself takes the height of one line of its font.
// CBS_SIMPLE and owner-drawn combo boxes are drawn as drop-down lists.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "user/controls.h"
#include "user/dialog.h"
#include "user/window.h"
#include "win16/gdi.h"
#include "win16/kernel.h"

namespace w16 {

namespace {

constexpr int kEditId = 1001;  // the edit child, as Windows numbers it

// The state of one combo box, kept outside the window itself. Nearly every SendMessage or SetFocus
// below can run the parent's code, which may destroy the box and this record with it, so a Combo
// pointer held across such a call is looked up again before use.
struct Combo {
    HWND edit = 0;
    HWND list = 0;
    HFONT font = 0;
    bool dropped = false;
    bool focused = false;   // a drop-down list has the focus itself
    bool held = false;      // the button went down on the box and is still down
    bool in_list = false;   // a press in the list is being followed
    bool bar_drag = false;  // the list's scroll bar is being worked
    bool quiet = false;     // our own change of the edit text: no CBN_EDITCHANGE
    int before = -1;        // the selection when the list opened
    int drop_height = 0;    // the list's height below the box
};

// An entry is made at WM_NCCREATE and erased at WM_NCDESTROY. A record's address does not change
// when other boxes come and go, only its own erasure ends it.
std::map<HWND, std::unique_ptr<Combo>> g_combos;

Combo* combo_of(HWND hwnd) {
    auto it = g_combos.find(hwnd);
    return it == g_combos.end() ? nullptr : it->second.get();
}

// Only the low two style bits tell the kinds apart. Anything but CBS_DROPDOWN has no edit field,
// so CBS_SIMPLE takes the drop-down list's path everywhere.
DWORD kind_of(HWND hwnd) { return (DWORD)GetWindowLong(hwnd, GWL_STYLE) & 0x03; }
bool has_edit(HWND hwnd) { return kind_of(hwnd) == CBS_DROPDOWN; }

// The brush is a system colour index plus one, the form FillRect accepts in place of a handle. The
// right and bottom edges are not painted.
void fill(HDC hdc, int l, int t, int r, int b, int colour) {
    RECT rc;
    SetRect(&rc, l, t, r, b);
    FillRect(hdc, &rc, (HBRUSH)(colour + 1));
}

// Sent, not posted: the parent has dealt with it, and may have destroyed the box, by the time this
// returns.
void notify(HWND hwnd, int code) {
    HWND parent = GetParent(hwnd);
    if (parent) SendMessage(parent, WM_COMMAND, (WPARAM)GetDlgCtrlID(hwnd), MAKELPARAM(hwnd, (WORD)code));
}

// Falls back to 16 pixels when there is no DC or no usable metrics, so the box never gets a zero
// height. The old font goes back before the DC is released.
int line_height(HWND hwnd, const Combo* c) {
    HDC hdc = GetDC(hwnd);
    if (!hdc) return 16;
    HGDIOBJ old = SelectObject(hdc, c->font ? c->font : GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm{};
    int h = GetTextMetrics(hdc, &tm) && tm.tmHeight > 0 ? tm.tmHeight : 16;
    if (old) SelectObject(hdc, old);
    ReleaseDC(hwnd, hdc);
    return h;
}

// The button is as wide as a vertical scroll bar and as high as the client area; in a box narrower
// than that it starts at 0 instead of going negative.
RECT button_rect(HWND hwnd) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    rc.left = (int16_t)std::max<int>(0, rc.right - GetSystemMetrics(SM_CXVSCROLL));
    return rc;
}

// The area left of the button, inside the one-pixel frame. With a client area of 100 by 24 and the
// button starting at 84, the deflated rectangle is 1,1 to 83,23, and the added pixel takes its
// right edge back to 84. Callers subtract one again to leave a blank column before the button.
RECT text_rect(HWND hwnd) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    rc.right = button_rect(hwnd).left;
    InflateRect(&rc, -1, -1);
    rc.right = (int16_t)(rc.right + 1);
    return rc;
}

// The box takes one line's height; the edit field fills the frame beside the button.
void layout(HWND hwnd, Combo* c) {
    // Runs at creation and after a font change. A line of 16 pixels gives a box 24 high, and the
    // edit field then gets 22, the height inside the frame.
    RECT wr;
    GetWindowRect(hwnd, &wr);
    int h = line_height(hwnd, c) + 8;
    // Resizes only on a real difference, so a box of the right height is left alone. Position,
    // order and activation stay as they are.
    if (wr.bottom - wr.top != h)
        SetWindowPos(hwnd, 0, 0, 0, wr.right - wr.left, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (c->edit) {
        RECT t = text_rect(hwnd);
        MoveWindow(c->edit, t.left, t.top, t.right - t.left - 1, t.bottom - t.top, TRUE);
    }
}

// The text of the list's current row, or an empty string when no row is selected or the row has no
// text. Both the edit field and the painted box take their text from here.
std::string selected_text(const Combo* c) {
    int sel = (int)SendMessage(c->list, LB_GETCURSEL, 0, 0);
    if (sel < 0) return std::string();
    int n = (int)SendMessage(c->list, LB_GETTEXTLEN, (WPARAM)sel, 0);
    if (n <= 0) return std::string();
    // One byte more than the length, for the zero LB_GETTEXT writes; the string is then cut at its
    // first zero.
    std::string t((size_t)n + 1, '\0');
    SendMessage(c->list, LB_GETTEXT, (WPARAM)sel, MAKELP_PTR(&t[0]));
    t.resize(strlen(t.c_str()));
    return t;
}

void draw_button(HDC hdc, const RECT& r, bool pressed, bool enabled) {
    fill(hdc, r.left, r.top, r.right, r.bottom, COLOR_WINDOWFRAME);
    int l = r.left + 1, t = r.top + 1, rr = r.right - 1, b = r.bottom - 1;
    // Too small for a face and an arrow: only the frame colour shows.
    if (rr - l < 3 || b - t < 3) return;
    fill(hdc, l, t, rr, b, COLOR_BTNFACE);
    if (pressed) {
        fill(hdc, l, t, rr, t + 1, COLOR_BTNSHADOW);
        fill(hdc, l, t, l + 1, b, COLOR_BTNSHADOW);
    } else {
        fill(hdc, l, t, rr - 1, t + 1, COLOR_BTNHIGHLIGHT);
        fill(hdc, l, t, l + 1, b - 1, COLOR_BTNHIGHLIGHT);
        fill(hdc, l, b - 1, rr, b, COLOR_BTNSHADOW);
        fill(hdc, rr - 1, t, rr, b, COLOR_BTNSHADOW);
    }
    // A down arrow over a bar, as Windows 3.1 draws the drop-down button.
    int colour = enabled ? COLOR_BTNTEXT : COLOR_BTNSHADOW;
    int cx = (l + rr) / 2 + (pressed ? 1 : 0), cy = (t + b) / 2 - 2 + (pressed ? 1 : 0);
    // Four rows, each two pixels narrower: 7, 5, 3 and 1 wide. The row at cy + 4 stays blank and
    // the bar follows at cy + 5.
    for (int i = 0; i < 4; i++) fill(hdc, cx - 3 + i, cy + i, cx + 4 - i, cy + i + 1, colour);
    fill(hdc, cx - 3, cy + 5, cx + 4, cy + 6, colour);
}

void paint(HWND hwnd, Combo* c, HDC hdc) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    HBRUSH bg = control_brush(hwnd, hdc, CTLCOLOR_EDIT);
    FillRect(hdc, &rc, bg);
    FrameRect(hdc, &rc, (HBRUSH)(COLOR_WINDOWFRAME + 1));
    bool enabled = IsWindowEnabled(hwnd) != 0;
    draw_button(hdc, button_rect(hwnd), c->dropped && c->held, enabled);
    // With an edit field the text is the child's to draw; the box paints just background, frame
    // and button.
    if (has_edit(hwnd)) return;
    RECT t = text_rect(hwnd);
    t.right = (int16_t)(t.right - 1);
    std::string text = selected_text(c);
    // The highlight shows only while the list is up; once it is down, the list's own row carries
    // the highlight.
    bool focus = c->focused && !c->dropped;
    if (focus) {
        RECT hi = t;
        InflateRect(&hi, -1, -1);
        FillRect(hdc, &hi, (HBRUSH)(COLOR_HIGHLIGHT + 1));
    }
    HGDIOBJ old = SelectObject(hdc, c->font ? c->font : GetStockObject(SYSTEM_FONT));
    SetBkMode(hdc, TRANSPARENT);
    // Grey for a disabled box comes before the highlight colour; otherwise the colour already set
    // in the DC is kept.
    SetTextColor(hdc, !enabled ? GetSysColor(COLOR_GRAYTEXT)
                       : focus ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                               : GetTextColor(hdc));
    RECT at = t;
    at.left = (int16_t)(at.left + 2);
    // DT_NOPREFIX shows an ampersand in an item as it is instead of underlining the next letter.
    DrawText(hdc, text.c_str(), (int)text.size(), &at, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (old) SelectObject(hdc, old);
    if (focus) {
        RECT f = t;
        InflateRect(&f, -1, -1);
        DrawFocusRect(hdc, &f);
    }
}

void redraw(HWND hwnd, Combo* c) {
    // Paints at once instead of invalidating, so the change shows before the next WM_PAINT. The 3D
    // frame is drawn last, as it is after WM_PAINT.
    if (!IsWindowVisible(hwnd)) return;
    if (HDC hdc = GetDC(hwnd)) {
        paint(hwnd, c, hdc);
        ReleaseDC(hwnd, hdc);
    }
    control_draw_3d_frame(hwnd);
}

// The edit field or the box shows the selected row.
void show_selection(HWND hwnd, Combo* c) {
    if (c->edit) {
        // SetWindowText makes the edit field report EN_UPDATE and EN_CHANGE; while quiet is set,
        // on_part_command does not pass them on as the user's typing.
        c->quiet = true;
        SetWindowText(c->edit, selected_text(c).c_str());
        if ((c = combo_of(hwnd))) {
            c->quiet = false;
            // Start 0 and end 0xFFFF select the whole text, so that typing replaces it.
            SendMessage(c->edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
        }
        return;
    }
    redraw(hwnd, c);
}

// ---- The list --------------------------------------------------------------------

void drop(HWND hwnd, Combo* c) {
    if (c->dropped || !IsWindowEnabled(hwnd)) return;
    // The parent hears before the list is measured and shown, so it can fill the list now. It may
    // also destroy the box, hence the new lookup.
    notify(hwnd, CBN_DROPDOWN);
    if (!(c = combo_of(hwnd)) || !IsWindow(c->list)) return;
    RECT wr;
    GetWindowRect(hwnd, &wr);
    // At least one row and its two border pixels, even when the template left no height for the
    // list.
    int w = wr.right - wr.left, h = std::max(c->drop_height, (int)SendMessage(c->list, LB_GETITEMHEIGHT, 0, 0) + 2);
    int y = wr.bottom;
    // Opens upwards only when the list would pass the bottom of the screen and fits above. On a
    // 480-pixel screen, a box from 440 to 464 with a list of 100 would reach 564, so the list goes
    // to 340. With room on neither side it stays below.
    if (y + h > GetSystemMetrics(SM_CYSCREEN) && wr.top - h >= 0) y = wr.top - h;
    // Read after CBN_DROPDOWN, so a selection the parent made there counts as the old choice that
    // Escape brings back.
    c->before = (int)SendMessage(c->list, LB_GETCURSEL, 0, 0);
    SetWindowPos(c->list, HWND_TOPMOST, wr.left, y, w, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    if (c->before >= 0) SendMessage(c->list, LB_SETTOPINDEX, (WPARAM)c->before, 0);
    c->dropped = true;
    c->in_list = false;
    c->bar_drag = false;
    // From here the box gets the mouse messages meant for the list as well, and hands them on in
    // on_button_down, on_mouse_move and on_button_up.
    SetCapture(hwnd);
    redraw(hwnd, c);
}

// Closes the list: with `accept` the highlighted row is the choice (and
// CBN_SELCHANGE tells of a new one), otherwise the one it had comes back.
void close_up(HWND hwnd, Combo* c, bool accept) {
    if (!c->dropped) return;
    // Cleared before anything else, so a nested close_up, such as one from a focus change, returns
    // at its first test and the parent is not told twice.
    c->dropped = false;
    c->held = c->in_list = false;
    if (c->bar_drag) scroll_track_cancel(hwnd);
    c->bar_drag = false;
    if (GetCapture() == hwnd) ReleaseCapture();
    ShowWindow(c->list, SW_HIDE);
    int now = (int)SendMessage(c->list, LB_GETCURSEL, 0, 0);
    // A before of -1 clears the selection again, which restores a box that had none. Setting now
    // to before also keeps CBN_SELCHANGE from being sent.
    if (!accept && now != c->before) {
        SendMessage(c->list, LB_SETCURSEL, (WPARAM)c->before, 0);
        now = c->before;
    }
    show_selection(hwnd, c);
    if (!(c = combo_of(hwnd))) return;
    redraw(hwnd, c);
    // Opened on row 2 and moved to row 4, Enter sends CBN_SELCHANGE and then CBN_CLOSEUP; Escape
    // puts row 2 back and sends CBN_CLOSEUP alone.
    if (accept && now != c->before) notify(hwnd, CBN_SELCHANGE);
    if (combo_of(hwnd)) notify(hwnd, CBN_CLOSEUP);
}

bool point_in(HWND hwnd, POINT screen) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return PtInRect(&r, screen) != 0;
}

// Mouse messages come in the box's client coordinates, while the list is a separate popup, so hits
// on it are tested in screen coordinates.
POINT to_screen(HWND hwnd, LPARAM lp) {
    POINT p = MAKEPOINT(lp);
    ClientToScreen(hwnd, &p);
    return p;
}

// The list's bar, in the box's client coordinates, for the shared tracking.
bool list_bar_in_box(HWND hwnd, const Combo* c, RECT* out) {
    // Returns false, leaving the output untouched, when the list reports no bar. The box holds the
    // capture, so the tracking has to work in its coordinates.
    RECT s;
    if (!listbox_bar_screen_rect(c->list, &s)) return false;
    POINT tl{s.left, s.top}, br{s.right, s.bottom};
    ScreenToClient(hwnd, &tl);
    ScreenToClient(hwnd, &br);
    SetRect(out, tl.x, tl.y, br.x, br.y);
    return true;
}

LRESULT on_button_down(HWND hwnd, Combo* c, LPARAM lp) {
    POINT s = to_screen(hwnd, lp);
    if (!c->dropped) {
        RECT btn = button_rect(hwnd);
        // With an edit field, a press on the frame outside the button does nothing.
        if (has_edit(hwnd) && !PtInRect(&btn, MAKEPOINT(lp))) return 0;
        SetFocus(has_edit(hwnd) ? c->edit : hwnd);
        if (!(c = combo_of(hwnd))) return 0;
        drop(hwnd, c);
        // Marks the press as still going on, so the pointer can be dragged into the list and let
        // go over a row in one movement.
        if ((c = combo_of(hwnd))) c->held = true;
        return 0;
    }
    RECT bar;
    // Tested before the rows, because the bar lies inside the list's window rectangle and would
    // otherwise count as a press on a row.
    if (point_in(c->list, s) && list_bar_in_box(hwnd, c, &bar) && PtInRect(&bar, MAKEPOINT(lp))) {
        c->bar_drag = scroll_track_begin(hwnd, bar, true, scroll_info(c->list, SB_VERT), MAKEPOINT(lp), c->list, 0);
        return 0;
    }
    if (point_in(c->list, s)) {
        c->in_list = true;
        SendMessage(c->list, kLbTrackPoint, 0, MAKELPARAM(s.x, s.y));
        return 0;
    }
    // This includes a press on the box or its button, so a second click on the button closes the
    // list without a new choice.
    close_up(hwnd, c, false);
    return 0;
}

LRESULT on_mouse_move(HWND hwnd, Combo* c, LPARAM lp) {
    if (!c->dropped) return 0;
    if (c->bar_drag) {
        scroll_track_move(hwnd, MAKEPOINT(lp));
        return 0;
    }
    // Without a button down the highlight stays where it is; mere hovering does not move it.
    if (!c->held && !c->in_list) return 0;
    POINT s = to_screen(hwnd, lp);
    // Once the drag has entered the list, points outside it are still sent there until the button
    // is released.
    if (point_in(c->list, s) || c->in_list) {
        c->in_list = true;
        SendMessage(c->list, kLbTrackPoint, 0, MAKELPARAM(s.x, s.y));
    }
    return 0;
}

LRESULT on_button_up(HWND hwnd, Combo* c, LPARAM lp) {
    if (!c->dropped) return 0;
    if (c->bar_drag) {
        c->bar_drag = false;
        scroll_track_end(hwnd, MAKEPOINT(lp));
        // The box needs the capture for as long as the list is down, so it is taken again once the
        // bar's tracking has ended.
        if ((c = combo_of(hwnd)) && c->dropped) SetCapture(hwnd);
        return 0;
    }
    POINT s = to_screen(hwnd, lp);
    bool over_list = point_in(c->list, s);
    // Choosing needs a press that began on the box or in the list. A release after scrolling has
    // already returned above, so it never picks a row.
    if (over_list && (c->in_list || c->held)) {
        close_up(hwnd, c, true);
        return 0;
    }
    // Let go over the box (or elsewhere): the list stays down for a click in it.
    c->held = c->in_list = false;
    redraw(hwnd, c);
    return 0;
}

// Keys, from the box itself or passed on by its edit field; true when used.
bool on_key(HWND hwnd, Combo* c, WPARAM vk, bool alt) {
    // These keys toggle the list, and closing it this way accepts the highlighted row, unlike
    // Escape or a press outside.
    if (vk == VK_F4 || (alt && (vk == VK_DOWN || vk == VK_UP))) {
        if (c->dropped) close_up(hwnd, c, true);
        else drop(hwnd, c);
        return true;
    }
    if (c->dropped && (vk == VK_RETURN || vk == VK_ESCAPE)) {
        close_up(hwnd, c, vk == VK_RETURN);
        return true;
    }
    bool moves = vk == VK_UP || vk == VK_DOWN || vk == VK_PRIOR || vk == VK_NEXT;
    // With an edit field and the list closed, Home and End are refused here, so the field can use
    // them to move its caret.
    if (!has_edit(hwnd) || c->dropped) moves = moves || vk == VK_HOME || vk == VK_END;
    if (!moves) return false;
    // The list moves its own selection; its LBN_SELCHANGE comes back through on_part_command,
    // which updates what the box shows.
    SendMessage(c->list, WM_KEYDOWN, vk, 0);
    return true;
}

// What the parts say: the list's and the edit field's notifications.
LRESULT on_part_command(HWND hwnd, Combo* c, LPARAM lp) {
    // The 16-bit layout of WM_COMMAND: the sender's handle in the low word of lParam, the code in
    // the high word. The cast keeps negative codes negative.
    HWND from = (HWND)LOWORD(lp);
    int code = (int16_t)HIWORD(lp);
    if (from == c->list && code == LBN_SELCHANGE) {
        show_selection(hwnd, c);
        // While the list is down, moving through the rows updates the text but tells the parent
        // nothing; close_up sends one CBN_SELCHANGE if the final choice differs.
        if ((c = combo_of(hwnd)) && !c->dropped) notify(hwnd, CBN_SELCHANGE);
        return 0;
    }
    if (from != c->edit) return 0;
    switch (code) {
    case EN_CHANGE:
        if (!c->quiet) notify(hwnd, CBN_EDITCHANGE);
        break;
    case EN_UPDATE:
        if (!c->quiet) notify(hwnd, CBN_EDITUPDATE);
        break;
    case EN_SETFOCUS: notify(hwnd, CBN_SETFOCUS); break;
    case EN_KILLFOCUS:
        // Closing comes first, so the parent gets CBN_CLOSEUP before CBN_KILLFOCUS, and the
        // unconfirmed row is given up.
        close_up(hwnd, c, false);
        if (combo_of(hwnd)) notify(hwnd, CBN_KILLFOCUS);
        break;
    default: break;
    }
    return 0;
}

// ---- Messages ------------------------------------------------------------------------

LRESULT on_create(HWND hwnd, Combo* c, LPARAM lp) {
    const CREATESTRUCT* cs = static_cast<const CREATESTRUCT*>(LPTR(lp));
    DWORD style = (DWORD)GetWindowLong(hwnd, GWL_STYLE);
    int cy = cs ? cs->cy : 0;
    // The list starts hidden, and its 100-pixel height is provisional, since drop sets place and
    // size at each opening. LBS_NOTIFY is what makes it report LBN_SELCHANGE.
    DWORD ls = WS_POPUP | WS_BORDER | LBS_NOTIFY;
    if (style & WS_VSCROLL) ls |= WS_VSCROLL;
    if (style & CBS_DISABLENOSCROLL) ls |= LBS_DISABLENOSCROLL;
    if (style & CBS_SORT) ls |= LBS_SORT;
    if (style & CBS_HASSTRINGS) ls |= LBS_HASSTRINGS;
    if (style & CBS_OWNERDRAWFIXED) ls |= LBS_OWNERDRAWFIXED;
    c->list = CreateWindowEx(WS_EX_TOPMOST, "LISTBOX", "", ls, 0, 0, cs ? cs->cx : 100, 100, hwnd, 0,
                             cs ? cs->hInstance : 0, nullptr);
    // Returning -1 from WM_CREATE makes the creation of the whole box fail, so later code can
    // count on a list and, for CBS_DROPDOWN, an edit field.
    if (!(c = combo_of(hwnd)) || !c->list) return -1;
    SendMessage(c->list, kLbSetCombo, hwnd, 0);
    if (has_edit(hwnd)) {
        DWORD es = WS_CHILD | WS_VISIBLE | ((style & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0);
        c->edit = CreateWindow("EDIT", "", es, 0, 0, 10, 10, hwnd, (HMENU)kEditId, cs ? cs->hInstance : 0, nullptr);
        if (!(c = combo_of(hwnd)) || !c->edit) return -1;
    }
    int h = line_height(hwnd, c) + 8;
    // What the template's height leaves below the box: 120 with a 16-pixel line gives 120 - 24 =
    // 96. A template shorter than the box gives 0, and drop then uses one row.
    c->drop_height = std::max(0, cy - h);
    layout(hwnd, c);
    return 0;
}

LRESULT on_text(HWND hwnd, Combo* c, UINT msg, WPARAM wp, LPARAM lp) {
    if (c->edit) return SendMessage(c->edit, msg, wp, lp);
    std::string t = selected_text(c);
    if (msg == WM_GETTEXTLENGTH) return (LRESULT)t.size();
    if (msg == WM_SETTEXT) {
        // A box without an edit field can only show one of its rows, so setting its text selects
        // the exact match, searched from the top. With no match the selection stays as it was.
        LRESULT at = SendMessage(c->list, LB_FINDSTRINGEXACT, (WPARAM)-1, lp);
        if (at == LB_ERR) return CB_ERR;
        SendMessage(c->list, LB_SETCURSEL, (WPARAM)at, 0);
        redraw(hwnd, c);
        return TRUE;
    }
    char* out = static_cast<char*>(LPTR(lp));
    if (!out || wp == 0) return 0;
    // Leaves room for the closing zero: a buffer of 10 takes at most 9 bytes of text.
    dbcs_cut(&t, (int)wp - 1);
    memcpy(out, t.c_str(), t.size() + 1);
    return (LRESULT)t.size();
}

LRESULT on_focus(HWND hwnd, Combo* c, bool gained) {
    // Focus given to the box passes to its edit field, which makes the box lose it at once; that
    // loss is ignored. The parent hears of both through EN_SETFOCUS and EN_KILLFOCUS instead.
    if (c->edit) {
        if (gained) {
            SetFocus(c->edit);
            if ((c = combo_of(hwnd))) SendMessage(c->edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
        }
        return 0;
    }
    c->focused = gained;
    if (!gained) close_up(hwnd, c, false);
    if (!(c = combo_of(hwnd))) return 0;
    redraw(hwnd, c);
    notify(hwnd, gained ? CBN_SETFOCUS : CBN_KILLFOCUS);
    return 0;
}

// The CB_ messages: most are the list's LB_ messages under another number.
LRESULT on_cb(HWND hwnd, Combo* c, UINT msg, WPARAM wp, LPARAM lp) {
    static const struct { UINT cb, lb; } kForward[] = {
        {CB_ADDSTRING, LB_ADDSTRING},         {CB_INSERTSTRING, LB_INSERTSTRING},
        {CB_GETCOUNT, LB_GETCOUNT},           {CB_GETCURSEL, LB_GETCURSEL},
        {CB_GETLBTEXT, LB_GETTEXT},           {CB_GETLBTEXTLEN, LB_GETTEXTLEN},
        {CB_FINDSTRING, LB_FINDSTRING},       {CB_FINDSTRINGEXACT, LB_FINDSTRINGEXACT},
        {CB_GETITEMDATA, LB_GETITEMDATA},     {CB_SETITEMDATA, LB_SETITEMDATA},
    };
    // These need nothing but a new number: parameters and result pass through unchanged, and the
    // box is not redrawn.
    for (const auto& f : kForward)
        if (f.cb == msg) return SendMessage(c->list, f.lb, wp, lp);
    switch (msg) {
    case CB_DELETESTRING:
    case CB_RESETCONTENT: {
        LRESULT r = SendMessage(c->list, msg == CB_DELETESTRING ? LB_DELETESTRING : LB_RESETCONTENT, wp, lp);
        // Emptying the list also empties the edit field, quietly. Deleting a single row leaves the
        // typed text alone.
        if (msg == CB_RESETCONTENT && (c = combo_of(hwnd)) && c->edit) {
            c->quiet = true;
            SetWindowText(c->edit, "");
            if ((c = combo_of(hwnd))) c->quiet = false;
        }
        if ((c = combo_of(hwnd))) redraw(hwnd, c);
        return r;
    }
    case CB_SETCURSEL:
    case CB_SELECTSTRING: {
        LRESULT r = SendMessage(c->list, msg == CB_SETCURSEL ? LB_SETCURSEL : LB_SELECTSTRING, wp, lp);
        // LB_SETCURSEL with -1 clears the selection yet returns the error value, so CB_SETCURSEL
        // refreshes the box whatever the result. A failed CB_SELECTSTRING changes nothing and is
        // not shown.
        if ((c = combo_of(hwnd)) && (r != CB_ERR || msg == CB_SETCURSEL)) show_selection(hwnd, c);
        return r;
    }
    case CB_LIMITTEXT:
        if (!c->edit) return CB_ERR;
        SendMessage(c->edit, EM_LIMITTEXT, wp, 0);
        return TRUE;
    case CB_GETEDITSEL: return c->edit ? SendMessage(c->edit, EM_GETSEL, 0, 0) : CB_ERR;
    case CB_SETEDITSEL: return c->edit ? SendMessage(c->edit, EM_SETSEL, 0, lp) : CB_ERR;
    case CB_SHOWDROPDOWN:
        if (wp) drop(hwnd, c);
        else close_up(hwnd, c, true);
        return TRUE;
    case CB_GETDROPPEDSTATE: return c->dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
        RECT* r = static_cast<RECT*>(LPTR(lp));
        if (!r) return CB_ERR;
        RECT wr;
        GetWindowRect(hwnd, &wr);
        // Screen coordinates of the box plus the list's height below it, whether or not the list
        // is down.
        SetRect(r, wr.left, wr.top, wr.right, wr.bottom + c->drop_height);
        return CB_OKAY;
    }
    case CB_DIR:
    default: return CB_ERR;
    }
}

LRESULT on_message(HWND hwnd, Combo* c, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CREATE: return on_create(hwnd, c, lp);
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        if (hdc) paint(hwnd, c, hdc);
        EndPaint(hwnd, &ps);
        control_draw_3d_frame(hwnd);
        return 0;
    }
    // paint fills the whole client area, so erasing first would only flicker.
    case WM_ERASEBKGND: return 1;
    // While the list is down the box asks for all keys; otherwise a dialog would take Enter and
    // Escape for its default and cancel buttons.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS | (c->dropped ? DLGC_WANTALLKEYS : 0);
    case WM_SETFOCUS: return on_focus(hwnd, c, true);
    case WM_KILLFOCUS: return on_focus(hwnd, c, false);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return on_button_down(hwnd, c, lp);
    case WM_MOUSEMOVE: return on_mouse_move(hwnd, c, lp);
    case WM_LBUTTONUP: return on_button_up(hwnd, c, lp);
    case WM_TIMER:
        if (wp == kScrollTimerId) scroll_track_timer(hwnd);
        return 0;
    case WM_CANCELMODE: close_up(hwnd, c, false); return 0;
    case WM_KEYDOWN: on_key(hwnd, c, wp, false); return 0;
    case WM_SYSKEYDOWN:
        if (on_key(hwnd, c, wp, true)) return 0;
        return DefWindowProc(hwnd, msg, wp, lp);
    case WM_CHAR:
        if (!c->edit) SendMessage(c->list, WM_CHAR, wp, lp);
        return 0;
    // The edit field offers its keys here first; 1 means the key was used. A negative GetKeyState
    // means Alt is down.
    case kCbEditKey: return on_key(hwnd, c, wp, GetKeyState(VK_MENU) < 0) ? 1 : 0;
    case WM_COMMAND: return on_part_command(hwnd, c, lp);
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: return on_text(hwnd, c, msg, wp, lp);
    case WM_SETFONT:
        c->font = (HFONT)wp;
        if (c->edit) SendMessage(c->edit, WM_SETFONT, wp, lp);
        if ((c = combo_of(hwnd))) SendMessage(c->list, WM_SETFONT, wp, lp);
        // Comes after the new font is stored, since the box's height is measured from it.
        if ((c = combo_of(hwnd))) layout(hwnd, c);
        if ((c = combo_of(hwnd)) && lp) redraw(hwnd, c);
        return 0;
    case WM_GETFONT: return c->font;
    case WM_ENABLE:
        if (c->edit) EnableWindow(c->edit, wp != 0);
        if ((c = combo_of(hwnd))) redraw(hwnd, c);
        return 0;
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
    case WM_DELETEITEM:
        // The list's owner-draw messages arrive here because the box created it; the program's
        // code is in the box's parent, so they go one step further up.
        return GetParent(hwnd) ? SendMessage(GetParent(hwnd), msg, wp, lp) : 0;
    case WM_DESTROY:
        if (c->dropped && GetCapture() == hwnd) ReleaseCapture();
        // The list is a popup, not a child, so it is destroyed explicitly.
        if (IsWindow(c->list)) DestroyWindow(c->list);
        return 0;
    default:
        if (msg >= CB_GETEDITSEL && msg <= CB_FINDSTRINGEXACT) return on_cb(hwnd, c, msg, wp, lp);
        return DefWindowProc(hwnd, msg, wp, lp);
    }
}

LRESULT combobox_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // The record has to exist before WM_CREATE, which is handled through it.
    if (msg == WM_NCCREATE) {
        g_combos[hwnd] = std::make_unique<Combo>();
        return DefWindowProc(hwnd, msg, wp, lp);
    }
    if (msg == WM_NCDESTROY) {
        // Tracking is stopped while the record still exists, then the record goes; every Combo
        // pointer for this window is invalid from here on.
        scroll_track_cancel(hwnd);
        g_combos.erase(hwnd);
        return 0;
    }
    Combo* c = combo_of(hwnd);
    // A message outside the record's lifetime gets the default handling.
    if (!c) return DefWindowProc(hwnd, msg, wp, lp);
    return on_message(hwnd, c, msg, wp, lp);
}

}  // namespace

// Gives 0 for a window that is not a combo box.
HWND combobox_list(HWND combo) {
    Combo* c = combo_of(combo);
    return c ? c->list : 0;
}

// Forgets the records only; no window is destroyed here.
void combobox_reset() { g_combos.clear(); }

void combobox_register_class() {
    WNDCLASS wc{};
    // An existing class is kept, so calling this again does no harm.
    if (GetClassInfo(0, "COMBOBOX", &wc)) return;
    wc = WNDCLASS{};
    // CS_DBLCLKS turns the second of two quick presses into WM_LBUTTONDBLCLK, which the box
    // handles as an ordinary press.
    wc.style = CS_DBLCLKS | CS_PARENTDC;
    wc.lpfnWndProc = combobox_proc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = "COMBOBOX";
    user_register_system_class(&wc);
}

}  // namespace w16
