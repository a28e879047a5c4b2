// texts.cpp — loads the program's fixed texts from its string resources on first use.
#include "base/texts.h"

#include <cstdlib>
#include <cstring>

#include "win16/kernel.h"

HINSTANCE hInst;

#define TEXT_IDS 1024   // identifiers 0..1023 are cached
#define TEXT_MAX 512    // the longest text, in bytes, with its end

static char* apszTexts[TEXT_IDS];
static char szNone[1];

LPCSTR AppText(UINT idText) {
    if (idText >= TEXT_IDS) return szNone;
    if (apszTexts[idText]) return apszTexts[idText];
    char szBuf[TEXT_MAX];
    int cch = LoadString(hInst, idText, szBuf, sizeof szBuf);
    if (cch <= 0) return szNone;
    char* psz = (char*)std::malloc((size_t)cch + 1);
    if (!psz) return szNone;
    std::memcpy(psz, szBuf, (size_t)cch + 1);
    apszTexts[idText] = psz;
    return psz;
}
