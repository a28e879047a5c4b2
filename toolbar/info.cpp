// info.cpp — the information area: date and time, free memory and resources, tips.
#include "toolbar/info.h"

#include <cstdio>
#include <cstring>

#include "base/figures.h"
#include "base/geometry.h"
#include "base/objects.h"
#include "base/texts.h"
#include "launcher/launchlist.h"
#include "launcher/pages.h"
#include "toolbar/hittest.h"
#include "settings/settings.h"
#include "toolbar/paint.h"
#include "toolbar/toolitems.h"
#include "win16/kernel.h"

#define INFO_PAGE_CLOCK 1
#define INFO_PAGE_MEMORY 2

static RECT InnerRect(const RECT* lprc) {
    return RECT{(int16_t)(lprc->left + 2), (int16_t)(lprc->top + 2), (int16_t)(lprc->right - 2),
                (int16_t)(lprc->bottom - 2)};
}

static void Line(HDC hdc, int x0, int y0, int x1, int y1) {
    MoveTo(hdc, x0, y0);
    LineTo(hdc, x1, y1);
}

BOOL DrawInformationFrame(HWND hwnd, HDC hdc, const RECT* lprc, BOOL fShow) {
    int l = lprc->left, t = lprc->top, r = lprc->right, b = lprc->bottom;
    FillRect(hdc, lprc, hbrBkFace);
    HPEN hpenOld = (HPEN)SelectObject(hdc, hpenBkShadow);
    Line(hdc, l, t, r - 1, t);
    SelectObject(hdc, hpenBkHiLight);
    Line(hdc, r - 1, t, r - 1, b - 1);
    LineTo(hdc, l, b - 1);
    SelectObject(hdc, hpenBkShadow);
    Line(hdc, l, b - 1, l, t);
    SelectObject(hdc, hpenOld);
    if (fShow) ShowRect(hwnd, lprc);
    return 1;
}

BOOL DrawInfoText(HWND hwnd, HDC hdc, const RECT* lprcArea, int dx, int dy, LPCSTR lpszText,
                  BOOL fShow) {
    RECT rcInner = InnerRect(lprcArea);
    FillRect(hdc, &rcInner, hbrBkFace);
    COLORREF crOldBk = SetBkColor(hdc, ColourRef(RGB_BKFACE));
    COLORREF crOldText = SetTextColor(hdc, ColourRef(RGB_TEXT));
    BOOL fOk = ExtTextOut(hdc, rcInner.left + dx, rcInner.top + dy, ETO_OPAQUE | ETO_CLIPPED,
                          &rcInner, lpszText, (UINT)std::strlen(lpszText), nullptr);
    SetTextColor(hdc, crOldText);
    SetBkColor(hdc, crOldBk);
    if (fShow) ShowRect(hwnd, &rcInner);
    return fOk;
}

// The font of the area, turned for a vertical bar. A font that cannot be
// made is replaced by the fallback for good: the next save writes it.
static void OrientInfoFont(void) {
    BOOL fVertical = !Bar.fHorizontal;
    Font.lfEscapement = (int16_t)(fVertical ? 2700 : 0);
    Font.lfOrientation = (int16_t)(fVertical ? 900 : 0);
}

static HFONT CreateInfoFont(void) {
    OrientInfoFont();
    HFONT hfont = CreateFontIndirect(&Font);
    if (hfont) return hfont;
    std::memset(&Font, 0, sizeof Font);
    OrientInfoFont();
    Font.lfWeight = 400;
    Font.lfCharSet = 1;
    Font.lfQuality = 2;
    Font.lfPitchAndFamily = 17;
    std::strcpy(Font.lfFaceName, "MSGOTHIC");
    return CreateFontIndirect(&Font);
}

// The text of the current information page; false for a page that shows nothing.
static BOOL InfoPageText(char* szText, int cbText) {
    if (CurrentInfPage == INFO_PAGE_CLOCK) {
        time_t t = crt_time(nullptr);
        crt_strftime(szText, (size_t)cbText, TimeString, crt_localtime(&t));
        return 1;
    }
    if (CurrentInfPage == INFO_PAGE_MEMORY) {
        std::snprintf(szText, (size_t)cbText, "M:%luk G:%d%% U:%d%%",
                      (unsigned long)(dwFreeMemory >> 10), wFreeGdi, wFreeUser);
        return 1;
    }
    return 0;
}

// What the area shows for the pointer at pt: a tip, the page, or nothing.
enum InfoShow { SHOW_NOTHING, SHOW_TEXT, SHOW_EMPTY };

static InfoShow InfoFor(POINT pt, char* szText, int cbText) {
    int16_t nKind = HitTestToolItem(pt);
    if (nKind == TI_APPAREA && isTaskMode) return SHOW_NOTHING;
    if (nKind == TI_APPAREA) {
        // The title of the button under the pointer; between buttons the page.
        if (int16_t n = HitTestAppButton(CurrentAppPage, pt)) {
            std::snprintf(szText, (size_t)cbText, "%s", LaunchList[n].Title);
            return SHOW_TEXT;
        }
    }
    if (nKind == TI_PAGESWITCH && LaunchList && Applications >= 1 && CurrentAppPage >= 1 &&
        CurrentAppPage <= nPages) {
        // The current page's name: the title of its page entry.
        std::snprintf(szText, (size_t)cbText, "%s",
                      LaunchList[PageTable[CurrentAppPage].first - 1].Title);
        return SHOW_TEXT;
    }
    if (nKind == 0 || nKind == TI_INFO || nKind == TI_APPAREA)
        return InfoPageText(szText, cbText) ? SHOW_TEXT : SHOW_EMPTY;
    std::snprintf(szText, (size_t)cbText, "%s", ToolItems[nKind].lpszLabel);
    return SHOW_TEXT;
}

