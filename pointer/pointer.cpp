// pointer.cpp — presses, moves and releases on the bar's buttons (see pointer.h).
#include "pointer/pointer.h"

#include <cstring>

#include "base/barids.h"
#include "base/fatal.h"
#include "base/objects.h"
#include "dialogs/about.h"
#include "dialogs/entrydlg.h"
#include "dialogs/param.h"
#include "launcher/launchlist.h"
#include "launcher/pages.h"
#include "settings/settings.h"
#include "toolbar/hittest.h"
#include "toolbar/info.h"
#include "toolbar/paint.h"
#include "toolbar/toolitems.h"

BOOL fPointerCaptured;

// 1 for the left button's messages, 2 for the right's, 0 for others.
static int ButtonOf(UINT msg) {
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK: return 1;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK: return 2;
    default: return 0;
    }
}

// The mouse button holding a button of the bar (a tool item or, through
// the application area, an application button); 0 when none is held.
static WORD HoldingButton(void) {
    for (int i = 0; i < DISPLAY_SLOTS && DisplayOrder[i] != TI_END; i++) {
        WORD k = DisplayOrder[i];
        if (k != TI_SEPARATOR && k <= TI_LASTKIND && ToolItems[k].wHoldButton)
            return ToolItems[k].wHoldButton;
    }
    return 0;
}

static void Capture(HWND hwnd) {
    SetCapture(hwnd);
    fPointerCaptured = TRUE;
}

static BOOL ShowInformation(HWND hwnd, HDC hdc, POINT pt) {
    return PaintInformation(hwnd, hdc, &ToolItems[TI_INFO].rc, pt, TRUE);
}

// A popup menu at the point less 4 pixels each way, tracked with the right button.
static void ShowPopup(HWND hwnd, HMENU hmenu, POINT pt) {
    if (!hmenu) return;
    POINT at = {(int16_t)(pt.x - 4), (int16_t)(pt.y - 4)};
    ClientToScreen(hwnd, &at);
    TrackPopupMenu(hmenu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd, nullptr);
}

static BOOL PressToolItem(HWND hwnd, HDC hdc, int nKind, int nButton) {
    ToolItem* pItem = &ToolItems[nKind];
    pItem->wHoldButton = (WORD)nButton;
    pItem->wState |= BS_HELD | BS_PRESSED;
    if (!PaintToolItem(hwnd, hdc, (WORD)nKind, pItem, TRUE)) return 0;
    Capture(hwnd);
    return 1;
}

BOOL OnPointerPress(HWND hwnd, HDC hdc, UINT msg, POINT pt) {
    int nKind = HitTestToolItem(pt);
    if (nKind == 0 || HoldingButton()) return 1;
    BOOL fDouble = msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK;
    // The click mode: single presses or double clicks start a press; the
    // page switch takes both.
    if (nKind != TI_PAGESWITCH && (SingleClick ? fDouble : !fDouble)) return 1;
    int nButton = ButtonOf(msg);
    BOOL fPageMenu = DspPagMenu && LaunchList && Applications >= 1 && hmenuPage;
    switch (nKind) {
    case TI_EXIT:
        if (nButton == 2) {
            ShowPopup(hwnd, hmenuTool, pt);
            return 1;
        }
        return PressToolItem(hwnd, hdc, nKind, nButton);
    case TI_APPAREA: {
        if (isTaskMode) {
            Capture(hwnd);
            return 1;
        }
        int16_t n = HitTestAppButton(CurrentAppPage, pt);
        if (!n) return 1;
        LaunchEntry* pe = &LaunchList[n];
        ToolItem* pArea = &ToolItems[TI_APPAREA];
        pArea->wHoldButton = pe->wHoldButton = (WORD)nButton;
        pArea->wState |= BS_HELD | BS_PRESSED;
        pe->wState |= BS_HELD | BS_PRESSED;
        if (!PaintAppButton(hwnd, hdc, n, pe, TRUE)) return 0;
        Capture(hwnd);
        return 1;
    }
    case TI_PAGESWITCH:
        if (fPageMenu) {
            if (nButton == 2) {
                ShowPopup(hwnd, hmenuPage, pt);
                return 1;
            }
            return PressToolItem(hwnd, hdc, nKind, nButton);
        }
        return PressToolItem(hwnd, hdc, nKind, nButton);  // as the information item
    case TI_INFO: return PressToolItem(hwnd, hdc, nKind, nButton);
    default:
        if (nButton == 2) return 1;
        return PressToolItem(hwnd, hdc, nKind, nButton);
    }
}

