// toolbardlg.h — the toolbar-detail dialog (IDD_TOOLBAR): which tool items
// are shown in which order, with separators, and the information area's font.
#pragma once

#include "settings/settings.h"
#include "win16/user.h"

// ToolbarDlgProc: the dialog procedure; it writes the settings to the INI
// file as a checkpoint when it opens. Ends with IDOK or IDCANCEL.
BOOL CALLBACK ToolbarDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

// OpenToolbarDetailDialog: the dialog owned by the bar window; after OK the
// bar is laid out again and repainted. Always 1.
BOOL OpenToolbarDetailDialog(HWND hwnd, HDC hdc);

// ChooseBarFont: the system's font dialog on a copy of *plf with the colour
// *pcvText; when the user confirms, both are replaced. The dialog's result.
BOOL ChooseBarFont(HWND hwndOwner, LOGFONT* plf, ColourValue* pcvText);
