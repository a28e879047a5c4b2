// hittest.cpp — hit tests on the tool items and the application buttons of the bar.
#include "toolbar/hittest.h"

#include "launcher/launchlist.h"
#include "launcher/pages.h"
#include "settings/settings.h"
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

// The application entries of a page, markers skipped: the first whose
// active region holds the point (by point) or whose flags share a bit
// with wMask (by state); 0 when none.
static int16_t FirstOfPage(int nPage, const POINT* ppt, WORD wMask) {
    if (nPage < 1 || nPage > nPages || !PageTable) return 0;
    for (int i = PageTable[nPage].first; i <= PageTable[nPage].last && i <= Applications; i++) {
        const LaunchEntry* pe = &LaunchList[i];
        if (!IsApplicationEntry(pe)) continue;
        if (ppt ? InActiveRegion(&pe->rc, *ppt) : (pe->wState & wMask) != 0) return (int16_t)i;
    }
    return 0;
}

int16_t HitTestAppButton(int nPage, POINT pt) {
    if (nPage < 1 || Applications < 1 || !LaunchList) return 0;
    int16_t nFound = FirstOfPage(1, &pt, 0);
    // The current page's button wins over the always-shown page's.
    if (int16_t n = nPage != 1 ? FirstOfPage(nPage, &pt, 0) : 0) nFound = n;
    return nFound;
}

int16_t FindAppButtonByState(int nPage, WORD wMask) {
    if (nPage < 1 || Applications < 1 || !LaunchList) return 0;
    int16_t nFound = FirstOfPage(1, nullptr, wMask);
    if (int16_t n = nPage != 1 ? FirstOfPage(nPage, nullptr, wMask) : 0) return n;
    return nFound;
}

BOOL IsDropTarget(POINT pt) {
    if (HitTestToolItem(pt) != TI_APPAREA || isTaskMode) return 0;
    int16_t n = HitTestAppButton(CurrentAppPage, pt);
    return n != 0 && LaunchList[n].DropFil != 0;
}
