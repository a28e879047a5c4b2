// listbox.cpp — the LISTBOX class, single selection: texts or owner-drawn
// rows of a fixed height (LBS_OWNERDRAWFIXED, with or without
// LBS_HASSTRINGS), sorted or not, the vertical scroll bar (WS_VSCROLL, shown
// always with LBS_DISABLENOSCROLL, greyed while everything fits), selection
// with the pointer and the keyboard, WM_SETREDRAW, and the LB_ messages.
//
// The owner (the parent, or the combo box parent of a drop-down list) gets
// WM_MEASUREITEM once at creation and WM_DRAWITEM for every row to draw:
// ODA_DRAWENTIRE for a whole row (ODS_FOCUS when it has the focus
// rectangle), ODA_SELECT when only its selection changed, ODA_FOCUS when
// only the focus rectangle moved (the owner toggles it), and for an empty
// list a row of -1 with ODA_FOCUS. Deleted owner-drawn rows are announced
// with WM_DELETEITEM. With LBS_NOTIFY the parent hears LBN_SELCHANGE (the
// user changed the selection), LBN_DBLCLK, LBN_SETFOCUS and LBN_KILLFOCUS.
//
// The vertical bar is drawn by the list itself at the right of its client
// area; the rows use the rest. Its figures are the window's own (SB_VERT),
// so GetScrollPos and friends see them. LB_DIR and multiple selection are
// not implemented (LB_ERR).
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "user/controls.h"
#include "user/dialog.h"
#include "user/window.h"
#include "win16/gdi.h"
#include "win16/kernel.h"

