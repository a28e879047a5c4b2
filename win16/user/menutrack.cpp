// menutrack.cpp — TrackPopupMenu: the menu windows, their look and the
// modal loop that follows the pointer and the keys.
//
// A tracked menu is one menu window per open level (the root and its open
// cascades), each a top-level popup above everything, owned by the owner's
// top-level window so that it goes when its owner goes. The loop is USER's
// one modal loop: the menu windows take the capture, and every pointer and
// key message, whichever window it is for, is read here before it is
// dispatched; paints and timers go on as usual. The look is Windows 3.1's:
// a black frame around a COLOR_MENU face, the system font, the selection in
// COLOR_HIGHLIGHT, a check mark at the left and an arrow at the right of an
// item that opens a submenu, both drawn from bit patterns of the layer.
#include <cctype>
#include <cstring>

#include "user/menu.h"
#include "user/queue.h"
#include "user/window.h"
#include "win16/gdi.h"

namespace w16 {

namespace {

constexpr int kBorder = 1;
constexpr int kCheckMargin = 16;  // left of the text: the check mark's room
constexpr int kArrowMargin = 16;  // right of the text: the submenu arrow's room
constexpr int kTabGap = 16;       // between the text and its right-aligned part
constexpr int kSeparatorHeight = 8;
constexpr int kCascadeOverlap = 3;  // a submenu opens over its parent's edge
constexpr UINT kNcMouseLast = 0x00A9;  // the last non-client pointer message

// The check mark (7 x 7) and the submenu arrow (4 x 7), one row a byte, the
// leftmost pixel in the high bit.
constexpr BYTE kCheckBits[7] = {0x02, 0x06, 0x8E, 0xDC, 0xF8, 0x70, 0x20};
constexpr int kCheckW = 7, kCheckH = 7;
constexpr BYTE kArrowBits[7] = {0x80, 0xC0, 0xE0, 0xF0, 0xE0, 0xC0, 0x80};
constexpr int kArrowW = 4, kArrowH = 7;

struct Level {
    HMENU hmenu = 0;
    HWND hwnd = 0;
    int selected = -1;
    std::vector<RECT> rects;  // client coordinates of the menu window
    RECT screen{};
    int tab_x = 0;
};

struct Tracker {
    HWND owner = 0;
    UINT flags = 0;
    bool system = false;
    bool has_keep = false;
    RECT keep{};
    std::vector<Level> levels;
    bool done = false;
    bool armed = false;  // a release may choose (the pointer moved or pressed in here)
    POINT start{};
    bool chosen = false;
    UINT command = 0;
    // A system menu opened by a click: when, on its box or on this icon
    // window of a minimized owner.
    DWORD box_click_time = 0;
    HWND icon = 0;
    bool above = false;    // the root menu ends just above the point it opens at
    bool tearing = false;  // the tracker destroys its own windows
};

Tracker* g_tracker = nullptr;

HBRUSH sys_brush(int colour) { return (HBRUSH)(colour + 1); }

bool item_enabled(const MenuItem& it) { return !(it.flags & (MF_GRAYED | MF_DISABLED)); }

MenuItem* level_item(const Level& l, int pos) {
    Menu* m = menu_get(l.hmenu);
    if (!m || pos < 0 || pos >= (int)m->items.size()) return nullptr;
    return &m->items[pos];
}

int level_of_window(HWND hwnd) {
    if (!g_tracker) return -1;
    for (size_t i = 0; i < g_tracker->levels.size(); i++)
        if (g_tracker->levels[i].hwnd == hwnd) return (int)i;
    return -1;
}

// ---- Drawing ----

void draw_bits(HDC hdc, const BYTE* rows, int w, int h, int x, int y, COLORREF colour) {
    for (int r = 0; r < h; r++)
        for (int c = 0; c < w; c++)
            if (rows[r] & (0x80 >> c)) SetPixel(hdc, x + c, y + r, colour);
}

void draw_owner_item(const Level& l, const MenuItem& it, HDC hdc, const RECT& rc, UINT action,
                     bool selected) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_MENU;
    dis.itemID = it.id;
    dis.itemAction = action;
    dis.itemState = (selected ? ODS_SELECTED : 0) | ((it.flags & MF_GRAYED) ? ODS_GRAYED : 0) |
                    ((it.flags & MF_DISABLED) ? ODS_DISABLED : 0) |
                    ((it.flags & MF_CHECKED) ? ODS_CHECKED : 0);
    dis.hwndItem = (HWND)l.hmenu;  // for menus Windows hands the menu here
    dis.hDC = hdc;
    dis.rcItem = rc;
    dis.itemData = it.data;
    int saved = SaveDC(hdc);
    SendMessage(g_tracker->owner, WM_DRAWITEM, 0, MAKELP_PTR(&dis));
    RestoreDC(hdc, saved);
}

void draw_text_item(const Level& l, const MenuItem& it, HDC hdc, const RECT& rc, bool selected) {
    COLORREF fore = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    if (!item_enabled(it)) fore = GetSysColor(COLOR_GRAYTEXT);
    FillRect(hdc, &rc, sys_brush(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, fore);
    size_t tab = it.text.find('\t');
    std::string left = it.text.substr(0, tab);
    RECT tr = rc;
    tr.left += kCheckMargin;
    DrawText(hdc, left.c_str(), (int)left.size(), &tr, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if (tab != std::string::npos) {
        std::string right = it.text.substr(tab + 1);
        tr.left = rc.left + l.tab_x;
        DrawText(hdc, right.c_str(), (int)right.size(), &tr, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    }
}

void draw_item(const Level& l, int pos, HDC hdc, UINT action) {
    const MenuItem* it = level_item(l, pos);
    if (!it || pos >= (int)l.rects.size()) return;
    const RECT& rc = l.rects[pos];
    bool selected = pos == l.selected;
    if (it->flags & MF_SEPARATOR) {
        FillRect(hdc, &rc, sys_brush(COLOR_MENU));
        RECT line = rc;
        line.top = (rc.top + rc.bottom) / 2;
        line.bottom = line.top + 1;
        FillRect(hdc, &line, sys_brush(COLOR_MENUTEXT));
        return;
    }
    if (it->flags & MF_OWNERDRAW) draw_owner_item(l, *it, hdc, rc, action, selected);
    else draw_text_item(l, *it, hdc, rc, selected);
    COLORREF mark = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    int mid = (rc.top + rc.bottom) / 2;
    if ((it->flags & MF_CHECKED) && !(it->flags & MF_OWNERDRAW))
        draw_bits(hdc, kCheckBits, kCheckW, kCheckH, rc.left + 4, mid - kCheckH / 2, mark);
    if (it->flags & MF_POPUP)
        draw_bits(hdc, kArrowBits, kArrowW, kArrowH, rc.right - 10, mid - kArrowH / 2, mark);
}

void paint_level(const Level& l, HDC hdc) {
    RECT cr;
    GetClientRect(l.hwnd, &cr);
    FrameRect(hdc, &cr, sys_brush(COLOR_WINDOWFRAME));
    InflateRect(&cr, -kBorder, -kBorder);
    FillRect(hdc, &cr, sys_brush(COLOR_MENU));
    for (size_t i = 0; i < l.rects.size(); i++) draw_item(l, (int)i, hdc, ODA_DRAWENTIRE);
}

void redraw_item(const Level& l, int pos) {
    if (pos < 0 || !l.hwnd) return;
    HDC hdc = GetDC(l.hwnd);
    if (!hdc) return;
    draw_item(l, pos, hdc, ODA_SELECT);
    ReleaseDC(l.hwnd, hdc);
}

// ---- The menu window ----

LRESULT menu_wndproc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        int li = level_of_window(hwnd);
        if (hdc && li >= 0) paint_level(g_tracker->levels[li], hdc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_CANCELMODE:
        if (g_tracker) g_tracker->done = true;
        return 0;
    case WM_DESTROY: {
        // Destroyed from outside (its owner went): the loop ends.
        int li = level_of_window(hwnd);
        if (li >= 0 && !g_tracker->tearing) {
            g_tracker->levels[li].hwnd = 0;
            g_tracker->done = true;
            PostMessage(0, WM_NULL, 0, 0);  // wakes the loop if it waits for input
        }
        return 0;
    }
    default: return DefWindowProc(hwnd, msg, wp, lp);
    }
}

void register_menu_class() {
    WNDCLASS wc{};
    if (GetClassInfo(0, kMenuClass, &wc)) return;
    wc.style = CS_SAVEBITS | CS_GLOBALCLASS;
    wc.lpfnWndProc = menu_wndproc;
    wc.lpszClassName = kMenuClass;
    user_register_system_class(&wc);
}

// ---- Layout ----

// Measures the items (owner-drawn ones through the owner, once each) and
// lays them out in a column; *cx, *cy is the window's size.
void layout_level(Level& l, int* cx, int* cy) {
    Menu* m = menu_get(l.hmenu);
    HDC hdc = CreateCompatibleDC(0);
    SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    int line_h = tm.tmHeight + 2;
    if (line_h < GetSystemMetrics(SM_CYMENU)) line_h = GetSystemMetrics(SM_CYMENU);
    std::vector<int> heights(m->items.size());
    int left_w = 0, right_w = 0, other_w = 0;
    for (size_t i = 0; i < m->items.size(); i++) {
        MenuItem& it = m->items[i];
        if (it.flags & MF_SEPARATOR) {
            heights[i] = kSeparatorHeight;
        } else if (it.flags & MF_OWNERDRAW) {
            if (!it.measured) {
                MEASUREITEMSTRUCT mis{ODT_MENU, 0, it.id, 0, 0, it.data};
                SendMessage(g_tracker->owner, WM_MEASUREITEM, 0, MAKELP_PTR(&mis));
                if (!(m = menu_get(l.hmenu)) || i >= m->items.size()) break;
                m->items[i].measured = true;
                m->items[i].od_cx = mis.itemWidth;
                m->items[i].od_cy = mis.itemHeight;
            }
            const MenuItem& od = m->items[i];
            heights[i] = od.od_cy;
            int w = od.od_cx + ((od.flags & MF_POPUP) ? kArrowMargin : 0);
            if (w > other_w) other_w = w;
        } else {
            std::string left, right;
            menu_split_text(it.text, &left, &right);
            int lw = LOWORD(GetTextExtent(hdc, left.c_str(), (int)left.size()));
            int rw = LOWORD(GetTextExtent(hdc, right.c_str(), (int)right.size()));
            if (lw > left_w) left_w = lw;
            if (rw > right_w) right_w = rw;
            heights[i] = line_h;
        }
    }
    DeleteDC(hdc);
    int text_w = kCheckMargin + left_w + (right_w ? kTabGap + right_w : 0) + kArrowMargin;
    int inner_w = text_w > other_w ? text_w : other_w;
    l.tab_x = kCheckMargin + left_w + kTabGap;
    // One column, or more: where an item asks for a break, and where the
    // column would run off the bottom of the screen.
    int max_y = GetSystemMetrics(SM_CYSCREEN) - kBorder;
    l.rects.assign(heights.size(), RECT{});
    int x = kBorder, y = kBorder, bottom = kBorder;
    for (size_t i = 0; i < heights.size(); i++) {
        bool asked = m && i < m->items.size() &&
                     (m->items[i].flags & (MF_MENUBREAK | MF_MENUBARBREAK));
        if (i > 0 && y > kBorder && (asked || y + heights[i] > max_y)) {
            x += inner_w;
            y = kBorder;
        }
        SetRect(&l.rects[i], x, y, x + inner_w, y + heights[i]);
        y += heights[i];
        if (y > bottom) bottom = y;
    }
    *cx = x + inner_w + kBorder;
    *cy = bottom + kBorder;
}

// Keeps the rectangle of size cx, cy at (*x, *y) on the screen.
void fit_on_screen(int* x, int* y, int cx, int cy) {
    int sx = GetSystemMetrics(SM_CXSCREEN), sy = GetSystemMetrics(SM_CYSCREEN);
    if (*x + cx > sx) *x = sx - cx;
    if (*y + cy > sy) *y = sy - cy;
    if (*x < 0) *x = 0;
    if (*y < 0) *y = 0;
}

// Opens hmenu as a new level: the root at (x, y) by the alignment flags, a
// cascade beside its parent's item. False when it cannot be shown.
bool open_level(HMENU hmenu, int parent_pos, int x, int y) {
    Tracker& t = *g_tracker;
    if ((int)t.levels.size() >= kMaxMenuDepth) return false;
    bool sys_root = t.system && t.levels.empty();
    SendMessage(t.owner, WM_INITMENUPOPUP, hmenu,
                MAKELPARAM(parent_pos < 0 ? 0 : parent_pos, sys_root));
    if (!menu_get(hmenu) || !IsWindow(t.owner) || t.done) return false;
    Level l;
    l.hmenu = hmenu;
    int cx, cy;
    layout_level(l, &cx, &cy);
    if (!menu_get(hmenu) || !IsWindow(t.owner)) return false;
    if (t.levels.empty()) {
        if (t.flags & TPM_RIGHTALIGN) x -= cx;
        else if (t.flags & TPM_CENTERALIGN) x -= cx / 2;
        if (t.above) y -= cy;
    } else {
        const Level& p = t.levels.back();
        if (parent_pos < 0 || parent_pos >= (int)p.rects.size()) return false;
        RECT item = p.rects[parent_pos];
        x = p.screen.right - kCascadeOverlap;
        y = p.screen.top + item.top - kBorder;
        if (x + cx > GetSystemMetrics(SM_CXSCREEN)) x = p.screen.left - cx + kCascadeOverlap;
    }
    fit_on_screen(&x, &y, cx, cy);
    Wnd* top = wnd_top_level(wnd_get(t.owner));
    l.hwnd = CreateWindowEx(WS_EX_TOPMOST, kMenuClass, "", WS_POPUP, x, y, cx, cy,
                            top ? top->hwnd : 0, 0, 0, nullptr);
    if (!l.hwnd) return false;
    SetRect(&l.screen, x, y, x + cx, y + cy);
    t.levels.push_back(std::move(l));
    SetWindowPos(t.levels.back().hwnd, HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    return true;
}

void close_levels_from(size_t first) {
    Tracker& t = *g_tracker;
    bool was = t.tearing;
    t.tearing = true;
    while (t.levels.size() > first) {
        HWND hwnd = t.levels.back().hwnd;
        t.levels.pop_back();
        if (hwnd && IsWindow(hwnd)) DestroyWindow(hwnd);
    }
    t.tearing = was;
    if (!t.levels.empty() && GetCapture() != t.levels.front().hwnd)
        SetCapture(t.levels.front().hwnd);
}

// ---- Selection and choice ----

void notify_select(const Level& l, const MenuItem& it, bool mouse) {
    Tracker& t = *g_tracker;
    UINT f = (it.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_OWNERDRAW |
                          MF_SEPARATOR)) | MF_HILITE;
    if (mouse) f |= MF_MOUSESELECT;
    if (t.system) f |= MF_SYSMENU;
    SendMessage(t.owner, WM_MENUSELECT, (it.flags & MF_POPUP) ? it.submenu : it.id,
                MAKELPARAM(f, l.hmenu));
}

void open_submenu(int li, bool select_first);

// Highlights item pos of level li (-1: none), closing the deeper levels;
// with the pointer, a submenu item opens its submenu at once.
void select_item(int li, int pos, bool mouse) {
    Tracker& t = *g_tracker;
    if (li < 0 || li >= (int)t.levels.size()) return;
    Level& l = t.levels[li];
    if (l.selected == pos) {
        if ((size_t)li + 1 < t.levels.size() && mouse) close_levels_from(li + 2);
        return;
    }
    close_levels_from(li + 1);
    int old = l.selected;
    l.selected = pos;
    redraw_item(l, old);
    redraw_item(l, pos);
    const MenuItem* it = level_item(l, pos);
    if (!it) return;
    MenuItem copy = *it;
    notify_select(l, copy, mouse);
    if (mouse && (copy.flags & MF_POPUP) && item_enabled(copy)) open_submenu(li, false);
}

void open_submenu(int li, bool select_first) {
    Tracker& t = *g_tracker;
    if (li < 0 || li >= (int)t.levels.size() || t.done) return;
    const Level& l = t.levels[li];
    const MenuItem* it = level_item(l, l.selected);
    if (!it || !(it->flags & MF_POPUP) || !item_enabled(*it)) return;
    close_levels_from(li + 1);
    if (!open_level(it->submenu, l.selected, 0, 0)) return;
    if (!select_first) return;
    Menu* m = menu_get(t.levels.back().hmenu);
    for (size_t i = 0; m && i < m->items.size(); i++)
        if (!(m->items[i].flags & MF_SEPARATOR)) {
            select_item((int)t.levels.size() - 1, (int)i, false);
            break;
        }
}

// Chooses item pos of level li: a command ends the loop, a submenu opens.
void choose(int li, int pos) {
    Tracker& t = *g_tracker;
    const MenuItem* it = level_item(t.levels[li], pos);
    if (!it || (it->flags & MF_SEPARATOR) || !item_enabled(*it)) return;
    if (it->flags & MF_POPUP) {
        select_item(li, pos, false);
        open_submenu(li, true);
        return;
    }
    t.command = it->id;
    t.chosen = true;
    t.done = true;
}

// ---- Pointer ----

// The level and item under a screen point, the deepest level first.
bool hit(POINT pt, int* li, int* pos) {
    Tracker& t = *g_tracker;
    for (int i = (int)t.levels.size() - 1; i >= 0; i--) {
        const Level& l = t.levels[i];
        if (!PtInRect(&l.screen, pt)) continue;
        *li = i;
        *pos = -1;
        POINT c{(int16_t)(pt.x - l.screen.left), (int16_t)(pt.y - l.screen.top)};
        for (size_t k = 0; k < l.rects.size(); k++)
            if (PtInRect(&l.rects[k], c)) {
                const MenuItem* it = level_item(l, (int)k);
                if (it && !(it->flags & MF_SEPARATOR)) *pos = (int)k;
            }
        return true;
    }
    return false;
}

// The second click of a double click on what opened the menu: the
// system-menu box (the window closes) or a minimized window's icon (it opens).
bool second_click(const MSG& msg, POINT pt, UINT kind, UINT* command) {
    Tracker& t = *g_tracker;
    if (!t.box_click_time || (kind != WM_LBUTTONDOWN && kind != WM_LBUTTONDBLCLK) ||
        msg.time - t.box_click_time > GetDoubleClickTime() || !IsWindow(t.owner))
        return false;
    bool on_it = t.icon ? WindowFromPoint(pt) == t.icon
                        : SendMessage(t.owner, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y)) == HTSYSMENU;
    if (on_it) *command = t.icon ? SC_RESTORE : SC_CLOSE;
    return on_it;
}

bool may_choose_with(UINT msg) {
    if (msg == WM_LBUTTONUP || msg == WM_NCLBUTTONUP) return true;
    return (msg == WM_RBUTTONUP || msg == WM_NCRBUTTONUP) && (g_tracker->flags & TPM_RIGHTBUTTON);
}

void on_pointer(const MSG& msg) {
    Tracker& t = *g_tracker;
    bool nc = msg.message >= WM_NCMOUSEMOVE && msg.message <= kNcMouseLast;
    POINT pt = MAKEPOINT(msg.lParam);
    if (!nc) ClientToScreen(msg.hwnd, &pt);
    UINT kind = nc ? msg.message - WM_NCMOUSEMOVE + WM_MOUSEMOVE : msg.message;
    int li = -1, pos = -1;
    bool inside = hit(pt, &li, &pos);
    switch (kind) {
    case WM_MOUSEMOVE:
        if (pt.x != t.start.x || pt.y != t.start.y) t.armed = true;
        if (inside) {
            select_item(li, pos, true);
        } else if (!t.levels.empty()) {
            int deepest = (int)t.levels.size() - 1;
            const MenuItem* it = level_item(t.levels[deepest], t.levels[deepest].selected);
            if (it && !(it->flags & MF_POPUP)) select_item(deepest, -1, true);
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        if (second_click(msg, pt, kind, &t.command)) {
            t.chosen = true;
            t.done = true;
            break;
        }
        t.armed = true;
        if (inside) select_item(li, pos, true);
        else if (!(t.has_keep && PtInRect(&t.keep, pt))) t.done = true;
        break;
    default:  // a release
        if (!t.armed || !inside || pos < 0 || !may_choose_with(kind)) break;
        if (const MenuItem* it = level_item(t.levels[li], pos); it && !(it->flags & MF_POPUP))
            choose(li, pos);
        break;
    }
}

// ---- Keyboard ----

void step_selection(int dir) {
    Tracker& t = *g_tracker;
    int li = (int)t.levels.size() - 1;
    Menu* m = menu_get(t.levels[li].hmenu);
    int n = m ? (int)m->items.size() : 0;
    int pos = t.levels[li].selected;
    for (int k = 0; k < n; k++) {
        pos = pos < 0 ? (dir > 0 ? 0 : n - 1) : (pos + dir + n) % n;
        if (!(m->items[pos].flags & MF_SEPARATOR)) {
            select_item(li, pos, false);
            return;
        }
    }
}

void on_key(MSG* msg) {
    Tracker& t = *g_tracker;
    int li = (int)t.levels.size() - 1;
    switch (msg->wParam) {
    case VK_ESCAPE:
        if (li > 0) close_levels_from(li);
        else t.done = true;
        break;
    case VK_UP: step_selection(-1); break;
    case VK_DOWN: step_selection(1); break;
    case VK_RIGHT: open_submenu(li, true); break;
    case VK_LEFT:
        if (li > 0) close_levels_from(li);
        break;
    case VK_RETURN:
        if (t.levels[li].selected >= 0) choose(li, t.levels[li].selected);
        break;
    case VK_MENU:
        if (!(msg->lParam & (1L << 30))) t.done = true;  // Alt alone leaves the menu
        break;
    default:
        TranslateMessage(msg);  // mnemonics come as characters
        break;
    }
}

void on_char(const MSG& msg) {
    Tracker& t = *g_tracker;
    int li = (int)t.levels.size() - 1;
    Level& l = t.levels[li];
    Menu* m = menu_get(l.hmenu);
    if (!m) return;
    char ch = (char)std::tolower((unsigned char)(msg.wParam & 0xFF));
    std::vector<int> matches;
    for (size_t i = 0; i < m->items.size(); i++) {
        const MenuItem& it = m->items[i];
        if (!(it.flags & (MF_SEPARATOR | MF_OWNERDRAW)) && menu_mnemonic(it.text) == ch)
            matches.push_back((int)i);
    }
    if (matches.size() == 1) {
        select_item(li, matches[0], false);
        choose(li, matches[0]);
        return;
    }
    if (!matches.empty()) {
        int next = matches[0];
        for (int p : matches)
            if (p > l.selected) {
                next = p;
                break;
            }
        select_item(li, next, false);
        return;
    }
    UINT kind = (t.system && li == 0) ? MF_SYSMENU : MF_POPUP;
    LRESULT r = SendMessage(t.owner, WM_MENUCHAR, (WPARAM)(BYTE)ch, MAKELPARAM(kind, l.hmenu));
    if (t.done || (int)t.levels.size() <= li) return;
    if (HIWORD(r) == 1) t.done = true;
    if (HIWORD(r) == 2 && level_item(l, LOWORD(r))) {
        select_item(li, LOWORD(r), false);
        choose(li, LOWORD(r));
    }
}

// ---- The loop ----

bool still_valid() {
    Tracker& t = *g_tracker;
    if (!IsWindow(t.owner) || t.levels.empty()) return false;
    for (const Level& l : t.levels)
        if (!menu_get(l.hmenu) || !IsWindow(l.hwnd)) return false;
    return true;
}

bool is_pointer(UINT m) {
    return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= kNcMouseLast);
}

bool filter(MSG* msg, void*) {
    Tracker& t = *g_tracker;
    UINT m = msg->message;
    bool input = is_pointer(m) || (m >= WM_KEYFIRST && m <= WM_KEYLAST);
    if (!still_valid()) {
        t.done = true;
        return input;
    }
    if (is_pointer(m)) on_pointer(*msg);
    else if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN) on_key(msg);
    else if (m == WM_CHAR || m == WM_SYSCHAR) on_char(*msg);
    return input;
}

// What opened a system menu with a click: when, and the icon clicked (0:
// the system-menu box).
struct Opener {
    DWORD click_time = 0;
    HWND icon = 0;
};

bool track(HMENU hmenu, UINT flags, int x, int y, HWND owner, const RECT* keep, bool system,
           bool by_keyboard, Opener opener = Opener{}) {
    if (g_tracker || !menu_get(hmenu) || !IsWindow(owner)) return false;
    register_menu_class();
    Tracker t;
    t.owner = owner;
    t.flags = flags;
    t.system = system;
    t.box_click_time = opener.click_time;
    t.icon = opener.icon;
    t.above = opener.icon != 0;
    if (keep) {
        t.has_keep = true;
        t.keep = *keep;
    }
    GetCursorPos(&t.start);
    g_tracker = &t;
    SendMessage(owner, WM_INITMENU, hmenu, 0);
    if (!open_level(hmenu, -1, x, y)) {
        close_levels_from(0);
        g_tracker = nullptr;
        return false;
    }
    SetCapture(t.levels.front().hwnd);
    if (by_keyboard) step_selection(1);
    ModalLoop loop;
    loop.done = &t.done;
    loop.pre_translate = filter;
    loop.idle_owner = owner;
    loop.idle_code = MSGF_MENU;
    if (!t.done) user_modal_loop(loop);
    HWND capture_window = t.levels.empty() ? 0 : t.levels.front().hwnd;
    if (capture_window && GetCapture() == capture_window) ReleaseCapture();
    close_levels_from(0);
    if (GetCapture() && level_of_window(GetCapture()) >= 0) ReleaseCapture();
    g_tracker = nullptr;
    if (IsWindow(owner)) {
        SendMessage(owner, WM_MENUSELECT, 0, MAKELPARAM(0xFFFF, 0));
        if (t.chosen) PostMessage(owner, system ? WM_SYSCOMMAND : WM_COMMAND, t.command, 0);
    }
    return true;
}

}  // namespace

