// launchdlg.cpp — the launcher-list dialog (IDD_LAUNCH), the way from it into
// the launch-entry dialog, and the bar's way into it (see launchdlg.h).
//
// The dialog edits LaunchList in place. Its list box holds one row per entry
// and no data of its own: row r shows entry r, so the selected row is the
// selected entry. Its undo is the list written to the INI file when it opens;
// Cancel after a change reads that back.
#include "dialogs/launchdlg.h"

#include <cstdio>
#include <cstring>

#include "base/dialog.h"
#include "base/fatal.h"
#include "base/geometry.h"
#include "base/paths.h"
#include "base/texts.h"
#include "dialogs/entrydlg.h"
#include "launcher/launchfile.h"
#include "launcher/launchlist.h"
#include "launcher/pages.h"
#include "resources/resource.h"
#include "settings/settings.h"
#include "toolbar/draw.h"
#include "toolbar/paint.h"
#include "toolbar/toolitems.h"
#include "win16/gdi.h"
#include "win16/shell.h"

// Set by every change to the list while the dialog is open; only then does
// Cancel bring the checkpoint back.
static BOOL fListChanged;

// ---- What each button may do -------------------------------------------------

// The rules on the selected row (-1 for none) that enable a button; the
// buttons not listed (new page, new entry, OK, Cancel) are always allowed.
// Entry 0, the page-1 header, is never moved, changed or deleted, and entry
// 1 never moves up past it.
static BOOL CanMoveUp(int sel) { return sel >= 2 && sel <= Applications; }
static BOOL CanMoveDown(int sel) { return sel >= 1 && sel <= Applications - 1; }
static BOOL CanInsertSeparator(int sel) { return sel >= 0 && sel <= Applications; }
static BOOL CanChange(int sel) {
    return sel >= 1 && sel <= Applications && !IsSeparatorEntry(&LaunchList[sel]);
}
static BOOL CanDelete(int sel) { return sel >= 1 && sel <= Applications; }

struct ButtonRule {
    int id;
    BOOL (*pfnAllowed)(int sel);
};
static const ButtonRule aButtonRules[] = {
    {IDC_LL_UP, CanMoveUp},         {IDC_LL_DOWN, CanMoveDown}, {IDC_LL_SEPARATOR, CanInsertSeparator},
    {IDC_LL_CHANGE, CanChange},     {IDC_LL_DELETE, CanDelete},
};

static int SelectedRow(HWND hDlg) {
    LRESULT r = SendDlgItemMessage(hDlg, IDC_LL_LIST, LB_GETCURSEL, 0, 0);
    return r == LB_ERR ? -1 : (int)r;
}

static BOOL Allowed(HWND hDlg, int id) {
    int sel = LaunchList ? SelectedRow(hDlg) : -1;
    for (const ButtonRule& r : aButtonRules)
        if (r.id == id) return sel >= 0 && r.pfnAllowed(sel);
    return TRUE;
}

// Every button enabled as its rule says for the row selected now. A button
// that loses its use while it has the focus hands the focus to the list.
static void UpdateButtons(HWND hDlg) {
    HWND hwndFocus = GetFocus();
    for (const ButtonRule& r : aButtonRules) {
        HWND hwndButton = GetDlgItem(hDlg, r.id);
        BOOL fAllowed = Allowed(hDlg, r.id);
        EnableWindow(hwndButton, fAllowed);
        if (!fAllowed && hwndButton == hwndFocus) SetFocus(GetDlgItem(hDlg, IDC_LL_LIST));
    }
}

// ---- The rows ----------------------------------------------------------------

static void DeleteRow(HWND hDlg, int nRow) {
    SendDlgItemMessage(hDlg, IDC_LL_LIST, LB_DELETESTRING, (WPARAM)nRow, 0);
}
static void InsertRow(HWND hDlg, int nRow) {
    SendDlgItemMessage(hDlg, IDC_LL_LIST, LB_INSERTSTRING, (WPARAM)nRow, 0);
}
static void SelectRow(HWND hDlg, int nRow) {
    SendDlgItemMessage(hDlg, IDC_LL_LIST, LB_SETCURSEL, (WPARAM)nRow, 0);
}

// The list lost entry nRow: so does the list box; the same row number stays
// selected, the last row when it was the last, none when only entry 0 is left.
static void RowRemoved(HWND hDlg, int nRow) {
    DeleteRow(hDlg, nRow);
    if (Applications > 0) SelectRow(hDlg, nRow > Applications ? Applications : nRow);
    fListChanged = TRUE;
}

// The list gained an entry at nRow + 1: a row more, and the new one selected.
static void RowInsertedBehind(HWND hDlg, int nRow) {
    InsertRow(hDlg, nRow);
    SelectRow(hDlg, nRow + 1);
    fListChanged = TRUE;
}

