// edit.cpp — the EDIT class, single-line: typing (CP932 double-byte
// characters included, from the keyboard or whole strings from the input
// method), the caret, selection with the pointer (a double-click takes a
// word) and the keyboard (Shift with the arrows, Home and End), the
// clipboard (WM_CUT, WM_COPY, WM_PASTE, WM_CLEAR, Ctrl+X/C/V, Shift+Del,
// Ctrl+Ins, Shift+Ins), a limit on the text (EM_LIMITTEXT), one level of
// undo, ES_AUTOHSCROLL, ES_UPPERCASE and ES_LOWERCASE, ES_READONLY; what
// the input method is composing, shown at the caret in place of the
// selection, underlined, until it commits.
//
// Positions are byte offsets into the CP932 text and always stand at the
// start of a character: the caret never sits between a lead and its trail
// byte, a double-byte character is deleted, selected and cut as one, and a
// text cut to a limit never ends in half a character. A lead byte that
// arrives as WM_CHAR waits for its trail byte before anything is inserted.
//
// The parent hears of changes the user (or EM_REPLACESEL, WM_SETTEXT, the
// clipboard calls) made: EN_UPDATE before the new text is drawn, EN_CHANGE
// after it, EN_MAXTEXT when an insertion was cut to the limit; EN_SETFOCUS
// and EN_KILLFOCUS follow the focus. A change draws only the control, at
// once, so typing never repaints the dialog around it. Multi-line editing
// (ES_MULTILINE) is not implemented: such a control edits one line.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "kernel/cp932.h"
#include "user/controls.h"
#include "user/dialog.h"
#include "user/queue.h"
#include "user/window.h"
#include "win16/gdi.h"
#include "win16/kernel.h"

namespace w16 {

namespace {

constexpr int kDefaultLimit = 30000;
constexpr int kLargestLimit = 32766;
constexpr int kMargin = 2;  // between the client edge and the text

struct Edit {
    std::string text;
    int anchor = 0;  // the fixed end of the selection
    int caret = 0;   // the moving end, where the caret stands
    int limit = kDefaultLimit;
    bool modified = false;
    int scroll = 0;  // the first byte shown
    bool focused = false;
    bool selecting = false;
    BYTE lead = 0;  // a lead byte waiting for its trail byte
    HFONT font = 0;
    std::string undo_text;
    int undo_caret = 0;
    bool can_undo = false;
};

std::map<HWND, std::unique_ptr<Edit>> g_edits;

Edit* edit_of(HWND hwnd) {
    auto it = g_edits.find(hwnd);
    return it == g_edits.end() ? nullptr : it->second.get();
}

DWORD style_of(HWND hwnd) { return (DWORD)GetWindowLong(hwnd, GWL_STYLE); }
int sel_lo(const Edit* e) { return std::min(e->anchor, e->caret); }
int sel_hi(const Edit* e) { return std::max(e->anchor, e->caret); }

bool in_combo(HWND hwnd) {
    char cls[16];
    HWND p = GetParent(hwnd);
    return p && GetClassName(p, cls, sizeof cls) && lstrcmpi(cls, "COMBOBOX") == 0;
}

// A DC of the control with its font selected, for measuring and drawing.
class FontDC {
public:
    FontDC(HWND hwnd, const Edit* e, HDC given = 0) : hwnd_(hwnd), hdc_(given ? given : GetDC(hwnd)), own_(!given) {
        if (hdc_) old_ = SelectObject(hdc_, e->font ? e->font : GetStockObject(SYSTEM_FONT));
    }
    ~FontDC() {
        if (!hdc_) return;
        if (old_) SelectObject(hdc_, old_);
        if (own_) ReleaseDC(hwnd_, hdc_);
    }
    HDC get() const { return hdc_; }
    FontDC(const FontDC&) = delete;
    FontDC& operator=(const FontDC&) = delete;

private:
    HWND hwnd_;
    HDC hdc_;
    bool own_;
    HGDIOBJ old_ = 0;
};

int width_of(HDC hdc, const std::string& s, int from, int to) {
    if (!hdc || to <= from) return 0;
    return LOWORD(GetTextExtent(hdc, s.data() + from, to - from));
}

int line_height(HDC hdc) {
    TEXTMETRIC tm{};
    if (!hdc || !GetTextMetrics(hdc, &tm) || tm.tmHeight <= 0) return 16;
    return tm.tmHeight;
}

int text_top(HWND hwnd, HDC hdc) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    return std::max(0, (rc.bottom - line_height(hdc)) / 2);
}

int view_width(HWND hwnd) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    return std::max(0, rc.right - 2 * kMargin);
}

