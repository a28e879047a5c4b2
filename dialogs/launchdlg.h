// launchdlg.h — the launcher-list dialog (IDD_LAUNCH): the whole list of
// application buttons, separators and pages, reordered and edited.
#pragma once

#include "win16/user.h"

// LaunchListDlgProc: the dialog procedure; it writes the list to the INI file
// as a checkpoint when it opens, and Cancel after a change brings it back.
// Ends with IDOK or IDCANCEL.
BOOL CALLBACK LaunchListDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

// OpenLauncherListDialog: the dialog owned by the bar window; afterwards,
// whatever its result, the pages are rebuilt and the application area
// repainted. Returns the dialog's result; 0 means the bar cannot go on.
// When the session ended meanwhile (the bar's resources are gone), nothing
// is rebuilt and the result is IDCANCEL.
int OpenLauncherListDialog(HWND hwnd, HDC hdc);

// How OpenEntryDialog edits: a new entry inserted at the index, or the
// entry at the index changed.
enum EntryDialogMode { ENTRY_NEW, ENTRY_CHANGE };

// OpenEntryDialog: the launch-entry dialog owned by hDlg on the working
// entry; OK inserts (ENTRY_NEW) and stores it at nIndex, delete removes
// entry nIndex (ENTRY_CHANGE). *pfChanged is set when the list changed and
// cleared by Cancel. 0 when the list operation failed.
BOOL OpenEntryDialog(HWND hDlg, EntryDialogMode nMode, int nIndex, BOOL* pfChanged);
