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
    lpmis->itemHeight = (UINT)(cyChar > 20 ? cyChar : 20);
}

void DrawPageMenuItem(const DRAWITEMSTRUCT* lpdis) {
    int n = (int)lpdis->itemData;
    if (!LaunchList || n < 0 || n > Applications) return;
    LaunchEntry* pe = &LaunchList[n];
    BOOL fSelected = (lpdis->itemState & ODS_SELECTED) != 0;
    HDC hdc = lpdis->hDC;
    const RECT& rc = lpdis->rcItem;
    HBRUSH hbrMenu = CreateSolidBrush(GetSysColor(COLOR_MENU));
    HBRUSH hbrHigh = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
    HBRUSH hbr = fSelected ? hbrHigh : hbrMenu;
    FillRect(hdc, &rc, hbr);
    // The icon on the item's own background, shrunk to 16 x 16.
    HDC hdcMem = CreateCompatibleDC(hdc);
    HBITMAP hbm = hdcMem ? CreateCompatibleBitmap(hdc, cxIcon, cyIcon) : 0;
    if (hbm) {
        HBITMAP hbmOld = (HBITMAP)SelectObject(hdcMem, hbm);
        RECT rcIcon = {0, 0, cxIcon, cyIcon};
        FillRect(hdcMem, &rcIcon, hbr);
        if (pe->hicon) DrawIcon(hdcMem, 0, 0, pe->hicon);
        SetStretchBltMode(hdc, COLORONCOLOR);
        StretchBlt(hdc, rc.left, rc.top + 2, 16, 16, hdcMem, 0, 0, cxIcon, cyIcon, SRCCOPY);
        SelectObject(hdcMem, hbmOld);
        DeleteObject(hbm);
    }
    if (hdcMem) DeleteDC(hdcMem);
    RECT rcText = {(int16_t)(rc.left + 20), rc.top, (int16_t)(rc.left + 48 * cxAveChar + 20),
                   (int16_t)(rc.top + (cyChar > 20 ? cyChar : 20))};
    COLORREF crText = SetTextColor(hdc, GetSysColor(fSelected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    COLORREF crBack = SetBkColor(hdc, GetSysColor(fSelected ? COLOR_HIGHLIGHT : COLOR_MENU));
    // The title is trimmed in the entry itself, as shown.
    DrawText(hdc, TrimTrailingBlanks(pe->Title), -1, &rcText, DT_SINGLELINE | DT_VCENTER);
    SetTextColor(hdc, crText);
    SetBkColor(hdc, crBack);
    if (hbrMenu) DeleteObject(hbrMenu);
    if (hbrHigh) DeleteObject(hbrHigh);
}