// The character position nearest to client x.
int position_at(HWND hwnd, const Edit* e, int x) {
    FontDC dc(hwnd, e);
    int at = e->scroll, left = kMargin;
    if (x < left) {
        // Left of the text: the characters before the view, one per step.
        return x < 0 ? dbcs_prev(e->text, e->scroll) : e->scroll;
    }
    while (at < (int)e->text.size()) {
        int next = dbcs_next(e->text, at);
        int w = width_of(dc.get(), e->text, at, next);
        if (x < left + w / 2) return at;
        left += w;
        at = next;
    }
    return at;
}

// The first byte to show so that the caret stands in view: with
// ES_AUTOHSCROLL the text moves by a third of the view when the caret leaves
// it; without, the text starts at the left.
int scroll_for(HWND hwnd, HDC hdc, const std::string& text, int scroll, int caret) {
    if (!(style_of(hwnd) & ES_AUTOHSCROLL)) return 0;
    int view = view_width(hwnd);
    scroll = std::min(scroll, (int)text.size());
    if (caret < scroll) {
        scroll = caret;
        while (scroll > 0 && width_of(hdc, text, dbcs_prev(text, scroll), caret) < view / 3)
            scroll = dbcs_prev(text, scroll);
    }
    if (width_of(hdc, text, scroll, caret) >= view) {
        while (scroll < caret && width_of(hdc, text, scroll, caret) > view * 2 / 3) scroll = dbcs_next(text, scroll);
    }
    return scroll;
}

void scroll_to_caret(HWND hwnd, Edit* e) {
    FontDC dc(hwnd, e);
    e->scroll = scroll_for(hwnd, dc.get(), e->text, e->scroll, e->caret);
}

// What the field shows: its text, where the input method composes with the
// composition in place of the selection (underlined, the part being
// converted highlighted, the caret where the input method has it); byte
// offsets into `text`.
struct Shown {
    std::string text;
    int scroll = 0;
    int caret = 0;
    int lit_from = 0, lit_to = 0;        // highlighted
    int under_from = 0, under_to = 0;    // underlined
};

Shown shown_of(HWND hwnd, const Edit* e, HDC hdc) {
    Shown v;
    const Composition* c = e->focused ? input_composition(hwnd) : nullptr;
    if (!c) {
        v.text = e->text;
        v.scroll = e->scroll;
        v.caret = e->caret;
        bool show_sel = e->focused || (style_of(hwnd) & ES_NOHIDESEL);
        v.lit_from = show_sel ? sel_lo(e) : 0;
        v.lit_to = show_sel ? sel_hi(e) : 0;
        return v;
    }
    int lo = sel_lo(e), hi = sel_hi(e);
    v.text = e->text.substr(0, (size_t)lo) + c->text + e->text.substr((size_t)hi);
    v.under_from = lo;
    v.under_to = lo + (int)c->text.size();
    v.lit_from = lo + c->target_from;
    v.lit_to = lo + c->target_to;
    v.caret = lo + c->caret;
    v.scroll = scroll_for(hwnd, hdc, v.text, std::min(e->scroll, lo), v.caret);
    return v;
}

void place_caret(HWND hwnd, const Edit* e) {
    if (!e->focused) return;
    FontDC dc(hwnd, e);
    Shown v = shown_of(hwnd, e, dc.get());
    int x = kMargin + (v.caret >= v.scroll ? width_of(dc.get(), v.text, v.scroll, v.caret) : 0);
    SetCaretPos(x, text_top(hwnd, dc.get()));
}

void draw_run(HDC hdc, const std::string& s, int from, int to, int* x, int y, int height, bool selected) {
    if (to <= from) return;
    int w = width_of(hdc, s, from, to);
    if (selected) {
        RECT r;
        SetRect(&r, *x, y, *x + w, y + height);
        FillRect(hdc, &r, (HBRUSH)(COLOR_HIGHLIGHT + 1));
        COLORREF old = SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        TextOut(hdc, *x, y, s.data() + from, to - from);
        SetTextColor(hdc, old);
    } else {
        TextOut(hdc, *x, y, s.data() + from, to - from);
    }
    *x += w;
}

