// setupdlg.cpp — the settings dialog (IDD_SETUP) and what the bar does after
// it (see setupdlg.h).
#include "dialogs/setupdlg.h"

#include <cstdio>

#include "base/barids.h"
#include "base/dialog.h"
#include "base/fatal.h"
#include "base/paths.h"
#include "base/texts.h"
#include "dialogs/launchdlg.h"
#include "dialogs/toolbardlg.h"
#include "launch/history.h"
#include "launcher/launchfile.h"
#include "resources/resource.h"
#include "settings/settings.h"
#include "win16/shell.h"

// ---- What the controls show --------------------------------------------------

// The check boxes and their settings: ticked from the setting at opening,
// and the setting becomes 1 or 0 from the tick on OK. The disabled ones
// (1807, 1813, 1819, 1820) cannot be changed, so OK writes back what they
// were opened with. UseCTL3D has its own way because OK tells the user about
// a change.
struct CheckSetting {
    int id;
    int16_t* pValue;
};
static const CheckSetting aChecks[] = {
    {IDC_SET_HIDETOOLBAR, &HideToolBar},     {IDC_SET_MOVESLOWLY, &MoveSlowly},
    {IDC_SET_NOTDSPMSG, &NotDspMsg},         {IDC_SET_DSPONTOP, &DspOnTop},
    {IDC_SET_NOTOVERWRAP, &NotOverWrap},     {IDC_SET_DSPTAGS, &DspTags},
    {IDC_SET_DSPHIDDENTASK, &DspHiddenTask}, {IDC_SET_DSPPAGMENU, &DspPagMenu},
    {IDC_SET_SINGLECLICK, &SingleClick},     {IDC_SET_DSPTIPS, &DspTips},
    {IDC_SET_WARNING, &Warning},
};

// The docking edges by their radio buttons; the last one takes any other value.
struct EdgeButton {
    int id;
    int16_t nEdge;
};
static const EdgeButton aEdges[] = {
    {IDC_SET_BOTTOM, 0}, {IDC_SET_TOP, 1}, {IDC_SET_LEFT, 2}, {IDC_SET_RIGHT, 3}};

// The scroll bars: the setting each one edits, its range (the bounds are
// settings themselves where the INI file sets them) and the label beside it
// with its format.
static const int16_t nZero = 0, nOne = 1, nHundred = 100;
struct ScrollSetting {
    int idBar;
    int idLabel;
    UINT idsFormat;
    int16_t* pValue;
    const int16_t* pnMin;
    const int16_t* pnMax;
};
static const ScrollSetting aScrolls[] = {
    {IDC_SET_INFCOLUMN, IDC_SET_INFCOLUMN_LABEL, IDS_FMT_COLUMNS, &InfColumn, &nOne, &InformationMax},
    {IDC_SET_HISTORIES, IDC_SET_HISTORIES_LABEL, IDS_FMT_COUNT, &Histories, &nOne, &HistoryMax},
    {IDC_SET_BUTTONSIZE, IDC_SET_BUTTONSIZE_LABEL, IDS_FMT_DOT, &ButtonSize, &ButtonSizeMin,
     &ButtonSizeMax},
    {IDC_SET_TIPSTIME, IDC_SET_TIPSTIME_LABEL, IDS_FMT_SECONDS, &TipsTime, &nZero, &TipsMax},
    {IDC_SET_LIMIT, IDC_SET_LIMIT_LABEL, IDS_FMT_PERCENT, &ResourceLimit, &nZero, &nHundred},
};

// The check boxes that switch other controls on and off: the controls
// enabled exactly while the box is ticked, and a scroll bar whose arrows
// follow it too (0: none). The balloon-tip box (1813) would drive 1814 to
// 1816 the same way, but it is disabled for good, so it has no row here.
struct Dependants {
    int idCheck;
    int aidEnabled[2];
    int idArrows;
};
static const Dependants aDependants[] = {
    {IDC_SET_HIDETOOLBAR, {IDC_SET_MOVESLOWLY, 0}, 0},
    {IDC_SET_WARNING, {IDC_SET_LIMIT_GROUP, IDC_SET_LIMIT_LABEL}, IDC_SET_LIMIT},
};

// ---- The controls --------------------------------------------------------------