namespace w16 {

namespace {

// The LB_ messages read a row index as a signed 16-bit value, so a full list ends at row 32766 and
// each row can still be named.
constexpr int kMaxItems = 32767;
constexpr int kTextIndent = 2;

// A row. In a list with strings the text comes from the program and data starts at 0; in an
// owner-drawn list without LBS_HASSTRINGS the text stays empty and data holds the value passed
// when the row was added.
struct Item {
    std::string text;
    DWORD data = 0;
};

// The state of one list window, made at WM_NCCREATE and dropped at WM_NCDESTROY. Code that changes
// the rows has to keep cur, caret and top in step with them.
struct ListBox {
    std::vector<Item> items;
    int cur = -1;    // the selected row
    // Stays where it was when the selection is cleared, and is 0 for an empty list, so it need not
    // name an existing row.
    int caret = 0;   // the row with the focus rectangle
    // The first row shown; set_top holds it between 0 and max_top.
    int top = 0;
    int item_height = 16;
    bool focused = false;
    bool redraw = true;
    // Set from a press on a row until the release, WM_CANCELMODE or the loss of the focus; while
    // it is set, pointer moves select rows.
    bool tracking = false;
    HWND combo = 0;  // the combo box a drop-down list belongs to
    HFONT font = 0;
};

// Owns the state by window. A message sent to the owner or parent can destroy the list, so a
// ListBox pointer held across such a call has to be fetched again with list_of.
std::map<HWND, std::unique_ptr<ListBox>> g_lists;

// Null for a window that has no state yet or has lost it; after a sent message this is the test of
// whether the list still exists.
ListBox* list_of(HWND hwnd) {
    auto it = g_lists.find(hwnd);
    return it == g_lists.end() ? nullptr : it->second.get();
}

DWORD style_of(HWND hwnd) { return (DWORD)GetWindowLong(hwnd, GWL_STYLE); }
bool owner_drawn(HWND hwnd) { return (style_of(hwnd) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
// Decides how the lParam of the text messages is read: as a pointer to a string, or as the row's
// 32-bit value itself.
bool has_strings(HWND hwnd) { return !owner_drawn(hwnd) || (style_of(hwnd) & LBS_HASSTRINGS); }
int count_of(const ListBox* lb) { return (int)lb->items.size(); }

// Who hears of the list: its combo box, else its parent; who draws it: the
// combo box's parent, else the parent.
HWND notify_target(HWND hwnd, const ListBox* lb) { return lb->combo ? lb->combo : GetParent(hwnd); }
HWND owner_of(HWND hwnd, const ListBox* lb) { return lb->combo ? GetParent(lb->combo) : GetParent(hwnd); }

// A combo box hears its list whether or not LBS_NOTIFY is set. The receiver may destroy the list,
// so callers send this last and do not touch lb afterwards.
void notify(HWND hwnd, const ListBox* lb, int code) {
    if (!lb->combo && !(style_of(hwnd) & LBS_NOTIFY)) return;
    HWND to = notify_target(hwnd, lb);
    if (to) SendMessage(to, WM_COMMAND, (WPARAM)GetDlgCtrlID(hwnd), MAKELPARAM(hwnd, (WORD)code));
}

// ---- Geometry --------------------------------------------------------------------

int visible_rows(HWND hwnd, const ListBox* lb) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    // Counts whole rows only: a client height of 100 with rows of 16 gives 6, though part of a
    // seventh is drawn. The least is 1, so that paging and scrolling still move in a list lower
    // than one row.
    return std::max(1, (rc.bottom - rc.top) / std::max(1, lb->item_height));
}

// The top row at which the last row is just wholly in view: 10 rows with 6 visible give 4, and a
// list that fits gives 0.
int max_top(HWND hwnd, const ListBox* lb) { return std::max(0, count_of(lb) - visible_rows(hwnd, lb)); }

bool bar_shown(HWND hwnd, const ListBox* lb) {
    if (!(style_of(hwnd) & WS_VSCROLL)) return false;
    ScrollInfo* si = scroll_info(hwnd, SB_VERT);
    // The program can hide the bar through its scroll figures; that wins over LBS_DISABLENOSCROLL.
    if (si && !si->shown) return false;
    return (style_of(hwnd) & LBS_DISABLENOSCROLL) || count_of(lb) > visible_rows(hwnd, lb);
}

RECT bar_rect(HWND hwnd) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    // In a client area narrower than a scroll bar the bar starts at the left edge and leaves no
    // width for rows.
    rc.left = (int16_t)std::max<int>(rc.left, rc.right - GetSystemMetrics(SM_CXVSCROLL));
    return rc;
}

RECT rows_rect(HWND hwnd, const ListBox* lb) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    if (bar_shown(hwnd, lb)) rc.right = bar_rect(hwnd).left;
    return rc;
}

// In client coordinates and not clipped: with top 3 and rows of 16, row 5 spans 32 to 48, and row
// 2 lies above the client area at -16 to 0.
RECT row_rect(HWND hwnd, const ListBox* lb, int i) {
    RECT rc = rows_rect(hwnd, lb);
    rc.top = (int16_t)((i - lb->top) * lb->item_height);
    rc.bottom = (int16_t)(rc.top + lb->item_height);
    return rc;
}

bool row_visible(HWND hwnd, const ListBox* lb, int i) {
    // Since top is not negative, this also turns away the row number -1.
    if (i < lb->top || i >= count_of(lb)) return false;
    RECT rc = rows_rect(hwnd, lb), r = row_rect(hwnd, lb, i);
    // A row cut off at the bottom counts as visible here, unlike in visible_rows, so changes to it
    // are drawn too.
    return r.top < rc.bottom;
}

int row_at(HWND hwnd, const ListBox* lb, POINT pt) {
    RECT rc = rows_rect(hwnd, lb);
    if (!PtInRect(&rc, pt)) return -1;
    // With top 3 and rows of 16, a point at y 40 is in row 3 + 2 = 5. A point on the bar was
    // refused above, and one below the last row gives -1.
    int i = lb->top + pt.y / std::max(1, lb->item_height);
    return i < count_of(lb) ? i : -1;
}

// Brings the window's scroll figures in line with the list without drawing. The range is 0 to
// max_top, so a bar position is directly a top row.
void sync_bar(HWND hwnd, const ListBox* lb) {
    if (ScrollInfo* si = scroll_info(hwnd, SB_VERT)) {
        si->min = 0;
        si->max = max_top(hwnd, lb);
        si->pos = std::min(lb->top, si->max);
    }
}

// ---- Drawing -----------------------------------------------------------------------

UINT state_of(HWND hwnd, const ListBox* lb, int i, bool with_focus) {
    UINT st = 0;
    if (i >= 0 && i == lb->cur) st |= ODS_SELECTED;
    // Callers pass with_focus as false to describe a row without its focus rectangle even while it
    // is still the caret row.
    if (with_focus && lb->focused && i == lb->caret) st |= ODS_FOCUS;
    if (!IsWindowEnabled(hwnd)) st |= ODS_DISABLED;
    return st;
}

void send_draw(HWND hwnd, const ListBox* lb, HDC hdc, int i, UINT action, UINT state, const RECT& rc) {
    DRAWITEMSTRUCT dis{};
    // A drop-down list draws under its combo box's type and control number, because the combo
    // box's parent is the one asked and knows only that control.
    dis.CtlType = lb->combo ? ODT_COMBOBOX : ODT_LISTBOX;
    dis.CtlID = (UINT)GetDlgCtrlID(lb->combo ? lb->combo : hwnd);
    // The row -1 of an empty list reaches the owner as 65535, and its itemData is 0.
    dis.itemID = (UINT)(WORD)i;
    dis.itemAction = action;
    dis.itemState = state;
    dis.hwndItem = hwnd;
    dis.hDC = hdc;
    dis.rcItem = rc;
    dis.itemData = i >= 0 && i < count_of(lb) ? lb->items[(size_t)i].data : 0;
    HWND owner = owner_of(hwnd, lb);
    // The structure lives on the stack and is valid only during this call. The owner may do
    // anything in its handler, destroying the list included.
    if (owner) SendMessage(owner, WM_DRAWITEM, 0, MAKELP_PTR(&dis));
}

// Draws background, text and focus rectangle from the list's present state, so cur and caret must
// be set before the call.
void draw_text_row(HWND hwnd, const ListBox* lb, HDC hdc, int i, HBRUSH bg) {
    RECT rc = row_rect(hwnd, lb, i);
    UINT st = state_of(hwnd, lb, i, true);
    bool sel = (st & ODS_SELECTED) != 0;
    // A system colour number plus one stands for a brush of that colour where FillRect takes a
    // brush handle.
    FillRect(hdc, &rc, sel ? (HBRUSH)(COLOR_HIGHLIGHT + 1) : bg);
    HGDIOBJ old = SelectObject(hdc, lb->font ? lb->font : GetStockObject(SYSTEM_FONT));
    SetBkMode(hdc, TRANSPARENT);
    // An ordinary row keeps the text colour already in the device context, so a colour chosen for
    // the list before drawing is respected.
    COLORREF colour = !IsWindowEnabled(hwnd) ? GetSysColor(COLOR_GRAYTEXT)
                      : sel                  ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                             : GetTextColor(hdc);
    COLORREF was = SetTextColor(hdc, colour);
    const std::string& t = lb->items[(size_t)i].text;
    RECT text = rc;
    text.left = (int16_t)(text.left + kTextIndent);
    // DT_NOPREFIX shows an ampersand in the text as itself instead of underlining the next
    // character.
    DrawText(hdc, t.c_str(), (int)t.size(), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The next ordinary row reads its colour from the device context; without this it would take
    // over the highlight or grey colour of the row before.
    SetTextColor(hdc, was);
    if (old) SelectObject(hdc, old);
    if (st & ODS_FOCUS) DrawFocusRect(hdc, &rc);
}

// One row, whole, in the look of its kind.
void draw_row(HWND hwnd, const ListBox* lb, HDC hdc, int i, HBRUSH bg) {
    if (owner_drawn(hwnd)) send_draw(hwnd, lb, hdc, i, ODA_DRAWENTIRE, state_of(hwnd, lb, i, true), row_rect(hwnd, lb, i));
    else draw_text_row(hwnd, lb, hdc, i, bg);
}

void draw_bar(HWND hwnd, const ListBox* lb, HDC hdc) {
    if (!bar_shown(hwnd, lb)) return;
    ScrollInfo* si = scroll_info(hwnd, SB_VERT);
    if (!si) return;
    int pressed, track;
    scroll_tracking(hwnd, &pressed, &track);
    HBRUSH trough = control_brush(hwnd, hdc, CTLCOLOR_SCROLLBAR);
    scroll_draw(hdc, bar_rect(hwnd), true, *si, IsWindowEnabled(hwnd) != 0, pressed, track, trough);
}

void paint(HWND hwnd, ListBox* lb, HDC hdc) {
    // Done before the rows, as the figures may be out of date after changes made while redrawing
    // was off.
    sync_bar(hwnd, lb);
    HBRUSH bg = control_brush(hwnd, hdc, CTLCOLOR_LISTBOX);
    RECT rows = rows_rect(hwnd, lb);
    int n = count_of(lb), y = 0;
    // Goes on while a row starts inside the area, so the last one may be cut off at the bottom.
    for (int i = lb->top; i < n && y < rows.bottom; i++, y += lb->item_height) {
        draw_row(hwnd, lb, hdc, i, bg);
        // The owner's WM_DRAWITEM handler may have destroyed the list; nothing more can be drawn
        // then.
        if (!(lb = list_of(hwnd))) return;
    }
    RECT rest = rows;
    // The space under the last row: 3 rows of 16 in a height of 100 leave 48 to 100. When the rows
    // reach the bottom, y is capped there and the rectangle is empty.
    rest.top = (int16_t)std::min<int>(y, rows.bottom);
    if (!IsRectEmpty(&rest)) FillRect(hdc, &rest, bg);
    // An empty list still shows its focus, at the place where its first row would be.
    if (n == 0 && lb->focused && owner_drawn(hwnd)) {
        RECT first = row_rect(hwnd, lb, lb->top);
        send_draw(hwnd, lb, hdc, -1, ODA_FOCUS, ODS_FOCUS, first);
    } else if (n == 0 && lb->focused) {
        RECT first = row_rect(hwnd, lb, lb->top);
        DrawFocusRect(hdc, &first);
    }
    if ((lb = list_of(hwnd))) draw_bar(hwnd, lb, hdc);
}

void invalidate(HWND hwnd, const ListBox* lb) {
    // While redrawing is off the change is only recorded; WM_SETREDRAW invalidates the whole
    // window when it is turned on again.
    if (lb->redraw) InvalidateRect(hwnd, nullptr, TRUE);
}

// A change of one row's selection or focus, drawn at once.
void draw_change(HWND hwnd, const ListBox* lb, int i, UINT action, UINT state) {
    if (!lb->redraw || !IsWindowVisible(hwnd)) return;
    // Only an empty list draws for the row -1; with rows present -1 means there is nothing to
    // draw.
    bool empty = i < 0 && count_of(lb) == 0;
    if (!empty && !row_visible(hwnd, lb, i)) return;
    HDC hdc = GetDC(hwnd);
    if (!hdc) return;
    RECT rc = row_rect(hwnd, lb, empty ? lb->top : i);
    if (owner_drawn(hwnd)) {
        // Only the owner gets action and state; a text row is drawn whole from the list's own
        // fields below.
        send_draw(hwnd, lb, hdc, i, action, state, rc);
    } else if (empty) {
        // DrawFocusRect inverts, so the same call shows the rectangle when the focus comes and
        // takes it away when it goes.
        DrawFocusRect(hdc, &rc);
    } else {
        HBRUSH bg = control_brush(hwnd, hdc, CTLCOLOR_LISTBOX);
        if (list_of(hwnd)) draw_text_row(hwnd, lb, hdc, i, bg);
    }
    ReleaseDC(hwnd, hdc);
}

// Draws the bar at once, outside WM_PAINT, so that it follows the pointer while its thumb or
// arrows are held.
void redraw_bar(HWND hwnd, ListBox* lb) {
    if (!lb->redraw || !IsWindowVisible(hwnd)) return;
    sync_bar(hwnd, lb);
    if (HDC hdc = GetDC(hwnd)) {
        draw_bar(hwnd, lb, hdc);
        ReleaseDC(hwnd, hdc);
    }
}

// ---- Selection and scrolling ---------------------------------------------------------

void set_top(HWND hwnd, ListBox* lb, int top) {
    // Clamping here lets callers pass any row: with 10 rows and 6 visible, -1 becomes 0 and 9
    // becomes 4.
    top = std::max(0, std::min(top, max_top(hwnd, lb)));
    // Without this early return a scroll that is already at its end would repaint the list for
    // nothing.
    if (top == lb->top) return;
    lb->top = top;
    sync_bar(hwnd, lb);
    invalidate(hwnd, lb);
}

void ensure_visible(HWND hwnd, ListBox* lb, int i) {
    if (i < 0) return;
    int vis = visible_rows(hwnd, lb);
    // Scrolls no further than needed: with 6 visible rows and top 0, row 8 gives top 3, so rows 3
    // to 8 show. A row only partly in view at the bottom is brought in whole.
    if (i < lb->top) set_top(hwnd, lb, i);
    else if (i >= lb->top + vis) set_top(hwnd, lb, i - vis + 1);
}

// Moves the selection (and the focus rectangle) to row i (-1: none).
void set_cur(HWND hwnd, ListBox* lb, int i) {
    // A row past the end clears the selection instead of failing; LB_SETCURSEL relies on being
    // able to pass -1.
    if (i >= count_of(lb)) i = -1;
    // When the row is already selected but the caret is elsewhere, the work goes on so that the
    // caret comes to it.
    if (i == lb->cur && (i < 0 || i == lb->caret)) return;
    int old = lb->cur, old_caret = lb->caret;
    bool had_focus_rect = lb->focused;
    if (had_focus_rect) draw_change(hwnd, lb, old_caret, ODA_FOCUS, state_of(hwnd, lb, old_caret, false));
    // Cleared before the old row is drawn, so that its state no longer includes ODS_SELECTED.
    lb->cur = -1;
    if (old >= 0 && (lb = list_of(hwnd))) draw_change(hwnd, lb, old, ODA_SELECT, state_of(hwnd, lb, old, false));
    if (!(lb = list_of(hwnd))) return;
    lb->cur = i;
    // Clearing the selection leaves the caret, so the arrow keys can later start from it.
    if (i >= 0) lb->caret = i;
    int top_before = lb->top;
    ensure_visible(hwnd, lb, i);
    if (lb->top != top_before || i < 0) {
        // Puts the focus rectangle back on the caret row, which an owner was told above to draw
        // without it.
        if (i < 0 && had_focus_rect) draw_change(hwnd, lb, lb->caret, ODA_FOCUS, state_of(hwnd, lb, lb->caret, true));
        return;  // the whole list is drawn again anyway
    }
    // The owner gets the selection first, without ODS_FOCUS, and then a separate ODA_FOCUS for the
    // rectangle.
    draw_change(hwnd, lb, i, ODA_SELECT, state_of(hwnd, lb, i, false));
    if ((lb = list_of(hwnd)) && had_focus_rect)
        draw_change(hwnd, lb, i, ODA_FOCUS, state_of(hwnd, lb, i, true));
}

// A selection the user made: moved there and, when it changed, told.
void user_select(HWND hwnd, ListBox* lb, int i) {
    // A row number outside the list is ignored here, whereas set_cur would clear the selection.
    if (i < 0 || i >= count_of(lb)) return;
    int old = lb->cur;
    set_cur(hwnd, lb, i);
    // Choosing the selected row again tells nothing. A selection made by the program goes straight
    // to set_cur and is not told either.
    if ((lb = list_of(hwnd)) && lb->cur != old) notify(hwnd, lb, LBN_SELCHANGE);
}

LRESULT on_vscroll(HWND hwnd, ListBox* lb, WPARAM code, LPARAM lp) {
    int vis = visible_rows(hwnd, lb), top = lb->top;
    switch (code) {
    case SB_LINEUP: top--; break;
    case SB_LINEDOWN: top++; break;
    // A page keeps one row in common with the one before: 6 visible rows move by 5. The least is
    // one row, so a very low list still pages.
    case SB_PAGEUP: top -= std::max(1, vis - 1); break;
    case SB_PAGEDOWN: top += std::max(1, vis - 1); break;
    case SB_THUMBTRACK:
    // The thumb position comes in the low word of lParam, and is taken as a top row.
    case SB_THUMBPOSITION: top = (int16_t)LOWORD(lp); break;
    case SB_TOP: top = 0; break;
    case SB_BOTTOM: top = max_top(hwnd, lb); break;
    default: return 0;
    }
    set_top(hwnd, lb, top);
    return 0;
}

// ---- Items ---------------------------------------------------------------------------

std::string text_arg(HWND hwnd, LPARAM lp, DWORD* data) {
    *data = 0;
    // The lParam is then the program's own value and is not followed as a pointer; the text
    // returned is empty.
    if (!has_strings(hwnd)) {
        *data = (DWORD)lp;
        return std::string();
    }
    const char* p = static_cast<const char*>(LPTR(lp));
    return p ? std::string(p) : std::string();
}

// Inserts before row `at`, a negative one meaning the end, and gives back the place used. The
// selection and caret stay on the same items.
int insert_at(HWND hwnd, ListBox* lb, int at, LPARAM lp) {
    if (count_of(lb) >= kMaxItems) return LB_ERRSPACE;
    Item it;
    it.text = text_arg(hwnd, lp, &it.data);
    if (at < 0) at = count_of(lb);
    if (at > count_of(lb)) return LB_ERR;
    lb->items.insert(lb->items.begin() + at, std::move(it));
    // The selected item has moved down by one: with row 2 selected, an insertion at 1 makes it row
    // 3.
    if (lb->cur >= at) lb->cur++;
    // The count already includes the new row. The first row of an empty list must not push the
    // caret, which stays at 0 to name that row.
    if (lb->caret >= at && count_of(lb) > 1) lb->caret++;
    sync_bar(hwnd, lb);
    invalidate(hwnd, lb);
    return at;
}

int sorted_place(HWND hwnd, const ListBox* lb, LPARAM lp) {
    DWORD data;
    std::string t = text_arg(hwnd, lp, &data);
    // There is no text to compare, so a list without strings takes new rows at its end even with
    // LBS_SORT.
    if (!has_strings(hwnd)) return count_of(lb);
    int at = 0;
    while (at < count_of(lb) && lstrcmpi(lb->items[(size_t)at].text.c_str(), t.c_str()) <= 0) at++;
    // The scan passes equal texts, so a new one comes after them: "B" added to a, b, b, c goes in
    // at 3, case being ignored.
    return at;
}

// Must run while the row is still in the list, since its data is read from there; programs
// commonly free what that value refers to on WM_DELETEITEM.
void announce_delete(HWND hwnd, const ListBox* lb, int i) {
    if (!owner_drawn(hwnd)) return;
    DELETEITEMSTRUCT dis{};
    dis.CtlType = lb->combo ? ODT_COMBOBOX : ODT_LISTBOX;
    dis.CtlID = (UINT)GetDlgCtrlID(lb->combo ? lb->combo : hwnd);
    dis.itemID = (UINT)i;
    dis.hwndItem = hwnd;
    dis.itemData = lb->items[(size_t)i].data;
    if (HWND owner = owner_of(hwnd, lb)) SendMessage(owner, WM_DELETEITEM, 0, MAKELP_PTR(&dis));
}

LRESULT delete_at(HWND hwnd, ListBox* lb, int i) {
    if (i < 0 || i >= count_of(lb)) return LB_ERR;
    announce_delete(hwnd, lb, i);
    // The owner may have destroyed the list or removed rows while handling the message, so both
    // are checked again before erasing.
    if (!(lb = list_of(hwnd)) || i >= count_of(lb)) return LB_ERR;
    lb->items.erase(lb->items.begin() + i);
    if (lb->cur == i) lb->cur = -1;
    else if (lb->cur > i) lb->cur--;
    // Follows its item up, or steps back from a removed last row: caret 3 becomes 2 when row 1
    // goes, and caret 4 of 5 rows becomes 3 when row 4 goes. For the last remaining row it stays
    // 0.
    if (lb->caret > i || lb->caret >= count_of(lb)) lb->caret = std::max(0, lb->caret - 1);
    // Fewer rows may mean a smaller max_top; otherwise blank space would show below the end while
    // rows were hidden above.
    lb->top = std::max(0, std::min(lb->top, max_top(hwnd, lb)));
    sync_bar(hwnd, lb);
    invalidate(hwnd, lb);
    return count_of(lb);
}

LRESULT reset(HWND hwnd, ListBox* lb) {
    // The rows are announced from first to last while still in the list, and are removed together
    // afterwards.
    for (int i = 0; i < count_of(lb); i++) {
        announce_delete(hwnd, lb, i);
        if (!(lb = list_of(hwnd))) return 0;
    }
    lb->items.clear();
    lb->cur = -1;
    lb->caret = 0;
    lb->top = 0;
    sync_bar(hwnd, lb);
    invalidate(hwnd, lb);
    return 0;
}

bool item_matches(HWND hwnd, const Item& it, LPARAM lp, bool exact) {
    // Without strings a search compares the 32-bit values, and exact makes no difference.
    if (!has_strings(hwnd)) return it.data == (DWORD)lp;
    const char* p = static_cast<const char*>(LPTR(lp));
    if (!p) return false;
    if (exact) return lstrcmpi(it.text.c_str(), p) == 0;
    size_t n = strlen(p);
    if (it.text.size() < n) return false;
    // For a prefix search the row's text is cut to the length sought, since lstrcmpi compares
    // whole strings.
    std::string head = it.text.substr(0, n);
    return lstrcmpi(head.c_str(), p) == 0;
}

// The first row after `after` (-1: from the top) that matches, wrapping round.
LRESULT find(HWND hwnd, const ListBox* lb, WPARAM after, LPARAM lp, bool exact) {
    int n = count_of(lb), start = (int16_t)after;
    // An index outside the list starts the search at the top, as -1 does.
    if (start < -1 || start >= n) start = -1;
    for (int k = 1; k <= n; k++) {
        // The starting row is tried last: with 5 rows and start 3 the order is 4, 0, 1, 2, 3, and
        // with start -1 it is 0 to 4. An empty list never reaches the division.
        int i = (start + k) % n;
        if (item_matches(hwnd, lb->items[(size_t)i], lp, exact)) return i;
    }
    return LB_ERR;
}

LRESULT get_text(HWND hwnd, const ListBox* lb, int i, LPARAM lp) {
    if (i < 0 || i >= count_of(lb)) return LB_ERR;
    char* out = static_cast<char*>(LPTR(lp));
    if (!out) return LB_ERR;
    const Item& it = lb->items[(size_t)i];
    if (!has_strings(hwnd)) {
        // The buffer gets the raw value, four bytes with no terminator, matching the length
        // LB_GETTEXTLEN gives.
        memcpy(out, &it.data, sizeof it.data);
        return (LRESULT)sizeof it.data;
    }
    // No size is passed in, so the caller's buffer must hold the text and its terminator: one byte
    // more than LB_GETTEXTLEN and the result here, which leave the terminator out.
    memcpy(out, it.text.c_str(), it.text.size() + 1);
    return (LRESULT)it.text.size();
}

// ---- Input ---------------------------------------------------------------------------

int key_target_row(HWND hwnd, const ListBox* lb, WPARAM vk) {
    // Movement starts from the selected row, or from the caret when nothing is selected.
    int n = count_of(lb), vis = visible_rows(hwnd, lb), at = lb->cur >= 0 ? lb->cur : lb->caret;
    if (n == 0) return -1;
    switch (vk) {
    case VK_UP:
    // With nothing selected, the first arrow key selects the caret row itself instead of stepping
    // past it.
    case VK_LEFT: return lb->cur < 0 ? at : std::max(0, at - 1);
    case VK_DOWN:
    case VK_RIGHT: return lb->cur < 0 ? at : std::min(n - 1, at + 1);
    case VK_PRIOR: return std::max(0, at - std::max(1, vis - 1));
    // With 10 rows, 6 visible, row 2 goes to 7 and row 7 to the last, 9.
    case VK_NEXT: return std::min(n - 1, at + std::max(1, vis - 1));
    case VK_HOME: return 0;
    case VK_END: return n - 1;
    // Tells WM_KEYDOWN that the key does not move the selection.
    default: return -1;
    }
}

LRESULT on_char(HWND hwnd, ListBox* lb, WPARAM wp) {
    if (!has_strings(hwnd) || wp < 0x20) return 0;
    char prefix[2] = {(char)wp, 0};
    // The search starts after the selected row, so typing the same letter again goes on to the
    // next match and wraps round. Only this one character is compared; earlier ones are not kept.
    LRESULT i = find(hwnd, lb, (WPARAM)lb->cur, MAKELP_PTR(prefix), false);
    if (i != LB_ERR) user_select(hwnd, lb, (int)i);
    return 0;
}

LRESULT on_button_down(HWND hwnd, ListBox* lb, LPARAM lp, bool dbl) {
    // The list of a combo box leaves the focus where it is.
    if (GetFocus() != hwnd && !lb->combo) SetFocus(hwnd);
    // Taking the focus sends messages, and the program may have destroyed the list in answer to
    // them.
    if (!(lb = list_of(hwnd))) return 0;
    POINT pt = MAKEPOINT(lp);
    RECT bar = bar_rect(hwnd);
    // The bar lies within the client area, so it has to be tested before the rows.
    if (bar_shown(hwnd, lb) && PtInRect(&bar, pt)) {
        scroll_track_begin(hwnd, bar, true, scroll_info(hwnd, SB_VERT), pt, hwnd, 0);
        redraw_bar(hwnd, lb);
        return 0;
    }
    int i = row_at(hwnd, lb, pt);
    if (i < 0) return 0;
    user_select(hwnd, lb, i);
    if (!(lb = list_of(hwnd))) return 0;
    // The second press of a double click arrives as its own message instead of WM_LBUTTONDOWN. It
    // tells LBN_DBLCLK after any change of selection and starts no drag.
    if (dbl) {
        notify(hwnd, lb, LBN_DBLCLK);
        return 0;
    }
    lb->tracking = true;
    // With the capture, moves outside the window still arrive, which on_mouse_move needs for
    // scrolling past the edges.
    SetCapture(hwnd);
    return 0;
}

LRESULT on_mouse_move(HWND hwnd, ListBox* lb, LPARAM lp) {
    POINT pt = MAKEPOINT(lp);
    int pressed, track;
    // A drag on the bar takes the move before row selection gets to see it.
    if (scroll_tracking(hwnd, &pressed, &track)) {
        scroll_track_move(hwnd, pt);
        if ((lb = list_of(hwnd))) redraw_bar(hwnd, lb);
        return 0;
    }
    if (!lb->tracking || count_of(lb) == 0) return 0;
    RECT rows = rows_rect(hwnd, lb);
    int i;
    // Above or below the rows the selection goes to the row just out of view, and ensure_visible
    // scrolls by it. This happens per pointer move, so a pointer held still does not scroll on.
    if (pt.y < rows.top) i = std::max(0, lb->top - 1);
    else if (pt.y >= rows.bottom) i = std::min(count_of(lb) - 1, lb->top + visible_rows(hwnd, lb));
    else i = std::min(count_of(lb) - 1, lb->top + pt.y / std::max(1, lb->item_height));
    user_select(hwnd, lb, i);
    return 0;
}

LRESULT on_button_up(HWND hwnd, ListBox* lb, LPARAM lp) {
    int pressed, track;
    if (scroll_tracking(hwnd, &pressed, &track)) {
        scroll_track_end(hwnd, MAKEPOINT(lp));
        if ((lb = list_of(hwnd))) redraw_bar(hwnd, lb);
        return 0;
    }
    if (!lb->tracking) return 0;
    // Cleared before the capture is let go, so that a message arriving in between no longer finds
    // a drag. The selection made by the drag stays.
    lb->tracking = false;
    if (GetCapture() == hwnd) ReleaseCapture();
    return 0;
}

// The row under a screen point becomes the selection, without telling
// anyone (a combo box's list follows the pointer this way).
LRESULT track_point(HWND hwnd, ListBox* lb, LPARAM lp) {
    POINT pt = MAKEPOINT(lp);
    ScreenToClient(hwnd, &pt);
    RECT rows = rows_rect(hwnd, lb);
    // Beside the rows or over the bar the selection is left alone and -1 goes back to the caller.
    if (pt.x < rows.left || pt.x >= rows.right || count_of(lb) == 0) return -1;
    int i;
    if (pt.y < rows.top) i = std::max(0, lb->top - 1);
    else if (pt.y >= rows.bottom) i = std::min(count_of(lb) - 1, lb->top + visible_rows(hwnd, lb));
    else i = row_at(hwnd, lb, pt);
    if (i < 0) return -1;
    set_cur(hwnd, lb, i);
    return i;
}

void measure(HWND hwnd, ListBox* lb) {
    HDC hdc = GetDC(hwnd);
    HGDIOBJ old = hdc ? SelectObject(hdc, lb->font ? lb->font : GetStockObject(SYSTEM_FONT)) : 0;
    TEXTMETRIC tm{};
    // Without a device context or usable metrics the row height falls back to 16.
    int h = (hdc && GetTextMetrics(hdc, &tm) && tm.tmHeight > 0) ? tm.tmHeight : 16;
    if (old) SelectObject(hdc, old);
    if (hdc) ReleaseDC(hwnd, hdc);
    if (!owner_drawn(hwnd)) {
        lb->item_height = h;
        return;
    }
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = lb->combo ? ODT_COMBOBOX : ODT_LISTBOX;
    mis.CtlID = (UINT)GetDlgCtrlID(lb->combo ? lb->combo : hwnd);
    RECT rc;
    GetClientRect(hwnd, &rc);
    mis.itemWidth = (UINT)std::max(0, rc.right - rc.left);
    // The font's height goes in as the proposal, so an owner that does not answer WM_MEASUREITEM
    // leaves a usable row height.
    mis.itemHeight = (UINT)h;
    if (HWND owner = owner_of(hwnd, lb)) SendMessage(owner, WM_MEASUREITEM, 0, MAKELP_PTR(&mis));
    // The owner's answer is held to 1 to 255, the range LB_SETITEMHEIGHT accepts as well.
    if ((lb = list_of(hwnd))) lb->item_height = std::max(1, std::min<int>((int)mis.itemHeight, 255));
}

LRESULT on_focus(HWND hwnd, ListBox* lb, bool gained) {
    // Set before drawing, because state_of reads it to decide whether the row has the focus
    // rectangle.
    lb->focused = gained;
    if (!gained && lb->tracking) {
        lb->tracking = false;
        if (GetCapture() == hwnd) ReleaseCapture();
    }
    if (!gained) scroll_track_cancel(hwnd);
    if (!(lb = list_of(hwnd))) return 0;
    // An empty list draws its focus as row -1, the case draw_change keeps for it.
    int row = count_of(lb) == 0 ? -1 : lb->caret;
    draw_change(hwnd, lb, row, ODA_FOCUS, state_of(hwnd, lb, row, true));
    if ((lb = list_of(hwnd))) notify(hwnd, lb, gained ? LBN_SETFOCUS : LBN_KILLFOCUS);
    return 0;
}

LRESULT on_list_message(HWND hwnd, ListBox* lb, UINT msg, WPARAM wp, LPARAM lp) {
    // Only the low 16 bits count and they are signed, so a wParam of 0xFFFF means -1.
    int i = (int16_t)wp;
    switch (msg) {
    case LB_ADDSTRING:
        return insert_at(hwnd, lb, (style_of(hwnd) & LBS_SORT) ? sorted_place(hwnd, lb, lp) : -1, lp);
    // The given place is used even with LBS_SORT; -1 appends.
    case LB_INSERTSTRING: return insert_at(hwnd, lb, i, lp);
    case LB_DELETESTRING: return delete_at(hwnd, lb, i);
    case LB_RESETCONTENT: return reset(hwnd, lb);
    case LB_GETCOUNT: return count_of(lb);
    case LB_SETCURSEL:
        // A row out of range clears the selection as well as returning LB_ERR. Passing -1 clears
        // it too, and also returns LB_ERR.
        if (i >= count_of(lb) || i < -1) {
            set_cur(hwnd, lb, -1);
            return LB_ERR;
        }
        set_cur(hwnd, lb, i);
        return i < 0 ? LB_ERR : i;
    case LB_GETCURSEL: return lb->cur >= 0 ? lb->cur : LB_ERR;
    case LB_GETSEL: return i >= 0 && i < count_of(lb) ? (i == lb->cur ? 1 : 0) : LB_ERR;
    case LB_GETTEXT: return get_text(hwnd, lb, i, lp);
    case LB_GETTEXTLEN:
        if (i < 0 || i >= count_of(lb)) return LB_ERR;
        return has_strings(hwnd) ? (LRESULT)lb->items[(size_t)i].text.size() : (LRESULT)sizeof(DWORD);
    case LB_GETITEMDATA: return i >= 0 && i < count_of(lb) ? (LRESULT)lb->items[(size_t)i].data : LB_ERR;
    case LB_SETITEMDATA:
        if (i < 0 || i >= count_of(lb)) return LB_ERR;
        lb->items[(size_t)i].data = (DWORD)lp;
        return LB_OKAY;
    case LB_GETTOPINDEX: return lb->top;
    case LB_SETTOPINDEX:
        // An empty list accepts an index of 0 or more, which set_top then brings down to 0.
        if (i < 0 || (i >= count_of(lb) && count_of(lb) > 0)) return LB_ERR;
        set_top(hwnd, lb, i);
        return LB_OKAY;
    case LB_FINDSTRING: return find(hwnd, lb, wp, lp, false);
    case LB_FINDSTRINGEXACT: return find(hwnd, lb, wp, lp, true);
    case LB_SELECTSTRING: {
        LRESULT at = find(hwnd, lb, wp, lp, false);
        // Selected through set_cur, so the parent gets no LBN_SELCHANGE for the program's own
        // request.
        if (at != LB_ERR) set_cur(hwnd, lb, (int)at);
        return at;
    }
    case LB_GETITEMRECT: {
        RECT* r = static_cast<RECT*>(LPTR(lp));
        // A row out of view is not an error; its rectangle then lies outside the client area.
        if (!r || i < 0 || i >= count_of(lb)) return LB_ERR;
        *r = row_rect(hwnd, lb, i);
        return LB_OKAY;
    }
    case LB_GETITEMHEIGHT: return lb->item_height;
    case LB_SETITEMHEIGHT:
        if (LOWORD(lp) == 0 || LOWORD(lp) > 255) return LB_ERR;
        lb->item_height = LOWORD(lp);
        sync_bar(hwnd, lb);
        invalidate(hwnd, lb);
        return LB_OKAY;
    case LB_GETCARETINDEX: return lb->caret;
    case LB_SETCARETINDEX:
        if (i < 0 || i >= count_of(lb)) return LB_ERR;
        // Moves the focus rectangle alone; the selected row stays as it is.
        lb->caret = i;
        ensure_visible(hwnd, lb, i);
        invalidate(hwnd, lb);
        return LB_OKAY;
    case LB_SETSEL:
    case LB_GETSELCOUNT:
    case LB_DIR:
    default: return LB_ERR;
    }
}

LRESULT on_message(HWND hwnd, ListBox* lb, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CREATE: measure(hwnd, lb); return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        // BeginPaint and EndPaint run even while redrawing is off, as they validate the window;
        // without them WM_PAINT would keep coming back.
        if (hdc && lb->redraw) paint(hwnd, lb, hdc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_NCPAINT: control_nc_paint(hwnd); return 0;
    // Nothing is erased beforehand because paint fills the rows, the space below them and the bar
    // itself.
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS: return on_focus(hwnd, lb, true);
    case WM_KILLFOCUS: return on_focus(hwnd, lb, false);
    case WM_KEYDOWN: {
        int row = key_target_row(hwnd, lb, wp);
        if (row >= 0) user_select(hwnd, lb, row);
        return 0;
    }
    case WM_CHAR: return on_char(hwnd, lb, wp);
    case WM_LBUTTONDOWN: return on_button_down(hwnd, lb, lp, false);
    case WM_LBUTTONDBLCLK: return on_button_down(hwnd, lb, lp, true);
    case WM_MOUSEMOVE: return on_mouse_move(hwnd, lb, lp);
    case WM_LBUTTONUP: return on_button_up(hwnd, lb, lp);
    case WM_CANCELMODE:
        scroll_track_cancel(hwnd);
        return on_button_up(hwnd, lb, lp);
    case WM_TIMER:
        if (wp == kScrollTimerId) scroll_track_timer(hwnd);
        if (wp == kScrollTimerId && (lb = list_of(hwnd))) redraw_bar(hwnd, lb);
        return 0;
    // The high word names a scroll bar control; 0 means the message is about the window's own bar.
    case WM_VSCROLL: return HIWORD(lp) == 0 ? on_vscroll(hwnd, lb, wp, lp) : 0;
    case kLbScrollChanged:
        // Someone moved the bar (SetScrollPos): the rows follow it.
        if (ScrollInfo* si = scroll_info(hwnd, SB_VERT)) set_top(hwnd, lb, si->pos);
        if ((lb = list_of(hwnd))) redraw_bar(hwnd, lb);
        return 0;
    // Joining a combo box changes who is asked and under which type and number, so the row height
    // is measured again. An owner-drawn drop-down list therefore sends WM_MEASUREITEM here as well
    // as at creation.
    case kLbSetCombo: lb->combo = (HWND)wp; measure(hwnd, lb); return 0;
    case kLbTrackPoint: return track_point(hwnd, lb, lp);
    case WM_SETREDRAW:
        lb->redraw = wp != 0;
        if (lb->redraw) {
            sync_bar(hwnd, lb);
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case WM_SETFONT:
        lb->font = (HFONT)wp;
        // An owner-drawn list keeps the height its owner gave; only text rows follow the font.
        if (!owner_drawn(hwnd)) measure(hwnd, lb);
        if (lp && (lb = list_of(hwnd))) invalidate(hwnd, lb);
        return 0;
    case WM_GETFONT: return lb->font;
    case WM_ENABLE: invalidate(hwnd, lb); return 0;
    case WM_SIZE:
        // A taller window shows more rows, so top may have to come back: 10 rows with top 6 and 4
        // visible get top 2 once 8 are visible.
        lb->top = std::max(0, std::min(lb->top, max_top(hwnd, lb)));
        sync_bar(hwnd, lb);
        return 0;
    default:
        if (msg >= LB_ADDSTRING && msg <= LB_FINDSTRINGEXACT) return on_list_message(hwnd, lb, msg, wp, lp);
        return DefWindowProc(hwnd, msg, wp, lp);
    }
}

LRESULT listbox_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        // The state has to exist before WM_CREATE, which measures the rows; scroll figures left
        // under the same handle are dropped first.
        scroll_forget(hwnd);
        auto lb = std::make_unique<ListBox>();
        // With LBS_NOREDRAW the list starts silent, until the program sends WM_SETREDRAW with a
        // nonzero wParam.
        lb->redraw = !(GetWindowLong(hwnd, GWL_STYLE) & LBS_NOREDRAW);
        g_lists[hwnd] = std::move(lb);
        if (ScrollInfo* si = scroll_info(hwnd, SB_VERT)) *si = ScrollInfo{0, 0, 0, 0, true};
        return DefWindowProc(hwnd, msg, wp, lp);
    }
    if (msg == WM_NCDESTROY) {
        scroll_track_cancel(hwnd);
        scroll_forget(hwnd);
        // Frees the ListBox; from here list_of returns null, which ends the work of any method
        // still running for this window.
        g_lists.erase(hwnd);
        return 0;
    }
    ListBox* lb = list_of(hwnd);
    if (!lb) return DefWindowProc(hwnd, msg, wp, lp);
    return on_message(hwnd, lb, msg, wp, lp);
}

}  // namespace

bool listbox_bar_screen_rect(HWND list, RECT* out) {
    ListBox* lb = list_of(list);
    // Returns false and leaves *out untouched when there is no such list or its bar is not
    // showing.
    if (!lb || !bar_shown(list, lb)) return false;
    RECT r = bar_rect(list);
    POINT tl{r.left, r.top}, br{r.right, r.bottom};
    ClientToScreen(list, &tl);
    ClientToScreen(list, &br);
    SetRect(out, tl.x, tl.y, br.x, br.y);
    return true;
}

// Drops the state without sending WM_DELETEITEM; a list window still there would then get only
// default handling.
void listbox_reset() { g_lists.clear(); }

void listbox_register_class() {
    WNDCLASS wc{};
    // Registering again is skipped when the class is already known.
    if (GetClassInfo(0, "LISTBOX", &wc)) return;
    wc = WNDCLASS{};
    // CS_DBLCLKS is what makes a second press arrive as WM_LBUTTONDBLCLK; without it LBN_DBLCLK
    // would not be told.
    wc.style = CS_DBLCLKS | CS_PARENTDC;
    wc.lpfnWndProc = listbox_proc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = "LISTBOX";
    user_register_system_class(&wc);
}

}  // namespace w16
