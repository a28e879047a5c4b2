// viewer.cpp — the help viewer: one top-level window that shows a page of a
// help document (helpdoc.h) wrapped to its width, with a button bar at the
// top and a scroll bar of its own.
//
// The page is laid out into rows once per width (WM_SIZE) and per page, and
// painted from them; scrolling moves a pixel offset. Jumps are drawn green
// and underlined, as Windows help draws them; a click on one, or Enter on
// the one Tab (Shift+Tab) has chosen, shows its topic. The bar's buttons are
// 目次 (the contents, the first page), 検索 (the search dialog), 戻る (the
// pages shown before, most recent first) and << >> (the pages in file
// order); a button that cannot act is disabled. Keys: arrows (one line),
// Page Up / Page Down (one screen less a line), Home / End, Alt with a
// button's letter, Escape closes. The scroll bar at the right answers clicks
// on its arrows and its track (held down they repeat) and drags of its
// thumb. The hosts deliver no mouse wheel, so there is none here. The layer
// has no menu bar, so the button bar sits under the caption.
#include <algorithm>
#include <unordered_map>

#include "help/help.h"
#include "kernel/cp932.h"
#include "user/window.h"
#include "win16/gdi.h"
#include "win16/kernel.h"

namespace w16 {

namespace {

enum Face { kBody, kBold, kTopic, kFaceCount };

// How each kind of block is set: its face, where its text starts, the space
// before and after it. Terms put their name at kTermX in bold above the text.
struct BlockStyle {
    Face face;
    int indent;
    int before;
    int after;
    COLORREF colour;
};
const BlockStyle kStyles[] = {
    {kTopic, 0, 14, 8, RGB(0, 0, 128)},    // kTopic
    {kBold, 0, 8, 4, RGB(0, 0, 128)},      // kSection
    {kBody, 0, 0, 8, RGB(0, 0, 0)},        // kParagraph
    {kBody, 24, 0, 4, RGB(0, 0, 0)},       // kBullet
    {kBody, 24, 0, 8, RGB(0, 0, 0)},       // kTerm
};
const COLORREF kJumpColour = RGB(0, 128, 0);

constexpr int kMargin = 8;
constexpr int kBulletX = 8;
constexpr int kTermX = 8;
constexpr UINT kRepeatTimer = 1;
constexpr UINT kRepeatFirstMs = 400;
constexpr UINT kRepeatMs = 60;
constexpr size_t kHistoryMax = 64;  // pages 戻る remembers; the oldest go first
constexpr int kBarPad = 3;          // around the buttons of the bar
constexpr int kButtonGap = 2;

// A piece of a jump on one row: bytes of the block's text, and where it
// lies on the page (x from the text area's left, y the row's top).
struct Hot {
    int jump = 0;  // the page's jumps, counted in text order
    int topic = 0;
    size_t offset = 0;
    size_t length = 0;
    int x0 = 0, x1 = 0, y = 0, h = 0;
};

struct Row {
    int block = 0;
    int y = 0;          // page y of the row's top
    int x = 0;          // from the text area's left margin
    Face face = kBody;
    bool term = false;  // the text is the block's term
    bool mark = false;  // a list item's first row: the mark goes before it
    size_t offset = 0;
    size_t length = 0;
    size_t hot_first = 0, hot_end = 0;  // its pieces of jumps in `hots`
};

enum class Part { kNone, kUp, kDown, kPageUp, kPageDown, kThumb };

// A page shown before, for 戻る.
struct Place {
    int page = 0;
    int top = 0;
};

struct Viewer {
    HWND hwnd = 0;
    std::string file;
    HelpDoc doc;
    std::vector<HelpPage> pages;
    int page = 0;
    std::vector<Place> history;
    std::vector<Row> rows;
    std::vector<Hot> hots;
    bool searchable = false;  // the document has topics (keywords need one)
    int jumps = 0;   // on the page
    int focus = -1;  // the jump Tab has chosen
    std::vector<int> block_y;
    int doc_height = 0;
    int top = 0;
    HWND buttons[kHelpButtonCount] = {};
    int bar_height = 0;
    HFONT fonts[kFaceCount] = {};
    bool own_font[kFaceCount] = {};
    int font_height[kFaceCount] = {};
    int font_ascent[kFaceCount] = {};
    HBRUSH jump_brush = 0;  // the line under a jump
    unsigned generation = 0;  // counts the documents shown
    std::unordered_map<uint32_t, int> widths;  // face << 16 | character code
    Part held = Part::kNone;
    int drag_offset = 0;
};

Viewer g_view;

// ---- Geometry ----------------------------------------------------------------

int bar_width() { return GetSystemMetrics(SM_CXVSCROLL); }

RECT client() {
    RECT rc{};
    GetClientRect(g_view.hwnd, &rc);
    return rc;
}

// The client area below the button bar.
RECT view_rect() {
    RECT rc = client();
    rc.top = (int16_t)std::min<int>(rc.bottom, rc.top + g_view.bar_height);
    return rc;
}

RECT button_bar_rect() {
    RECT rc = client();
    rc.bottom = (int16_t)std::min<int>(rc.bottom, rc.top + g_view.bar_height);
    return rc;
}

RECT text_rect() {
    RECT rc = view_rect();
    rc.right = (int16_t)std::max<int>(rc.left, rc.right - bar_width());
    return rc;
}

RECT bar_rect() {
    RECT rc = view_rect();
    rc.left = (int16_t)std::max<int>(rc.left, rc.right - bar_width());
    return rc;
}

int line_step() { return std::max(1, g_view.font_height[kBody]); }
int max_top() {
    RECT t = text_rect();
    return std::max(0, g_view.doc_height - (t.bottom - t.top));
}
int page_step() {
    RECT t = text_rect();
    return std::max(line_step(), t.bottom - t.top - line_step());
}

// The thumb is a square button, as in Windows 3.1, moving along the track
// between the two arrows; an empty range has none.
RECT thumb_rect() {
    RECT bar = bar_rect();
    int side = bar.right - bar.left;
    int track = (bar.bottom - bar.top) - 3 * side;
    RECT thumb{};
    if (max_top() == 0 || track < 0) return thumb;
    int y = bar.top + side + (int)((long long)g_view.top * track / max_top());
    SetRect(&thumb, bar.left, y, bar.right, y + side);
    return thumb;
}

// A piece of a jump in client coordinates, as it shows now.
RECT hot_rect(const Hot& hot) {
    RECT t = text_rect();
    int x = t.left + kMargin, y = t.top + hot.y - g_view.top;
    RECT rc{};
    SetRect(&rc, x + hot.x0, y, x + hot.x1, y + hot.h);
    return rc;
}

// ---- Layout --------------------------------------------------------------------

int char_width(HDC hdc, Face face, const char* ch, size_t len) {
    uint32_t code = len == 2 ? ((unsigned char)ch[0] << 8 | (unsigned char)ch[1]) : (unsigned char)ch[0];
    uint32_t key = (uint32_t)face << 16 | code;
    auto it = g_view.widths.find(key);
    if (it != g_view.widths.end()) return it->second;
    SIZE size{};
    GetTextExtentPoint(hdc, ch, (int)len, &size);
    g_view.widths[key] = size.cx;
    return size.cx;
}

int text_width(HDC hdc, Face face, std::string_view text, size_t from, size_t to) {
    int w = 0;
    for (size_t i = from; i < to; i += help_char_len(text, i)) w += char_width(hdc, face, text.data() + i, help_char_len(text, i));
    return w;
}

// The pieces of the block's jumps that lie on `row`, added to the hots. The
// page's jumps are counted from `first_jump`, the block's first.
void add_hots(HDC hdc, Row* row, const HelpBlock& b, int first_jump) {
    Viewer& v = g_view;
    row->hot_first = v.hots.size();
    size_t begin = row->offset, end = row->offset + row->length;
    for (size_t j = 0; j < b.jumps.size(); j++) {
        const HelpJump& jump = b.jumps[j];
        size_t from = std::max(begin, jump.offset), to = std::min(end, jump.offset + jump.length);
        if (from >= to) continue;
        Hot hot;
        hot.jump = first_jump + (int)j;
        hot.topic = jump.topic;
        hot.offset = from;
        hot.length = to - from;
        hot.x0 = row->x + text_width(hdc, row->face, b.text, begin, from);
        hot.x1 = hot.x0 + text_width(hdc, row->face, b.text, from, to);
        hot.y = row->y;
        hot.h = v.font_height[row->face];
        v.hots.push_back(hot);
    }
    row->hot_end = v.hots.size();
}

// Wraps one text into rows at page y; returns the y below them.
int add_rows(HDC hdc, int block, Face face, int x, int width, int y, bool term, bool mark) {
    const HelpBlock& b = g_view.doc.blocks[block];
    const std::string& text = term ? b.term : b.text;
    SelectObject(hdc, g_view.fonts[face]);
    HelpMeasure measure = [&](const char* ch, size_t len) { return char_width(hdc, face, ch, len); };
    for (const HelpLine& line : help_wrap(text, width - x, measure)) {
        Row row;
        row.block = block;
        row.y = y;
        row.x = x;
        row.face = face;
        row.term = term;
        row.mark = mark;
        row.offset = line.offset;
        row.length = line.length;
        if (!term) add_hots(hdc, &row, b, g_view.jumps);
        g_view.rows.push_back(row);
        mark = false;
        y += g_view.font_height[face];
    }
    return y;
}

void layout() {
    Viewer& v = g_view;
    v.rows.clear();
    v.hots.clear();
    v.jumps = 0;
    v.block_y.assign(v.doc.blocks.size(), -1);
    RECT t = text_rect();
    int width = std::max(1, (t.right - t.left) - 2 * kMargin);
    HDC hdc = GetDC(v.hwnd);
    HGDIOBJ old = SelectObject(hdc, v.fonts[kBody]);
    int y = kMargin;
    HelpPage page = v.pages.empty() ? HelpPage{} : v.pages[v.page];
    for (int i = page.first; i < page.end; i++) {
        const HelpBlock& b = v.doc.blocks[i];
        const BlockStyle& st = kStyles[(int)b.kind];
        if (i > page.first) y += st.before;
        v.block_y[i] = y;
        if (b.kind == HelpBlockKind::kTerm) y = add_rows(hdc, i, kBold, kTermX, width, y, true, false);
        y = add_rows(hdc, i, st.face, st.indent, width, y, false, b.kind == HelpBlockKind::kBullet);
        v.jumps += (int)b.jumps.size();
        if (b.kind == HelpBlockKind::kTopic) y += 3;  // room for the rule under it
        y += st.after;
    }
    v.doc_height = y + kMargin;
    if (v.focus >= v.jumps) v.focus = -1;
    if (old) SelectObject(hdc, old);
    ReleaseDC(v.hwnd, hdc);
}

// ---- Scrolling ------------------------------------------------------------------

void scroll_to(int y) {
    y = std::clamp(y, 0, max_top());
    if (y == g_view.top) return;
    g_view.top = y;
    InvalidateRect(g_view.hwnd, nullptr, FALSE);
}

void scroll_by(int dy) { scroll_to(g_view.top + dy); }

Part hit_part(POINT pt) {
    RECT bar = bar_rect();
    if (!PtInRect(&bar, pt)) return Part::kNone;
    int side = bar.right - bar.left;
    if (pt.y < bar.top + side) return Part::kUp;
    if (pt.y >= bar.bottom - side) return Part::kDown;
    RECT thumb = thumb_rect();
    if (IsRectEmpty(&thumb)) return Part::kNone;
    if (pt.y < thumb.top) return Part::kPageUp;
    if (pt.y >= thumb.bottom) return Part::kPageDown;
    return Part::kThumb;
}

void do_part(Part part) {
    switch (part) {
    case Part::kUp: scroll_by(-line_step()); break;
    case Part::kDown: scroll_by(line_step()); break;
    case Part::kPageUp: scroll_by(-page_step()); break;
    case Part::kPageDown: scroll_by(page_step()); break;
    default: break;
    }
}

void end_hold() {
    if (g_view.held == Part::kNone) return;
    g_view.held = Part::kNone;
    KillTimer(g_view.hwnd, kRepeatTimer);
    if (GetCapture() == g_view.hwnd) ReleaseCapture();
}

// ---- Pages and the button bar -----------------------------------------------------

int page_count() { return (int)g_view.pages.size(); }

// Whether each button can act now.
bool can_act(int button) {
    const Viewer& v = g_view;
    switch (button) {
    case kHelpContents: return true;
    case kHelpSearch: return v.searchable;
    case kHelpBack: return !v.history.empty();
    case kHelpPrev: return v.page > 0;
    case kHelpNext: return v.page + 1 < page_count();
    default: return false;
    }
}

void update_buttons() {
    for (int b = 0; b < kHelpButtonCount; b++)
        if (g_view.buttons[b]) EnableWindow(g_view.buttons[b], can_act(b));
}

// Shows page `page` from `top`; the page shown so far is remembered for 戻る
// when `remember` is set and the page changes.
void show_page(int page, int top, bool remember) {
    Viewer& v = g_view;
    page = std::clamp(page, 0, std::max(0, page_count() - 1));
    if (remember && page != v.page) {
        if (v.history.size() >= kHistoryMax) v.history.erase(v.history.begin());
        v.history.push_back(Place{v.page, v.top});
    }
    if (page != v.page || v.rows.empty()) {
        v.page = page;
        v.focus = -1;
        layout();
    }
    v.top = -1;  // repainted even where the scroll stays
    scroll_to(top);
    update_buttons();
}

// Shows the page of block `block` scrolled to it; -1 shows the contents.
void show_block(int block, bool remember) {
    Viewer& v = g_view;
    if (block < 0 || (size_t)block >= v.doc.blocks.size()) return show_page(0, 0, remember);
    show_page(help_page_of(v.pages, block), 0, remember);
    scroll_to(std::max(0, v.block_y[block] - kMargin));
}

void go_back() {
    if (g_view.history.empty()) return;
    Place place = g_view.history.back();
    g_view.history.pop_back();
    show_page(place.page, place.top, false);
}

// The dialog runs a loop of its own: meanwhile the program may close the
// viewer or give it another file, and then the choice is void.
void open_search() {
    unsigned generation = g_view.generation;
    int topic = help_search_run(g_view.hwnd, g_view.doc);
    if (help_viewer_window() && g_view.generation == generation && topic >= 0) show_block(topic, true);
}

// The buttons: their labels (UTF-8), the letter that presses them with Alt,
// and what they do.
struct ButtonDef {
    const char* utf8;
    char letter;
    void (*act)();
};
const ButtonDef kButtons[kHelpButtonCount] = {
    {"目次(&C)", 'c', [] { show_page(0, 0, true); }},
    {"検索(&S)", 's', open_search},
    {"戻る(&B)", 'b', go_back},
    {"<<", '<', [] { show_page(g_view.page - 1, 0, true); }},
    {">>", '>', [] { show_page(g_view.page + 1, 0, true); }},
};

void press(int button) {
    if (button < 0 || button >= kHelpButtonCount || !can_act(button)) return;
    // The keyboard stays with the page (a clicked button took it).
    SetFocus(g_view.hwnd);
    kButtons[button].act();
}

// Makes the buttons, each as wide as its label needs (at least a square's
// worth), and the bar as high as they are.
void make_buttons(HWND hwnd) {
    Viewer& v = g_view;
    HDC hdc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(hdc, v.fonts[kBody]);
    int h = v.font_height[kBody] + 6, x = kBarPad;
    for (int b = 0; b < kHelpButtonCount; b++) {
        std::string label = help_text(kButtons[b].utf8);
        std::string shown = label;
        std::erase(shown, '&');
        SIZE size{};
        GetTextExtentPoint(hdc, shown.data(), (int)shown.size(), &size);
        int w = std::max<int>(size.cx + 16, 2 * h);
        v.buttons[b] = CreateWindow("BUTTON", label.c_str(), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, x, kBarPad, w, h,
                                    hwnd, (HMENU)(kHelpButtonBase + b), 0, nullptr);
        x += w + kButtonGap;
    }
    v.bar_height = h + 2 * kBarPad + 1;  // and a line under it
    SelectObject(hdc, old);
    ReleaseDC(hwnd, hdc);
}

// ---- Painting -------------------------------------------------------------------

void draw_arrow(HDC hdc, const RECT& box, bool up) {
    FillRect(hdc, &box, (HBRUSH)(COLOR_BTNFACE + 1));
    FrameRect(hdc, &box, (HBRUSH)GetStockObject(BLACK_BRUSH));
    int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    HGDIOBJ old = SelectObject(hdc, GetStockObject(BLACK_PEN));
    for (int r = 0; r < 4; r++) {
        int y = up ? cy - 2 + r : cy + 1 - r;
        MoveTo(hdc, cx - r, y);
        LineTo(hdc, cx + r + 1, y);
    }
    SelectObject(hdc, old);
}

void paint_bar(HDC hdc) {
    RECT bar = bar_rect();
    if (IsRectEmpty(&bar)) return;
    FillRect(hdc, &bar, (HBRUSH)(COLOR_SCROLLBAR + 1));
    int side = bar.right - bar.left;
    RECT up{bar.left, bar.top, bar.right, (int16_t)(bar.top + side)};
    RECT down{bar.left, (int16_t)(bar.bottom - side), bar.right, bar.bottom};
    draw_arrow(hdc, up, true);
    draw_arrow(hdc, down, false);
    RECT thumb = thumb_rect();
    if (IsRectEmpty(&thumb)) return;
    FillRect(hdc, &thumb, (HBRUSH)(COLOR_BTNFACE + 1));
    FrameRect(hdc, &thumb, (HBRUSH)GetStockObject(BLACK_BRUSH));
}

void paint_button_bar(HDC hdc) {
    RECT bar = button_bar_rect();
    if (IsRectEmpty(&bar)) return;
    FillRect(hdc, &bar, (HBRUSH)(COLOR_BTNFACE + 1));
    RECT line = bar;
    line.top = (int16_t)(bar.bottom - 1);
    FillRect(hdc, &line, (HBRUSH)GetStockObject(BLACK_BRUSH));
}

// Draws bytes [from, to) of a row's text at x in its colour; the x after them.
int draw_piece(HDC hdc, const Row& row, const std::string& text, size_t from, size_t to, int x, int y) {
    if (from >= to) return x;
    TextOut(hdc, x, y, text.data() + from, (int)(to - from));
    return x + text_width(hdc, row.face, text, from, to);
}

// One row: the plain text in the block's colour, its jumps green and
// underlined, the chosen jump inverted.
void paint_row(HDC hdc, const Row& row, int left, int y) {
    const Viewer& v = g_view;
    const HelpBlock& b = v.doc.blocks[row.block];
    const std::string& text = row.term ? b.term : b.text;
    COLORREF colour = row.term ? RGB(0, 0, 0) : kStyles[(int)b.kind].colour;
    SelectObject(hdc, v.fonts[row.face]);
    size_t at = row.offset;
    int x = left + row.x;
    for (size_t h = row.hot_first; h < row.hot_end; h++) {
        const Hot& hot = v.hots[h];
        SetTextColor(hdc, colour);
        draw_piece(hdc, row, text, at, hot.offset, x, y);
        SetTextColor(hdc, kJumpColour);
        x = draw_piece(hdc, row, text, hot.offset, hot.offset + hot.length, left + hot.x0, y);
        RECT under{(int16_t)(left + hot.x0), (int16_t)(y + v.font_ascent[row.face] + 1), (int16_t)(left + hot.x1),
                   (int16_t)(y + v.font_ascent[row.face] + 2)};
        FillRect(hdc, &under, v.jump_brush ? v.jump_brush : (HBRUSH)GetStockObject(BLACK_BRUSH));
        RECT box{(int16_t)(left + hot.x0), (int16_t)y, (int16_t)(left + hot.x1), (int16_t)(y + hot.h)};
        if (hot.jump == v.focus) InvertRect(hdc, &box);
        at = hot.offset + hot.length;
    }
    SetTextColor(hdc, colour);
    draw_piece(hdc, row, text, at, row.offset + row.length, x, y);
}

void paint_rows(HDC hdc) {
    const Viewer& v = g_view;
    RECT t = text_rect();
    FillRect(hdc, &t, (HBRUSH)GetStockObject(WHITE_BRUSH));
    IntersectClipRect(hdc, t.left, t.top, t.right, t.bottom);
    SetBkMode(hdc, TRANSPARENT);
    static const std::string kMark = help_text("・");
    for (size_t i = 0; i < v.rows.size(); i++) {
        const Row& row = v.rows[i];
        int y = t.top + row.y - v.top;
        int h = v.font_height[row.face];
        if (y + h <= t.top) continue;
        if (y >= t.bottom) break;
        const HelpBlock& b = v.doc.blocks[row.block];
        SelectObject(hdc, v.fonts[row.face]);
        SetTextColor(hdc, RGB(0, 0, 0));
        if (row.mark) TextOut(hdc, t.left + kMargin + kBulletX, y, kMark.data(), (int)kMark.size());
        paint_row(hdc, row, t.left + kMargin, y);
        bool last = i + 1 == v.rows.size() || v.rows[i + 1].block != row.block;
        if (b.kind == HelpBlockKind::kTopic && last) {
            RECT rule{(int16_t)(t.left + kMargin), (int16_t)(y + h + 1), (int16_t)(t.right - kMargin),
                      (int16_t)(y + h + 2)};
            FillRect(hdc, &rule, (HBRUSH)GetStockObject(DKGRAY_BRUSH));
        }
    }
}

// ---- The window procedure --------------------------------------------------------

// The fonts of the faces (with their metrics) and the jump brush.
void make_gdi_objects() {
    Viewer& v = g_view;
    v.fonts[kBody] = (HFONT)GetStockObject(SYSTEM_FONT);
    v.fonts[kBold] = CreateFont(0, 0, 0, 0, FW_BOLD, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "System");
    v.fonts[kTopic] = CreateFont(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "MSGOTHIC");
    for (int f = kBold; f < kFaceCount; f++) {
        v.own_font[f] = v.fonts[f] != 0;
        if (!v.fonts[f]) v.fonts[f] = v.fonts[f == kTopic && v.fonts[kBold] ? kBold : kBody];
    }
    HDC hdc = GetDC(v.hwnd);
    for (int f = 0; f < kFaceCount; f++) {
        HGDIOBJ old = SelectObject(hdc, v.fonts[f]);
        TEXTMETRIC tm{};
        GetTextMetrics(hdc, &tm);
        v.font_height[f] = std::max<int>(1, tm.tmHeight + tm.tmExternalLeading + 2);
        v.font_ascent[f] = tm.tmAscent;
        SelectObject(hdc, old);
    }
    ReleaseDC(v.hwnd, hdc);
    v.jump_brush = CreateSolidBrush(kJumpColour);  // without it the line is black
}

void free_gdi_objects() {
    for (int f = 0; f < kFaceCount; f++)
        if (g_view.own_font[f]) DeleteObject(g_view.fonts[f]);
    if (g_view.jump_brush) DeleteObject(g_view.jump_brush);
}

// Makes jump `jump` the chosen one and scrolls it into view.
void choose_jump(int jump) {
    Viewer& v = g_view;
    v.focus = jump;
    InvalidateRect(v.hwnd, nullptr, FALSE);
    for (const Hot& hot : v.hots) {
        if (hot.jump != jump) continue;
        RECT t = text_rect();
        int height = t.bottom - t.top;
        if (hot.y < v.top) scroll_to(hot.y - kMargin);
        else if (hot.y + hot.h > v.top + height) scroll_to(hot.y + hot.h - height + kMargin);
        return;
    }
}

// Tab goes to the next jump, Shift+Tab to the one before, round the page.
void next_jump(bool back) {
    int n = g_view.jumps;
    if (n == 0) return;
    int f = g_view.focus;
    if (f < 0) f = back ? n - 1 : 0;
    else f = (f + (back ? n - 1 : 1)) % n;
    choose_jump(f);
}

void follow(int jump) {
    for (const Hot& hot : g_view.hots)
        if (hot.jump == jump) return show_block(hot.topic, true);
}

struct KeyAction {
    WORD vk;
    int (*target)();  // the y to scroll to
};
const KeyAction kKeys[] = {
    {VK_UP, [] { return g_view.top - line_step(); }},
    {VK_DOWN, [] { return g_view.top + line_step(); }},
    {VK_PRIOR, [] { return g_view.top - page_step(); }},
    {VK_NEXT, [] { return g_view.top + page_step(); }},
    {VK_HOME, [] { return 0; }},
    {VK_END, [] { return max_top(); }},
};

void on_key(HWND hwnd, WORD vk) {
    if (vk == VK_ESCAPE) {
        PostMessage(hwnd, WM_CLOSE, 0, 0);
        return;
    }
    if (vk == VK_TAB) return next_jump(GetKeyState(VK_SHIFT) < 0);
    if (vk == VK_RETURN) return follow(g_view.focus);
    for (const KeyAction& k : kKeys)
        if (k.vk == vk) scroll_to(k.target());
}

// Alt with a button's letter presses it.
bool on_sys_char(BYTE ch) {
    if (ch >= 'A' && ch <= 'Z') ch = (BYTE)(ch - 'A' + 'a');
    for (int b = 0; b < kHelpButtonCount; b++)
        if (kButtons[b].letter == (char)ch) {
            press(b);
            return true;
        }
    return false;
}

// The jump under a client point; -1 when none.
int jump_at(POINT pt) {
    RECT t = text_rect();
    if (!PtInRect(&t, pt)) return -1;
    for (const Hot& hot : g_view.hots) {
        RECT rc = hot_rect(hot);
        if (PtInRect(&rc, pt)) return hot.jump;
    }
    return -1;
}

void on_button_down(HWND hwnd, POINT pt) {
    int jump = jump_at(pt);
    if (jump >= 0) {
        g_view.focus = jump;
        return follow(jump);
    }
    Part part = hit_part(pt);
    if (part == Part::kNone) return;
    g_view.held = part;
    SetCapture(hwnd);
    if (part == Part::kThumb) {
        g_view.drag_offset = pt.y - thumb_rect().top;
        return;
    }
    do_part(part);
    SetTimer(hwnd, kRepeatTimer, kRepeatFirstMs, nullptr);
}

void on_drag(POINT pt) {
    if (g_view.held != Part::kThumb) return;
    RECT bar = bar_rect();
    int side = bar.right - bar.left;
    int track = (bar.bottom - bar.top) - 3 * side;
    if (track <= 0) return;
    int at = pt.y - g_view.drag_offset - (bar.top + side);
    scroll_to((int)((long long)at * max_top() / track));
}

// A held arrow or track part repeats while the pointer stays on it.
void on_repeat(HWND hwnd) {
    if (g_view.held == Part::kNone || g_view.held == Part::kThumb) return;
    POINT pt{};
    GetCursorPos(&pt);
    ScreenToClient(hwnd, &pt);
    if (hit_part(pt) == g_view.held) do_part(g_view.held);
    SetTimer(hwnd, kRepeatTimer, kRepeatMs, nullptr);
}

void on_paint(HWND hwnd) {
    PAINTSTRUCT ps{};
    HDC hdc = BeginPaint(hwnd, &ps);
    paint_button_bar(hdc);
    int saved = SaveDC(hdc);
    paint_rows(hdc);
    RestoreDC(hdc, saved);
    paint_bar(hdc);
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK viewer_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CREATE:
        g_view.hwnd = hwnd;
        make_gdi_objects();
        make_buttons(hwnd);
        return 0;
    case WM_SIZE:
        if (wp == SIZE_MINIMIZED) return 0;
        layout();
        scroll_to(g_view.top);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_ERASEBKGND: return 1;  // every pixel is painted
    case WM_PAINT: on_paint(hwnd); return 0;
    case WM_KEYDOWN: on_key(hwnd, wp); return 0;
    case WM_SYSCHAR:
        if (on_sys_char((BYTE)wp)) return 0;
        return DefWindowProc(hwnd, msg, wp, lp);
    case WM_COMMAND:
        if (HIWORD(lp) == BN_CLICKED) press((int)wp - kHelpButtonBase);
        return 0;
    case WM_LBUTTONDOWN: on_button_down(hwnd, MAKEPOINT(lp)); return 0;
    case WM_MOUSEMOVE: on_drag(MAKEPOINT(lp)); return 0;
    case WM_LBUTTONUP:
    case WM_CANCELMODE: end_hold(); return 0;
    case WM_TIMER: on_repeat(hwnd); return 0;
    case WM_DESTROY:
        end_hold();
        free_gdi_objects();
        g_view = Viewer{};
        return 0;
    default: return DefWindowProc(hwnd, msg, wp, lp);
    }
}

bool ensure_class() {
    WNDCLASS wc{};
    if (GetClassInfo(0, kHelpViewerClass, &wc)) return true;
    wc = WNDCLASS{};
    wc.lpfnWndProc = viewer_proc;
    wc.lpszClassName = kHelpViewerClass;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    user_register_system_class(&wc);
    return GetClassInfo(0, kHelpViewerClass, &wc);
}

std::string caption_of(const HelpDoc& doc) { return doc.title.empty() ? help_text("ヘルプ") : doc.title; }

HWND create_window(const std::string& caption) {
    int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    int w = std::min(520, std::max(200, cx - 40)), h = std::min(400, std::max(150, cy - 60));
    return CreateWindow(kHelpViewerClass, caption.c_str(), WS_OVERLAPPEDWINDOW, (cx - w) / 2,
                        (cy - h) / 2, w, h, 0, 0, 0, nullptr);
}

}  // namespace

