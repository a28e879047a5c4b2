// cp932.cpp — code page 932 to and from Unicode, through the generated tables.
//
// Both directions are plain array look-ups (kernel/cp932_table.h): the bar's
// texts are converted on every file name and every line drawn.
#include "kernel/cp932.h"

#include "kernel/cp932_table.h"

namespace w16 {

static constexpr uint32_t kReplacement = 0xFFFD;

uint32_t cp932_to_unicode(uint8_t lead, uint8_t trail) {
    if (cp932_is_lead(lead)) return kCp932Double[cp932_lead_row(lead) * 256 + trail];
    if (trail != 0) return 0;
    return kCp932Single[lead];
}

// The code of a code point (a byte, or lead << 8 | trail), 0 for none; U+0000
// is the zero byte, which the table cannot say.
static inline uint16_t code_of(uint32_t cp) {
    if (cp > 0xFFFF) return 0;
    return kCp932EncodeData[kCp932EncodePage[cp >> 8] * 256u + (cp & 0xFF)];
}

int unicode_to_cp932(uint32_t cp, uint8_t out[2]) {
    if (cp == 0) {
        out[0] = 0;
        return 1;
    }
    uint16_t code = code_of(cp);
    if (code == 0) return 0;
    if (code < 0x100) {
        out[0] = (uint8_t)code;
        return 1;
    }
    out[0] = (uint8_t)(code >> 8);
    out[1] = (uint8_t)code;
    return 2;
}

// Writes the UTF-8 form of a BMP code point; returns the byte after it.
static char* put_utf8(char* p, uint32_t cp) {
    if (cp < 0x80) {
        *p++ = (char)cp;
    } else if (cp < 0x800) {
        *p++ = (char)(0xC0 | (cp >> 6));
        *p++ = (char)(0x80 | (cp & 0x3F));
    } else {
        *p++ = (char)(0xE0 | (cp >> 12));
        *p++ = (char)(0x80 | ((cp >> 6) & 0x3F));
        *p++ = (char)(0x80 | (cp & 0x3F));
    }
    return p;
}

std::string cp932_to_utf8(std::string_view cp932) {
    // Every CP932 character lies in the BMP, so one input byte never needs
    // more than three output bytes.
    std::string out(cp932.size() * 3, '\0');
    char* p = out.data();
    const auto* s = reinterpret_cast<const uint8_t*>(cp932.data());
    size_t n = cp932.size();
    for (size_t i = 0; i < n;) {
        uint8_t b = s[i];
        if (b < 0x80) {
            *p++ = (char)b;
            i++;
            continue;
        }
        uint32_t cp;
        if (cp932_is_lead(b)) {
            // A lead byte without a trail byte stands alone and the next byte
            // is read afresh; an unknown pair is still one character.
            if (i + 1 < n && cp932_is_trail(s[i + 1])) {
                cp = kCp932Double[cp932_lead_row(b) * 256 + s[i + 1]];
                i += 2;
            } else {
                cp = 0;
                i++;
            }
        } else {
            cp = kCp932Single[b];
            i++;
        }
        p = put_utf8(p, cp ? cp : kReplacement);
    }
    out.resize((size_t)(p - out.data()));
    return out;
}

// Decodes one UTF-8 sequence at s[*i]; returns the code point, or a value
// above U+10FFFF for a malformed, overlong or surrogate sequence.
static uint32_t get_utf8(const uint8_t* s, size_t n, size_t* i) {
    static constexpr uint32_t kBad = 0x110000;
    uint8_t b = s[*i];
    int len;
    uint32_t cp, min;
    if (b < 0x80) {
        ++*i;
        return b;
    } else if ((b & 0xE0) == 0xC0) {
        len = 2, cp = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        len = 3, cp = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        len = 4, cp = b & 0x07, min = 0x10000;
    } else {
        return kBad;
    }
    if (n - *i < (size_t)len) return kBad;
    for (int k = 1; k < len; k++) {
        uint8_t c = s[*i + (size_t)k];
        if ((c & 0xC0) != 0x80) return kBad;
        cp = cp << 6 | (c & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kBad;
    *i += (size_t)len;
    return cp;
}

bool utf8_to_cp932(std::string_view utf8, std::string* out) {
    // A CP932 form is never longer than the UTF-8 one: ASCII stays one byte,
    // every other character takes two or more bytes in UTF-8 and at most two
    // here.
    out->resize(utf8.size());
    char* p = out->data();
    const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
    size_t n = utf8.size();
    bool ok = true;
    for (size_t i = 0; i < n;) {
        if (s[i] < 0x80) {
            *p++ = (char)s[i++];
            continue;
        }
        uint16_t code = code_of(get_utf8(s, n, &i));  // never U+0000 here
        if (code == 0) {
            ok = false;
            break;
        }
        if (code >= 0x100) *p++ = (char)(code >> 8);
        *p++ = (char)code;
    }
    out->resize((size_t)(p - out->data()));
    return ok;
}

std::string utf8_to_cp932_lossy(std::string_view utf8) {
    std::string out;
    size_t i = 0;
    while (i < utf8.size()) {
        unsigned char c = (unsigned char)utf8[i];
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = len > 0 && i + len <= utf8.size();
        for (int k = 1; ok && k < len; k++) {
            unsigned char t = (unsigned char)utf8[i + k];
            ok = (t & 0xC0) == 0x80;
            cp = (cp << 6) | (t & 0x3F);
        }
        if (!ok) {
            i++;  // a broken sequence: skip its first byte and resynchronise
            continue;
        }
        i += len;
        uint8_t b[2];
        int n = unicode_to_cp932(cp, b);
        if (n <= 0) {
            out += '?';
        } else {
            out.append((const char*)b, (size_t)n);
        }
    }
    return out;
}

}  // namespace w16
