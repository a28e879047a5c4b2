// syscolor.cpp — the system colours (GetSysColor, SetSysColors) of USER.
#include "win16/gdi.h"

namespace {

// The "Windows Default" scheme of Windows 3.1, indexed by COLOR_ number.
COLORREF g_sys_colors[COLOR_ENDCOLORS + 1] = {
    RGB(192, 192, 192),  // COLOR_SCROLLBAR
    RGB(192, 192, 192),  // COLOR_BACKGROUND
    RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
    RGB(255, 255, 255),  // COLOR_INACTIVECAPTION
    RGB(255, 255, 255),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
    RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
    RGB(255, 255, 255),  // COLOR_APPWORKSPACE
    RGB(0, 0, 128),      // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(0, 0, 0),        // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
};

}  // namespace

COLORREF GetSysColor(int nIndex) {
    if (nIndex < 0 || nIndex > COLOR_ENDCOLORS) return 0;
    return g_sys_colors[nIndex];
}

void SetSysColors(int cElements, const int* lpnElements, const COLORREF* lpnRgbValues) {
    if (!lpnElements || !lpnRgbValues) return;
    for (int i = 0; i < cElements; ++i) {
        int n = lpnElements[i];
        if (n >= 0 && n <= COLOR_ENDCOLORS) g_sys_colors[n] = lpnRgbValues[i] & 0x00FFFFFF;
    }
}