std::string help_text(const char* utf8) {
    std::string out;
    utf8_to_cp932(utf8, &out);
    return out;
}

bool help_viewer_show(const std::string& file, HelpDoc doc, int block) {
    bool fresh = help_viewer_window() == 0;
    if (fresh) {
        g_view = Viewer{};
        if (!ensure_class()) return false;
        HWND hwnd = create_window(caption_of(doc));
        if (!hwnd) {
            g_view = Viewer{};
            return false;
        }
    } else {
        SetWindowText(g_view.hwnd, caption_of(doc).c_str());
    }
    g_view.file = file;
    g_view.doc = std::move(doc);
    g_view.generation++;
    g_view.pages = help_pages(g_view.doc);
    g_view.searchable = std::any_of(g_view.doc.blocks.begin(), g_view.doc.blocks.end(),
                                    [](const HelpBlock& b) { return b.kind == HelpBlockKind::kTopic; });
    g_view.history.clear();
    g_view.page = 0;
    g_view.focus = -1;
    g_view.top = 0;
    layout();
    InvalidateRect(g_view.hwnd, nullptr, FALSE);
    if (fresh) ShowWindow(g_view.hwnd, SW_SHOWNORMAL);
    show_block(block, false);
    help_viewer_raise();
    return true;
}

HWND help_viewer_window() {
    // The handle is checked for its class too: when USER is started afresh
    // (a new session of the layer in one process), a stale handle may name
    // another window.
    char cls[16] = {};
    if (!IsWindow(g_view.hwnd) || !GetClassName(g_view.hwnd, cls, sizeof cls)) return 0;
    return lstrcmpi(cls, kHelpViewerClass) == 0 ? g_view.hwnd : 0;
}

