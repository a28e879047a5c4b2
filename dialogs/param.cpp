// param.cpp — the command-line dialog (IDD_PARAM) and the start of an entry
// after it (see param.h).
#include "dialogs/param.h"

#include "base/dialog.h"
#include "base/texts.h"
#include "launch/launch.h"
#include "resources/resource.h"
#include "win16/shell.h"
#include "win16/user.h"

// The entry the open dialog shows and edits; the dialog is modal, so there is
// only ever one.
static LaunchEntry* pePrompt;

static void OnParamInit(HWND hDlg) {
    CentreDialog(hDlg);
    SetDlgItemText(hDlg, IDC_PARAM_TITLE, pePrompt->Title);
    SendDlgItemMessage(hDlg, IDC_PARAM_ARGS, EM_LIMITTEXT, sizeof pePrompt->AppPtr - 1, 0);
    SetDlgItemText(hDlg, IDC_PARAM_ARGS, pePrompt->AppPtr);
    // The entry keeps owning its icon; the control only shows it.
    SendDlgItemMessage(hDlg, IDC_PARAM_ICON, STM_SETICON, pePrompt->hicon, 0);
    // Files dropped here are taken and let go, so that the bar behind does
    // not take them for its own buttons.
    DragAcceptFiles(hDlg, TRUE);
    SetFocus(GetDlgItem(hDlg, IDC_PARAM_ARGS));
}

static void OnParamOk(HWND hDlg) {
    // Read back at most 78 characters, as every text field of the bar is.
    GetDlgItemText(hDlg, IDC_PARAM_ARGS, pePrompt->AppPtr, sizeof pePrompt->AppPtr - 1);
    TrimTrailingBlanks(pePrompt->AppPtr);
    EndDialog(hDlg, IDOK);
}

static BOOL CALLBACK ParamDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        OnParamInit(hDlg);
        return FALSE;  // the focus is set already
    case WM_DROPFILES:
        DragFinish((HDROP)wParam);
        return TRUE;
    case WM_COMMAND:
        switch (wParam) {
        case IDOK: OnParamOk(hDlg); return TRUE;
        case IDCANCEL: EndDialog(hDlg, IDCANCEL); return TRUE;
        case IDC_PARAM_ABORT: EndDialog(hDlg, IDC_PARAM_ABORT); return TRUE;
        default: return FALSE;
        }
    }
    return FALSE;
}

void LaunchWithPrompt(HWND hwndOwner, LaunchEntry* pe) {
    if (pe->PtrChk) {
        pePrompt = pe;
        int nResult = DialogBox(hInst, IDD_PARAM, hwndOwner, ParamDlgProc);
        pePrompt = nullptr;
        if (nResult == IDC_PARAM_ABORT) return;
    }
    LaunchOpen(hwndOwner, pe->AppFil, pe->AppPtr, pe->AppDir, pe->Style);
}