void paint(HWND hwnd, Edit* e, HDC hdc) {
    HideCaret(hwnd);
    RECT rc;
    GetClientRect(hwnd, &rc);
    HBRUSH bg = control_brush(hwnd, hdc, CTLCOLOR_EDIT);
    FillRect(hdc, &rc, bg);
    {
        FontDC dc(hwnd, e, hdc);
        SetBkMode(hdc, TRANSPARENT);
        if (!IsWindowEnabled(hwnd)) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
        Shown v = shown_of(hwnd, e, hdc);
        int y = text_top(hwnd, hdc), height = line_height(hdc), x = kMargin;
        int lo = std::max(v.lit_from, v.scroll);
        int hi = std::max(v.lit_to, lo);
        int end = (int)v.text.size();
        draw_run(hdc, v.text, v.scroll, lo, &x, y, height, false);
        draw_run(hdc, v.text, lo, hi, &x, y, height, true);
        draw_run(hdc, v.text, hi, end, &x, y, height, false);
        if (v.under_to > std::max(v.under_from, v.scroll)) {
            int from = std::max(v.under_from, v.scroll);
            RECT line;
            SetRect(&line, kMargin + width_of(hdc, v.text, v.scroll, from), y + height - 1,
                    kMargin + width_of(hdc, v.text, v.scroll, v.under_to), y + height);
            FillRect(hdc, &line, (HBRUSH)(COLOR_WINDOWTEXT + 1));
        }
    }
    ShowCaret(hwnd);
}

// Draws the control now, and only the control.
void redraw(HWND hwnd, Edit* e) {
    if (!IsWindowVisible(hwnd)) return;
    if (HDC hdc = GetDC(hwnd)) {
        paint(hwnd, e, hdc);
        ReleaseDC(hwnd, hdc);
    }
    place_caret(hwnd, e);
}

void notify(HWND hwnd, WORD code) {
    HWND parent = GetParent(hwnd);
    if (parent) SendMessage(parent, WM_COMMAND, (WPARAM)GetDlgCtrlID(hwnd), MAKELPARAM(hwnd, code));
}

// After a change of the text: EN_UPDATE, the picture, EN_CHANGE.
void changed(HWND hwnd, Edit* e) {
    scroll_to_caret(hwnd, e);
    notify(hwnd, EN_UPDATE);
    if (!(e = edit_of(hwnd))) return;
    redraw(hwnd, e);
    notify(hwnd, EN_CHANGE);
}

// The bytes an insertion may bring: one line, no control characters, no
// half character at the end, letters in the case the style asks for.
std::string filter(HWND hwnd, const std::string& in) {
    std::string out;
    DWORD style = style_of(hwnd);
    for (size_t i = 0; i < in.size(); i++) {
        BYTE c = (BYTE)in[i];
        if (c == '\r' || c == '\n' || c == 0) break;
        if (cp932_is_lead(c)) {
            if (i + 1 >= in.size() || in[i + 1] == 0) break;
            out += in[i];
            out += in[++i];
            continue;
        }
        if (c < 0x20) continue;
        if ((style & ES_UPPERCASE) && c >= 'a' && c <= 'z') c = (BYTE)(c - 'a' + 'A');
        if ((style & ES_LOWERCASE) && c >= 'A' && c <= 'Z') c = (BYTE)(c - 'A' + 'a');
        out += (char)c;
    }
    return out;
}

// Without ES_AUTOHSCROLL the text may not grow past the control's width.
void fit_width(HWND hwnd, const Edit* e, std::string* ins, bool* cut) {
    if (style_of(hwnd) & ES_AUTOHSCROLL) return;
    FontDC dc(hwnd, e);
    std::string rest = e->text.substr(0, (size_t)sel_lo(e)) + "%" + e->text.substr((size_t)sel_hi(e));
    size_t at = (size_t)sel_lo(e);
    int view = view_width(hwnd);
    while (!ins->empty()) {
        std::string whole = rest;
        whole.replace(at, 1, *ins);
        if (width_of(dc.get(), whole, 0, (int)whole.size()) <= view) return;
        dbcs_cut(ins, dbcs_prev(*ins, (int)ins->size()));
        *cut = true;
    }
}