BOOL OnPointerMove(HWND hwnd, HDC hdc, POINT pt) {
    int nKind = HitTestToolItem(pt);
    int nPrev = FindToolItemByState(BS_HOT);
    int16_t nEntry = HitTestAppButton(CurrentAppPage, pt);
    int16_t nPrevEntry = FindAppButtonByState(CurrentAppPage, BS_HOT);
    ToolItem* pArea = &ToolItems[TI_APPAREA];
    // Leaving: a held button pops up.
    if (nPrev == TI_APPAREA && !isTaskMode && nPrevEntry && nPrevEntry != nEntry) {
        LaunchEntry* pe = &LaunchList[nPrevEntry];
        pArea->wState &= ~BS_HOT;
        pe->wState &= ~BS_HOT;
        if (pe->wState & BS_HELD) {
            pArea->wState &= ~BS_PRESSED;
            pe->wState &= ~BS_PRESSED;
            if (!PaintAppButton(hwnd, hdc, nPrevEntry, pe, TRUE)) return 0;
        }
    } else if (nPrev && nPrev != TI_APPAREA && nPrev != nKind) {
        ToolItem* pItem = &ToolItems[nPrev];
        pItem->wState &= ~BS_HOT;
        if (pItem->wState & BS_HELD) {
            pItem->wState &= ~BS_PRESSED;
            if (!PaintToolItem(hwnd, hdc, (WORD)nPrev, pItem, TRUE)) return 0;
        }
    }
    // Entering: a held button goes down again, and the area names the button.
    if (nKind == 0) return 1;
    if (nKind == TI_APPAREA) {
        if (isTaskMode || !nEntry || nEntry == nPrevEntry) return 1;
        LaunchEntry* pe = &LaunchList[nEntry];
        pArea->wState |= BS_HOT;
        pe->wState |= BS_HOT;
        if (pe->wState & BS_HELD) {
            pArea->wState |= BS_PRESSED;
            pe->wState |= BS_PRESSED;
            if (!PaintAppButton(hwnd, hdc, nEntry, pe, TRUE)) return 0;
        }
        return ShowInformation(hwnd, hdc, pt);
    }
    if (nKind == nPrev) return 1;
    ToolItem* pItem = &ToolItems[nKind];
    pItem->wState |= BS_HOT;
    if (pItem->wState & BS_HELD) {
        pItem->wState |= BS_PRESSED;
        if (!PaintToolItem(hwnd, hdc, (WORD)nKind, pItem, TRUE)) return 0;
    }
    return ShowInformation(hwnd, hdc, pt);
}

// The page switch and the information item step forwards with the left
// button and backwards with the right, wrapping around.
static void StepAppPage(int nButton) {
    if (nPages < 2) return;
    if (nButton == 1) CurrentAppPage = (int16_t)(CurrentAppPage >= nPages ? 2 : CurrentAppPage + 1);
    else CurrentAppPage = (int16_t)(CurrentAppPage <= 2 ? nPages : CurrentAppPage - 1);
}

static void StepInfoPage(int nButton) {
    if (nButton == 1) CurrentInfPage = (int16_t)(CurrentInfPage >= 2 ? 1 : CurrentInfPage + 1);
    else CurrentInfPage = (int16_t)(CurrentInfPage <= 1 ? 2 : CurrentInfPage - 1);
}

// What a tool item does when it is released over itself: the items with a
// command of the bar send it to the window as the menus do (a command that
// fails stops the bar there); the others act on the bar here.
static BOOL ToolItemAction(HWND hwnd, HDC hdc, int nKind, int nButton, POINT pt) {
    if (UINT idCommand = ToolItemCommand(nKind)) {
        SendMessage(hwnd, WM_COMMAND, (WPARAM)idCommand, MAKELPARAM(0, CMDSRC_TOOLITEM));
        return 1;
    }
    switch (nKind) {
    case TI_PAGESWITCH:
        StepAppPage(nButton);
        if (!PaintAppPage(hwnd, hdc, CurrentAppPage, TRUE)) return 0;
        return ShowInformation(hwnd, hdc, pt);
    case TI_INFO:
        StepInfoPage(nButton);
        return ShowInformation(hwnd, hdc, pt);
    case TI_ABOUT: ShowAboutBox(hwnd); break;
    default: break;
    }
    return 1;
}

BOOL OnPointerRelease(HWND hwnd, HDC hdc, UINT msg, POINT pt) {
    int nKind = HitTestToolItem(pt);
    int nHeld = FindToolItemByState(BS_HELD);
    int nButton = ButtonOf(msg);
    // The other mouse button's release: the press goes on.
    WORD wHeldBy = HoldingButton();
    if (wHeldBy && wHeldBy != (WORD)nButton) return 1;
    if (fPointerCaptured) {
        ReleaseCapture();
        fPointerCaptured = FALSE;
    }
    if (nHeld == 0) return 1;
    if (nHeld == TI_APPAREA) {
        int16_t nEntry = HitTestAppButton(CurrentAppPage, pt);
        int16_t nPressed = FindAppButtonByState(CurrentAppPage, BS_HELD);
        if (!nPressed) return 1;
        LaunchEntry* pe = &LaunchList[nPressed];
        ToolItem* pArea = &ToolItems[TI_APPAREA];
        WORD wHolding = pe->wHoldButton;
        pArea->wHoldButton = pe->wHoldButton = 0;
        pArea->wState &= ~BS_HELD;
        pe->wState &= ~BS_HELD;
        if (wHolding != (WORD)nButton || nEntry != nPressed) return 1;
        pArea->wState &= ~BS_PRESSED;
        pe->wState &= ~BS_PRESSED;
        if (!PaintAppButton(hwnd, hdc, nEntry, pe, TRUE)) return 0;
        BOOL fOk = 1;
        if (nButton == 1) {
            WorkingEntry = *pe;
            LaunchWithPrompt(hwnd, &WorkingEntry);
        } else {
            fOk = EditEntryFromBar(hwnd, hdc, nPressed);  // the right button edits the entry
        }
        fWarningSuppressed = 0;
        return fOk;
    }
    ToolItem* pItem = &ToolItems[nHeld];
    WORD wHolding = pItem->wHoldButton;
    pItem->wHoldButton = 0;
    pItem->wState &= ~BS_HELD;
    if (wHolding != (WORD)nButton || nKind != nHeld) return 1;
    pItem->wState &= ~BS_PRESSED;
    if (!PaintToolItem(hwnd, hdc, (WORD)nKind, pItem, TRUE)) return 0;
    BOOL fOk = ToolItemAction(hwnd, hdc, nKind, nButton, pt);
    fWarningSuppressed = 0;
    return fOk;
}
