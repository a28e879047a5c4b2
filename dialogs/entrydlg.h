// entrydlg.h — the launch-entry dialog (IDD_APLI): one application button,
// separator or page of the launcher list, edited on the working entry.
#pragma once

#include "launcher/launchlist.h"
#include "win16/user.h"

// The dialog's result when the user asks to delete the entry.
#define IDC_ENTRY_DELETED 999

// Set while the working entry is a new one (the dialog offers no delete).
extern BOOL fNewEntry;

// EntryDlgProc: the dialog procedure, run with DialogBox by its openers after
// they copied the entry into WorkingEntry and set or cleared fNewEntry. Ends
// with IDOK (WorkingEntry holds the edited entry), IDCANCEL or
// IDC_ENTRY_DELETED. After IDOK, WorkingEntry.hicon is the entry's new icon
// (extracted for it, or the built-in one); the icon it had before is left
// alone, for the opener to release with SetEntryIcon when it puts the entry
// back (or to keep, when it does not).
BOOL CALLBACK EntryDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

// EditEntryFromBar: the bar's way in (a right click on an application
// button): the dialog on list entry nIndex; OK puts the edited entry back and
// repaints its button, delete removes it and rebuilds the pages. 0 when a
// list operation or a painting step failed (the caller stops the bar).
BOOL EditEntryFromBar(HWND hwnd, HDC hdc, int nIndex);
