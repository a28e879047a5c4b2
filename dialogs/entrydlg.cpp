// entrydlg.cpp — the launch-entry dialog (IDD_APLI) and the bar's way into
// it (see entrydlg.h).
//
// The dialog edits WorkingEntry only. Its icon list holds one extracted icon
// per icon of the icon file as item data; every item's icon is destroyed when
// the item goes (WM_DELETEITEM), which happens when the list is reloaded and
// when the dialog closes. A button preview beside the list shows the entry as
// the bar will draw it.
#include "dialogs/entrydlg.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "base/dialog.h"
#include "base/objects.h"
#include "base/texts.h"
#include "dialogs/browse.h"
#include "launch/launch.h"
#include "launcher/pages.h"
#include "resources/resource.h"
#include "settings/settings.h"
#include "toolbar/draw.h"
#include "toolbar/paint.h"
#include "toolbar/toolitems.h"
#include "win16/gdi.h"
#include "win16/shell.h"

BOOL fNewEntry;

// Kept from one opening to the next: the edit fields that last gained and
// lost the focus (they decide what Browse browses for and when the program's
// companions are derived), the file whose icons fill the list, and the icon
// to select when a file is loaded.
static int idLastGained, idLastLost;
static char szLoadedIconFile[80];
static int nIconToSelect;

// Of the open dialog: page mode, and where the preview is drawn.
static BOOL fPageMode;
static POINT ptPreview;

// The text fields: their control, their place in the entry, the limit of
// the control (a field reads back one character less).
struct EntryTextField {
    int id;
    size_t offset;
    int cchLimit;
};
static const EntryTextField aTextFields[] = {
    {IDC_APLI_TITLE, offsetof(LaunchEntry, Title), 47},
    {IDC_APLI_FILE, offsetof(LaunchEntry, AppFil), 79},
    {IDC_APLI_PARAMS, offsetof(LaunchEntry, AppPtr), 79},
    {IDC_APLI_DIR, offsetof(LaunchEntry, AppDir), 79},
    {IDC_APLI_DROPEXT, offsetof(LaunchEntry, DropExt), 79},
    {IDC_APLI_ICONFILE, offsetof(LaunchEntry, IcnFil), 79},
};

// The check boxes and the show-state radio buttons.
struct EntryFlag {
    int id;
    size_t offset;
};
static const EntryFlag aFlags[] = {
    {IDC_APLI_PTRCHK, offsetof(LaunchEntry, PtrChk)},
    {IDC_APLI_DROPFIL, offsetof(LaunchEntry, DropFil)},
    {IDC_APLI_ONLYONE, offsetof(LaunchEntry, OnlyOne)},
};
struct StyleButton {
    int id;
    int16_t Style;
};
static const StyleButton aStyles[] = {
    {IDC_APLI_NORMAL, 1}, {IDC_APLI_MINIMIZED, 2}, {IDC_APLI_MAXIMIZED, 3}, {IDC_APLI_HIDDEN, 0}};

// What page mode disables: ranges of control ids, first to last.
struct IdRange {
    int idFirst, idLast;
};
static const IdRange aProgramOnly[] = {
    {IDC_APLI_FILE, IDC_APLI_DIR_LABEL}, {IDC_APLI_SHOW_GROUP, IDC_APLI_ONLYONE}, {IDC_APLI_DELETE, IDC_APLI_DELETE}};
// What dropping configures.
static const int aDropCompanions[] = {IDC_APLI_DROPEXT_LABEL, IDC_APLI_DROPEXT, IDC_APLI_ONLYONE};

static char* FieldOf(LaunchEntry* pe, size_t offset) { return (char*)pe + offset; }
static int16_t* FlagOf(LaunchEntry* pe, size_t offset) { return (int16_t*)((char*)pe + offset); }

static BOOL IsTextField(int id) {
    for (const EntryTextField& f : aTextFields)
        if (f.id == id) return TRUE;
    return FALSE;
}