// Row r: entry r's icon and title; pages and separators in grey.
static void DrawLaunchRow(const DRAWITEMSTRUCT* lpdis) {
    int r = (int)lpdis->itemID;
    if (!LaunchList || r < 0 || r > Applications) return;
    const LaunchEntry* pe = &LaunchList[r];
    COLORREF crText = IsPageEntry(pe) || IsSeparatorEntry(pe) ? RGB(128, 128, 128) : RGB(0, 0, 0);
    DrawListRow(lpdis, pe->hicon, pe->Title, crText);
}

// ---- Opening and failures ----------------------------------------------------

static void OnLaunchInit(HWND hDlg) {
    fListChanged = FALSE;
    SaveLaunchList(szIniPath);  // the checkpoint Cancel brings back
    CentreDialog(hDlg);
    HWND hList = GetDlgItem(hDlg, IDC_LL_LIST);
    SendMessage(hList, WM_SETREDRAW, FALSE, 0);
    SendMessage(hList, LB_RESETCONTENT, 0, 0);
    for (int i = 0; LaunchList && i <= Applications; i++) SendMessage(hList, LB_ADDSTRING, 0, 0);
    SendMessage(hList, LB_SETCURSEL, 0, 0);
    SendMessage(hList, WM_SETREDRAW, TRUE, 0);
    DragAcceptFiles(hDlg, FALSE);
    SetFocus(hList);
    UpdateButtons(hDlg);
}

// A list operation ran out of memory: the user is told and the dialog ends
// as Cancelled, without the checkpoint (the list is as the failure left it).
static void FailAndClose(HWND hDlg) {
    MessageBox(hDlg, AppText(IDS_NOMEMORY), AppText(IDS_APPNAME), MB_ICONEXCLAMATION | MB_OK);
    EndDialog(hDlg, IDCANCEL);
}

// A list that holds all the records it can takes no more: the user is told,
// and nothing is inserted. True when there is room for one more.
static BOOL RoomForOneMore(HWND hDlg) {
    if (Applications + 1 < LAUNCH_RECORDS_MAX) return TRUE;
    MessageBox(hDlg, AppText(IDS_LIST_FULL), AppText(IDS_APPNAME), MB_ICONEXCLAMATION | MB_OK);
    return FALSE;
}

// ---- The buttons -------------------------------------------------------------

// Entries sel and sel + nStep change places, and so the rows show them.
static void MoveEntry(HWND hDlg, int sel, int nStep) {
    LaunchEntry entry = LaunchList[sel];
    LaunchList[sel] = LaunchList[sel + nStep];
    LaunchList[sel + nStep] = entry;
    DeleteRow(hDlg, sel);
    InsertRow(hDlg, sel + nStep);
    SelectRow(hDlg, sel + nStep);
    fListChanged = TRUE;
}

static void OnInsertSeparator(HWND hDlg, int sel) {
    if (!RoomForOneMore(hDlg)) return;
    if (!InsertSeparatorEntry(sel + 1)) {
        FailAndClose(hDlg);
        return;
    }
    RowInsertedBehind(hDlg, sel);
}

// The working entry as a new entry of the given kind, through the entry
// dialog, inserted at target (held back to one behind the last entry).
static void OnNewEntry(HWND hDlg, int sel, BOOL fPage) {
    if (!RoomForOneMore(hDlg)) return;
    int nTarget = sel >= 0 ? sel + 1 : (fPage ? 2 : 1);
    if (nTarget > Applications + 1) nTarget = Applications + 1;
    if (fPage) {
        MakeEntry(&WorkingEntry, &tmplPage);
    } else {
        std::memset(&WorkingEntry, 0, sizeof WorkingEntry);
        WorkingEntry.Style = 1;
        WorkingEntry.IcnCol = 3;
        WorkingEntry.rc = RECT{-1, -1, -1, -1};
    }
    BOOL fChanged = FALSE;
    if (!OpenEntryDialog(hDlg, ENTRY_NEW, nTarget, &fChanged)) FailAndClose(hDlg);
    else if (fChanged) RowInsertedBehind(hDlg, nTarget - 1);
}

static void OnChangeEntry(HWND hDlg, int sel) {
    int nBefore = Applications;
    WorkingEntry = LaunchList[sel];
    BOOL fChanged = FALSE;
    if (!OpenEntryDialog(hDlg, ENTRY_CHANGE, sel, &fChanged)) {
        FailAndClose(hDlg);
        return;
    }
    if (!fChanged) return;
    if (Applications < nBefore) {
        RowRemoved(hDlg, sel);
        return;
    }
    DeleteRow(hDlg, sel);
    InsertRow(hDlg, sel);
    SelectRow(hDlg, sel);
    fListChanged = TRUE;
}

