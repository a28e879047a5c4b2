// dbcs.cpp — the KERNEL/USER string calls for code page 932 text.
//
// The walks are those of kernel/cp932.h. A trail byte can look like a
// backslash (0x5C: 'ソ' is 0x83 0x5C), a '|' or an ASCII letter ('ア' is
// 0x83 0x41); every routine here steps over it as part of its character and
// never changes or folds it. Case mapping is for ASCII letters only, as with
// the Japanese language driver: full-width letters and katakana have no case.
#include <cstdint>
#include <cstring>

#include "kernel/cp932.h"
#include "win16/kernel.h"

namespace {

inline uint8_t byte_at(const char* p) { return (uint8_t)*p; }

inline uint8_t ascii_upper(uint8_t c) { return (c >= 'a' && c <= 'z') ? (uint8_t)(c - 32) : c; }
inline uint8_t ascii_lower(uint8_t c) { return (c >= 'A' && c <= 'Z') ? (uint8_t)(c + 32) : c; }

// A 16-bit program may pass a single character instead of a string: a far
// pointer whose selector is zero carries the character in its low byte. Here
// that is a "pointer" below 64 KiB, where nothing is ever mapped.
inline bool is_char_argument(const char* p) { return (uintptr_t)p < 0x10000; }

template <uint8_t (*Map)(uint8_t)>
LPSTR map_case(LPSTR psz) {
    if (is_char_argument(psz)) {
        uint8_t c = (uint8_t)(uintptr_t)psz;
        return reinterpret_cast<LPSTR>((uintptr_t)Map(c));
    }
    for (char* p = psz; *p != '\0'; p += w16::cp932_char_len(p)) {
        if (!w16::cp932_is_lead(byte_at(p))) *p = (char)Map(byte_at(p));
    }
    return psz;
}

}  // namespace

BOOL IsDBCSLeadByte(BYTE bTestChar) { return w16::cp932_is_lead(bTestChar) ? TRUE : FALSE; }

LPSTR AnsiNext(LPCSTR lpchCurrentChar) {
    if (lpchCurrentChar == nullptr) return nullptr;
    return const_cast<LPSTR>(w16::cp932_next(lpchCurrentChar));
}

// Walks from the start, as Windows does: a trail byte cannot be told from a
// single-byte character by looking backwards.
LPSTR AnsiPrev(LPCSTR lpchStart, LPCSTR lpchCurrentChar) {
    if (lpchStart == nullptr || lpchCurrentChar == nullptr) return nullptr;
    return const_cast<LPSTR>(w16::cp932_prev(lpchStart, lpchCurrentChar));
}

LPSTR AnsiUpper(LPSTR lpszString) { return map_case<ascii_upper>(lpszString); }
LPSTR AnsiLower(LPSTR lpszString) { return map_case<ascii_lower>(lpszString); }

int lstrcmp(LPCSTR lpszString1, LPCSTR lpszString2) {
    const char* a = lpszString1 ? lpszString1 : "";
    const char* b = lpszString2 ? lpszString2 : "";
    int r = std::strcmp(a, b);  // byte order; a lead byte is compared with its trail byte
    return (r > 0) - (r < 0);
}

// Compares character by character; a single byte is folded to lower case, a
// double-byte character is compared as its two bytes unchanged.
int lstrcmpi(LPCSTR lpszString1, LPCSTR lpszString2) {
    const char* a = lpszString1 ? lpszString1 : "";
    const char* b = lpszString2 ? lpszString2 : "";
    for (;;) {
        uint8_t ca = byte_at(a), cb = byte_at(b);
        bool dbl = w16::cp932_char_len(a) == 2;
        if (dbl && ca == cb) {
            // Same lead byte: both are double-byte characters (or b ends here).
            uint8_t ta = byte_at(a + 1), tb = byte_at(b + 1);
            if (ta != tb) return ta < tb ? -1 : 1;
            a += 2, b += 2;
            continue;
        }
        if (!dbl) ca = ascii_lower(ca);
        if (w16::cp932_char_len(b) == 1) cb = ascii_lower(cb);
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) return 0;
        a++, b++;
    }
}

LPSTR lstrcpy(LPSTR lpszString1, LPCSTR lpszString2) {
    if (lpszString1 == nullptr || lpszString2 == nullptr) return nullptr;
    std::memmove(lpszString1, lpszString2, std::strlen(lpszString2) + 1);
    return lpszString1;
}

LPSTR lstrcat(LPSTR lpszString1, LPCSTR lpszString2) {
    if (lpszString1 == nullptr || lpszString2 == nullptr) return nullptr;
    std::memmove(lpszString1 + std::strlen(lpszString1), lpszString2, std::strlen(lpszString2) + 1);
    return lpszString1;
}

int lstrlen(LPCSTR lpszString) {
    return lpszString == nullptr ? 0 : (int)std::strlen(lpszString);
}