// A field's text, at most cb - 1 bytes, trailing blanks trimmed.
static LPSTR GetTrimmedText(HWND hDlg, int id, LPSTR lpsz, int cb) {
    GetDlgItemText(hDlg, id, lpsz, cb);
    return TrimTrailingBlanks(lpsz);
}

// ---- The preview -------------------------------------------------------------

// The icon of the list's selected item, 0 when none is selected.
static HICON SelectedIcon(HWND hDlg) {
    LRESULT i = SendDlgItemMessage(hDlg, IDC_APLI_ICONLIST, LB_GETCURSEL, 0, 0);
    if (i == LB_ERR) return 0;
    return (HICON)SendDlgItemMessage(hDlg, IDC_APLI_ICONLIST, LB_GETITEMDATA, (WPARAM)i, 0);
}

// The stretch mode IcnCol will hold: the density's index + 1.
static int ChosenStretchMode(HWND hDlg) {
    return (int)SendDlgItemMessage(hDlg, IDC_APLI_DENSITY, CB_GETCURSEL, 0, 0) + 1;
}

static void PaintPreview(HWND hDlg, HDC hdc, HICON hicon) {
    DrawPreviewButton(hDlg, hdc, ptPreview.x, ptPreview.y, hicon, ChosenStretchMode(hDlg));
}

// DrawPreview: the button as it will look, with hicon (0: frame only).
static void DrawPreview(HWND hDlg, HICON hicon) {
    HDC hdc = GetDC(hDlg);
    if (!hdc) return;
    PaintPreview(hDlg, hdc, hicon);
    ReleaseDC(hDlg, hdc);
}

static void OnEntryPaint(HWND hDlg) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hDlg, &ps);
    if (hdc) PaintPreview(hDlg, hdc, SelectedIcon(hDlg));
    EndPaint(hDlg, &ps);
}

// ---- The icon list ---------------------------------------------------------