static void OnDeleteEntry(HWND hDlg, int sel) {
    LaunchEntry* pe = &LaunchList[sel];
    if (!IsSeparatorEntry(pe)) {
        char szAsk[128];
        std::snprintf(szAsk, sizeof szAsk, AppText(IDS_ASK_DELETE), pe->Title);
        if (MessageBox(hDlg, szAsk, AppText(IDS_ENTRY_CAPTION), MB_YESNO) != IDYES) return;
    }
    SetEntryIcon(pe, 0);
    if (!RemoveEntry(sel)) {
        FailAndClose(hDlg);
        return;
    }
    RowRemoved(hDlg, sel);
}

static void OnLaunchOk(HWND hDlg) {
    EndDialog(hDlg, NormaliseLaunchList(hDlg) ? IDOK : IDCANCEL);
}

static void OnLaunchCancel(HWND hDlg) {
    if (fListChanged) LoadLaunchList(szIniPath);
    EndDialog(hDlg, IDCANCEL);
}

// A button's command, when its rule allows it for the selected row.
static void OnLaunchCommand(HWND hDlg, int id, WORD wCode) {
    if (id == IDC_LL_LIST) {
        if (wCode == LBN_SELCHANGE) UpdateButtons(hDlg);
        return;
    }
    // OK and Cancel close the dialog even without a list (memory for it ran
    // out at start); the other buttons work on the list.
    if (id == IDOK || id == IDCANCEL) {
        if (id == IDOK) OnLaunchOk(hDlg);
        else OnLaunchCancel(hDlg);
        return;
    }
    if (!LaunchList || !Allowed(hDlg, id)) return;
    int sel = SelectedRow(hDlg);
    switch (id) {
    case IDC_LL_UP: MoveEntry(hDlg, sel, -1); break;
    case IDC_LL_DOWN: MoveEntry(hDlg, sel, +1); break;
    case IDC_LL_SEPARATOR: OnInsertSeparator(hDlg, sel); break;
    case IDC_LL_NEWPAGE: OnNewEntry(hDlg, sel, TRUE); break;
    case IDC_LL_NEW: OnNewEntry(hDlg, sel, FALSE); break;
    case IDC_LL_CHANGE: OnChangeEntry(hDlg, sel); break;
    case IDC_LL_DELETE: OnDeleteEntry(hDlg, sel); break;
    default: return;
    }
    if (IsWindow(hDlg)) UpdateButtons(hDlg);
}

BOOL CALLBACK LaunchListDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        OnLaunchInit(hDlg);
        return FALSE;  // the focus is set already
    case WM_MEASUREITEM:
        MeasureListRow((MEASUREITEMSTRUCT*)LPTR(lParam));
        return TRUE;
    case WM_DRAWITEM:
        DrawOwnerItem((const DRAWITEMSTRUCT*)LPTR(lParam), DrawLaunchRow);
        return TRUE;
    case WM_COMMAND:
        OnLaunchCommand(hDlg, (int)wParam, HIWORD(lParam));
        return TRUE;
    }
    return FALSE;
}

// ---- The entry dialog from here, and the bar's way in --------------------------

BOOL OpenEntryDialog(HWND hDlg, EntryDialogMode nMode, int nIndex, BOOL* pfChanged) {
    fNewEntry = nMode == ENTRY_NEW;
    int nResult = DialogBox(hInst, IDD_APLI, hDlg, EntryDlgProc);
    if (nResult == IDOK) {
        if (nMode == ENTRY_NEW && !InsertEntry(nIndex, &WorkingEntry)) {
            SetEntryIcon(&WorkingEntry, 0);  // the icon the dialog extracted
            return FALSE;
        }
        SetEntryIcon(&LaunchList[nIndex], WorkingEntry.hicon);  // the previous icon goes
        LaunchList[nIndex] = WorkingEntry;
        *pfChanged = TRUE;
    } else if (nResult == IDCANCEL) {
        *pfChanged = FALSE;
    } else if (nResult == IDC_ENTRY_DELETED && nMode == ENTRY_CHANGE) {
        SetEntryIcon(&LaunchList[nIndex], 0);
        if (!RemoveEntry(nIndex)) return FALSE;
        *pfChanged = TRUE;
    }
    return TRUE;
}

int OpenLauncherListDialog(HWND hwnd, HDC hdc) {
    int nResult = DialogBox(hInst, IDD_LAUNCH, hwnd, LaunchListDlgProc);
    // The session may have ended while the dialog was open: the bar's
    // resources are gone then, and nothing is left to show or to stop.
    if (!ToolItems || !IsWindow(hwnd)) return IDCANCEL;
    // Whatever the dialog did, the bar shows the list as it is now. A page
    // building that stopped the bar leaves nothing to paint.
    BuildPages(hwnd, &ToolItems[TI_APPAREA].rc);
    if (fFatalStopped || !LaunchList) return 0;
    if (CurrentAppPage > nPages) CurrentAppPage = nPages;
    BOOL fOk = PaintAppPage(hwnd, hdc, CurrentAppPage, FALSE);
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateWindow(hwnd);
    return fOk ? nResult : 0;
}
