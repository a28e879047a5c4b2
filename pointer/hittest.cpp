// hittest.cpp — hit tests on the tool items of the bar.
#include "pointer/hittest.h"

#include "toolbar/toolitems.h"

BOOL InActiveRegion(const RECT* lprc, POINT pt) {
    return pt.x >= lprc->left + 1 && pt.x <= lprc->right - 3 && pt.y >= lprc->top + 1 &&
           pt.y <= lprc->bottom - 3;
}

int16_t HitTestToolItem(POINT pt) {
    if (!ToolItems) return 0;
    for (int i = 0; i < DISPLAY_SLOTS && DisplayOrder[i] != TI_END; i++) {
        WORD wKind = DisplayOrder[i];
        if (wKind == TI_SEPARATOR || wKind > TI_LASTKIND) continue;
        if (InActiveRegion(&ToolItems[wKind].rc, pt)) return (int16_t)wKind;
    }
    return 0;
}

int16_t FindToolItemByState(WORD wMask) {
    if (!ToolItems) return 0;
    for (int i = 0; i < DISPLAY_SLOTS && DisplayOrder[i] != TI_END; i++) {
        WORD wKind = DisplayOrder[i];
        if (wKind == TI_SEPARATOR || wKind > TI_LASTKIND) continue;
        if (ToolItems[wKind].wState & wMask) return (int16_t)wKind;
    }
    return 0;
}
