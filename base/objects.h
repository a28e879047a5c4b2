// objects.h — the drawing objects and menus that the bar's pictures share:
// the pens and brushes of the colour set, the built-in icons, the off-screen
// image and the tool popup menu. They live from the bar's resources being
// made to their teardown; the top floor makes and frees them.
#pragma once

#include "win16/gdi.h"
#include "win16/user.h"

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

extern HMENU hmenuTool;  // the tool popup menu
