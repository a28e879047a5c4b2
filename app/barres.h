// barres.h — the bar's resources: icons, pens and brushes, the off-screen image,
// the timer, the tool popup menu; created and torn down in one place each.
#pragma once

#include "win16/gdi.h"
#include "win16/user.h"

#define IDT_BAR 20001  // the bar's periodic timer

// The objects made from the colour set.
extern HBRUSH hbrBkFace, hbrBtnFace;
extern HPEN hpenOutLine, hpenBkHiLight, hpenBkShadow, hpenBtnHiLight, hpenBtnShadow;

// The icons: the entry icons and one per tool item kind (index = kind).
extern HICON hiconAppDefault;  // IDI01_APLIQ: an entry whose file gives no icon
extern HICON hiconSeparator;   // IDI04_SEPARA
extern HICON hiconPage;        // IDI05_PAGE
extern HICON hiconHelpDown;    // IDI19_HLPDN: kind 13 pressed
extern HICON ahiconTool[15];
// True for the shared built-in entry icons, which only teardown frees.
BOOL IsBuiltInIcon(HICON hicon);

// The off-screen image: every picture of the bar is drawn here first.
extern HDC hdcImage;
extern HBITMAP hbmImage;

extern UINT idBarTimer;  // non-zero while the bar's timer runs
extern HMENU hmenuTool;  // the tool popup menu

// CreateBarResources: icons, settings, history and launcher list, the tool
// menu, pens and brushes, the tool items, the first layout and the timer.
void CreateBarResources(HWND hwnd);
// DestroyBarResources: with fSave the settings, history and launcher list are
// written first; then everything is freed. Harmless when nothing is present.
void DestroyBarResources(HWND hwnd, BOOL fSave);
BOOL BarResourcesPresent(void);

// CreateOffscreenImage: a memory context with a W x H bitmap, filled with the
// bar face; 0 (nothing left behind) when the context or bitmap cannot be made.
BOOL CreateOffscreenImage(HWND hwnd);
// ReleaseOffscreenImage: frees the image; a second call does nothing.
void ReleaseOffscreenImage(HWND hwnd);

// CreatePensAndBrushes: 0 at the first object that cannot be made.
BOOL CreatePensAndBrushes(HWND hwnd);
void DeletePensAndBrushes(HWND hwnd);

// StartBarTimer: (re)starts the bar's timer with the period TimerCount.
void StartBarTimer(HWND hwnd);
void StopBarTimer(HWND hwnd);
