// menuitem.cpp — the owner-drawn items of the page menu (see menuitem.h).
#include "toolbar/menuitem.h"

#include "base/geometry.h"
#include "launch/launch.h"
#include "launcher/launchlist.h"
#include "toolbar/draw.h"
#include "win16/gdi.h"

void MeasurePageMenuItem(MEASUREITEMSTRUCT* lpmis) {
    int cchMax = 0;
    for (int i = 0; LaunchList && i <= Applications; i++) {
        char szTitle[sizeof LaunchList[i].Title];
        lstrcpy(szTitle, LaunchList[i].Title);
        int cch = lstrlen(TrimTrailingBlanks(szTitle));
        if (cch > cchMax) cchMax = cch;
    }
    lpmis->itemWidth = (UINT)(cchMax * cxAveChar + 20);
    lpmis->itemHeight = (UINT)IconRowHeight();
}

void DrawPageMenuItem(const DRAWITEMSTRUCT* lpdis) {
    int n = (int)lpdis->itemData;
    if (!LaunchList || n < 0 || n > Applications) return;
    LaunchEntry* pe = &LaunchList[n];
    BOOL fSelected = (lpdis->itemState & ODS_SELECTED) != 0;
    HBRUSH hbr = CreateSolidBrush(GetSysColor(fSelected ? COLOR_HIGHLIGHT : COLOR_MENU));
    // The title is trimmed in the entry itself, as shown.
    DrawIconRow(lpdis->hDC, &lpdis->rcItem, pe->hicon, TrimTrailingBlanks(pe->Title), hbr,
                GetSysColor(fSelected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT),
                GetSysColor(fSelected ? COLOR_HIGHLIGHT : COLOR_MENU));
    if (hbr) DeleteObject(hbr);
}
