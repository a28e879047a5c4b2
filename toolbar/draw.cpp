// draw.cpp — bevels, button frames and scaled icons.
#include "toolbar/draw.h"

#include "base/geometry.h"
#include "base/objects.h"
#include "settings/settings.h"
#include "toolbar/info.h"

// Colours the pixels from (x0, y0) up to, not including, (x1, y1).
static void Line(HDC hdc, int x0, int y0, int x1, int y1) {
    MoveTo(hdc, x0, y0);
    LineTo(hdc, x1, y1);
}

BOOL DrawBarBackground(HWND hwnd, HDC hdc) {
    RECT rc = {0, 0, BarWidth, BarHeight};
    int w = BarWidth, h = BarHeight;
    FillRect(hdc, &rc, hbrBkFace);
    ForgetInformation();
    HPEN hpenOld = (HPEN)SelectObject(hdc, hpenBkHiLight);
    Line(hdc, 0, 0, w - 1, 0);
    SelectObject(hdc, hpenBkShadow);
    Line(hdc, w - 1, 0, w - 1, h - 1);
    LineTo(hdc, 0, h - 1);
    SelectObject(hdc, hpenBkHiLight);
    Line(hdc, 0, h - 1, 0, 0);
    SelectObject(hdc, hpenOld);
    return 1;
}

// The outlined, face-filled square of a button cell.
static void DrawButtonBox(HDC hdc, int x, int y) {
    int b = Bar.nIconBox;
    HPEN hpenOld = (HPEN)SelectObject(hdc, hpenOutLine);
    HBRUSH hbrOld = (HBRUSH)SelectObject(hdc, hbrBtnFace);
    Rectangle(hdc, x, y, x + b, y + b);
    SelectObject(hdc, hbrOld);
    SelectObject(hdc, hpenOld);
}

BOOL DrawButtonFrame(HWND hwnd, HDC hdc, int x, int y) {
    int b = Bar.nIconBox;
    DrawButtonBox(hdc, x, y);
    // The light edge just outside the box at right and bottom.
    HPEN hpenOld = (HPEN)SelectObject(hdc, hpenBtnHiLight);
    Line(hdc, x + b, y + 1, x + b, y + b);
    LineTo(hdc, x, y + b);
    SelectObject(hdc, hpenOld);
    return 1;
}

// The inner L along the top and left outline, in the given pen.
static void DrawButtonState(HDC hdc, int x, int y, HPEN hpenEdge) {
    int b = Bar.nIconBox;
    DrawButtonBox(hdc, x, y);
    HPEN hpenOld = (HPEN)SelectObject(hdc, hpenEdge);
    Line(hdc, x + b - 2, y + 1, x + 1, y + 1);
    Line(hdc, x + 1, y + 1, x + 1, y + b - 1);
    SelectObject(hdc, hpenOld);
}

BOOL DrawButtonRaised(HWND hwnd, HDC hdc, int x, int y) {
    DrawButtonState(hdc, x, y, hpenBtnHiLight);
    return 1;
}

BOOL DrawButtonPressed(HWND hwnd, HDC hdc, int x, int y) {
    DrawButtonState(hdc, x, y, hpenBtnShadow);
    return 1;
}

// The icon drawn at the system icon size on a backdrop of hbrBack and
// copied, scaled to cx x cy with the stretch mode, to (x, y) of hdc.
static void StretchIcon(HDC hdc, int x, int y, int cx, int cy, HICON hicon, HBRUSH hbrBack,
                        int nStretchMode) {
    HDC hdcMem = CreateCompatibleDC(hdc);
    HBITMAP hbm = CreateCompatibleBitmap(hdc, cxIcon, cyIcon);
    if (hdcMem && hbm) {
        RECT rc = {0, 0, cxIcon, cyIcon};
        HBITMAP hbmOld = (HBITMAP)SelectObject(hdcMem, hbm);
        FillRect(hdcMem, &rc, hbrBack);
        DrawIcon(hdcMem, 0, 0, hicon);
        SetStretchBltMode(hdc, nStretchMode);
        StretchBlt(hdc, x, y, cx, cy, hdcMem, 0, 0, cxIcon, cyIcon, SRCCOPY);
        SelectObject(hdcMem, hbmOld);
    }
    if (hbm) DeleteObject(hbm);
    if (hdcMem) DeleteDC(hdcMem);
}

BOOL DrawButtonIcon(HWND hwnd, HDC hdc, int x, int y, HICON hicon, int nStretchMode) {
    if (hicon <= 1) return 1;
    StretchIcon(hdc, x, y, ButtonSize, ButtonSize, hicon, hbrBtnFace, nStretchMode);
    return 1;
}

