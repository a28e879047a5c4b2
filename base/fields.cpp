// fields.cpp — whole-character copies into fixed-size fields (see fields.h).
#include "base/fields.h"

#include <cstring>

#include "win16/kernel.h"

// Measures whole characters with AnsiNext before copying them in one go; with cbDst 4, two
// double-byte characters leave one, as 2 + 2 exceeds 3.
void CopyCut(LPSTR pszDst, size_t cbDst, LPCSTR pszSrc, size_t cbSrc) {
    size_t n = 0;
    while (n < cbSrc) {
        size_t cb = (size_t)(AnsiNext(pszSrc + n) - (pszSrc + n));
        // AnsiNext stays put on a zero byte, so cb == 0 ends the loop there.
        if (cb == 0 || n + cb > cbSrc || n + cb > cbDst - 1) break;
        n += cb;
    }
    std::memcpy(pszDst, pszSrc, n);
    pszDst[n] = '\0';
}

void CopyField(LPSTR pszDst, size_t cbDst, LPCSTR pszSrc) {
    CopyCut(pszDst, cbDst, pszSrc, std::strlen(pszSrc));
}
