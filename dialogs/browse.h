// browse.h — choosing a file through the system's file-open dialog, for the
// dialogs that take a program or an icon file.
#pragma once

#include "win16/types.h"

// What the file-open dialog offers: a program, or a file with icons.
enum BrowseKind { BROWSE_PROGRAM, BROWSE_ICON };

// BrowseForFile: the file-open dialog, modal over hwndOwner, titled and
// filtered for nKind, starting in the nearest existing directory of
// lpszInitial. 1, with the chosen full path in lpszResult (80 bytes), when
// the user picks a file; 0, lpszResult untouched, otherwise. lpszInitial and
// lpszResult may be the same buffer.
BOOL BrowseForFile(HWND hwndOwner, BrowseKind nKind, LPCSTR lpszInitial, LPSTR lpszResult);