// ReloadIconList: the list holds every icon of the file named in the icon
// file field, unless that file is loaded already.
static void ReloadIconList(HWND hDlg) {
    char szFile[80];
    GetTrimmedText(hDlg, IDC_APLI_ICONFILE, szFile, sizeof szFile);
    if (!lstrcmpi(szFile, szLoadedIconFile)) return;
    if (szLoadedIconFile[0]) nIconToSelect = 0;  // another file starts at its first icon
    UINT nIcons = (UINT)ExtractIcon(hInst, szFile, 0xFFFF);
    HWND hList = GetDlgItem(hDlg, IDC_APLI_ICONLIST);
    SendMessage(hList, WM_SETREDRAW, FALSE, 0);
    SendMessage(hList, LB_RESETCONTENT, 0, 0);  // the old icons go with their items
    for (UINT i = 0; i < nIcons; i++) {
        HICON hicon = ExtractIcon(hInst, szFile, i);
        if ((WORD)hicon == 1) hicon = 0;
        LRESULT r = SendMessage(hList, LB_ADDSTRING, 0, (LPARAM)(WORD)hicon);
        if (r == LB_ERR || r == LB_ERRSPACE) {
            if (hicon) DestroyIcon(hicon);
            break;
        }
    }
    if (nIcons) SendMessage(hList, LB_SETCURSEL, (WPARAM)nIconToSelect, 0);
    DrawPreview(hDlg, SelectedIcon(hDlg));
    std::strcpy(szLoadedIconFile, szFile);
    SendMessage(hList, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(hList, nullptr, TRUE);
}

static void OnIconItemDeleted(const DELETEITEMSTRUCT* lpdis) {
    if (lpdis->CtlID == IDC_APLI_ICONLIST && (WORD)lpdis->itemData > 1)
        DestroyIcon((HICON)lpdis->itemData);
}

static void OnMeasureIconItem(MEASUREITEMSTRUCT* lpmis) {
    if (lpmis->CtlID != IDC_APLI_ICONLIST) return;
    lpmis->itemWidth = (UINT)GetSystemMetrics(SM_CXICON);
    lpmis->itemHeight = (UINT)GetSystemMetrics(SM_CYICON);
}

static void OnDrawIconItem(HWND hDlg, const DRAWITEMSTRUCT* lpdis) {
    if (lpdis->CtlID != IDC_APLI_ICONLIST) return;
    if (lpdis->itemID == (UINT)-1) {  // an empty list
        DrawFocusRect(lpdis->hDC, &lpdis->rcItem);
        DrawPreview(hDlg, 0);
        return;
    }
    if (lpdis->itemAction & ODA_DRAWENTIRE) {
        DrawIconListItem(hDlg, lpdis);
        if (lpdis->itemState & ODS_FOCUS) DrawFocusRect(lpdis->hDC, &lpdis->rcItem);
        if (lpdis->itemState & ODS_SELECTED) DrawPreview(hDlg, (HICON)lpdis->itemData);
    } else if (lpdis->itemAction & ODA_SELECT) {
        DrawIconListItem(hDlg, lpdis);
        DrawPreview(hDlg, SelectedIcon(hDlg));
    } else if (lpdis->itemAction & ODA_FOCUS) {
        DrawFocusRect(lpdis->hDC, &lpdis->rcItem);
    }
}

// ---- Fields that follow others ---------------------------------------------

// OK can be pressed exactly while the program field holds more than blanks.
static void OnProgramChanged(HWND hDlg) {
    char szProgram[80];
    GetTrimmedText(hDlg, IDC_APLI_FILE, szProgram, sizeof szProgram);
    EnableWindow(GetDlgItem(hDlg, IDOK), szProgram[0] != 0);
}

static void EnableDropCompanions(HWND hDlg) {
    BOOL fOn = IsDlgButtonChecked(hDlg, IDC_APLI_DROPFIL) != 0;
    for (int id : aDropCompanions) EnableWindow(GetDlgItem(hDlg, id), fOn);
}

// The icon file of a file: the program the shell starts for it (a program
// is its own), or the empty text.
static void SetIconFileFor(HWND hDlg, LPCSTR lpszFile) {
    char szIconFile[80];
    FindAssociatedProgram(lpszFile, szIconFile);
    SetDlgItemText(hDlg, IDC_APLI_ICONFILE, szIconFile);
}

// The user has just left the program field: an empty directory and icon
// file are derived from the program (the part before a blank).
static void DeriveFromProgram(HWND hDlg) {
    char szProgram[80], szField[80];
    GetTrimmedText(hDlg, IDC_APLI_FILE, szProgram, sizeof szProgram);
    if (char* pBlank = std::strchr(szProgram, ' ')) {
        MessageBox(hDlg, AppText(IDS_PARAMS_IGNORED), AppText(IDS_ENTRY_CAPTION), MB_OK);
        *pBlank = 0;
    }
    if (!szProgram[0]) return;
    if (!GetTrimmedText(hDlg, IDC_APLI_DIR, szField, sizeof szField)[0])
        SetDlgItemText(hDlg, IDC_APLI_DIR, NearestExistingDirectory(szProgram));
    if (!GetTrimmedText(hDlg, IDC_APLI_ICONFILE, szField, sizeof szField)[0])
        SetIconFileFor(hDlg, szProgram);
}

static void OnEditFocus(HWND hDlg, int id, BOOL fGained) {
    if (!fGained) {
        idLastLost = id;
        return;
    }
    idLastGained = id;
    if (id != IDC_APLI_FILE && idLastLost == IDC_APLI_FILE) DeriveFromProgram(hDlg);
}

// ---- Opening -------------------------------------------------------------------

static void FillDensities(HWND hDlg) {
    HWND hCombo = GetDlgItem(hDlg, IDC_APLI_DENSITY);
    SendMessage(hCombo, WM_SETREDRAW, FALSE, 0);
    for (UINT d = IDS_DENSITY_DARK; d <= IDS_DENSITY_NORMAL; d++)
        SendMessage(hCombo, CB_ADDSTRING, 0, MAKELP_PTR(AppText(d)));
    SendMessage(hCombo, WM_SETREDRAW, TRUE, 0);
}

static void SetFields(HWND hDlg, LaunchEntry* pe) {
    for (const EntryTextField& f : aTextFields) {
        SendDlgItemMessage(hDlg, f.id, EM_LIMITTEXT, (WPARAM)f.cchLimit, 0);
        if (f.id == IDC_APLI_ICONFILE) {
            szLoadedIconFile[0] = 0;
            nIconToSelect = pe->IcnIdx;
        }
        // Setting the program field decides OK; the icon file field fills the list.
        SetDlgItemText(hDlg, f.id, FieldOf(pe, f.offset));
    }
    for (const EntryFlag& f : aFlags) CheckDlgButton(hDlg, f.id, *FlagOf(pe, f.offset) ? 1 : 0);
    int idStyle = IDC_APLI_HIDDEN;
    for (const StyleButton& s : aStyles)
        if (s.Style == pe->Style) idStyle = s.id;
    CheckRadioButton(hDlg, IDC_APLI_NORMAL, IDC_APLI_HIDDEN, idStyle);
    SendDlgItemMessage(hDlg, IDC_APLI_DENSITY, CB_SETCURSEL, (WPARAM)(pe->IcnCol - 1), 0);
}

// A page entry has a title and an icon only.
static void DisableProgramControls(HWND hDlg) {
    for (const IdRange& r : aProgramOnly)
        for (int id = r.idFirst; id <= r.idLast; id++) EnableWindow(GetDlgItem(hDlg, id), FALSE);
}

static void OnEntryInit(HWND hDlg) {
    RECT rc;
    CentreDialog(hDlg);
    GetWindowRect(hDlg, &rc);
    // Where the template's 330 x 170 units put the preview, in 16-bit sums.
    ptPreview.x = (int16_t)((WORD)((rc.right - rc.left) * 10) / 330u);
    ptPreview.y = (int16_t)((WORD)((rc.bottom - rc.top) * 120) / 170u);
    fPageMode = !lstrcmpi(WorkingEntry.AppFil, szPageMarker);
    FillDensities(hDlg);
    SetFields(hDlg, &WorkingEntry);
    EnableDropCompanions(hDlg);
    if (fNewEntry) EnableWindow(GetDlgItem(hDlg, IDC_APLI_DELETE), FALSE);
    if (fPageMode) DisableProgramControls(hDlg);
    DrawPreview(hDlg, 0);
    DragAcceptFiles(hDlg, TRUE);
    SetFocus(GetDlgItem(hDlg, IDC_APLI_TITLE));
}

// ---- Buttons and drops ---------------------------------------------------------

static void OnBrowse(HWND hDlg) {
    int id;
    BrowseKind nKind;
    if (idLastGained == IDC_APLI_FILE || idLastLost == IDC_APLI_FILE) {
        id = IDC_APLI_FILE;
        nKind = BROWSE_PROGRAM;
    } else if (idLastGained == IDC_APLI_ICONFILE || idLastLost == IDC_APLI_ICONFILE) {
        id = IDC_APLI_ICONFILE;
        nKind = BROWSE_ICON;
    } else {
        return;
    }
    char szPath[80];
    GetDlgItemText(hDlg, id, szPath, 79);
    if (BrowseForFile(hDlg, nKind, szPath, szPath)) SetDlgItemText(hDlg, id, szPath);
    SetFocus(GetDlgItem(hDlg, id));
}

// One dropped file becomes the entry's program (outside page mode) and its
// icon file. A path that would not survive the fields' read-back is not
// taken: cut, it would name another file.
static void OnEntryDrop(HWND hDlg, HDROP hDrop) {
    char szPath[80];
    if (DragQueryFile(hDrop, 0xFFFF, nullptr, 0) == 1 && DragQueryFile(hDrop, 0, nullptr, 0) <= 78 &&
        DragQueryFile(hDrop, 0, szPath, sizeof szPath)) {
        if (!fPageMode) {
            SetDlgItemText(hDlg, IDC_APLI_TITLE, "");
            SetDlgItemText(hDlg, IDC_APLI_FILE, szPath);
            SetDlgItemText(hDlg, IDC_APLI_PARAMS, "");
            SetDlgItemText(hDlg, IDC_APLI_DIR, NearestExistingDirectory(szPath));
            SetDlgItemText(hDlg, IDC_APLI_DROPEXT, "");
            CheckDlgButton(hDlg, IDC_APLI_PTRCHK, 0);
            CheckDlgButton(hDlg, IDC_APLI_DROPFIL, 0);
            CheckRadioButton(hDlg, IDC_APLI_NORMAL, IDC_APLI_HIDDEN, IDC_APLI_NORMAL);
        }
        SetIconFileFor(hDlg, szPath);
        SendDlgItemMessage(hDlg, IDC_APLI_DENSITY, CB_SETCURSEL, 2, 0);
        DrawPreview(hDlg, SelectedIcon(hDlg));
    }
    DragFinish(hDrop);
}

static void OnEntryDelete(HWND hDlg) {
    if (Applications < 1) return;
    char szText[80];
    GetDlgItemText(hDlg, IDC_APLI_FILE, szText, sizeof szText);
    if (!std::strcmp(szText, szSeparatorMarker)) {
        EndDialog(hDlg, IDC_ENTRY_DELETED);
        return;
    }
    char szTitle[48], szAsk[128];
    GetTrimmedText(hDlg, IDC_APLI_TITLE, szTitle, sizeof szTitle - 1);
    std::snprintf(szAsk, sizeof szAsk, AppText(IDS_ASK_DELETE), szTitle);
    if (MessageBox(hDlg, szAsk, AppText(IDS_ENTRY_CAPTION), MB_YESNO) == IDYES)
        EndDialog(hDlg, IDC_ENTRY_DELETED);
}

// Every field back into the entry, in the order of aTextFields, so that the
// directory and the icon file follow the final program.
static void ReadFields(HWND hDlg, LaunchEntry* pe) {
    for (const EntryTextField& f : aTextFields) {
        char* psz = FieldOf(pe, f.offset);
        GetTrimmedText(hDlg, f.id, psz, f.cchLimit);
        if (f.id == IDC_APLI_DIR && !StripTrailingBackslash(psz)[0])
            std::strcpy(psz, NearestExistingDirectory(pe->AppFil));
        if (f.id == IDC_APLI_ICONFILE && !psz[0]) FindAssociatedProgram(pe->AppFil, psz);
    }
    LRESULT i = SendDlgItemMessage(hDlg, IDC_APLI_ICONLIST, LB_GETCURSEL, 0, 0);
    pe->IcnIdx = (int16_t)(i == LB_ERR ? 0 : i);
    pe->IcnCol = (int16_t)ChosenStretchMode(hDlg);
    for (const EntryFlag& f : aFlags) *FlagOf(pe, f.offset) = IsDlgButtonChecked(hDlg, f.id) ? 1 : 0;
    pe->Style = 0;
    for (const StyleButton& s : aStyles)
        if (IsDlgButtonChecked(hDlg, s.id)) {
            pe->Style = s.Style;
            break;
        }
}

static void OnEntryOk(HWND hDlg) {
    LaunchEntry* pe = &WorkingEntry;
    ReadFields(hDlg, pe);
    // The entry's previous icon is still its list entry's; the opener
    // releases it when it puts this one in its place.
    pe->hicon = ExtractEntryIcon(pe, hiconAppDefault);
    BOOL fProgramOnly = pe->AppPtr[0] || pe->DropExt[0] || pe->PtrChk || pe->DropFil || pe->OnlyOne;
    if (fProgramOnly && !IsProgramFile(pe->AppFil)) {
        MessageBox(hDlg, AppText(IDS_NOT_PROGRAM), AppText(IDS_ENTRY_CAPTION), MB_OK);
        pe->AppPtr[0] = pe->DropExt[0] = 0;
        pe->PtrChk = pe->DropFil = pe->OnlyOne = 0;
    }
    EndDialog(hDlg, IDOK);
}

// ---- The procedure -------------------------------------------------------------

static void OnEntryCommand(HWND hDlg, int id, WORD wCode) {
    if (IsTextField(id) && (wCode == EN_SETFOCUS || wCode == EN_KILLFOCUS)) {
        OnEditFocus(hDlg, id, wCode == EN_SETFOCUS);
        return;
    }
    switch (id) {
    case IDOK: OnEntryOk(hDlg); break;
    case IDCANCEL: EndDialog(hDlg, IDCANCEL); break;
    case IDC_APLI_BROWSE: OnBrowse(hDlg); break;
    case IDC_APLI_DELETE: OnEntryDelete(hDlg); break;
    case IDC_APLI_DROPFIL: EnableDropCompanions(hDlg); break;
    case IDC_APLI_FILE:
        if (wCode == EN_UPDATE) OnProgramChanged(hDlg);
        break;
    case IDC_APLI_ICONFILE:
        if (wCode == EN_UPDATE) ReloadIconList(hDlg);
        break;
    case IDC_APLI_ICONLIST:
    case IDC_APLI_DENSITY:
        if (wCode == LBN_SELCHANGE) DrawPreview(hDlg, SelectedIcon(hDlg));
        break;
    }
}

BOOL CALLBACK EntryDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        OnEntryInit(hDlg);
        return FALSE;  // the focus is set already
    case WM_PAINT:
        OnEntryPaint(hDlg);
        return TRUE;
    case WM_MEASUREITEM:
        OnMeasureIconItem((MEASUREITEMSTRUCT*)LPTR(lParam));
        return TRUE;
    case WM_DRAWITEM:
        OnDrawIconItem(hDlg, (const DRAWITEMSTRUCT*)LPTR(lParam));
        return TRUE;
    case WM_DELETEITEM:
        OnIconItemDeleted((const DELETEITEMSTRUCT*)LPTR(lParam));
        return TRUE;
    case WM_DROPFILES:
        OnEntryDrop(hDlg, (HDROP)wParam);
        return TRUE;
    case WM_COMMAND:
        OnEntryCommand(hDlg, (int)wParam, HIWORD(lParam));
        return TRUE;
    case WM_DESTROY:
        // The list's icons go with its items.
        SendDlgItemMessage(hDlg, IDC_APLI_ICONLIST, WM_SETREDRAW, FALSE, 0);
        SendDlgItemMessage(hDlg, IDC_APLI_ICONLIST, LB_RESETCONTENT, 0, 0);
        return FALSE;
    }
    return FALSE;
}