// Replaces the selection with text (cut to the limit), as typing does.
void replace_sel(HWND hwnd, Edit* e, const std::string& raw) {
    std::string ins = filter(hwnd, raw);
    int lo = sel_lo(e), hi = sel_hi(e);
    int room = e->limit - ((int)e->text.size() - (hi - lo));
    bool cut = false;
    if ((int)ins.size() > room) {
        dbcs_cut(&ins, std::max(0, room));
        cut = true;
    }
    fit_width(hwnd, e, &ins, &cut);
    if (ins.empty() && lo == hi) {
        if (cut) {
            MessageBeep(0);
            notify(hwnd, EN_MAXTEXT);
        }
        return;
    }
    e->undo_text = e->text;
    e->undo_caret = e->caret;
    e->can_undo = true;
    e->text.replace((size_t)lo, (size_t)(hi - lo), ins);
    e->caret = e->anchor = lo + (int)ins.size();
    e->modified = true;
    changed(hwnd, e);
    if (cut && edit_of(hwnd)) notify(hwnd, EN_MAXTEXT);
}

void set_selection(HWND hwnd, Edit* e, int anchor, int caret) {
    e->anchor = anchor;
    e->caret = caret;
    scroll_to_caret(hwnd, e);
    redraw(hwnd, e);
}

// A position snapped to the start of the character it falls in.
int snap(const Edit* e, int pos) {
    pos = std::max(0, std::min(pos, (int)e->text.size()));
    return (int)cp932_cut(e->text, (size_t)pos);
}

// Word classes: blanks, letters and digits, double-byte characters, half-width
// katakana, other signs.
int char_class(const std::string& s, int i) {
    BYTE c = (BYTE)s[(size_t)i];
    if (c == ' ' || c == '\t') return 0;
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') return 1;
    if (cp932_is_lead(c)) return 2;
    if (c >= 0xA1 && c <= 0xDF) return 3;
    return 4;
}

void word_at(const Edit* e, int pos, int* from, int* to) {
    const std::string& s = e->text;
    int n = (int)s.size();
    if (n == 0) {
        *from = *to = 0;
        return;
    }
    int at = pos >= n ? dbcs_prev(s, n) : pos;
    int cls = char_class(s, at);
    int a = at, b = dbcs_next(s, at);
    while (a > 0 && char_class(s, dbcs_prev(s, a)) == cls) a = dbcs_prev(s, a);
    while (b < n && char_class(s, b) == cls) b = dbcs_next(s, b);
    *from = a;
    *to = b;
}

int word_left(const Edit* e, int pos) {
    const std::string& s = e->text;
    while (pos > 0 && char_class(s, dbcs_prev(s, pos)) == 0) pos = dbcs_prev(s, pos);
    if (pos == 0) return 0;
    int a, b;
    word_at(e, dbcs_prev(s, pos), &a, &b);
    return a;
}

int word_right(const Edit* e, int pos) {
    const std::string& s = e->text;
    int n = (int)s.size();
    if (pos >= n) return n;
    int a, b;
    word_at(e, pos, &a, &b);
    while (b < n && char_class(s, b) == 0) b = dbcs_next(s, b);
    return b;
}

// ---- The clipboard ----------------------------------------------------------------

bool copy_selection(HWND hwnd, const Edit* e) {
    int lo = sel_lo(e), hi = sel_hi(e);
    if (lo == hi || (style_of(hwnd) & ES_PASSWORD)) return false;
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, (DWORD)(hi - lo + 1));
    if (!g) return false;
    char* p = static_cast<char*>(GlobalLock(g));
    if (!p) {
        GlobalFree(g);
        return false;
    }
    memcpy(p, e->text.data() + lo, (size_t)(hi - lo));
    p[hi - lo] = 0;
    GlobalUnlock(g);
    if (!OpenClipboard(hwnd)) {
        GlobalFree(g);
        return false;
    }
    EmptyClipboard();
    bool ok = SetClipboardData(CF_TEXT, g) != 0;
    CloseClipboard();
    if (!ok) GlobalFree(g);
    return ok;
}

void paste(HWND hwnd, Edit* e) {
    if (style_of(hwnd) & ES_READONLY) return;
    if (!OpenClipboard(hwnd)) return;
    std::string text;
    if (HANDLE g = GetClipboardData(CF_TEXT)) {
        DWORD size = GlobalSize(g);
        if (const char* p = static_cast<const char*>(GlobalLock(g))) {
            text.assign(p, strnlen(p, size));
            GlobalUnlock(g);
        }
    }
    CloseClipboard();
    if (!text.empty()) replace_sel(hwnd, e, text);
}

