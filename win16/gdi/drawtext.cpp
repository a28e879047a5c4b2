// drawtext.cpp — DrawText of USER: lines, word breaks, alignment, prefixes, measuring.
//
// Lines break at CR, LF or CR LF (not with DT_SINGLELINE); with DT_WORDBREAK
// a line that is wider than the rectangle breaks after its last blank that
// fits, or between two double-byte characters, as Japanese text has no
// blanks. A word wider than the rectangle stays whole. "&x" underlines x.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gdi/gdi_objects.h"
#include "gdi/text.h"

namespace w16 {

namespace {

struct Line {
    std::string text;
    int prefix = -1;  // byte offset of the underlined character, -1 none
};

// Removes the prefix marks: "&&" becomes "&", "&x" marks x.
Line strip_prefix(const std::string& s, bool keep) {
    Line line;
    if (keep) {
        line.text = s;
        return line;
    }
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&' && i + 1 < s.size()) {
            ++i;
            if (s[i] != '&') line.prefix = static_cast<int>(line.text.size());
        } else if (s[i] == '&') {
            continue;
        }
        line.text.push_back(s[i]);
    }
    return line;
}

// Tab stops every eight character cells (a double-byte character is two).
std::string expand_tabs(const std::string& s) {
    std::string out;
    int col = 0;
    for (char c : s) {
        if (c != '\t') {
            out.push_back(c);
            ++col;
            continue;
        }
        do {
            out.push_back(' ');
            ++col;
        } while (col % 8 != 0);
    }
    return out;
}

int width_of(RealFont* f, const std::string& s) {
    std::vector<TextChar> chars;
    text_layout(f, s.data(), static_cast<int>(s.size()), nullptr, &chars);
    return text_width(chars);
}

// Breaks one paragraph into lines no wider than max_w where it can.
void break_words(RealFont* f, const Line& para, int max_w, std::vector<Line>* out) {
    std::vector<TextChar> chars;
    text_layout(f, para.text.data(), static_cast<int>(para.text.size()), nullptr, &chars);
    size_t start = 0;
    while (start < chars.size()) {
        int w = 0;
        size_t end = start, brk = 0;  // brk: chars before the last break point
        for (; end < chars.size(); ++end) {
            if (w + chars[end].advance > max_w && end > start) break;
            w += chars[end].advance;
            bool blank = chars[end].cp == ' ';
            bool wide = chars[end].bytes == 2;
            bool next_wide = end + 1 < chars.size() && chars[end + 1].bytes == 2;
            if (blank || wide || next_wide) brk = end + 1;
        }
        size_t stop = end;
        if (end < chars.size() && brk > start) stop = brk;
        if (end < chars.size() && brk <= start) {
            // One word wider than the line: it stays whole up to the next break.
            while (stop < chars.size() && chars[stop].cp != ' ' && chars[stop].bytes == 1) ++stop;
        }
        int from = chars[start].offset;
        int to = stop < chars.size() ? chars[stop].offset : static_cast<int>(para.text.size());
        Line line;
        line.text = para.text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
        while (!line.text.empty() && line.text.back() == ' ') line.text.pop_back();
        if (para.prefix >= from && para.prefix < to) line.prefix = para.prefix - from;
        out->push_back(line);
        start = stop;
        while (start < chars.size() && chars[start].cp == ' ') ++start;  // blanks at a break vanish
    }
    if (chars.empty()) out->push_back(Line{});
}

std::vector<Line> split_lines(RealFont* f, const std::string& s, UINT fmt, int max_w) {
    std::vector<Line> lines;
    std::vector<std::string> paras;
    if (fmt & DT_SINGLELINE) {
        std::string one;
        for (char c : s) {
            if (c != '\r' && c != '\n') one.push_back(c);
        }
        paras.push_back(one);
    } else {
        std::string cur;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '\r' || s[i] == '\n') {
                paras.push_back(cur);
                cur.clear();
                if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
            } else {
                cur.push_back(s[i]);
            }
        }
        paras.push_back(cur);
    }
    for (std::string& p : paras) {
        if (fmt & DT_EXPANDTABS) p = expand_tabs(p);
        Line line = strip_prefix(p, (fmt & DT_NOPREFIX) != 0);
        if ((fmt & DT_WORDBREAK) && !(fmt & DT_SINGLELINE)) {
            break_words(f, line, max_w, &lines);
        } else {
            lines.push_back(line);
        }
    }
    return lines;
}

void underline_prefix(HDC hdc, RealFont* f, const Line& line, int x, int y) {
    if (line.prefix < 0 || line.prefix >= static_cast<int>(line.text.size())) return;
    int before = width_of(f, line.text.substr(0, static_cast<size_t>(line.prefix)));
    std::vector<TextChar> chars;
    text_layout(f, line.text.data() + line.prefix,
                static_cast<int>(line.text.size()) - line.prefix, nullptr, &chars);
    if (chars.empty()) return;
    RECT u{static_cast<int16_t>(x + before), static_cast<int16_t>(y + f->ascent + 1),
           static_cast<int16_t>(x + before + chars[0].advance),
           static_cast<int16_t>(y + f->ascent + 2)};
    HBRUSH br = CreateSolidBrush(GetTextColor(hdc));
    if (!br) return;
    FillRect(hdc, &u, br);
    DeleteObject(br);
}

}  // namespace

}  // namespace w16

using namespace w16;

int DrawText(HDC hdc, LPCSTR lpszString, int cbString, RECT* lprc, UINT fuFormat) {
    DcObj* dc = gdi_dc(hdc);
    if (!dc || !lprc || !lpszString) return 0;
    RealFont* f = font_of(dc->st.font);
    if (!f) return 0;
    size_t n = cbString < 0 ? std::strlen(lpszString) : static_cast<size_t>(cbString);
    std::string s(lpszString, n);
    const int max_w = lprc->right - lprc->left;
    std::vector<Line> lines = split_lines(f, s, fuFormat, max_w);
    int line_h = f->height + ((fuFormat & DT_EXTERNALLEADING) ? f->tm.tmExternalLeading : 0);
    const int total_h = line_h * static_cast<int>(lines.size());
    if (fuFormat & DT_CALCRECT) {
        int w = 0;
        for (const Line& l : lines) w = std::max(w, width_of(f, l.text));
        lprc->right = static_cast<int16_t>(lprc->left + w);
        lprc->bottom = static_cast<int16_t>(lprc->top + total_h);
        return total_h;
    }
    int y = lprc->top;
    if (fuFormat & DT_SINGLELINE) {
        if (fuFormat & DT_VCENTER) y = lprc->top + (lprc->bottom - lprc->top - line_h) / 2;
        if (fuFormat & DT_BOTTOM) y = lprc->bottom - line_h;
    }
    UINT eto = (fuFormat & DT_NOCLIP) ? 0 : ETO_CLIPPED;
    UINT old_align = SetTextAlign(hdc, TA_LEFT | TA_TOP);
    for (const Line& l : lines) {
        int w = width_of(f, l.text);
        int x = lprc->left;
        if (fuFormat & DT_CENTER) x = lprc->left + (max_w - w) / 2;
        else if (fuFormat & DT_RIGHT) x = lprc->right - w;
        ExtTextOut(hdc, x, y, eto, lprc, l.text.data(), static_cast<UINT>(l.text.size()), nullptr);
        underline_prefix(hdc, f, l, x, y);
        y += line_h;
    }
    SetTextAlign(hdc, old_align);
    return (fuFormat & DT_SINGLELINE) ? line_h : total_h;
}
