// dock.cpp — docking on a screen edge, auto-hide and sliding, and the relayout.
#include "app/dock.h"

#include "app/barres.h"
#include "base/fatal.h"
#include "base/objects.h"
#include "dialogs/setupdlg.h"
#include "launcher/pages.h"
#include "settings/settings.h"
#include "toolbar/draw.h"
#include "toolbar/paint.h"
#include "toolbar/toolitems.h"

#define DEFAULT_BUTTONSIZE 16

WORD AutoHideState, PrevAutoHideState;
BOOL fPaintReady;

BOOL ComputeBarGeometry(int s) {
    if (s < ButtonSizeMin || s > ButtonSizeMax) return 0;
    SetBarGeometry(s, DspPosition);
    return 1;
}

// The thickness of the bar across its edge.
static int FullThickness(int nEdge) { return IsHorizontalEdge(nEdge) ? BarHeight : BarWidth; }

// The window's top-left corner with d pixels of its thickness on the screen.
static POINT PlaceWithVisible(int nEdge, int d) {
    POINT pt = {0, 0};
    switch (nEdge) {
    case EDGE_BOTTOM: pt.y = (int16_t)(cyScreen - d); break;
    case EDGE_TOP: pt.y = (int16_t)(-(BarHeight - d)); break;
    case EDGE_LEFT: pt.x = (int16_t)(-(BarWidth - d)); break;
    case EDGE_RIGHT: pt.x = (int16_t)(cxScreen - d); break;
    }
    return pt;
}

// One frame of a slide: the bar moved and repainted, the uncovered desktop too.
static void SlideStep(HWND hwnd, POINT pt) {
    MoveWindow(hwnd, pt.x, pt.y, BarWidth, BarHeight, TRUE);
    UpdateWindow(hwnd);
    SendMessage(GetDesktopWindow(), WM_PAINT, 0, 0);
}

void PlaceOrSlide(HWND hwnd, int nEdge, BOOL fSlowly, int nStep) {
    int nFull = FullThickness(nEdge);
    if (nStep < 1) nStep = 1;  // a smaller step would never end the slide
    if (IsIconic(hwnd)) OpenIcon(hwnd);
    if (AutoHideState == 0 || (AutoHideState & (AH_ICONIC | AH_KEEPSHOWN))) {
        AutoHideState = (WORD)((AutoHideState & ~(AH_ICONIC | AH_HIDDEN)) | AH_SHOWN);
        POINT pt = PlaceWithVisible(nEdge, nFull);
        MoveWindow(hwnd, pt.x, pt.y, BarWidth, BarHeight, TRUE);
        PrevAutoHideState = AutoHideState;
        return;
    }
    StopBarTimer(hwnd);
    if (AutoHideState & AH_SHOWN) {
        int d = (fSlowly && (PrevAutoHideState & AH_HIDDEN)) ? 1 : nFull;
        for (; d < nFull; d += nStep) SlideStep(hwnd, PlaceWithVisible(nEdge, d));
        SlideStep(hwnd, PlaceWithVisible(nEdge, nFull));
    } else if (AutoHideState & AH_HIDDEN) {
        int d = (fSlowly && (PrevAutoHideState & AH_SHOWN)) ? nFull : 1;
        for (; d > 1; d -= nStep) SlideStep(hwnd, PlaceWithVisible(nEdge, d));
        SlideStep(hwnd, PlaceWithVisible(nEdge, 1));
    }
    PrevAutoHideState = AutoHideState;
    StartBarTimer(hwnd);
}

void SetTopmost(HWND hwnd, BOOL fOn) {
    SetWindowPos(hwnd, fOn ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

// Point in rectangle, the left and top edges included, the right and bottom not.
static BOOL InRect(const RECT& rc, POINT pt) {
    return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

void AutoHideStep(HWND hwnd, POINT pt) {
    if (IsIconic(hwnd)) {
        AutoHideState |= AH_ICONIC;
        return;
    }
    AutoHideState &= (WORD)~AH_ICONIC;
    HWND hwndTop = GetActiveWindow();
    while (hwndTop && GetParent(hwndTop)) hwndTop = GetParent(hwndTop);
    if (hwndTop == hwnd || !HideToolBar) {
        AutoHideState |= AH_KEEPSHOWN;
        if (AutoHideState != PrevAutoHideState) PlaceOrSlide(hwnd, DspPosition, MoveSlowly, MoveRate);
        return;
    }
    AutoHideState &= (WORD)~AH_KEEPSHOWN;
    if ((AutoHideState & AH_HIDDEN) && InRect(rcReveal, pt)) {
        AutoHideState = (WORD)((AutoHideState & ~AH_HIDDEN) | AH_SHOWN);
        PlaceOrSlide(hwnd, DspPosition, MoveSlowly, MoveRate);
    } else if ((AutoHideState & AH_SHOWN) && !InRect(rcKeep, pt)) {
        AutoHideState = (WORD)((AutoHideState & ~AH_SHOWN) | AH_HIDDEN);
        PlaceOrSlide(hwnd, DspPosition, MoveSlowly, MoveRate);
    }
}

// The geometry for the current settings. A button size outside its range
// keeps the previous geometry; before any exists the bar takes the default
// size instead of staying at size 0 and re-laying itself on every tick.
static void UpdateGeometry(void) {
    if (ComputeBarGeometry(ButtonSize) || BarWidth > 0) return;
    ButtonSize = DEFAULT_BUTTONSIZE;
    SetBarGeometry(ButtonSize, DspPosition);
}

// The settings dialog, for a layout that left no room: 0 when the bar is
// gone afterwards (a fatal stop, or the end of the session while it was
// open) or has nothing to lay out, so that the layout stops there.
static BOOL MakeRoom(HWND hwnd) {
    // A fatal stop, or no tool items to lay out, is no question of room.
    if (fFatalStopped || !ToolItems) return 0;
    if (!EditSettings(hwnd, hdcImage)) FatalStop(hwnd);
    return !fFatalStopped && IsWindow(hwnd) && ToolItems;
}

BOOL Relayout(HWND hwnd) {
    fPaintReady = 1;
    UpdateGeometry();
    PlaceOrSlide(hwnd, DspPosition, 1, 1);
    SetTopmost(hwnd, DspOnTop);
    ReleaseOffscreenImage(hwnd);
    CreateOffscreenImage(hwnd);
    // No room for one button, or a page 1 too long: the user has been told,
    // and the settings dialog lets him make room. It lays the bar out again
    // itself, so what follows only finishes this layout.
    BOOL fRoom = LayoutToolItems(hwnd);
    if (fRoom) fRoom = BuildPages(hwnd, &ToolItems[TI_APPAREA].rc);
    if (!fRoom && !MakeRoom(hwnd)) return 1;
    // Without pages (no room was made) the page stays what it was, so that
    // the bar does not save a page 0 for its next start.
    if (CurrentAppPage < 2) CurrentAppPage = 2;
    if (nPages >= 1 && CurrentAppPage > nPages) CurrentAppPage = nPages;
    if (hdcImage) {  // without an image there is nothing to draw into
        DrawBarBackground(hwnd, hdcImage);
        PaintToolItems(hwnd, hdcImage, FALSE);
        PaintAppPage(hwnd, hdcImage, CurrentAppPage, FALSE);
    }
    fPaintReady = 1;
    return 1;
}