// ---- The bar's way in ----------------------------------------------------------

// The dialog asked to delete entry nIndex: it goes, the pages are built
// again, and the current page stays within them.
static BOOL DeleteEntryFromBar(HWND hwnd, HDC hdc, int nIndex) {
    SetEntryIcon(&LaunchList[nIndex], 0);
    BOOL fOk = RemoveEntry(nIndex);
    fOk = BuildPages(hwnd, &ToolItems[TI_APPAREA].rc) && fOk;
    if (CurrentAppPage > nPages) CurrentAppPage = nPages;
    return PaintAppPage(hwnd, hdc, CurrentAppPage, TRUE) && fOk;
}

BOOL EditEntryFromBar(HWND hwnd, HDC hdc, int nIndex) {
    if (!LaunchList || nIndex < 1 || nIndex > Applications) return 1;
    fNewEntry = FALSE;
    WorkingEntry = LaunchList[nIndex];
    int nResult = DialogBox(hInst, IDD_APLI, hwnd, EntryDlgProc);
    if (nResult == IDC_ENTRY_DELETED && nIndex <= Applications) return DeleteEntryFromBar(hwnd, hdc, nIndex);
    if (nResult != IDOK || nIndex > Applications) return 1;
    // The edited fields replace the entry's; where the button lies on the
    // bar and how it is held stay the bar's own.
    LaunchEntry* pe = &LaunchList[nIndex];
    SetEntryIcon(pe, WorkingEntry.hicon);  // the entry's previous icon goes
    LaunchEntry entry = WorkingEntry;
    entry.rc = pe->rc;
    entry.wHoldButton = pe->wHoldButton;
    entry.wState = pe->wState;
    *pe = entry;
    return PaintAppButton(hwnd, hdc, nIndex, pe, TRUE);
}
