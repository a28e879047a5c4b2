// toolitems.cpp — the ToolItem table and the layout of the tool items along the bar.
#include "toolbar/toolitems.h"

#include "app/barres.h"
#include "app/dock.h"
#include "app/mainwnd.h"
#include "app/texts.h"
#include "settings/settings.h"
#include "win16/kernel.h"

ToolItem* ToolItems;
int16_t nToolItems = -1;
static HGLOBAL hToolItems;

BOOL CreateToolItems(void) {
    DWORD cb = TOOLITEM_RECORDS * sizeof(ToolItem);
    nToolItems = 15;
    if (hToolItems) {
        // Resized in place: the block stays locked, so ToolItems stays valid on failure.
        if (!GlobalReAlloc(hToolItems, cb, GMEM_MOVEABLE | GMEM_ZEROINIT)) return 0;
    } else {
        hToolItems = GlobalAlloc(GMEM_MOVEABLE | GMEM_NODISCARD | GMEM_ZEROINIT, cb);
        if (!hToolItems) return 0;
        ToolItems = (ToolItem*)GlobalLock(hToolItems);
    }
    for (int k = 1; k <= TI_LASTKIND; k++) {
        ToolItems[k].lpszLabel = AppText(IDS_TOOL_BASE + k);
        ToolItems[k].wHoldButton = 0;
        ToolItems[k].wState = 0;
        ToolItems[k].hicon = ahiconTool[k];
    }
    return 1;
}

void FreeToolItems(void) {
    if (hToolItems) {
        GlobalUnlock(hToolItems);
        GlobalFree(hToolItems);
    }
    hToolItems = 0;
    ToolItems = nullptr;
    nToolItems = 0;
}

BOOL IsKindDisplayed(WORD wKind) {
    for (int i = 0; i < DISPLAY_SLOTS; i++)
        if (DisplayOrder[i] == wKind) return 1;
    return 0;
}

// The rectangle of an item from a to b along the bar, 2 to S + 7 across it.
static void SetAlong(WORD wKind, int a, int b) {
    RECT& rc = ToolItems[wKind].rc;
    int across = ButtonSize + 7;
    if (DspPosition == EDGE_BOTTOM || DspPosition == EDGE_TOP)
        rc = RECT{(int16_t)a, 2, (int16_t)b, (int16_t)across};
    else
        rc = RECT{2, (int16_t)a, (int16_t)across, (int16_t)b};
}

// A slot value that has a record of its own.
static BOOL HasRecord(WORD wKind) { return wKind >= 1 && wKind <= TI_LASTKIND; }

BOOL LayoutToolItems(HWND hwnd) {
    const int s = ButtonSize, g = SeparatorGap, l = cxAveChar * InfColumn;
    const BOOL fHorizontal = DspPosition == EDGE_BOTTOM || DspPosition == EDGE_TOP;
    const int e = fHorizontal ? BarWidth : BarHeight;
    if (!ToolItems) return 0;
    for (int k = 1; k <= TI_LASTKIND; k++) ToolItems[k].rc = RECT{-1, -1, -1, -1};

    int p = 8, nApp = 0;
    for (; nApp < DISPLAY_SLOTS && DisplayOrder[nApp] != TI_END && DisplayOrder[nApp] != TI_APPAREA; nApp++) {
        WORD wKind = DisplayOrder[nApp];
        if (wKind == TI_INFO) { SetAlong(wKind, p, p + l); p += l; }
        else if (wKind == TI_SEPARATOR) p += g;
        else if (HasRecord(wKind)) { SetAlong(wKind, p, p + s + 5); p += s + 3; }
    }
    if (nApp == DISPLAY_SLOTS || DisplayOrder[nApp] != TI_APPAREA) {
        FatalStop(hwnd);
        return 0;
    }

    int nLast = nApp;
    while (nLast + 1 < DISPLAY_SLOTS && DisplayOrder[nLast + 1] != TI_END) nLast++;
    int q = e - s - 12;
    for (int i = nLast; i > nApp; i--) {
        WORD wKind = DisplayOrder[i];
        if (wKind == TI_INFO) { SetAlong(wKind, q + s + 3 - l, q + s + 3); q -= l; }
        else if (wKind == TI_SEPARATOR) q -= g;
        else if (HasRecord(wKind)) { SetAlong(wKind, q, q + s + 5); q -= s + 3; }
    }
    SetAlong(TI_APPAREA, p, q + s + 5);

    const RECT& rcApp = ToolItems[TI_APPAREA].rc;
    int nLength = fHorizontal ? rcApp.right - rcApp.left : rcApp.bottom - rcApp.top;
    if (nLength < s + 5) {
        MessageBox(hwnd, AppText(IDS_NO_ROOM), AppText(IDS_APPNAME), MB_OK);
        return 0;
    }
    return 1;
}