void clear(HWND hwnd, Edit* e) {
    if (!(style_of(hwnd) & ES_READONLY) && sel_lo(e) != sel_hi(e)) replace_sel(hwnd, e, "");
}

// ---- Keys and characters -----------------------------------------------------------

void move_caret(HWND hwnd, Edit* e, int to, bool extend) {
    set_selection(hwnd, e, extend ? e->anchor : to, to);
}

bool clipboard_key(HWND hwnd, Edit* e, WPARAM vk, bool shift, bool ctrl) {
    bool ro = (style_of(hwnd) & ES_READONLY) != 0;
    if ((ctrl && vk == 'X') || (shift && vk == VK_DELETE)) {
        if (copy_selection(hwnd, e) && !ro) clear(hwnd, e);
    } else if ((ctrl && vk == 'C') || (ctrl && vk == VK_INSERT)) {
        copy_selection(hwnd, e);
    } else if ((ctrl && vk == 'V') || (shift && vk == VK_INSERT)) {
        paste(hwnd, e);
    } else if (ctrl && vk == 'Z') {
        SendMessage(hwnd, EM_UNDO, 0, 0);
    } else {
        return false;
    }
    return true;
}

LRESULT on_keydown(HWND hwnd, Edit* e, WPARAM vk) {
    if (in_combo(hwnd) && SendMessage(GetParent(hwnd), kCbEditKey, vk, 0)) return 0;
    if (!(e = edit_of(hwnd))) return 0;
    bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
    if (clipboard_key(hwnd, e, vk, shift, ctrl)) return 0;
    int n = (int)e->text.size();
    switch (vk) {
    case VK_LEFT:
        if (!shift && e->anchor != e->caret) move_caret(hwnd, e, sel_lo(e), false);
        else move_caret(hwnd, e, ctrl ? word_left(e, e->caret) : dbcs_prev(e->text, e->caret), shift);
        break;
    case VK_RIGHT:
        if (!shift && e->anchor != e->caret) move_caret(hwnd, e, sel_hi(e), false);
        else move_caret(hwnd, e, ctrl ? word_right(e, e->caret) : dbcs_next(e->text, e->caret), shift);
        break;
    case VK_HOME: move_caret(hwnd, e, 0, shift); break;
    case VK_END: move_caret(hwnd, e, n, shift); break;
    case VK_DELETE:
        if (style_of(hwnd) & ES_READONLY) break;
        if (e->anchor == e->caret) {
            if (e->caret >= n) break;
            e->anchor = dbcs_next(e->text, e->caret);
        }
        replace_sel(hwnd, e, "");
        break;
    default: break;
    }
    return 0;
}

LRESULT on_char(HWND hwnd, Edit* e, WPARAM wp) {
    BYTE c = (BYTE)(wp & 0xFF);
    if (e->lead) {
        char pair[3] = {(char)e->lead, (char)c, 0};
        e->lead = 0;
        if (c < 0x40) return on_char(hwnd, e, c);  // no trail byte: the lead byte was stray
        if (!(style_of(hwnd) & ES_READONLY)) replace_sel(hwnd, e, std::string(pair, 2));
        return 0;
    }
    if (cp932_is_lead(c)) {
        e->lead = c;
        return 0;
    }
    if (style_of(hwnd) & ES_READONLY) return 0;
    if (c == VK_BACK) {
        if (e->anchor == e->caret) {
            if (e->caret == 0) return 0;
            e->anchor = dbcs_prev(e->text, e->caret);
        }
        replace_sel(hwnd, e, "");
        return 0;
    }
    if (c < 0x20) return 0;  // control characters: the keys did their work
    replace_sel(hwnd, e, std::string(1, (char)c));
    return 0;
}

// ---- The pointer -------------------------------------------------------------------

LRESULT on_button_down(HWND hwnd, Edit* e, WPARAM wp, LPARAM lp, bool dbl) {
    if (GetFocus() != hwnd) SetFocus(hwnd);
    if (!(e = edit_of(hwnd))) return 0;
    int pos = position_at(hwnd, e, (int16_t)LOWORD(lp));
    if (dbl) {
        int a, b;
        word_at(e, pos, &a, &b);
        set_selection(hwnd, e, a, b);
        return 0;
    }
    set_selection(hwnd, e, (wp & MK_SHIFT) ? e->anchor : pos, pos);
    e->selecting = true;
    SetCapture(hwnd);
    return 0;
}