bool menu_track(HMENU hmenu, UINT flags, int x, int y, HWND owner, const RECT* keep) {
    return track(hmenu, flags, x, y, owner, keep, menu_system_owner(hmenu) == owner && owner,
                 false);
}

bool menu_track_system(HWND hwnd, DWORD box_click_time) {
    Wnd* w = wnd_top_level(wnd_get(hwnd));
    if (!w) return false;
    HMENU hmenu = GetSystemMenu(w->hwnd, FALSE);
    if (!hmenu) return false;
    menu_update_system(hmenu);
    // Under the system-menu box: the top left corner of the client area's
    // band, or of the window itself when it has no caption.
    POINT p = wnd_screen_origin(w);
    if ((w->style & WS_CAPTION) == WS_CAPTION) {
        RECT in = nc_insets(w->style, w->ex_style);
        p.x += in.left;
        p.y += in.top;
    }
    return track(hmenu, TPM_LEFTALIGN | TPM_LEFTBUTTON, p.x, p.y, w->hwnd, nullptr, true, true,
                 Opener{box_click_time, 0});
}

bool menu_track_icon(HWND hwnd, HWND icon, DWORD click_time) {
    RECT r;
    GetWindowRect(icon, &r);
    HMENU hmenu = menu_make_icon_menu(hwnd);
    if (!hmenu || r.right <= r.left) {
        if (hmenu) DestroyMenu(hmenu);
        return false;
    }
    bool ok = track(hmenu, TPM_LEFTALIGN | TPM_LEFTBUTTON, r.left, r.top, hwnd, nullptr, true, false,
                    Opener{click_time, icon});
    DestroyMenu(hmenu);
    return ok;
}

