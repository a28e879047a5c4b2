// paint.cpp — tool items and the application area, painted into the off-screen image.
#include "toolbar/paint.h"

#include "app/barres.h"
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

// The application area holds the buttons of the launcher list's pages; with
// no entries it shows the bare face.
BOOL PaintAppPage(HWND hwnd, HDC hdc, int nPage, BOOL fShow) {
    const RECT* prcApp = &ToolItems[TI_APPAREA].rc;
    ClearAppArea(hwnd, hdc, prcApp);
    if (fShow) ShowRect(hwnd, prcApp);
    return 1;
}
