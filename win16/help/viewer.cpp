// viewer.cpp — the help viewer: one top-level window that shows a help
// document (helpdoc.h) wrapped to its width, with a scroll bar of its own.
//
// The document is laid out into rows once per width (WM_SIZE) and painted
// from them; scrolling moves a pixel offset. Keys: arrows (one line), Page
// Up / Page Down (one screen less a line), Home / End, Escape closes. The
// scroll bar at the right answers clicks on its arrows and its track (held
// down they repeat) and drags of its thumb. The hosts deliver no mouse
// wheel, so there is none here.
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

constexpr int kMargin = 8;
constexpr int kBulletX = 8;
constexpr int kTermX = 8;
constexpr UINT kRepeatTimer = 1;
constexpr UINT kRepeatFirstMs = 400;
constexpr UINT kRepeatMs = 60;

struct Row {
    int block = 0;
    int y = 0;          // document y of the row's top
    int x = 0;          // from the text area's left margin
    Face face = kBody;
    bool term = false;  // the text is the block's term
    bool mark = false;  // a list item's first row: the mark goes before it
    size_t offset = 0;
    size_t length = 0;
};

enum class Part { kNone, kUp, kDown, kPageUp, kPageDown, kThumb };

struct Viewer {
    HWND hwnd = 0;
    std::string file;
    HelpDoc doc;
    std::vector<Row> rows;
    std::vector<int> block_y;
    int doc_height = 0;
    int top = 0;
    HFONT fonts[kFaceCount] = {};
    bool own_font[kFaceCount] = {};
    int font_height[kFaceCount] = {};
    std::unordered_map<uint32_t, int> widths;  // face << 16 | character code
    Part held = Part::kNone;
    int drag_offset = 0;
};

Viewer g_view;

std::string from_utf8(const char* utf8) {
    std::string out;
    utf8_to_cp932(utf8, &out);
    return out;
}

// ---- Geometry ----------------------------------------------------------------

int bar_width() { return GetSystemMetrics(SM_CXVSCROLL); }

RECT client() {
    RECT rc{};
    GetClientRect(g_view.hwnd, &rc);
    return rc;
}

RECT text_rect() {
    RECT rc = client();
    rc.right = (int16_t)std::max<int>(rc.left, rc.right - bar_width());
    return rc;
}

RECT bar_rect() {
    RECT rc = client();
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

// Wraps one text into rows at document y; returns the y below them.
int add_rows(HDC hdc, int block, const std::string& text, Face face, int x, int width, int y, bool term,
             bool mark) {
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
        g_view.rows.push_back(row);
        mark = false;
        y += g_view.font_height[face];
    }
    return y;
}