// What the area last showed, so that a tick which would draw the same
// again draws nothing: the area's pixels depend on these alone. Anything
// else that paints over the area forgets it (ForgetInformation).
struct InfoMemo {
    BOOL fValid;
    InfoShow show;
    char szText[48];
    RECT rc;
    int dx, dy;
    HDC hdc;
    HBITMAP hbm;
    LOGFONT lf;
    COLORREF crFace, crText;
    HBRUSH hbrFace;
    HPEN hpenShadow, hpenHiLight;
};
static InfoMemo Memo;

void ForgetInformation(void) { Memo.fValid = 0; }

// The memo of what the area shows for these, with everything it depends on.
static InfoMemo MemoOf(HDC hdc, const RECT* lprcArea, InfoShow show, const char* szText, int dx,
                       int dy) {
    InfoMemo m;
    std::memset(&m, 0, sizeof m);
    m.fValid = 1;
    m.show = show;
    std::snprintf(m.szText, sizeof m.szText, "%s", szText);
    m.rc = *lprcArea;
    m.dx = dx;
    m.dy = dy;
    m.hdc = hdc;
    m.hbm = hbmImage;
    m.lf = Font;
    m.crFace = ColourRef(RGB_BKFACE);
    m.crText = ColourRef(RGB_TEXT);
    m.hbrFace = hbrBkFace;
    m.hpenShadow = hpenBkShadow;
    m.hpenHiLight = hpenBkHiLight;
    return m;
}

static BOOL SameMemo(const InfoMemo& a, const InfoMemo& b) {
    return a.fValid && b.fValid && a.show == b.show && std::strcmp(a.szText, b.szText) == 0 &&
           std::memcmp(&a.rc, &b.rc, sizeof a.rc) == 0 && a.dx == b.dx && a.dy == b.dy &&
           a.hdc == b.hdc && a.hbm == b.hbm && std::memcmp(&a.lf, &b.lf, sizeof a.lf) == 0 &&
           a.crFace == b.crFace && a.crText == b.crText && a.hbrFace == b.hbrFace &&
           a.hpenShadow == b.hpenShadow && a.hpenHiLight == b.hpenHiLight;
}

// Draws the area unless fIfChanged and it already shows the same; *pfDrawn
// tells whether it drew.
static BOOL PaintInfoArea(HWND hwnd, HDC hdc, const RECT* lprcArea, POINT pt, BOOL fShow,
                          BOOL fIfChanged, BOOL* pfDrawn) {
    char szText[48];
    *pfDrawn = 0;
    if (!IsKindDisplayed(TI_INFO)) return 1;
    RECT rcInner = InnerRect(lprcArea);
    BOOL fVertical = !Bar.fHorizontal;
    OrientInfoFont();

    int nHalf = (ButtonSize - cyChar) / 2;
    if (nHalf < 0) nHalf = 0;
    int dx = fVertical ? nHalf + cyChar : 2, dy = fVertical ? 2 : nHalf;

    szText[0] = '\0';
    InfoShow show = InfoFor(pt, szText, sizeof szText);
    InfoMemo now = MemoOf(hdc, lprcArea, show, szText, dx, dy);
    if (fIfChanged && SameMemo(Memo, now)) return 1;
    Memo.fValid = 0;  // until it is drawn
    HFONT hfont = CreateInfoFont();
    HFONT hfontOld = hfont ? (HFONT)SelectObject(hdc, hfont) : 0;
    BOOL fOk = 1;
    switch (show) {
    case SHOW_TEXT: fOk = DrawInfoText(hwnd, hdc, lprcArea, dx, dy, szText, FALSE); break;
    case SHOW_EMPTY: DrawInformationFrame(hwnd, hdc, lprcArea, FALSE); break;
    case SHOW_NOTHING: break;
    }
    if (hfont) {
        SelectObject(hdc, hfontOld);
        DeleteObject(hfont);
    }
    // A font that could not be made was replaced for good: the memo keeps
    // the one drawn with.
    if (fOk) Memo = MemoOf(hdc, lprcArea, show, szText, dx, dy);
    *pfDrawn = 1;
    if (fShow) ShowRect(hwnd, &rcInner);
    return fOk;
}

BOOL PaintInformation(HWND hwnd, HDC hdc, const RECT* lprcArea, POINT pt, BOOL fShow) {
    BOOL fDrawn;
    return PaintInfoArea(hwnd, hdc, lprcArea, pt, fShow, FALSE, &fDrawn);
}

BOOL RefreshInformation(HWND hwnd, HDC hdc, const RECT* lprcArea, POINT pt, BOOL* pfDrawn) {
    return PaintInfoArea(hwnd, hdc, lprcArea, pt, FALSE, TRUE, pfDrawn);
}
