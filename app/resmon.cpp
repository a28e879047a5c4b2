// resmon.cpp — measures free memory and the free system resources on every
// tick, and warns (system-modal) when GDI or USER resources run low.
#include "app/resmon.h"

#include "app/barres.h"
#include "app/exitcmd.h"
#include "base/dialog.h"
#include "base/fatal.h"
#include "base/texts.h"
#include "resources/resource.h"
#include "settings/settings.h"
#include "win16/kernel.h"
#include "win16/shell.h"
#include "win16/user.h"

// The warning's answer: the radio button checked at OK, or IDCANCEL.
static BOOL CALLBACK WarnDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: {
        CentreDialog(hDlg);
        CheckRadioButton(hDlg, IDC_WARN_CARRYON, IDC_WARN_RESTARTWINDOWS, IDC_WARN_CARRYON);
        DragAcceptFiles(hDlg, FALSE);
        SetFocus(GetDlgItem(hDlg, IDOK));
        return TRUE;
    }
    case WM_COMMAND:
        if (wParam == IDOK) {
            int answer = IDC_WARN_RESTARTWINDOWS;
            for (int id = IDC_WARN_CARRYON; id < IDC_WARN_RESTARTWINDOWS; id++) {
                if (IsDlgButtonChecked(hDlg, id)) {
                    answer = id;
                    break;
                }
            }
            EndDialog(hDlg, answer);
            return TRUE;
        }
        if (wParam == IDCANCEL) {
            EndDialog(hDlg, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

void ShowLowResourceWarning(HWND hwnd) {
    // No tick may open the warning a second time while it is open.
    StopBarTimer(hwnd);
    fWarningSuppressed = 0;
    int answer = DialogBox(hInst, IDD_WARN, hwnd, WarnDlgProc);
    switch (answer) {
    case IDC_WARN_CARRYON: fWarningSuppressed = 1; break;
    case IDC_WARN_EXITBAR: ExitLauncher(hwnd, NotDspMsg); break;
    case IDC_WARN_EXITWINDOWS: ExitWindowsCommand(hwnd, NotDspMsg); break;
    case IDC_WARN_RESTARTWINDOWS: RestartWindowsCommand(hwnd, NotDspMsg); break;
    default: break;  // Escape, or no dialog: the next low tick asks again
    }
    if (IsWindow(hwnd) && BarResourcesPresent()) StartBarTimer(hwnd);
}

void CheckResources(HWND hwnd) {
    ReadResourceFigures();
    if ((int16_t)wFreeGdi >= ResourceLimit && (int16_t)wFreeUser >= ResourceLimit) {
        fWarningSuppressed = 0;
        return;
    }
    if (Warning && !fWarningSuppressed) ShowLowResourceWarning(hwnd);
}
