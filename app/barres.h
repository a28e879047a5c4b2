// barres.h — the bar's resources: icons, pens and brushes, the off-screen image,
// the timer, the tool popup menu; created and torn down in one place each
// (the handles themselves live on the ground floor, base/objects.h).
#pragma once

#include "win16/gdi.h"
#include "win16/user.h"

#define IDT_BAR 20001  // the bar's periodic timer
extern UINT idBarTimer;  // non-zero while the bar's timer runs

// CreateBarResources: icons, settings, history and launcher list, the tool
// menu, pens and brushes, the tool items, the first layout and the timer.
// Without memory for the tool items the bar cannot run: FatalStop ends it.
void CreateBarResources(HWND hwnd);
// DestroyBarResources: with fSave the settings, history and launcher list are
// written first and put on disk (a message box tells the user when the disk
// refused them); then everything is freed. Harmless when nothing is present.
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
