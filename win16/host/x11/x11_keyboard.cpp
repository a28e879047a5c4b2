// x11_keyboard.cpp — keys as Windows virtual keys, and typed text through the input method.
//
// Implements: keysyms mapped to Windows virtual-key codes (the unshifted
// keysym of the key, as Windows reports the key and not the character);
// key presses carrying the characters they type, in UTF-8; the X input
// method (XIM: uim, ibus, fcitx, ..., or Xlib's own compose table) opened
// by the first key press, which it then filters like every other, and again
// when it comes (back) later, its committed text arriving as kChars; the
// text being composed shown at the
// caret: where the input method lets us ("on the spot", preedit callbacks)
// USER draws it in the field being typed into, told by kComposition; where
// it draws itself, over the caret ("over the spot": at the spot we give it,
// which follows USER's caret, with a font set of the X server's fonts,
// which must have Japanese glyphs), or in its own window ("root window");
// auto-repeat as repeated presses without releases, as on Windows.
// Does not implement: the input method's status (its mode is not shown),
// the Japanese keyboard's own codes for punctuation keys (the US codes are
// used), dead keys outside the input method.
#include "host/x11/x11_host.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <cwchar>


namespace w16 {

namespace {

struct KeyMap {
    KeySym sym;
    WORD vk;
};

// Keys that are neither letters, digits nor function keys.
const KeyMap kKeyMap[] = {
    {XK_BackSpace, 0x08}, {XK_Tab, 0x09}, {XK_ISO_Left_Tab, 0x09}, {XK_Clear, 0x0C},
    {XK_KP_Begin, 0x0C}, {XK_Return, 0x0D}, {XK_KP_Enter, 0x0D}, {XK_Shift_L, 0x10},
    {XK_Shift_R, 0x10}, {XK_Control_L, 0x11}, {XK_Control_R, 0x11}, {XK_Alt_L, 0x12},
    {XK_Alt_R, 0x12}, {XK_Meta_L, 0x12}, {XK_Meta_R, 0x12}, {XK_Pause, 0x13},
    {XK_Caps_Lock, 0x14}, {XK_Hiragana_Katakana, 0x15}, {XK_Kana_Lock, 0x15},
    {XK_Kanji, 0x19}, {XK_Zenkaku_Hankaku, 0x19}, {XK_Escape, 0x1B}, {XK_Henkan, 0x1C},
    {XK_Muhenkan, 0x1D}, {XK_space, 0x20}, {XK_KP_Space, 0x20}, {XK_Prior, 0x21},
    {XK_KP_Prior, 0x21}, {XK_Next, 0x22}, {XK_KP_Next, 0x22}, {XK_End, 0x23},
    {XK_KP_End, 0x23}, {XK_Home, 0x24}, {XK_KP_Home, 0x24}, {XK_Left, 0x25},
    {XK_KP_Left, 0x25}, {XK_Up, 0x26}, {XK_KP_Up, 0x26}, {XK_Right, 0x27},
    {XK_KP_Right, 0x27}, {XK_Down, 0x28}, {XK_KP_Down, 0x28}, {XK_Select, 0x29},
    {XK_Print, 0x2C}, {XK_Execute, 0x2B}, {XK_Insert, 0x2D}, {XK_KP_Insert, 0x2D},
    {XK_Delete, 0x2E}, {XK_KP_Delete, 0x2E}, {XK_Help, 0x2F}, {XK_KP_Multiply, 0x6A},
    {XK_KP_Add, 0x6B}, {XK_KP_Separator, 0x6C}, {XK_KP_Subtract, 0x6D},
    {XK_KP_Decimal, 0x6E}, {XK_KP_Divide, 0x6F}, {XK_Num_Lock, 0x90},
    {XK_Scroll_Lock, 0x91}, {XK_semicolon, 0xBA}, {XK_colon, 0xBA}, {XK_equal, 0xBB},
    {XK_plus, 0xBB}, {XK_comma, 0xBC}, {XK_minus, 0xBD}, {XK_period, 0xBE},
    {XK_slash, 0xBF}, {XK_grave, 0xC0}, {XK_at, 0xC0}, {XK_bracketleft, 0xDB},
    {XK_backslash, 0xDC}, {XK_yen, 0xDC}, {XK_bracketright, 0xDD}, {XK_apostrophe, 0xDE},
    {XK_asciicircum, 0xDE}, {XK_underscore, 0xE2},
};

// The input styles we ask for, best first: we show what the input method
// composes at the caret ourselves, it composes over the caret, in a window
// of its own, or shows nothing of its work.
const XIMStyle kStyles[] = {
    XIMPreeditCallbacks | XIMStatusNothing, XIMPreeditCallbacks | XIMStatusNone,
    XIMPreeditPosition | XIMStatusNothing, XIMPreeditPosition | XIMStatusNone,
    XIMPreeditNothing | XIMStatusNothing, XIMPreeditNone | XIMStatusNone,
};

// The pre-edit's font where the input method draws with ours: the height of
// the system font, any face that has the characters.
const char kPreeditFonts[] = "-*-*-medium-r-normal--16-*-*-*-*-*-*-*,-*-*-*-*-*--16-*-*-*-*-*-*-*,*";
constexpr int kPreeditFontPx = 16;

// The best style the input method offers, leaving out those with any of
// the `skip` bits.
XIMStyle pick_style(XIM xim, XIMStyle skip) {
    XIMStyles* styles = nullptr;
    if (XGetIMValues(xim, XNQueryInputStyle, &styles, nullptr) || !styles)
        return XIMPreeditNothing | XIMStatusNothing;
    XIMStyle pick = XIMPreeditNone | XIMStatusNone;
    bool found = false;
    for (XIMStyle want : kStyles) {
        if (found || (want & skip)) continue;
        for (int i = 0; i < styles->count_styles && !found; i++) found = styles->supported_styles[i] == want;
        if (found) pick = want;
    }
    XFree(styles);
    return pick;
}

// ---- on the spot: the input method tells, we show ----------------------------

void append_utf8(std::string* out, char32_t c) {
    if (c < 0x80) {
        *out += (char)c;
    } else if (c < 0x800) {
        *out += (char)(0xC0 | (c >> 6));
        *out += (char)(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out += (char)(0xE0 | (c >> 12));
        *out += (char)(0x80 | ((c >> 6) & 0x3F));
        *out += (char)(0x80 | (c & 0x3F));
    } else {
        *out += (char)(0xF0 | (c >> 18));
        *out += (char)(0x80 | ((c >> 12) & 0x3F));
        *out += (char)(0x80 | ((c >> 6) & 0x3F));
        *out += (char)(0x80 | (c & 0x3F));
    }
}

// The characters of a pre-edit text, wide or in the locale's multibyte
// encoding; at most its stated length.
std::u32string chars_of(const XIMText* t) {
    std::u32string out;
    if (!t || t->length == 0) return out;
    if (t->encoding_is_wchar) {
        for (int i = 0; t->string.wide_char && i < t->length && t->string.wide_char[i]; i++)
            out += (char32_t)t->string.wide_char[i];
        return out;
    }
    const char* p = t->string.multi_byte;
    if (!p) return out;
    std::mbstate_t st{};
    size_t left = strlen(p);
    while (left > 0 && out.size() < t->length) {
        wchar_t wc = 0;
        size_t n = mbrtowc(&wc, p, left, &st);
        if (n == (size_t)-1 || n == (size_t)-2) break;
        if (n == 0) n = 1;
        out += (char32_t)wc;
        p += n;
        left -= n;
    }
    return out;
}

// USER hears the whole composition: the text, the caret, and the part the
// input method shows reversed (the segment being converted).
void tell_composing(const X11Composing* c) {
    HostEvent ev;
    ev.type = HostEventType::kComposition;
    ev.surface = c->id;
    for (char32_t ch : c->text) append_utf8(&ev.text, ch);
    ev.x = c->caret;
    int from = -1, to = -1;
    for (size_t i = 0; i < c->looks.size(); i++)
        if (c->looks[i] & (XIMReverse | XIMHighlight)) {
            if (from < 0) from = (int)i;
            to = (int)i + 1;
        }
    ev.area.left = (short)std::max(0, from);
    ev.area.right = (short)std::max(0, to);
    c->host->push(std::move(ev));
}

// (The XIM callbacks of an input context are declared with an XIM.)
int on_preedit_start(XIC, XPointer client, XPointer) {
    X11Composing* c = (X11Composing*)client;
    c->text.clear();
    c->looks.clear();
    c->caret = 0;
    return -1;  // no limit on its length
}

void on_preedit_done(XIM, XPointer client, XPointer) {
    X11Composing* c = (X11Composing*)client;
    c->text.clear();
    c->looks.clear();
    c->caret = 0;
    tell_composing(c);
}

// The characters chg_first .. chg_first + chg_length give way to the text
// given (none: they are deleted).
void on_preedit_draw(XIM, XPointer client, XPointer call) {
    X11Composing* c = (X11Composing*)client;
    const XIMPreeditDrawCallbackStruct* d = (const XIMPreeditDrawCallbackStruct*)call;
    if (!d) return;
    size_t first = (size_t)std::clamp(d->chg_first, 0, (int)c->text.size());
    size_t len = (size_t)std::clamp(d->chg_length, 0, (int)(c->text.size() - first));
    std::u32string ins = chars_of(d->text);
    std::vector<unsigned long> looks(ins.size(), 0);
    for (size_t i = 0; d->text && d->text->feedback && i < ins.size(); i++) looks[i] = d->text->feedback[i];
    c->text.replace(first, len, ins);
    c->looks.erase(c->looks.begin() + (long)first, c->looks.begin() + (long)(first + len));
    c->looks.insert(c->looks.begin() + (long)first, looks.begin(), looks.end());
    c->caret = std::clamp(d->caret, 0, (int)c->text.size());
    tell_composing(c);
}

void on_preedit_caret(XIM, XPointer client, XPointer call) {
    X11Composing* c = (X11Composing*)client;
    XIMPreeditCaretCallbackStruct* d = (XIMPreeditCaretCallbackStruct*)call;
    if (!d) return;
    int to = c->caret;
    switch (d->direction) {
    case XIMForwardChar: to++; break;
    case XIMBackwardChar: to--; break;
    case XIMLineStart: to = 0; break;
    case XIMLineEnd: to = (int)c->text.size(); break;
    case XIMAbsolutePosition: to = d->position; break;
    default: break;  // words and lines: not kept apart here
    }
    c->caret = std::clamp(to, 0, (int)c->text.size());
    d->position = c->caret;
    tell_composing(c);
}

void on_im_destroyed(XIM, XPointer client, XPointer) {
    // The input method server went away: its handles are dead. Keys type
    // themselves until it comes back.
    X11Host* h = (X11Host*)client;
    h->xim = nullptr;
    for (auto& s : h->surfaces) {
        s->xic = nullptr;
        if (s->composing.text.empty()) continue;
        on_preedit_done(nullptr, (XPointer)&s->composing, nullptr);
    }
    h->watch_for_im();
}

// The input method XMODIFIERS names came up, after the program or again:
// typing goes through it from now on.
void on_im_instantiated(Display*, XPointer client, XPointer) {
    X11Host* h = (X11Host*)client;
    h->unwatch_im();
    h->close_im();
    h->open_im();
}

// Latin-1 bytes (XLookupString without an input method) as UTF-8.
std::string latin1_to_utf8(const char* s, int n) {
    std::string out;
    for (int i = 0; i < n; i++) {
        unsigned char c = (unsigned char)s[i];
        if (c < 0x80) {
            out += (char)c;
        } else {
            out += (char)(0xC0 | (c >> 6));
            out += (char)(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace

unsigned x11_modifiers(unsigned state) {
    unsigned m = 0;
    if (state & ShiftMask) m |= kModShift;
    if (state & ControlMask) m |= kModControl;
    if (state & Mod1Mask) m |= kModAlt;
    return m;
}

WORD x11_keysym_to_vk(KeySym sym) {
    if (sym >= XK_a && sym <= XK_z) return (WORD)('A' + (sym - XK_a));
    if (sym >= XK_A && sym <= XK_Z) return (WORD)sym;
    if (sym >= XK_0 && sym <= XK_9) return (WORD)sym;
    if (sym >= XK_KP_0 && sym <= XK_KP_9) return (WORD)(0x60 + (sym - XK_KP_0));
    if (sym >= XK_F1 && sym <= XK_F24) return (WORD)(0x70 + (sym - XK_F1));
    for (const KeyMap& k : kKeyMap)
        if (k.sym == sym) return k.vk;
    return 0;
}

void X11Host::open_im() {
    xim_tried = true;
    // Input methods speak in the locale's terms; a program started in the
    // C locale gets the user's, or UTF-8.
    const char* cur = setlocale(LC_CTYPE, nullptr);
    if (!cur || !strcmp(cur, "C") || !strcmp(cur, "POSIX")) {
        if (!setlocale(LC_CTYPE, "") || !XSupportsLocale()) setlocale(LC_CTYPE, "C.UTF-8");
    }
    if (!XSupportsLocale()) return;
    XSetLocaleModifiers("");
    xim = XOpenIM(dpy, nullptr, nullptr, nullptr);
    if (!xim) {
        // XMODIFIERS names an input method that is not running (yet): the
        // built-in one until it comes.
        watch_for_im();
        XSetLocaleModifiers("@im=none");
        xim = XOpenIM(dpy, nullptr, nullptr, nullptr);
    }
    if (!xim) return;
    XIMCallback destroy{(XPointer)this, on_im_destroyed};
    XSetIMValues(xim, XNDestroyCallback, &destroy, nullptr);
    for (auto& s : surfaces) make_ic(s.get());
}

// Xlib keeps the wish under the locale modifiers it was made with: those
// that name the desktop's input method.
void X11Host::watch_for_im() {
    if (im_watched) return;
    XSetLocaleModifiers("");
    im_watched = XRegisterIMInstantiateCallback(dpy, nullptr, nullptr, nullptr, on_im_instantiated, (XPointer)this);
}

void X11Host::unwatch_im() {
    if (!im_watched) return;
    XSetLocaleModifiers("");
    XUnregisterIMInstantiateCallback(dpy, nullptr, nullptr, nullptr, on_im_instantiated, (XPointer)this);
    im_watched = false;
}

void X11Host::close_im() {
    for (auto& s : surfaces) {
        if (s->xic) XDestroyIC(s->xic);
        s->xic = nullptr;
    }
    if (xim) XCloseIM(xim);
    xim = nullptr;
    if (xim_fonts) XFreeFontSet(dpy, xim_fonts);
    xim_fonts = nullptr;
}

void X11Host::make_ic(X11Surface* s) {
    if (!xim || s->xic || s->info.popup) return;
    XIMStyle style = pick_style(xim, 0);
    if (style & XIMPreeditCallbacks) {
        s->composing.host = this;
        s->composing.id = s->id;
        XPointer me = (XPointer)&s->composing;
        XICCallback start{me, on_preedit_start};
        XIMCallback done{me, on_preedit_done}, draw{me, on_preedit_draw}, caret{me, on_preedit_caret};
        XVaNestedList pre = XVaCreateNestedList(0, XNPreeditStartCallback, &start, XNPreeditDoneCallback, &done,
                                                XNPreeditDrawCallback, &draw, XNPreeditCaretCallback, &caret, nullptr);
        s->xic = XCreateIC(xim, XNInputStyle, style, XNClientWindow, s->win, XNFocusWindow, s->win,
                           XNPreeditAttributes, pre, nullptr);
        XFree(pre);
        if (!s->xic) style = pick_style(xim, XIMPreeditCallbacks);
    }
    if (!s->xic && (style & XIMPreeditPosition)) {
        // The input method may draw with our fonts: made once, on first need.
        if (!xim_fonts) {
            char** missing = nullptr;
            int n_missing = 0;
            char* def = nullptr;
            xim_fonts = XCreateFontSet(dpy, kPreeditFonts, &missing, &n_missing, &def);
            if (missing) XFreeStringList(missing);
        }
        if (xim_fonts) {
            s->spot = caret_spot(s);
            XVaNestedList pre = XVaCreateNestedList(0, XNSpotLocation, &s->spot, XNFontSet, xim_fonts, nullptr);
            s->xic = XCreateIC(xim, XNInputStyle, style, XNClientWindow, s->win, XNFocusWindow, s->win,
                               XNPreeditAttributes, pre, nullptr);
            XFree(pre);
        }
        s->xic_spot = s->xic != nullptr;
        if (!s->xic) style = pick_style(xim, XIMPreeditCallbacks | XIMPreeditPosition);
    }
    if (!s->xic)
        s->xic = XCreateIC(xim, XNInputStyle, style, XNClientWindow, s->win, XNFocusWindow, s->win, nullptr);
    if (!s->xic) return;
    long filter = 0;
    XGetICValues(s->xic, XNFilterEvents, &filter, nullptr);
    XWindowAttributes wa;
    if (XGetWindowAttributes(dpy, s->win, &wa))
        XSelectInput(dpy, s->win, wa.your_event_mask | filter);
    if (active == s->id) XSetICFocus(s->xic);
}

// The spot is the baseline of the first character being composed: on the
// caret's line, a font's descent (about an eighth of its height) above the
// caret's bottom; in the X window, which covers only the part of the
// surface on the screen.
XPoint X11Host::caret_spot(const X11Surface* s) const {
    int h = s->caret_height > 0 ? s->caret_height : kPreeditFontPx;
    int x = s->caret_x + s->rect.left - s->vis.left;
    int y = s->caret_y + h - h / 8 + s->rect.top - s->vis.top;
    return XPoint{(short)std::clamp(x, -32768, 32767), (short)std::clamp(y, -32768, 32767)};
}

void X11Host::send_spot(X11Surface* s) {
    if (!s->xic || !s->xic_spot || lost) return;
    XPoint spot = caret_spot(s);
    if (spot.x == s->spot.x && spot.y == s->spot.y) return;
    s->spot = spot;
    XVaNestedList pre = XVaCreateNestedList(0, XNSpotLocation, &spot, nullptr);
    XSetICValues(s->xic, XNPreeditAttributes, pre, nullptr);
    XFree(pre);
}

void X11Host::surface_set_caret(HostSurfaceId id, int x, int y, int height) {
    X11Surface* s = find(id);
    // A caret hidden or gone leaves the spot where it was: what is being
    // composed stays where the typing was.
    if (!s || height <= 0) return;
    s->caret_x = x;
    s->caret_y = y;
    s->caret_height = height;
    send_spot(s);
}

void X11Host::on_key(XKeyEvent* ke, bool down) {
    if (ke->time) last_time = ke->time;
    X11Surface* s = find_window(ke->window);
    HostEvent ev;
    ev.surface = s ? s->id : 0;
    ev.modifiers = x11_modifiers(ke->state);
    ev.vk = ke->keycode ? x11_keysym_to_vk(XLookupKeysym(ke, 0)) : 0;
    if (!down) {
        if (!ev.vk) return;
        ev.type = HostEventType::kKeyUp;
        push(std::move(ev));
        return;
    }
    char buf[256];
    std::string utf8;
    KeySym sym = NoSymbol;
    if (s && s->xic) {
        Status st = 0;
        int n = Xutf8LookupString(s->xic, ke, buf, sizeof buf, &sym, &st);
        if (st == XBufferOverflow) {
            std::string big((size_t)n, '\0');
            n = Xutf8LookupString(s->xic, ke, big.data(), n, &sym, &st);
            utf8.assign(big.data(), (size_t)std::max(0, n));
        } else if (st == XLookupChars || st == XLookupBoth) {
            utf8.assign(buf, (size_t)n);
        }
    } else {
        int n = XLookupString(ke, buf, sizeof buf, &sym, nullptr);
        utf8 = latin1_to_utf8(buf, n);
    }
    // Windows types no character for Delete.
    if (utf8 == "\x7f") utf8.clear();
    ev.text = std::move(utf8);
    if (!ev.vk) ev.vk = x11_keysym_to_vk(sym);
    if (!ke->keycode || !ev.vk) {
        // Text the input method committed, not tied to a key.
        if (ev.text.empty()) return;
        ev.type = HostEventType::kChars;
        ev.vk = 0;
        push(std::move(ev));
        return;
    }
    ev.type = HostEventType::kKeyDown;
    push(std::move(ev));
}

}  // namespace w16
