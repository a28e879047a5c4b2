// barids.h — the bar's numbers that every floor speaks: commands, tool item
// kinds and the button state flags.
#pragma once

#include "win16/user.h"

// Menu, system-menu and tool-item commands of the bar.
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
#define IDM_PAGEMENU 30000  // + the launcher entry's index

// A tool item runs its command as a WM_COMMAND whose lParam carries this in
// its high word, so that the command knows who asked (menus send 0).
#define CMDSRC_TOOLITEM 2

// Sent to the bar window by the dialogs that change its layout: it lays
// itself out again (Relayout) and returns 1.
#define WM_BARRELAYOUT (WM_USER + 100)  // above the dialog messages

// ToolItemKind values; 999 is a separator, 0 ends the display order.
enum {
    TI_END = 0,
    TI_EXIT = 1,
    TI_SETUP = 2,
    TI_LAUNCHER = 3,
    TI_TOOLBAR = 4,
    TI_RUN = 5,
    TI_EXITWINDOWS = 6,
    TI_RESTARTWINDOWS = 7,
    TI_REBOOT = 8,
    TI_LOGOFF = 9,
    TI_APPAREA = 10,
    TI_PAGESWITCH = 11,
    TI_TASKLIST = 12,
    TI_ABOUT = 13,
    TI_INFO = 14,
    TI_LASTKIND = 14,
    TI_SEPARATOR = 999
};

// Button state flags, carried by every tool item and launcher entry.
#define BS_HELD 1
#define BS_PRESSED 8
#define BS_HOT 32
