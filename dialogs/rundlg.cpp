// rundlg.cpp — the run-file dialog (IDD_CMDLIN) and the start of what was
// entered in it (see rundlg.h).
#include "dialogs/rundlg.h"

#include <cstring>

#include "base/dialog.h"
#include "base/texts.h"
#include "dialogs/browse.h"
#include "launch/history.h"
#include "launch/launch.h"
#include "resources/resource.h"
#include "win16/kernel.h"
#include "win16/shell.h"
#include "win16/user.h"

// What the dialog's OK leaves for the start: cleared at every opening.
static HistoryEntry RunRequest;

// The show-state buttons and the show states they stand for; a value
// without a button of its own ticks the last one.
struct ShowButton {
    int id;
    int16_t nShow;
};
static const ShowButton aShowButtons[] = {
    {IDC_RUN_NORMAL, SW_SHOWNORMAL},
    {IDC_RUN_MINIMIZED, SW_SHOWMINIMIZED},
    {IDC_RUN_MAXIMIZED, SW_SHOWMAXIMIZED},
    {IDC_RUN_HIDDEN, SW_HIDE},
};

static void TickShowState(HWND hDlg, int nShow) {
    int id = IDC_RUN_HIDDEN;
    for (const ShowButton& b : aShowButtons)
        if (b.nShow == nShow) id = b.id;
    CheckRadioButton(hDlg, IDC_RUN_NORMAL, IDC_RUN_HIDDEN, id);
}

static int16_t TickedShowState(HWND hDlg) {
    for (const ShowButton& b : aShowButtons)
        if (IsDlgButtonChecked(hDlg, b.id)) return b.nShow;
    return SW_HIDE;
}

// The combo box's list: the filled history slots, newest first, up to the
// first empty one. Row i stands for slot i + 1.
static void FillHistoryList(HWND hDlg) {
    for (int k = 1; RunHistory && k <= Histories && RunHistory[k].szCommand[0]; k++)
        SendDlgItemMessage(hDlg, IDC_RUN_COMMAND, CB_ADDSTRING, 0, MAKELP_PTR(RunHistory[k].szCommand));
}

static void OnRunInit(HWND hDlg) {
    CentreDialog(hDlg);
    FillHistoryList(hDlg);
    std::memset(&RunRequest, 0, sizeof RunRequest);
    RunRequest.nShow = SW_SHOWNORMAL;
    TickShowState(hDlg, RunRequest.nShow);
    DragAcceptFiles(hDlg, TRUE);
    SetFocus(GetDlgItem(hDlg, IDC_RUN_COMMAND));
}

// A history row picked: its directory and show state come with it (the
// combo box shows its command itself).
static void OnHistoryPicked(HWND hDlg) {
    LRESULT n = SendDlgItemMessage(hDlg, IDC_RUN_COMMAND, CB_GETCURSEL, 0, 0);
    if (n == CB_ERR || !RunHistory || n + 1 > Histories) return;
    const HistoryEntry& e = RunHistory[n + 1];
    SetDlgItemText(hDlg, IDC_RUN_DIR, e.szDirectory);
    TickShowState(hDlg, e.nShow);
}

// One dropped file becomes the command; more than one, or a path longer
// than the command can hold, is let go unread.
static void OnRunDrop(HWND hDlg, HDROP hdrop) {
    char szFile[LAUNCH_PATH_MAX];
    if (DragQueryFile(hdrop, 0xFFFF, nullptr, 0) == 1 &&
        DragQueryFile(hdrop, 0, nullptr, 0) < sizeof szFile) {
        DragQueryFile(hdrop, 0, szFile, sizeof szFile);
        SendDlgItemMessage(hDlg, IDC_RUN_COMMAND, CB_LIMITTEXT, sizeof szFile - 1, 0);
        SetDlgItemText(hDlg, IDC_RUN_COMMAND, szFile);
    }
    DragFinish(hdrop);
}

static void OnRunBrowse(HWND hDlg) {
    char szFile[LAUNCH_PATH_MAX];
    GetDlgItemText(hDlg, IDC_RUN_COMMAND, szFile, sizeof szFile - 1);
    if (BrowseForFile(hDlg, BROWSE_PROGRAM, szFile, szFile)) SetDlgItemText(hDlg, IDC_RUN_COMMAND, szFile);
    SetFocus(GetDlgItem(hDlg, IDC_RUN_COMMAND));
}

// OK: the command without trailing blanks (leading ones stay), the
// directory without trailing blanks nor a final backslash (a drive root
// keeps its own), and the ticked show state. At most 78 characters each.
static void OnRunOk(HWND hDlg) {
    GetDlgItemText(hDlg, IDC_RUN_COMMAND, RunRequest.szCommand, sizeof RunRequest.szCommand - 1);
    TrimTrailingBlanks(RunRequest.szCommand);
    GetDlgItemText(hDlg, IDC_RUN_DIR, RunRequest.szDirectory, sizeof RunRequest.szDirectory - 1);
    StripTrailingBackslash(TrimTrailingBlanks(RunRequest.szDirectory));
    RunRequest.nShow = TickedShowState(hDlg);
    EndDialog(hDlg, IDOK);
}

static BOOL OnRunCommand(HWND hDlg, WPARAM id, LPARAM lParam) {
    switch (id) {
    case IDC_RUN_COMMAND:
        if (HIWORD(lParam) == CBN_SELCHANGE) OnHistoryPicked(hDlg);
        return TRUE;
    case IDC_RUN_BROWSE: OnRunBrowse(hDlg); return TRUE;
    case IDOK: OnRunOk(hDlg); return TRUE;
    case IDCANCEL: EndDialog(hDlg, IDCANCEL); return TRUE;
    default: return FALSE;
    }
}

static BOOL CALLBACK RunDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        OnRunInit(hDlg);
        return FALSE;  // the focus is set already
    case WM_DROPFILES:
        OnRunDrop(hDlg, (HDROP)wParam);
        return TRUE;
    case WM_COMMAND:
        return OnRunCommand(hDlg, wParam, lParam);
    }
    return FALSE;
}

BOOL RunFileByName(HWND hwndOwner) {
    if (DialogBox(hInst, IDD_CMDLIN, hwndOwner, RunDlgProc) != IDOK) return 1;
    char szProgram[LAUNCH_PATH_MAX], szParams[LAUNCH_PATH_MAX];
    if (!SplitCommandLine(RunRequest.szCommand, szProgram, szParams)) return 1;
    // Remembered before the start, so that a start that fails stays offered.
    if (!AddToHistory(&RunRequest)) return 0;
    LaunchOpen(hwndOwner, szProgram, szParams, RunRequest.szDirectory, RunRequest.nShow);
    return 1;
}
