// about.cpp — the About box (see about.h).
#include "dialogs/about.h"

#include <cstdio>

#include "base/dialog.h"
#include "base/paths.h"
#include "base/texts.h"
#include "resources/resource.h"
#include "settings/settings.h"
#include "win16/gdi.h"
#include "win16/shell.h"

// The box's size in pixels, which places the picture.
static int cxAbout, cyAbout;

static void OnAboutInit(HWND hDlg) {
    RECT rc;
    CentreDialog(hDlg);
    GetWindowRect(hDlg, &rc);
    cxAbout = rc.right - rc.left;
    cyAbout = rc.bottom - rc.top;
    SetDlgItemText(hDlg, IDC_ABOUT_NAME, "Quorvel");
    char szLine[48];
    std::snprintf(szLine, sizeof szLine, "version %s", szVersion);
    SetDlgItemText(hDlg, IDC_ABOUT_VERSION, szLine);
    DragAcceptFiles(hDlg, FALSE);
    SetFocus(GetDlgItem(hDlg, IDOK));
}

// The picture, loaded for each paint, in the space below the version line.
static void OnAboutPaint(HWND hDlg) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hDlg, &ps);
    HBITMAP hbm = LoadBitmap(hInst, IDB_HASKWIND);
    HDC hdcMem = hbm ? CreateCompatibleDC(hdc) : 0;
    if (hdcMem) {
        HBITMAP hbmOld = (HBITMAP)SelectObject(hdcMem, hbm);
        BitBlt(hdc, HalfDown(cxAbout - 128), (int)((unsigned)cyAbout * 33u / 150u), 128, 32, hdcMem,
               0, 0, SRCCOPY);
        SelectObject(hdcMem, hbmOld);
        DeleteDC(hdcMem);
    }
    if (hbm) DeleteObject(hbm);
    EndPaint(hDlg, &ps);
}

static BOOL CALLBACK AboutDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        OnAboutInit(hDlg);
        return FALSE;  // the focus is on OK already
    case WM_PAINT:
        OnAboutPaint(hDlg);
        return TRUE;
    case WM_COMMAND:
        if (wParam == IDC_ABOUT_HELP) WinHelp(hDlg, szHelpPath, HELP_FORCEFILE, 0);
        if (wParam == IDOK || wParam == IDCANCEL || wParam == IDC_ABOUT_HELP) {
            EndDialog(hDlg, IDOK);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

void ShowAboutBox(HWND hwndOwner) { DialogBox(hInst, IDD_ABOUT, hwndOwner, AboutDlgProc); }
