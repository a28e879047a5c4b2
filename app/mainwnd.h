// mainwnd.h — the bar's window procedure, its commands and the fatal stop.
#pragma once

#include "win16/user.h"

// Menu and system-menu commands of the bar.
#define IDM_MINIMIZE 10001
#define IDM_SETUP 10002
#define IDM_LAUNCHER 10003
#define IDM_TOOLBAR 10004
#define IDM_RUN 10005
#define IDM_EXITWINDOWS 10006
#define IDM_RESTARTWINDOWS 10007
#define IDM_REBOOT 10008
#define IDM_LOGOFF 10009
#define IDM_EXIT 10011
#define IDM_PAGEMENU 30000  // + launcher entry index

// Measured once when the window is created.
extern int16_t cxAveChar;  // the system font's average character width
extern int16_t cyChar;     // the system font's character height

extern BOOL fWarningSuppressed;  // the user chose to carry on with low resources

LRESULT CALLBACK BarWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// FatalStop: tells the user that memory ran out, tears the bar down without
// saving (the INI file stays as it was) and destroys the window.
void FatalStop(HWND hwnd);