void layout() {
    Viewer& v = g_view;
    v.rows.clear();
    v.block_y.assign(v.doc.blocks.size(), 0);
    RECT t = text_rect();
    int width = std::max(1, (t.right - t.left) - 2 * kMargin);
    HDC hdc = GetDC(v.hwnd);
    HGDIOBJ old = SelectObject(hdc, v.fonts[kBody]);
    int y = kMargin;
    for (size_t i = 0; i < v.doc.blocks.size(); i++) {
        const HelpBlock& b = v.doc.blocks[i];
        const BlockStyle& st = kStyles[(int)b.kind];
        if (i > 0) y += st.before;
        v.block_y[i] = y;
        if (b.kind == HelpBlockKind::kTerm) y = add_rows(hdc, (int)i, b.term, kBold, kTermX, width, y, true, false);
        bool mark = b.kind == HelpBlockKind::kBullet;
        y = add_rows(hdc, (int)i, b.text, st.face, st.indent, width, y, false, mark);
        if (b.kind == HelpBlockKind::kTopic) y += 3;  // room for the rule under it
        y += st.after;
    }
    v.doc_height = y + kMargin;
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

void paint_rows(HDC hdc) {
    const Viewer& v = g_view;
    RECT t = text_rect();
    FillRect(hdc, &t, (HBRUSH)GetStockObject(WHITE_BRUSH));
    IntersectClipRect(hdc, t.left, t.top, t.right, t.bottom);
    SetBkMode(hdc, TRANSPARENT);
    static const std::string kMark = from_utf8("・");
    int height = t.bottom - t.top;
    for (size_t i = 0; i < v.rows.size(); i++) {
        const Row& row = v.rows[i];
        int y = row.y - v.top;
        int h = v.font_height[row.face];
        if (y + h <= 0) continue;
        if (y >= height) break;
        const HelpBlock& b = v.doc.blocks[row.block];
        const std::string& text = row.term ? b.term : b.text;
        SelectObject(hdc, v.fonts[row.face]);
        SetTextColor(hdc, row.term ? RGB(0, 0, 0) : kStyles[(int)b.kind].colour);
        int x = t.left + kMargin + row.x;
        if (row.mark) TextOut(hdc, t.left + kMargin + kBulletX, y, kMark.data(), (int)kMark.size());
        TextOut(hdc, x, y, text.data() + row.offset, (int)row.length);
        bool last = i + 1 == v.rows.size() || v.rows[i + 1].block != row.block;
        if (b.kind == HelpBlockKind::kTopic && last) {
            RECT rule{(int16_t)(t.left + kMargin), (int16_t)(y + h + 1), (int16_t)(t.right - kMargin),
                      (int16_t)(y + h + 2)};
            FillRect(hdc, &rule, (HBRUSH)GetStockObject(DKGRAY_BRUSH));
        }
    }
}

// ---- The window procedure --------------------------------------------------------

void make_fonts() {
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
        SelectObject(hdc, old);
    }
    ReleaseDC(v.hwnd, hdc);
}

void free_fonts() {
    for (int f = 0; f < kFaceCount; f++)
        if (g_view.own_font[f]) DeleteObject(g_view.fonts[f]);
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
    for (const KeyAction& k : kKeys)
        if (k.vk == vk) scroll_to(k.target());
}

void on_button_down(HWND hwnd, POINT pt) {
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
        make_fonts();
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
    case WM_LBUTTONDOWN: on_button_down(hwnd, MAKEPOINT(lp)); return 0;
    case WM_MOUSEMOVE: on_drag(MAKEPOINT(lp)); return 0;
    case WM_LBUTTONUP:
    case WM_CANCELMODE: end_hold(); return 0;
    case WM_TIMER: on_repeat(hwnd); return 0;
    case WM_DESTROY:
        end_hold();
        free_fonts();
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

std::string caption_of(const HelpDoc& doc) { return doc.title.empty() ? from_utf8("ヘルプ") : doc.title; }

HWND create_window(const std::string& caption) {
    int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    int w = std::min(520, std::max(200, cx - 40)), h = std::min(400, std::max(150, cy - 60));
    return CreateWindow(kHelpViewerClass, caption.c_str(), WS_OVERLAPPEDWINDOW, (cx - w) / 2, (cy - h) / 2,
                        w, h, 0, 0, 0, nullptr);
}

}  // namespace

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
    g_view.top = 0;
    layout();
    InvalidateRect(g_view.hwnd, nullptr, FALSE);
    if (fresh) ShowWindow(g_view.hwnd, SW_SHOWNORMAL);
    help_viewer_go(block);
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
    HWND hwnd = help_viewer_window();
    if (!hwnd) return;
    int y = 0;
    if (block >= 0 && (size_t)block < g_view.block_y.size()) y = std::max(0, g_view.block_y[block] - kMargin);
    scroll_to(y);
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
    facts->hwnd = g_view.hwnd;
    facts->top = g_view.top;
    facts->max_top = max_top();
    facts->line = line_step();
    facts->page = page_step();
    facts->text = text_rect();
    facts->bar = bar_rect();
    facts->thumb = thumb_rect();
    facts->block_y = g_view.block_y;
    facts->rows = g_view.rows.size();
    return true;
}

}  // namespace w16
