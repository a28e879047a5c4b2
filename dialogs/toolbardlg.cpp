// toolbardlg.cpp — the toolbar-detail dialog (IDD_TOOLBAR): the shown and the
// hidden tool items, their order and separators, and the information area's
// font (see toolbardlg.h).
#include "dialogs/toolbardlg.h"

#include <cstring>

#include "base/barids.h"
#include "base/dialog.h"
#include "base/fatal.h"
#include "base/objects.h"
#include "base/paths.h"
#include "base/texts.h"
#include "resources/resource.h"
#include "settings/displayorder.h"
#include "toolbar/draw.h"
#include "win16/commdlg.h"
#include "win16/shell.h"

// The shown list may hold one row less than the display order has slots, so
// that the order always ends with a 0 slot.
#define SHOWN_ROWS_MAX (DISPLAY_SLOTS - 1)

// Per kind 1..14: not in the display order now (kept in step with the
// hidden list). The dialog is modal, so there is only one of each.
static BOOL afHidden[TI_LASTKIND + 1];
// The font and text colour at opening, put back by Cancel.
static LOGFONT lfSaved;
static ColourValue cvSaved;

static BOOL IsToolKind(WORD wKind) { return wKind >= TI_EXIT && wKind <= TI_LASTKIND; }

// The kinds that the bar cannot do without: they never go to the hidden list.
static BOOL MustStayShown(WORD wKind) {
    return wKind == TI_EXIT || wKind == TI_APPAREA || wKind == TI_PAGESWITCH;
}

// ---- The two lists --------------------------------------------------------------

static int RowCount(HWND hDlg, int idList) {
    return (int)SendDlgItemMessage(hDlg, idList, LB_GETCOUNT, 0, 0);
}

// The selected row; -1 when none.
static int SelectedRow(HWND hDlg, int idList) {
    LRESULT n = SendDlgItemMessage(hDlg, idList, LB_GETCURSEL, 0, 0);
    return n == LB_ERR ? -1 : (int)n;
}

static WORD RowKind(HWND hDlg, int idList, int nRow) {
    return (WORD)SendDlgItemMessage(hDlg, idList, LB_GETITEMDATA, (WPARAM)nRow, 0);
}

static void SelectRow(HWND hDlg, int idList, int nRow) {
    SendDlgItemMessage(hDlg, idList, LB_SETCURSEL, (WPARAM)nRow, 0);
}

// A row of the kind at nRow, selected. The rows carry no text: the kind is
// the row's data.
static void InsertRow(HWND hDlg, int idList, int nRow, WORD wKind) {
    SendDlgItemMessage(hDlg, idList, LB_INSERTSTRING, (WPARAM)nRow, (LPARAM)wKind);
    SelectRow(hDlg, idList, nRow);
}

// Deletes row nRow and selects the row that took its place, or the last row
// when it was the last one.
static void DeleteRow(HWND hDlg, int idList, int nRow) {
    SendDlgItemMessage(hDlg, idList, LB_DELETESTRING, (WPARAM)nRow, 0);
    int nRows = RowCount(hDlg, idList);
    if (nRows > 0) SelectRow(hDlg, idList, nRow < nRows ? nRow : nRows - 1);
}