LRESULT on_mouse_move(HWND hwnd, Edit* e, LPARAM lp) {
    if (!e->selecting) return 0;
    int pos = position_at(hwnd, e, (int16_t)LOWORD(lp));
    if (pos != e->caret) set_selection(hwnd, e, e->anchor, pos);
    return 0;
}

LRESULT on_button_up(HWND hwnd, Edit* e) {
    if (!e->selecting) return 0;
    e->selecting = false;
    if (GetCapture() == hwnd) ReleaseCapture();
    return 0;
}

// ---- Focus, text, messages ------------------------------------------------------------

LRESULT on_focus(HWND hwnd, Edit* e, bool gained) {
    e->focused = gained;
    e->lead = 0;
    if (gained) {
        FontDC dc(hwnd, e);
        CreateCaret(hwnd, 0, 1, line_height(dc.get()));
    } else {
        e->selecting = false;
        if (GetCapture() == hwnd) ReleaseCapture();
        DestroyCaret();
    }
    redraw(hwnd, e);
    if (gained) ShowCaret(hwnd);  // a new caret starts hidden
    notify(hwnd, gained ? EN_SETFOCUS : EN_KILLFOCUS);
    return 0;
}

LRESULT on_set_text(HWND hwnd, Edit* e, LPARAM lp) {
    const char* p = static_cast<const char*>(LPTR(lp));
    std::string t = p ? p : "";
    dbcs_cut(&t, e->limit);
    e->text = t;
    e->anchor = e->caret = 0;
    e->scroll = 0;
    e->modified = false;
    e->can_undo = false;
    e->lead = 0;
    changed(hwnd, e);
    return TRUE;
}

LRESULT on_get_text(const Edit* e, WPARAM cb, LPARAM lp) {
    char* out = static_cast<char*>(LPTR(lp));
    if (!out || cb == 0) return 0;
    std::string t = e->text;
    dbcs_cut(&t, (int)cb - 1);
    memcpy(out, t.data(), t.size());
    out[t.size()] = 0;
    return (LRESULT)t.size();
}

LRESULT on_set_sel(HWND hwnd, Edit* e, LPARAM lp) {
    WORD a = LOWORD(lp), b = HIWORD(lp);
    int n = (int)e->text.size();
    if (a == 0xFFFF) {
        set_selection(hwnd, e, e->caret, e->caret);
        return TRUE;
    }
    int start = snap(e, a), end = b == 0xFFFF ? n : snap(e, b);
    set_selection(hwnd, e, start, end);
    return TRUE;
}

LRESULT on_get_line(const Edit* e, LPARAM lp) {
    BYTE* buf = static_cast<BYTE*>(LPTR(lp));
    if (!buf) return 0;
    int room = buf[0] | (buf[1] << 8);
    std::string t = e->text;
    dbcs_cut(&t, room);
    memcpy(buf, t.data(), t.size());
    return (LRESULT)t.size();
}

LRESULT on_undo(HWND hwnd, Edit* e) {
    if (!e->can_undo || (style_of(hwnd) & ES_READONLY)) return FALSE;
    std::swap(e->text, e->undo_text);
    int caret = std::min(e->undo_caret, (int)e->text.size());
    e->undo_caret = e->caret;
    e->anchor = e->caret = snap(e, caret);
    e->modified = true;
    changed(hwnd, e);
    return TRUE;
}

UINT dlg_code(HWND hwnd) {
    UINT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    if (in_combo(hwnd) && SendMessage(GetParent(hwnd), CB_GETDROPPEDSTATE, 0, 0)) code |= DLGC_WANTALLKEYS;
    return code;
}