const std::string& help_viewer_file() {
    static const std::string kNone;
    return help_viewer_window() ? g_view.file : kNone;
}

const HelpDoc* help_viewer_doc() { return help_viewer_window() ? &g_view.doc : nullptr; }

void help_viewer_go(int block) {
    if (!help_viewer_window()) return;
    show_block(block, true);
    help_viewer_raise();
}

void help_viewer_raise() {
    HWND hwnd = help_viewer_window();
    if (!hwnd) return;
    if (IsIconic(hwnd)) ShowWindow(hwnd, SW_RESTORE);
    BringWindowToTop(hwnd);
    SetActiveWindow(hwnd);
    UpdateWindow(hwnd);
}

void help_viewer_close() {
    if (HWND hwnd = help_viewer_window()) DestroyWindow(hwnd);
    g_view = Viewer{};
}

bool help_viewer_facts(HelpViewerFacts* facts) {
    *facts = HelpViewerFacts{};
    if (!help_viewer_window()) return false;
    const Viewer& v = g_view;
    facts->hwnd = v.hwnd;
    facts->top = v.top;
    facts->max_top = max_top();
    facts->line = line_step();
    facts->page = page_step();
    facts->text = text_rect();
    facts->bar = bar_rect();
    facts->thumb = thumb_rect();
    facts->block_y = v.block_y;
    facts->rows = v.rows.size();
    facts->page_index = v.page;
    facts->pages = page_count();
    facts->history = v.history.size();
    facts->button_bar = button_bar_rect();
    for (int b = 0; b < kHelpButtonCount; b++) facts->buttons[b] = v.buttons[b];
    for (const Hot& hot : v.hots) facts->hots.push_back(HelpViewerFacts::Hot{hot_rect(hot), hot.jump, hot.topic});
    facts->focus = v.focus;
    return true;
}

}  // namespace w16
