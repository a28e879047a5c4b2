// toolitems.cpp — the ToolItem table and the layout of the tool items along the bar.
#include "toolbar/toolitems.h"

#include "base/fatal.h"
#include "base/geometry.h"
#include "base/objects.h"
#include "base/table.h"
#include "base/texts.h"
#include "settings/settings.h"
#include "win16/user.h"

ToolItem* ToolItems;
int16_t nToolItems = -1;
static HGLOBAL hToolItems;

// The command of each kind that runs one; the rest act on the bar itself.
struct KindCommand {
    int nKind;
    UINT idCommand;
};
static const KindCommand aKindCommands[] = {
    {TI_EXIT, IDM_EXIT},          {TI_SETUP, IDM_SETUP},
    {TI_LAUNCHER, IDM_LAUNCHER},  {TI_TOOLBAR, IDM_TOOLBAR},
    {TI_RUN, IDM_RUN},            {TI_EXITWINDOWS, IDM_EXITWINDOWS},
    {TI_RESTARTWINDOWS, IDM_RESTARTWINDOWS},
    {TI_REBOOT, IDM_REBOOT},      {TI_LOGOFF, IDM_LOGOFF},
};

UINT ToolItemCommand(int nKind) {
    for (const KindCommand& kc : aKindCommands)
        if (kc.nKind == nKind) return kc.idCommand;
    return 0;
}

BOOL CreateToolItems(void) {
    nToolItems = 15;
    if (!ResizeTable(&hToolItems, (void**)&ToolItems, TOOLITEM_RECORDS * sizeof(ToolItem))) return 0;
    for (int k = 1; k <= TI_LASTKIND; k++) {
        ToolItems[k].lpszLabel = AppText(IDS_TOOL_BASE + k);
        ToolItems[k].wHoldButton = 0;
        ToolItems[k].wState = 0;
        ToolItems[k].hicon = ahiconTool[k];
    }
    return 1;
}

void FreeToolItems(void) {
    FreeTable(&hToolItems, (void**)&ToolItems);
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
    if (Bar.fHorizontal) rc = RECT{(int16_t)a, 2, (int16_t)b, Bar.nAcross};
    else rc = RECT{2, (int16_t)a, Bar.nAcross, (int16_t)b};
}

// A slot value that has a record of its own.
static BOOL HasRecord(WORD wKind) { return wKind >= 1 && wKind <= TI_LASTKIND; }

BOOL LayoutToolItems(HWND hwnd) {
    const int g = Bar.nSeparatorGap, l = cxAveChar * InfColumn;
    const int cell = Bar.nCell, step = Bar.nStep;
    const int e = Bar.fHorizontal ? BarWidth : BarHeight;
    if (!ToolItems) return 0;
    for (int k = 1; k <= TI_LASTKIND; k++) ToolItems[k].rc = RECT{-1, -1, -1, -1};

    int p = 8, nApp = 0;
    for (; nApp < DISPLAY_SLOTS && DisplayOrder[nApp] != TI_END && DisplayOrder[nApp] != TI_APPAREA; nApp++) {
        WORD wKind = DisplayOrder[nApp];
        if (wKind == TI_INFO) { SetAlong(wKind, p, p + l); p += l; }
        else if (wKind == TI_SEPARATOR) p += g;
        else if (HasRecord(wKind)) { SetAlong(wKind, p, p + cell); p += step; }
    }
    if (nApp == DISPLAY_SLOTS || DisplayOrder[nApp] != TI_APPAREA) {
        FatalStop(hwnd);
        return 0;
    }

    int nLast = nApp;
    while (nLast + 1 < DISPLAY_SLOTS && DisplayOrder[nLast + 1] != TI_END) nLast++;
    // From the far end back: the last cell ends 7 pixels before the bar's end.
    int q = e - cell - 7;
    for (int i = nLast; i > nApp; i--) {
        WORD wKind = DisplayOrder[i];
        if (wKind == TI_INFO) { SetAlong(wKind, q + step - l, q + step); q -= l; }
        else if (wKind == TI_SEPARATOR) q -= g;
        else if (HasRecord(wKind)) { SetAlong(wKind, q, q + cell); q -= step; }
    }
    SetAlong(TI_APPAREA, p, q + cell);

    const RECT& rcApp = ToolItems[TI_APPAREA].rc;
    int nLength = Bar.fHorizontal ? rcApp.right - rcApp.left : rcApp.bottom - rcApp.top;
    if (nLength < cell) {
        MessageBox(hwnd, AppText(IDS_NO_ROOM), AppText(IDS_APPNAME), MB_OK);
        return 0;
    }
    return 1;
}