BOOL DrawToolIcon(HWND hwnd, HDC hdc, int x, int y, HICON hicon) {
    return DrawButtonIcon(hwnd, hdc, x, y, hicon, ButtonColor);
}

BOOL ClearAppArea(HWND hwnd, HDC hdc, const RECT* lprc) {
    FillRect(hdc, lprc, hbrBkFace);
    return 1;
}

BOOL DrawPreviewButton(HWND hwnd, HDC hdc, int x, int y, HICON hicon, int nStretchMode) {
    DrawButtonFrame(hwnd, hdc, x, y);
    DrawButtonRaised(hwnd, hdc, x, y);
    if (hicon > 1) DrawButtonIcon(hwnd, hdc, x + 2, y + 2, hicon, nStretchMode);
    return 1;
}

BOOL DrawIconListItem(HWND hwnd, const DRAWITEMSTRUCT* lpdis) {
    HBRUSH hbrHighlight = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
    HBRUSH hbrFill = (lpdis->itemState & ODS_SELECTED) ? hbrHighlight
                                                        : (HBRUSH)GetStockObject(WHITE_BRUSH);
    FillRect(lpdis->hDC, &lpdis->rcItem, hbrFill);
    DrawIcon(lpdis->hDC, lpdis->rcItem.left, lpdis->rcItem.top, (HICON)lpdis->itemData);
    if (hbrHighlight) DeleteObject(hbrHighlight);
    return 1;
}

int IconRowHeight(void) { return cyChar > 20 ? cyChar : 20; }

void MeasureListRow(MEASUREITEMSTRUCT* lpmis) {
    lpmis->itemWidth = (UINT)(48 * cxAveChar + 20);
    lpmis->itemHeight = (UINT)IconRowHeight();
}

BOOL DrawIconRow(HDC hdc, const RECT* lprcRow, HICON hicon, LPCSTR lpszText, HBRUSH hbrBack,
                 COLORREF crText, COLORREF crBack) {
    const RECT& rc = *lprcRow;
    if (!hbrBack) hbrBack = (HBRUSH)GetStockObject(WHITE_BRUSH);
    FillRect(hdc, &rc, hbrBack);
    if (hicon > 1) StretchIcon(hdc, rc.left, rc.top + 2, 16, 16, hicon, hbrBack, COLORONCOLOR);
    RECT rcText = {(int16_t)(rc.left + 20), rc.top, (int16_t)(rc.left + 48 * cxAveChar + 20),
                   (int16_t)(rc.top + IconRowHeight())};
    COLORREF crTextOld = SetTextColor(hdc, crText);
    COLORREF crBackOld = SetBkColor(hdc, crBack);
    DrawText(hdc, lpszText, -1, &rcText, DT_SINGLELINE | DT_VCENTER);
    SetTextColor(hdc, crTextOld);
    SetBkColor(hdc, crBackOld);
    return 1;
}

BOOL DrawListRow(const DRAWITEMSTRUCT* lpdis, HICON hicon, LPCSTR lpszText, COLORREF crText) {
    BOOL fSelected = (lpdis->itemState & ODS_SELECTED) != 0;
    HBRUSH hbrHighlight = fSelected ? CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT)) : 0;
    BOOL fOk = DrawIconRow(lpdis->hDC, &lpdis->rcItem, hicon, lpszText, hbrHighlight,
                           fSelected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : crText,
                           fSelected ? GetSysColor(COLOR_HIGHLIGHT) : RGB(255, 255, 255));
    if (hbrHighlight) DeleteObject(hbrHighlight);
    return fOk;
}

void DrawOwnerItem(const DRAWITEMSTRUCT* lpdis, void (*pfnDrawRow)(const DRAWITEMSTRUCT*)) {
    if (lpdis->itemID == (UINT)-1) {
        DrawFocusRect(lpdis->hDC, &lpdis->rcItem);
    } else if (lpdis->itemAction == ODA_DRAWENTIRE) {
        pfnDrawRow(lpdis);
        if (lpdis->itemState & ODS_FOCUS) DrawFocusRect(lpdis->hDC, &lpdis->rcItem);
    } else if (lpdis->itemAction == ODA_SELECT) {
        pfnDrawRow(lpdis);
    } else if (lpdis->itemAction == ODA_FOCUS) {
        DrawFocusRect(lpdis->hDC, &lpdis->rcItem);
    }
}
