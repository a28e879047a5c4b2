// dialog.cpp — placing the bar's dialogs (see dialog.h).
#include "base/dialog.h"

#include "base/geometry.h"
#include "win16/user.h"

void CentreDialog(HWND hDlg) {
    RECT rc;
    GetWindowRect(hDlg, &rc);
    int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    MoveWindow(hDlg, HalfDown(cxScreen - cx), HalfDown(cyScreen - cy), cx, cy, TRUE);
}
