// dlgtemplate.cpp — reads Windows 3.x dialog templates (see dlgtemplate.h),
// bounds-checked throughout: a template may come from another program's file.
#include "user/dlgtemplate.h"

namespace w16 {

namespace {

constexpr DWORD kDsSetFont = 0x0040;

// Each read checks left before touching p, then moves both by the same amount, so p + left stays
// at the end of the data. A failed read may already have consumed part of a value, so callers stop
// at the first false.
struct Reader {
    const BYTE* p;
    size_t left;

    bool byte(BYTE* v) {
        if (left < 1) return false;
        *v = *p++;
        --left;
        return true;
    }
    bool word(WORD* v) {
        if (left < 2) return false;
        *v = WORD(p[0] | (p[1] << 8));
        p += 2;
        left -= 2;
        return true;
    }
    bool sword(SHORT* v) {
        WORD w = 0;
        if (!word(&w)) return false;
        *v = SHORT(w);
        return true;
    }
    bool dword(DWORD* v) {
        WORD lo = 0, hi = 0;
        // The low word comes first: bytes 40 00 C8 80 give lo 0x0040, hi 0x80C8 and the value
        // 0x80C80040.
        if (!word(&lo) || !word(&hi)) return false;
        *v = DWORD(lo) | (DWORD(hi) << 16);
        return true;
    }
    bool text(std::string* s) {
        const BYTE* end = p;
        while (end < p + left && *end) ++end;
        // Reaching the end means no terminating zero was found. An empty text still takes one
        // byte, its zero.
        if (end == p + left) return false;
        s->assign(reinterpret_cast<const char*>(p), size_t(end - p));
        left -= size_t(end - p) + 1;
        p = end + 1;
        return true;
    }
    // A text, or 0xFF and a number.
    bool name(std::string* s, bool* is_ordinal, WORD* ordinal) {
        // FF 05 00 yields ordinal 5 and leaves *s as it was.
        if (left >= 1 && *p == 0xFF) {
            ++p;
            --left;
            *is_ordinal = true;
            return word(ordinal);
        }
        *is_ordinal = false;
        return text(s);
    }
};

const char* predefined_class(BYTE atom) {
    static const char* const names[] = {"BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX"};
    // The names stand in atom order: 0x82 - 0x80 = 2 picks "STATIC".
    return atom >= kDlgClassButton && atom <= kDlgClassComboBox ? names[atom - kDlgClassButton] : nullptr;
}

bool parse_item(Reader* r, DialogItem* it) {
    if (!r->sword(&it->x) || !r->sword(&it->y) || !r->sword(&it->cx) || !r->sword(&it->cy)) return false;
    if (!r->word(&it->id) || !r->dword(&it->style)) return false;
    // The high bit alone selects the one-byte form, so a byte such as 0x90 is kept in class_atom
    // with an empty class_name.
    if (r->left >= 1 && (*r->p & 0x80)) {
        r->byte(&it->class_atom);
        const char* name = predefined_class(it->class_atom);
        it->class_name = name ? name : "";
    } else if (!r->text(&it->class_name)) {
        return false;
    }
    if (!r->name(&it->text, &it->text_is_ordinal, &it->text_ordinal)) return false;
    BYTE extra = 0;
    // Checking extra against left keeps the copy below inside the data; a count of zero leaves
    // create_data empty.
    if (!r->byte(&extra) || r->left < extra) return false;
    it->create_data.assign(r->p, r->p + extra);
    r->p += extra;
    r->left -= extra;
    return true;
}

}  // namespace

bool dialog_template_parse(const BYTE* data, size_t size, DialogTemplate* out) {
    if (!data) return false;
    Reader r{data, size};
    BYTE count = 0;
    if (!r.dword(&out->style) || !r.byte(&count)) return false;
    if (!r.sword(&out->x) || !r.sword(&out->y) || !r.sword(&out->cx) || !r.sword(&out->cy)) return false;
    bool class_ordinal = false;
    WORD class_number = 0;
    if (!r.name(&out->menu, &out->menu_is_ordinal, &out->menu_ordinal)) return false;
    // A numbered window class fails the parse, as DialogTemplate has no field to hold it.
    if (!r.name(&out->class_name, &class_ordinal, &class_number) || class_ordinal) return false;
    if (!r.text(&out->caption)) return false;
    out->has_font = (out->style & kDsSetFont) != 0;
    // Without the style bit these bytes are absent and the first control follows the caption
    // directly.
    if (out->has_font && (!r.word(&out->point_size) || !r.text(&out->face))) return false;
    out->items.assign(count, DialogItem{});
    for (DialogItem& it : out->items)
        if (!parse_item(&r, &it)) return false;
    return true;
}

}  // namespace w16
