// objects.cpp — the shared drawing objects and menus (see objects.h).
#include "base/objects.h"

HBRUSH hbrBkFace, hbrBtnFace;
HPEN hpenOutLine, hpenBkHiLight, hpenBkShadow, hpenBtnHiLight, hpenBtnShadow;
HICON hiconAppDefault, hiconSeparator, hiconPage, hiconHelpDown;
HICON ahiconTool[15];
HDC hdcImage;
HBITMAP hbmImage;
HMENU hmenuTool;

BOOL IsBuiltInIcon(HICON hicon) {
    return hicon == hiconAppDefault || hicon == hiconSeparator || hicon == hiconPage;
}
