// cp932.h — code page 932 (Shift-JIS as Windows has it): walking and cutting
// its texts, and converting them to and from Unicode.
//
// The bar's texts and paths are CP932 bytes; the host speaks UTF-8. The walks
// below are the layer's only reading of the lead byte ranges (IsDBCSLeadByte,
// AnsiNext and AnsiPrev stand on them), and the conversions its only bridges
// between the two encodings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace w16 {

// ---- Characters --------------------------------------------------------------
// A lead byte (0x81-0x9F, 0xE0-0xFC, as on Japanese Windows 3.1) and the byte
// after it are one character. 0x80, 0xA0 and 0xFD-0xFF are single bytes, and
// so are the half-width katakana 0xA1-0xDF. The trail byte can be any byte
// from 0x40 to 0xFC but 0x7F, so it can look like a '\' (ソ is 0x83 0x5C),
// a '|' or an ASCII letter: every walk steps over it with its lead byte.

// True for the lead byte of a double-byte character.
constexpr bool cp932_is_lead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
// True for a byte that can follow a lead byte as its trail byte.
constexpr bool cp932_is_trail(uint8_t b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// Counted texts. The byte length of the character at s[i] (i < s.size()): 2
// for a lead byte with a byte after it in s, else 1, so a lead byte in the
// last place stands alone and no walk leaves the text.
constexpr size_t cp932_char_len(std::string_view s, size_t i) {
    return (cp932_is_lead((uint8_t)s[i]) && i + 1 < s.size()) ? 2 : 1;
}

// The same length as the code page's decoder reads it (cp932_to_utf8): a lead
// byte takes the next byte only when that is a trail byte.
constexpr size_t cp932_decoded_len(std::string_view s, size_t i) {
    return (i + 1 < s.size() && cp932_is_lead((uint8_t)s[i]) && cp932_is_trail((uint8_t)s[i + 1])) ? 2 : 1;
}

// The start of the character after the one at i; s.size() from the last
// character on.
constexpr size_t cp932_next(std::string_view s, size_t i) {
    return i >= s.size() ? s.size() : i + cp932_char_len(s, i);
}

// The start of the character before offset i (i may stand inside a
// character: then it is the start of that character); 0 for i == 0. A trail
// byte cannot be told from a single byte by looking backwards, so this walks
// from the start of the text.
constexpr size_t cp932_prev(std::string_view s, size_t i) {
    if (i > s.size()) i = s.size();
    size_t at = 0, prev = 0;
    while (at < i) {
        prev = at;
        at += cp932_char_len(s, at);
    }
    return prev;
}

// True when the last character of s is a lead byte standing alone (the first
// half of a character whose second half is missing).
constexpr bool cp932_ends_in_lone_lead(std::string_view s) {
    return !s.empty() && cp932_is_lead((uint8_t)s.back()) && cp932_prev(s, s.size()) == s.size() - 1;
}

// A character length rule: cp932_char_len (as AnsiNext walks) or
// cp932_decoded_len.
using Cp932CharLen = size_t (*)(std::string_view, size_t);

// The length of the longest prefix of s within max bytes that ends on a
// character boundary under the rule `len`: a double-byte character that does
// not fit whole is left out whole.
constexpr size_t cp932_cut(std::string_view s, size_t max, Cp932CharLen len = cp932_char_len) {
    size_t i = 0;
    while (i < s.size()) {
        size_t n = len(s, i);
        if (i + n > max) break;
        i += n;
    }
    return i;
}

// Copies s into dst, a buffer of size bytes: at most size - 1 bytes, cut
// with cp932_cut, then a terminating zero. Returns the bytes copied without
// the zero; writes nothing and returns 0 when dst is null or size is 0.
inline size_t cp932_copy(char* dst, size_t size, std::string_view s) {
    if (dst == nullptr || size == 0) return 0;
    size_t n = cp932_cut(s, size - 1);
    if (n > 0) std::memmove(dst, s.data(), n);
    dst[n] = '\0';
    return n;
}

// Zero-terminated texts, as AnsiNext and AnsiPrev take them. The byte length
// of the character at p: 2 for a lead byte whose next byte is not the
// terminator, else 1.
constexpr size_t cp932_char_len(const char* p) { return (cp932_is_lead((uint8_t)*p) && p[1] != '\0') ? 2 : 1; }

// The character after the one at p; p itself on the terminator.
constexpr const char* cp932_next(const char* p) { return *p == '\0' ? p : p + cp932_char_len(p); }

// The start of the character before p in the text that begins at start
// (start itself when p <= start), walking from start.
constexpr const char* cp932_prev(const char* start, const char* p) {
    if (p <= start) return start;
    for (const char* at = start;;) {
        const char* next = at + cp932_char_len(at);
        if (next >= p) return at;
        at = next;
    }
}

// ---- Conversions -------------------------------------------------------------

// The Unicode code point of one CP932 character: a single byte (lead == 0 is
// not used; pass the byte as `lead` and 0 as `trail`) or a lead/trail pair.
// Returns 0 for a byte or pair with no character.
uint32_t cp932_to_unicode(uint8_t lead, uint8_t trail);

// The CP932 form of a code point: 1 or 2 bytes written to out[], or 0 when the
// code point has no CP932 form.
int unicode_to_cp932(uint32_t cp, uint8_t out[2]);

// Whole strings. cp932_to_utf8 never fails: a byte without a character becomes
// U+FFFD. utf8_to_cp932 returns false (and leaves *out partly filled) when the
// text is not valid UTF-8 or holds a character without a CP932 form.
std::string cp932_to_utf8(std::string_view cp932);
bool utf8_to_cp932(std::string_view utf8, std::string* out);

// UTF-8 from the host (typed text, the clipboard) to CP932, keeping every
// character that has a CP932 form; others become '?', and a broken sequence
// loses its first byte and is read again from the next.
std::string utf8_to_cp932_lossy(std::string_view utf8);

}  // namespace w16