LRESULT on_message(HWND hwnd, Edit* e, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        if (hdc) paint(hwnd, e, hdc);
        EndPaint(hwnd, &ps);
        place_caret(hwnd, e);  // what the input method composes moves it
        return 0;
    }
    case WM_NCPAINT: control_nc_paint(hwnd); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return dlg_code(hwnd);
    case WM_SETFOCUS: return on_focus(hwnd, e, true);
    case WM_KILLFOCUS: return on_focus(hwnd, e, false);
    case WM_KEYDOWN: return on_keydown(hwnd, e, wp);
    case WM_SYSKEYDOWN:
        // Alt+Down and Alt+Up open and close the list of the combo box we sit in.
        if ((wp == VK_DOWN || wp == VK_UP) && in_combo(hwnd) && SendMessage(GetParent(hwnd), kCbEditKey, wp, 0))
            return 0;
        return DefWindowProc(hwnd, msg, wp, lp);
    case WM_CHAR: return on_char(hwnd, e, wp);
    case WM_LBUTTONDOWN: return on_button_down(hwnd, e, wp, lp, false);
    case WM_LBUTTONDBLCLK: return on_button_down(hwnd, e, wp, lp, true);
    case WM_MOUSEMOVE: return on_mouse_move(hwnd, e, lp);
    case WM_LBUTTONUP: return on_button_up(hwnd, e);
    case WM_CANCELMODE: return on_button_up(hwnd, e);
    case WM_SETTEXT: return on_set_text(hwnd, e, lp);
    case WM_GETTEXT: return on_get_text(e, wp, lp);
    case WM_GETTEXTLENGTH: return (LRESULT)e->text.size();
    case WM_SETFONT:
        e->font = (HFONT)wp;
        if (lp) redraw(hwnd, e);
        return 0;
    case WM_GETFONT: return e->font;
    case WM_ENABLE: redraw(hwnd, e); return 0;
    case WM_SIZE: scroll_to_caret(hwnd, e); return 0;
    case WM_CUT:
        if (copy_selection(hwnd, e)) clear(hwnd, e);
        return 0;
    case WM_COPY: copy_selection(hwnd, e); return 0;
    case WM_PASTE: paste(hwnd, e); return 0;
    case WM_CLEAR: clear(hwnd, e); return 0;
    case WM_UNDO:
    case EM_UNDO: return on_undo(hwnd, e);
    case EM_CANUNDO: return e->can_undo ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER: e->can_undo = false; return 0;
    case EM_GETSEL: return MAKELONG(sel_lo(e), sel_hi(e));
    case EM_SETSEL: return on_set_sel(hwnd, e, lp);
    case EM_REPLACESEL: {
        const char* p = static_cast<const char*>(LPTR(lp));
        replace_sel(hwnd, e, p ? p : "");
        return 0;
    }
    case EM_GETMODIFY: return e->modified ? TRUE : FALSE;
    case EM_SETMODIFY: e->modified = wp != 0; return 0;
    case EM_LIMITTEXT: e->limit = wp == 0 ? kLargestLimit : std::min<int>(wp, kLargestLimit); return 0;
    case EM_GETLINECOUNT: return 1;
    case EM_LINEINDEX: return (int16_t)wp <= 0 ? 0 : -1;
    case EM_LINELENGTH: return (LRESULT)e->text.size();
    case EM_GETLINE: return on_get_line(e, lp);
    case EM_GETRECT: {
        if (RECT* r = static_cast<RECT*>(LPTR(lp))) {
            GetClientRect(hwnd, r);
            InflateRect(r, -kMargin, 0);
        }
        return 0;
    }
    case EM_SETREADONLY: {
        DWORD s = style_of(hwnd);
        SetWindowLong(hwnd, GWL_STYLE, (LONG)(wp ? (s | ES_READONLY) : (s & ~(DWORD)ES_READONLY)));
        return TRUE;
    }
    default: return DefWindowProc(hwnd, msg, wp, lp);
    }
}

LRESULT edit_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto e = std::make_unique<Edit>();
        const CREATESTRUCT* cs = static_cast<const CREATESTRUCT*>(LPTR(lp));
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) {
            e->text = cs->lpszName;
            dbcs_cut(&e->text, e->limit);
        }
        g_edits[hwnd] = std::move(e);
        return TRUE;
    }
    if (msg == WM_NCDESTROY) {
        caret_forget(hwnd);
        g_edits.erase(hwnd);
        return 0;
    }
    Edit* e = edit_of(hwnd);
    if (!e) return DefWindowProc(hwnd, msg, wp, lp);
    return on_message(hwnd, e, msg, wp, lp);
}

}  // namespace

void edit_reset() { g_edits.clear(); }

void edit_register_class() {
    WNDCLASS wc{};
    if (GetClassInfo(0, "EDIT", &wc)) return;
    wc = WNDCLASS{};
    wc.style = CS_DBLCLKS | CS_PARENTDC;
    wc.lpfnWndProc = edit_proc;
    wc.hCursor = LoadCursor(0, IDC_IBEAM);
    wc.lpszClassName = "EDIT";
    user_register_system_class(&wc);
}

}  // namespace w16