// Fills a list with the kinds given, without drawing in between; row 0 is
// selected.
static void FillList(HWND hDlg, int idList, const WORD* awKinds, int nKinds) {
    SendDlgItemMessage(hDlg, idList, WM_SETREDRAW, FALSE, 0);
    SendDlgItemMessage(hDlg, idList, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < nKinds; i++)
        SendDlgItemMessage(hDlg, idList, LB_ADDSTRING, 0, (LPARAM)awKinds[i]);
    SelectRow(hDlg, idList, 0);
    SendDlgItemMessage(hDlg, idList, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(GetDlgItem(hDlg, idList), nullptr, TRUE);
}

// The shown list refuses another row when it holds as many as the display
// order can take; the user is told.
static BOOL ShownListFull(HWND hDlg) {
    if (RowCount(hDlg, IDC_TB_SHOWN) < SHOWN_ROWS_MAX) return 0;
    MessageBox(hDlg, AppText(IDS_TOOLBAR_FULL), AppText(IDS_APPNAME), MB_OK);
    return 1;
}

// ---- Opening ----------------------------------------------------------------------

static void FillLists(HWND hDlg) {
    WORD awShown[DISPLAY_SLOTS], awHidden[TI_LASTKIND];
    int nShown = 0, nHidden = 0;
    for (WORD k = TI_EXIT; k <= TI_LASTKIND; k++) afHidden[k] = 1;
    for (int i = 0; i < DISPLAY_SLOTS && DisplayOrder[i] != TI_END; i++) {
        awShown[nShown++] = DisplayOrder[i];
        if (IsToolKind(DisplayOrder[i])) afHidden[DisplayOrder[i]] = 0;
    }
    for (WORD k = TI_EXIT; k <= TI_LASTKIND; k++)
        if (afHidden[k]) awHidden[nHidden++] = k;
    FillList(hDlg, IDC_TB_SHOWN, awShown, nShown);
    FillList(hDlg, IDC_TB_HIDDEN, awHidden, nHidden);
}

static void OnToolbarInit(HWND hDlg) {
    // The settings dialog undoes this dialog by reading this back.
    SaveSettings(szIniPath);
    CentreDialog(hDlg);
    FillLists(hDlg);
    lfSaved = Font;
    cvSaved = ColourSet[RGB_TEXT];
    DragAcceptFiles(hDlg, FALSE);
    SetFocus(GetDlgItem(hDlg, IDC_TB_SHOWN));
}

// ---- Rows -------------------------------------------------------------------------

static void DrawToolRow(const DRAWITEMSTRUCT* lpdis) {
    WORD wKind = (WORD)lpdis->itemData;
    if (wKind == TI_SEPARATOR)
        DrawListRow(lpdis, hiconSeparator, AppText(IDS_SEPARATOR_ROW), RGB(128, 128, 128));
    else if (IsToolKind(wKind))
        DrawListRow(lpdis, ahiconTool[wKind], AppText(IDS_TOOL_BASE + wKind), RGB(0, 0, 0));
    else
        DrawListRow(lpdis, 0, "", RGB(0, 0, 0));
}

// ---- Buttons ----------------------------------------------------------------------

// ←: the selected hidden kind goes behind the selected shown row.
static void OnShowItem(HWND hDlg) {
    if (ShownListFull(hDlg)) return;
    int nHiddenSel = SelectedRow(hDlg, IDC_TB_HIDDEN);
    if (nHiddenSel < 0) return;
    WORD wKind = RowKind(hDlg, IDC_TB_HIDDEN, nHiddenSel);
    if (IsToolKind(wKind)) afHidden[wKind] = 0;
    DeleteRow(hDlg, IDC_TB_HIDDEN, nHiddenSel);
    int nSel = SelectedRow(hDlg, IDC_TB_SHOWN), nRows = RowCount(hDlg, IDC_TB_SHOWN);
    int nAt = nSel < 0 ? 1 : nSel + 1;
    InsertRow(hDlg, IDC_TB_SHOWN, nAt < nRows ? nAt : nRows, wKind);
}

// →: the selected shown row goes; a tool kind joins the hidden list in its
// place by kind, a separator simply disappears.
static void OnHideItem(HWND hDlg) {
    int nSel = SelectedRow(hDlg, IDC_TB_SHOWN);
    if (nSel < 0) return;
    WORD wKind = RowKind(hDlg, IDC_TB_SHOWN, nSel);
    if (MustStayShown(wKind)) {
        MessageBox(hDlg, AppText(IDS_CANNOT_HIDE), AppText(IDS_APPNAME), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    DeleteRow(hDlg, IDC_TB_SHOWN, nSel);
    // A kind shown twice is hidden once: its second row adds nothing more.
    if (!IsToolKind(wKind) || afHidden[wKind]) return;
    afHidden[wKind] = 1;
    int nAt = 0;
    for (WORD k = TI_EXIT; k < wKind; k++) nAt += afHidden[k] ? 1 : 0;
    InsertRow(hDlg, IDC_TB_HIDDEN, nAt, wKind);
}

static void OnInsertSeparator(HWND hDlg) {
    if (ShownListFull(hDlg)) return;
    int nSel = SelectedRow(hDlg, IDC_TB_SHOWN);
    if (nSel < 0 || nSel >= RowCount(hDlg, IDC_TB_SHOWN)) return;
    InsertRow(hDlg, IDC_TB_SHOWN, nSel + 1, TI_SEPARATOR);
}

// Moves the selected shown row one place by nStep (-1 up, +1 down).
static void MoveShownRow(HWND hDlg, int nStep) {
    int nSel = SelectedRow(hDlg, IDC_TB_SHOWN), nTo = nSel + nStep;
    if (nSel < 0 || nTo < 0 || nTo >= RowCount(hDlg, IDC_TB_SHOWN)) return;
    WORD wKind = RowKind(hDlg, IDC_TB_SHOWN, nSel);
    SendDlgItemMessage(hDlg, IDC_TB_SHOWN, LB_DELETESTRING, (WPARAM)nSel, 0);
    InsertRow(hDlg, IDC_TB_SHOWN, nTo, wKind);
}

static void OnMoveUp(HWND hDlg) { MoveShownRow(hDlg, -1); }
static void OnMoveDown(HWND hDlg) { MoveShownRow(hDlg, +1); }

static void OnChooseFont(HWND hDlg) { ChooseBarFont(hDlg, &Font, &ColourSet[RGB_TEXT]); }

// OK: the shown rows become the display order, from its first slot.
static void OnToolbarOk(HWND hDlg) {
    std::memset(DisplayOrder, 0, sizeof DisplayOrder);
    int nRows = RowCount(hDlg, IDC_TB_SHOWN);
    for (int i = 0; i < nRows && i < DISPLAY_SLOTS; i++) DisplayOrder[i] = RowKind(hDlg, IDC_TB_SHOWN, i);
    EndDialog(hDlg, IDOK);
}

// Cancel: the order was never touched; the font and colour go back.
static void OnToolbarCancel(HWND hDlg) {
    Font = lfSaved;
    ColourSet[RGB_TEXT] = cvSaved;
    EndDialog(hDlg, IDCANCEL);
}

struct ToolbarButton {
    int id;
    void (*pfnAction)(HWND);
};
static const ToolbarButton aToolbarButtons[] = {
    {IDC_TB_SHOW, OnShowItem},     {IDC_TB_HIDE, OnHideItem},   {IDC_TB_SEPARATOR, OnInsertSeparator},
    {IDC_TB_UP, OnMoveUp},         {IDC_TB_DOWN, OnMoveDown},   {IDC_TB_FONT, OnChooseFont},
    {IDOK, OnToolbarOk},           {IDCANCEL, OnToolbarCancel},
};

static BOOL OnToolbarCommand(HWND hDlg, WPARAM id) {
    for (const ToolbarButton& b : aToolbarButtons) {
        if ((WPARAM)b.id != id) continue;
        b.pfnAction(hDlg);
        return TRUE;
    }
    return FALSE;
}

BOOL CALLBACK ToolbarDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        OnToolbarInit(hDlg);
        return FALSE;  // the focus is set already
    case WM_MEASUREITEM:
        MeasureListRow((MEASUREITEMSTRUCT*)LPTR(lParam));
        return TRUE;
    case WM_DRAWITEM:
        DrawOwnerItem((const DRAWITEMSTRUCT*)LPTR(lParam), DrawToolRow);
        return TRUE;
    case WM_COMMAND:
        return OnToolbarCommand(hDlg, wParam);
    }
    return FALSE;
}

BOOL OpenToolbarDetailDialog(HWND hwnd, HDC) {
    if (DialogBox(hInst, IDD_TOOLBAR, hwnd, ToolbarDlgProc) != IDOK) return 1;
    SendMessage(hwnd, WM_BARRELAYOUT, 0, 0);
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateWindow(hwnd);
    fWarningSuppressed = 0;
    return 1;
}

BOOL ChooseBarFont(HWND hwndOwner, LOGFONT* plf, ColourValue* pcvText) {
    LOGFONT lf = *plf;
    CHOOSEFONT cf;
    std::memset(&cf, 0, sizeof cf);
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = hwndOwner;
    cf.lpLogFont = &lf;
    cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS;
    cf.rgbColors = RGB((BYTE)pcvText->red, (BYTE)pcvText->green, (BYTE)pcvText->blue);
    cf.nFontType = SCREEN_FONTTYPE;
    if (!ChooseFont(&cf)) return 0;
    *plf = lf;
    pcvText->red = GetRValue(cf.rgbColors);
    pcvText->green = GetGValue(cf.rgbColors);
    pcvText->blue = GetBValue(cf.rgbColors);
    return 1;
}
