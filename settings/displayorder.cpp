// displayorder.cpp — the display order of the tool items and its Display text
// (see displayorder.h).
#include "settings/displayorder.h"

const char szDefaultDisplay[] = "1234*5*678**A**B*D*E";

WORD DisplayOrder[DISPLAY_SLOTS];

// The slot value of one Display character: "*" a separator, "0".."9" and
// "A".."Z" and "a".."z" the values 0 to 61, anything else 0.
static WORD SlotFromChar(char ch) {
    if (ch == '*') return TI_SEPARATOR;
    if (ch >= '0' && ch <= '9') return (WORD)(ch - '0');
    if (ch >= 'A' && ch <= 'Z') return (WORD)(ch - 'A' + 10);
    if (ch >= 'a' && ch <= 'z') return (WORD)(ch - 'a' + 36);
    return TI_END;
}

static char CharFromSlot(WORD wKind) {
    if (wKind == TI_SEPARATOR) return '*';
    if (wKind <= 9) return (char)('0' + wKind);
    if (wKind <= 35) return (char)('A' + wKind - 10);
    if (wKind <= 61) return (char)('a' + wKind - 36);
    return '@';
}

BOOL ParseDisplayOrder(LPCSTR lpszText) {
    int nSlot = 0;
    for (int i = 0; i < DISPLAY_SLOTS; i++) DisplayOrder[i] = TI_END;
    for (; *lpszText; lpszText++) {
        WORD wKind = SlotFromChar(*lpszText);
        if (wKind > TI_LASTKIND && wKind != TI_SEPARATOR) continue;  // names no tool item
        if (nSlot == DISPLAY_SLOTS) return 0;
        DisplayOrder[nSlot++] = wKind;
    }
    return nSlot < DISPLAY_SLOTS;
}

BOOL FormatDisplayOrder(LPSTR lpszText) {
    int n = 0;
    lpszText[0] = '\0';
    while (n < DISPLAY_SLOTS && DisplayOrder[n] != TI_END) {
        if (n == DISPLAY_SLOTS - 1) return 0;  // the 64th character would leave no room for the end
        lpszText[n] = CharFromSlot(DisplayOrder[n]);
        lpszText[++n] = '\0';
    }
    return 1;
}