bool menu_tracking() { return g_tracker != nullptr; }

HWND menu_tracking_owner() { return g_tracker ? g_tracker->owner : 0; }

std::vector<TrackedLevel> menu_tracked_levels() {
    std::vector<TrackedLevel> out;
    if (!g_tracker) return out;
    for (const Level& l : g_tracker->levels) {
        TrackedLevel tl;
        tl.hmenu = l.hmenu;
        tl.hwnd = l.hwnd;
        tl.selected = l.selected;
        for (RECT r : l.rects) {
            OffsetRect(&r, l.screen.left, l.screen.top);
            tl.items.push_back(r);
        }
        out.push_back(std::move(tl));
    }
    return out;
}

void menu_cancel_tracking() {
    if (!g_tracker) return;
    g_tracker->done = true;
    PostMessage(0, WM_NULL, 0, 0);  // wakes the loop, which may be waiting for input
}

void menu_track_forget(HMENU hmenu) {
    if (!g_tracker) return;
    for (const Level& l : g_tracker->levels)
        if (l.hmenu == hmenu) {
            menu_cancel_tracking();
            return;
        }
}

}  // namespace w16

BOOL TrackPopupMenu(HMENU hmenu, UINT fuFlags, int x, int y, int nReserved, HWND hwnd,
                    const RECT* lprc) {
    (void)nReserved;
    return w16::menu_track(hmenu, fuFlags, x, y, hwnd, lprc) ? TRUE : FALSE;
}