static void EnableDependants(HWND hDlg, const Dependants& d) {
    BOOL fOn = IsDlgButtonChecked(hDlg, d.idCheck) != 0;
    for (int id : d.aidEnabled) {
        if (id) EnableWindow(GetDlgItem(hDlg, id), fOn);
    }
    if (d.idArrows) {
        EnableScrollBar(GetDlgItem(hDlg, d.idArrows), SB_CTL, fOn ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
    }
}

// The label shows where the bar stands, which is the value inside its range.
static void ShowScrollValue(HWND hDlg, const ScrollSetting& s, int nPos) {
    char szText[32];
    HWND hwndBar = GetDlgItem(hDlg, s.idBar);
    SetScrollPos(hwndBar, SB_CTL, nPos, TRUE);
    std::snprintf(szText, sizeof szText, AppText(s.idsFormat), GetScrollPos(hwndBar, SB_CTL));
    SetDlgItemText(hDlg, s.idLabel, szText);
}

static void OnSetupInit(HWND hDlg) {
    CentreDialog(hDlg);
    int nEdge = 0;
    while (nEdge < 3 && aEdges[nEdge].nEdge != DspPosition) nEdge++;
    CheckDlgButton(hDlg, aEdges[nEdge].id, 1);
    for (const CheckSetting& c : aChecks) CheckDlgButton(hDlg, c.id, *c.pValue ? 1 : 0);
    CheckDlgButton(hDlg, IDC_SET_USECTL3D, UseCTL3D ? 1 : 0);
    for (const ScrollSetting& s : aScrolls) {
        SetScrollRange(GetDlgItem(hDlg, s.idBar), SB_CTL, *s.pnMin, *s.pnMax, FALSE);
        ShowScrollValue(hDlg, s, *s.pValue);
    }
    for (const Dependants& d : aDependants) EnableDependants(hDlg, d);
    DragAcceptFiles(hDlg, FALSE);
    SetFocus(GetDlgItem(hDlg, IDC_SET_HIDETOOLBAR));
}

// Where a scroll code moves a scroll bar from nPos; FALSE when the code
// leaves it alone (tracking and the end of a scroll are not followed).
static BOOL ScrolledTo(const ScrollSetting& s, int nCode, int nThumb, int* pnPos) {
    int nMin = *s.pnMin, nMax = *s.pnMax, nPos = *pnPos;
    switch (nCode) {
    case SB_LINELEFT: *pnPos = nPos - 1 < nMin ? nMin : nPos - 1; return TRUE;
    case SB_LINERIGHT: *pnPos = nPos + 1 > nMax ? nMax : nPos + 1; return TRUE;
    case SB_PAGELEFT: *pnPos = nPos - 10 < nMin ? nMin : nPos - 10; return TRUE;
    case SB_PAGERIGHT: *pnPos = nPos + 10 > nMax ? nMax : nPos + 10; return TRUE;
    case SB_THUMBPOSITION: *pnPos = nThumb; return TRUE;
    case SB_LEFT: *pnPos = nMin; return TRUE;
    case SB_RIGHT: *pnPos = nMax; return TRUE;
    case SB_THUMBTRACK:
    case SB_ENDSCROLL: return FALSE;
    default: return TRUE;  // an unknown code keeps the place
    }
}

static BOOL OnSetupScroll(HWND hDlg, int nCode, int nThumb, HWND hwndBar) {
    for (const ScrollSetting& s : aScrolls) {
        if (GetDlgItem(hDlg, s.idBar) != hwndBar) continue;
        int nPos = GetScrollPos(hwndBar, SB_CTL);
        if (ScrolledTo(s, nCode, nThumb, &nPos)) ShowScrollValue(hDlg, s, nPos);
        return TRUE;
    }
    return FALSE;
}

// ---- OK and Cancel ----------------------------------------------------------------

// Whether the last run of each sub-dialog from this opening ended with OK:
// what Cancel must undo.
static BOOL fLaunchConfirmed, fToolbarConfirmed;

// The launcher-list and toolbar-detail dialogs, run over this one. Each
// writes its checkpoint to the INI file when it opens; what it changes is in
// memory when it closes.
struct SubDialog {
    int idButton;
    LPCSTR lpszTemplate;
    DLGPROC pfnProc;
    BOOL* pfConfirmed;
};
static const SubDialog aSubDialogs[] = {
    {IDC_SET_LAUNCHER, IDD_LAUNCH, LaunchListDlgProc, &fLaunchConfirmed},
    {IDC_SET_TOOLBAR, IDD_TOOLBAR, ToolbarDlgProc, &fToolbarConfirmed},
};

static void OnSetupOk(HWND hDlg) {
    int nEdge = 0;
    while (nEdge < 3 && !IsDlgButtonChecked(hDlg, aEdges[nEdge].id)) nEdge++;
    DspPosition = aEdges[nEdge].nEdge;
    for (const CheckSetting& c : aChecks) *c.pValue = IsDlgButtonChecked(hDlg, c.id) ? 1 : 0;
    int16_t fCtl3d = IsDlgButtonChecked(hDlg, IDC_SET_USECTL3D) ? 1 : 0;
    if (fCtl3d != (UseCTL3D ? 1 : 0)) {
        // The look of the dialogs is chosen at start-up only.
        UseCTL3D = fCtl3d;
        MessageBox(hDlg, AppText(fCtl3d ? IDS_CTL3D_ON : IDS_CTL3D_OFF), AppText(IDS_APPNAME),
                   MB_OK | MB_ICONINFORMATION);
    }
    for (const ScrollSetting& s : aScrolls) {
        *s.pValue = (int16_t)GetScrollPos(GetDlgItem(hDlg, s.idBar), SB_CTL);
    }
    EndDialog(hDlg, IDOK);
}

// Cancel undoes what a sub-dialog confirmed by reloading the checkpoint it
// wrote to the INI file when it opened.
static void OnSetupCancel(HWND hDlg) {
    if (fLaunchConfirmed) LoadLaunchList(szIniPath);
    if (fToolbarConfirmed) LoadSettings(hDlg, szIniPath);
    EndDialog(hDlg, IDCANCEL);
}

static BOOL OnSetupCommand(HWND hDlg, WPARAM wParam) {
    for (const SubDialog& d : aSubDialogs) {
        if ((int)wParam != d.idButton) continue;
        *d.pfConfirmed = DialogBox(hInst, d.lpszTemplate, hDlg, d.pfnProc) == IDOK;
        return TRUE;
    }
    for (const Dependants& d : aDependants) {
        if ((int)wParam != d.idCheck) continue;
        EnableDependants(hDlg, d);
        return TRUE;
    }
    switch (wParam) {
    case IDOK: OnSetupOk(hDlg); return TRUE;
    case IDCANCEL: OnSetupCancel(hDlg); return TRUE;
    default: return FALSE;
    }
}

static BOOL CALLBACK SetupDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        fLaunchConfirmed = fToolbarConfirmed = 0;
        OnSetupInit(hDlg);
        return FALSE;  // the focus is set already
    case WM_HSCROLL:
        return OnSetupScroll(hDlg, (int)wParam, (int)(int16_t)LOWORD(lParam), (HWND)HIWORD(lParam));
    case WM_COMMAND:
        return OnSetupCommand(hDlg, wParam);
    }
    return FALSE;
}

BOOL EditSettings(HWND hwnd, HDC) {
    int nResult = DialogBox(hInst, IDD_SETUP, hwnd, SetupDlgProc);
    if (nResult == IDOK) {
        // HistoryMax comes from the INI file: the history keeps no more
        // slots than its block can hold.
        if (Histories < 1) Histories = 1;
        if (Histories > HISTORY_SLOTS_MAX) Histories = HISTORY_SLOTS_MAX;
        // A history that could not be loaded stays the file's: a new one
        // would be saved over the user's at the end.
        BOOL fHistory = RunHistory ? ResizeHistory(Histories) : 1;
        SendMessage(hwnd, WM_BARRELAYOUT, 0, 0);
        InvalidateRect(hwnd, nullptr, TRUE);
        UpdateWindow(hwnd);
        fWarningSuppressed = 0;
        return fHistory;
    }
    // Cancel may have brought back the settings or the list of a checkpoint.
    if (nResult == IDCANCEL) SendMessage(hwnd, WM_BARRELAYOUT, 0, 0);
    return 1;
}
