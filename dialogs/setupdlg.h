// setupdlg.h — the settings dialog (IDD_SETUP): every setting of the bar,
// and the ways to the launcher-list and toolbar-detail dialogs.
#pragma once

#include "win16/user.h"

// EditSettings: the dialog owned by the bar window. OK resizes the history
// and lays the bar out again; Cancel undoes what the sub-dialogs confirmed
// and lays it out again. 0 when the history cannot be resized (the caller
// stops the bar).
BOOL EditSettings(HWND hwnd, HDC hdc);
