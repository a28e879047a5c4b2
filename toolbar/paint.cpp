// paint.cpp — tool items and the application area, painted into the off-screen image.
#include "toolbar/paint.h"

#include "base/objects.h"
#include "launcher/launchlist.h"
#include "launcher/pages.h"
#include "settings/settings.h"
#include "toolbar/draw.h"
#include "toolbar/info.h"

void ShowRect(HWND hwnd, const RECT* lprc) {
    InvalidateRect(hwnd, lprc, FALSE);
    UpdateWindow(hwnd);
}

static BOOL IsUndisplayed(const RECT& rc) {
    return rc.left == -1 && rc.top == -1 && rc.right == -1 && rc.bottom == -1;
}

BOOL PaintToolItem(HWND hwnd, HDC hdc, WORD wKind, ToolItem* pItem, BOOL fShow) {
    if (wKind == TI_END || IsUndisplayed(pItem->rc)) return 1;
    if (wKind == TI_INFO) return PaintInformation(hwnd, hdc, &pItem->rc, POINT{pItem->rc.left, pItem->rc.top}, fShow);
    if (wKind != TI_APPAREA) {
        int x = pItem->rc.left, y = pItem->rc.top;
        BOOL fPressed = (wKind == TI_TASKLIST) ? isTaskMode != 0 : (pItem->wState & BS_PRESSED) != 0;
        HICON hicon = (wKind == TI_ABOUT && fPressed) ? hiconHelpDown : pItem->hicon;
        DrawButtonFrame(hwnd, hdc, x, y);
        if (fPressed) {
            DrawButtonPressed(hwnd, hdc, x, y);
            DrawToolIcon(hwnd, hdc, x + 3, y + 3, hicon);
        } else {
            DrawButtonRaised(hwnd, hdc, x, y);
            DrawToolIcon(hwnd, hdc, x + 2, y + 2, hicon);
        }
    }
    if (fShow) ShowRect(hwnd, &pItem->rc);
    return 1;
}

BOOL PaintToolItems(HWND hwnd, HDC hdc, BOOL fShow) {
    if (!IsUndisplayed(ToolItems[TI_INFO].rc)) DrawInformationFrame(hwnd, hdc, &ToolItems[TI_INFO].rc, FALSE);
    for (WORD k = 1; k <= TI_LASTKIND; k++)
        if (!PaintToolItem(hwnd, hdc, k, &ToolItems[k], FALSE)) return 0;
    if (fShow) ShowRect(hwnd, nullptr);
    return 1;
}

BOOL PaintAppButton(HWND hwnd, HDC hdc, int nIndex, const LaunchEntry* pe, BOOL fShow) {
    // Separators and page breaks have no button, and a button laid out past
    // the end of the area is not drawn.
    if (nIndex == 0 || !IsApplicationEntry(pe)) return 1;
    if (pe->rc.right > ToolItems[TI_APPAREA].rc.right) return 1;
    int x = pe->rc.left, y = pe->rc.top;
    if (!DrawButtonFrame(hwnd, hdc, x, y)) return 0;
    if (pe->wState & BS_PRESSED) {
        if (!DrawButtonPressed(hwnd, hdc, x, y) ||
            !DrawButtonIcon(hwnd, hdc, x + 3, y + 3, pe->hicon, pe->IcnCol))
            return 0;
    } else {
        if (!DrawButtonRaised(hwnd, hdc, x, y) ||
            !DrawButtonIcon(hwnd, hdc, x + 2, y + 2, pe->hicon, pe->IcnCol))
            return 0;
    }
    if (fShow) ShowRect(hwnd, &pe->rc);
    return 1;
}

static BOOL PaintPageButtons(HWND hwnd, HDC hdc, int nPage) {
    for (int i = PageTable[nPage].first; i <= PageTable[nPage].last && i <= Applications; i++)
        if (!PaintAppButton(hwnd, hdc, i, &LaunchList[i], FALSE)) return 0;
    return 1;
}

// The application area: the always-shown page's buttons, then the page's.
BOOL PaintAppPage(HWND hwnd, HDC hdc, int nPage, BOOL fShow) {
    const RECT* prcApp = &ToolItems[TI_APPAREA].rc;
    if (!ClearAppArea(hwnd, hdc, prcApp)) return 0;
    if (nPage > 0 && nPage <= nPages && LaunchList && Applications >= 1) {
        if (!PaintPageButtons(hwnd, hdc, 1)) return 0;
        if (nPage != 1 && !PaintPageButtons(hwnd, hdc, nPage)) return 0;
    }
    if (fShow) ShowRect(hwnd, prcApp);
    return 1;
}
