// cp932_fuzz.cpp — code page 932 and UTF-8 on arbitrary bytes: the texts of
// INI files and resources one way, the host's names and typed text the other.
//
// Input: byte 0 gives a cut length (0..255); the rest is taken as CP932 and,
// separately, as UTF-8. Decoding never fails and gives valid UTF-8 of as many
// characters as the decoder's walk counts; what it gives, when it holds no
// replacement character, encodes again and decodes to the same text; the
// strict encoder accepts only valid UTF-8 whose characters all have a form,
// and then agrees with the lenient one; the lenient one always gives CP932
// whose characters all decode. The walks (next, prev, cut, copy) stay on
// character boundaries and inside the text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "kernel/cp932.h"

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "cp932_fuzz: %s\n", what);
        std::abort();
    }
}

// The number of code points in valid UTF-8 without surrogates or overlong
// forms; -1 when it is not.
long utf8_count(std::string_view s) {
    long count = 0;
    for (size_t i = 0; i < s.size(); ++count) {
        uint8_t b = (uint8_t)s[i];
        size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return -1;
        uint32_t cp = n == 1 ? b : b & (0x7F >> n);
        for (size_t k = 1; k < n; ++k) {
            uint8_t c = (uint8_t)s[i + k];
            if ((c & 0xC0) != 0x80) return -1;
            cp = cp << 6 | (c & 0x3F);
        }
        static const uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
        i += n;
    }
    return count;
}

void check_decode(std::string_view cp932) {
    std::string utf8 = w16::cp932_to_utf8(cp932);
    long chars = 0;
    for (size_t i = 0; i < cp932.size(); i += w16::cp932_decoded_len(cp932, i)) ++chars;
    check(utf8_count(utf8) == chars, "decoded text is not one character per character");
    if (utf8.find("\xEF\xBF\xBD") != std::string::npos) return;
    std::string back;
    check(w16::utf8_to_cp932(utf8, &back), "a decoded text does not encode");
    check(w16::cp932_to_utf8(back) == utf8, "encoding a decoded text changes it");
}

void check_encode(std::string_view utf8) {
    std::string strict;
    bool ok = w16::utf8_to_cp932(utf8, &strict);
    std::string lossy = w16::utf8_to_cp932_lossy(utf8);
    if (ok) {
        check(utf8_count(utf8) >= 0, "invalid UTF-8 encoded");
        check(lossy == strict, "the two encoders disagree on a good text");
        check(w16::cp932_to_utf8(strict) == w16::cp932_to_utf8(w16::utf8_to_cp932_lossy(w16::cp932_to_utf8(strict))),
              "an encoded text does not stay put");
    }
    std::string again = w16::cp932_to_utf8(lossy);
    check(again.find("\xEF\xBF\xBD") == std::string::npos, "the lenient encoder made a byte without a character");
}

void check_walks(std::string_view s, size_t max) {
    // prev walks from the start: it is checked on the first characters only,
    // so that a long input stays linear.
    size_t chars = 0;
    for (size_t i = 0; i < s.size(); ++chars) {
        size_t next = w16::cp932_next(s, i);
        check(next > i && next <= s.size(), "next leaves the text");
        if (chars < 64) {
            check(w16::cp932_prev(s, next) == i, "prev is not the inverse of next");
            // From inside a double-byte character prev goes to its start.
            if (next - i == 2) check(w16::cp932_prev(s, i + 1) == i, "prev from a trail byte");
        }
        i = next;
    }
    size_t cut = w16::cp932_cut(s, max);
    check(cut <= max && cut <= s.size(), "cut too long");
    check(cut == 0 || w16::cp932_next(s, w16::cp932_prev(s, cut)) == cut, "cut inside a character");
    check(cut == s.size() || cut + w16::cp932_char_len(s, cut) > max, "cut stops early");
    // The copy into a buffer of max + 1 bytes, with a guard byte after it.
    std::string buf(max + 2, '\x7F');
    size_t n = w16::cp932_copy(buf.data(), max + 1, s);
    check(n == cut && buf[n] == '\0' && buf[max + 1] == '\x7F', "copy differs from cut or overruns");
    check(std::string_view(buf.data(), n) == s.substr(0, n), "copy changed the text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    size_t max = data[0];
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    check_decode(text);
    check_encode(text);
    check_walks(text, max);
    return 0;
}
