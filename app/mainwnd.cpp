// mainwnd.cpp — the bar's window procedure: creation, painting, commands, the
// timer tick and the end.
#include "app/mainwnd.h"

#include "app/barres.h"
#include "app/dock.h"
#include "app/exitcmd.h"
#include "app/resmon.h"
#include "base/barids.h"
#include "base/fatal.h"
#include "base/geometry.h"
#include "base/objects.h"
#include "base/paths.h"
#include "base/texts.h"
#include "dialogs/launchdlg.h"
#include "dialogs/param.h"
#include "dialogs/rundlg.h"
#include "dialogs/setupdlg.h"
#include "dialogs/toolbardlg.h"
#include "launch/launch.h"
#include "launcher/launchlist.h"
#include "launcher/pages.h"
#include "pointer/pointer.h"
#include "settings/settings.h"
#include "toolbar/draw.h"
#include "toolbar/hittest.h"
#include "toolbar/info.h"
#include "toolbar/menuitem.h"
#include "toolbar/paint.h"
#include "toolbar/toolitems.h"
#include "win16/shell.h"

// ---- Commands -------------------------------------------------------------------

// Who asked for a command: the tool popup menu, the system menu or a tool
// item of the bar (base/barids.h: CMDSRC_TOOLITEM).
enum CommandSource { FROM_MENU, FROM_SYSMENU, FROM_TOOLITEM };

// Each returns 0 when the bar cannot go on (the caller stops it).
static BOOL CmdMinimize(HWND hwnd, CommandSource) {
    ShowWindow(hwnd, SW_MINIMIZE);
    return 1;
}

static BOOL CmdSetup(HWND hwnd, CommandSource) { return EditSettings(hwnd, hdcImage); }

static BOOL CmdToolbarDetail(HWND hwnd, CommandSource) { return OpenToolbarDetailDialog(hwnd, hdcImage); }

static BOOL CmdRunFile(HWND hwnd, CommandSource) { return RunFileByName(hwnd); }

// Log-off is not offered on this platform: only a message, whose caption
// tells who asked (the tool popup menu, or the system menu and the tool item).
static BOOL CmdLogOff(HWND hwnd, CommandSource source) {
    MessageBox(hwnd, AppText(IDS_LOGOFF_TEXT),
               AppText(source == FROM_MENU ? IDS_LOGOFF_CAPTION : IDS_RELOGIN_CAPTION), MB_OK);
    return 1;
}

// The launcher-list dialog; the bar cannot go on after a 0.
static BOOL CmdLauncher(HWND hwnd, CommandSource) { return OpenLauncherListDialog(hwnd, hdcImage) != 0; }

// The commands of the menus and the tool items (toolbar/toolitems.h names
// each item's command). A command runs its action, or else one of the
// exit and restart commands, which ask first unless NotDspMsg is set.
struct Command {
    UINT id;
    BOOL (*pfnAction)(HWND, CommandSource);
    void (*pfnEnd)(HWND, BOOL fQuiet);
    BOOL fSysCommand;      // also handled as a system command
    BOOL fClearsWarning;   // completing it clears the warning suppression
};
static const Command aCommands[] = {
    {IDM_MINIMIZE, CmdMinimize, nullptr, 0, 1},
    {IDM_SETUP, CmdSetup, nullptr, 1, 1},
    {IDM_LAUNCHER, CmdLauncher, nullptr, 1, 1},
    {IDM_TOOLBAR, CmdToolbarDetail, nullptr, 1, 1},
    {IDM_RUN, CmdRunFile, nullptr, 1, 1},
    {IDM_EXITWINDOWS, nullptr, ExitWindowsCommand, 1, 0},
    {IDM_RESTARTWINDOWS, nullptr, RestartWindowsCommand, 1, 0},
    {IDM_REBOOT, nullptr, RestartSystemCommand, 1, 0},
    {IDM_LOGOFF, CmdLogOff, nullptr, 1, 0},
    {IDM_EXIT, nullptr, ExitLauncher, 0, 0},
};

// A page-menu choice: the page of the entry becomes the current page, and
// an application entry starts.
static BOOL PageMenuCommand(HWND hwnd, UINT id, LPARAM lParam) {
    if (!DspPagMenu || !LaunchList || Applications < 1) return 0;
    if (id < IDM_PAGEMENU || id > (UINT)(IDM_PAGEMENU + Applications)) return 0;
    int n = (int)(id - IDM_PAGEMENU);
    for (int p = 2; p <= nPages; p++) {
        if (PageTable[p].first - 1 <= n && n <= PageTable[p].last) {
            CurrentAppPage = (int16_t)p;
            break;
        }
    }
    POINT pt = MAKEPOINT(lParam);
    if (!PaintAppPage(hwnd, hdcImage, CurrentAppPage, TRUE) ||
        !PaintInformation(hwnd, hdcImage, &ToolItems[TI_INFO].rc, pt, TRUE)) {
        FatalStop(hwnd);
        return 1;
    }
    if (!IsPageEntry(&LaunchList[n]) && !IsAutoPageEntry(&LaunchList[n])) {
        WorkingEntry = LaunchList[n];
        LaunchWithPrompt(hwnd, &WorkingEntry);
    }
    fWarningSuppressed = 0;
    return 1;
}

// Runs a command; false when the bar has none by that number for the sender.
static BOOL RunCommand(HWND hwnd, UINT id, CommandSource source) {
    for (const Command& c : aCommands) {
        if (c.id != id || (source == FROM_SYSMENU && !c.fSysCommand)) continue;
        if (!c.pfnAction) c.pfnEnd(hwnd, NotDspMsg);
        else if (!c.pfnAction(hwnd, source)) FatalStop(hwnd);
        if (c.fClearsWarning) fWarningSuppressed = 0;
        return 1;
    }
    return 0;
}

// ---- Messages -------------------------------------------------------------------

static void OnCreate(HWND hwnd) {
    TEXTMETRIC tm = {};
    HDC hdc = GetDC(hwnd);
    // Without a DC there is no system font to measure, and nothing to lay
    // out the bar with.
    BOOL fMeasured = hdc && SetMapMode(hdc, MM_TEXT) && GetTextMetrics(hdc, &tm);
    if (hdc) ReleaseDC(hwnd, hdc);
    if (!fMeasured) {
        FatalStop(hwnd);
        return;
    }
    cxAveChar = tm.tmAveCharWidth;
    cyChar = tm.tmHeight;
    cxIcon = (int16_t)GetSystemMetrics(SM_CXICON);
    cyIcon = (int16_t)GetSystemMetrics(SM_CYICON);
    CreateBarResources(hwnd);
}

// The end of the bar: save (unless a fatal stop ends it) and free, then end
// Windows when the bar is its shell.
static void OnEnd(HWND hwnd) {
    DestroyBarResources(hwnd, !fFatalStopped);
    if (IsWindowsShell(szModulePath)) ExitWindows(0, 0);
    else PostQuitMessage(0);
}

static void OnPaint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (hdcImage) {
        const RECT& rc = ps.rcPaint;
        BitBlt(hdc, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, hdcImage, rc.left,
               rc.top, SRCCOPY);
    }
    EndPaint(hwnd, &ps);
}

// Files dropped on an application button start its program: once with all
// of them behind its parameters (OnlyOne), or once per file; the last
// dropped file first. A drop never asks for a command line.
static void OnDropFiles(HWND hwnd, HDROP hdrop) {
    int nFiles = (int)DragQueryFile(hdrop, 0xFFFF, nullptr, 0);
    POINT pt;
    GetCursorPos(&pt);
    ScreenToClient(hwnd, &pt);
    if (!IsDropTarget(pt)) {
        DragFinish(hdrop);
        return;
    }
    WorkingEntry = LaunchList[HitTestAppButton(CurrentAppPage, pt)];
    LaunchEntry& e = WorkingEntry;
    if (nFiles == 0) {
        fWarningSuppressed = 0;
        DragFinish(hdrop);
        return;
    }
    // OnlyOne gathers the names behind AppPtr for one start; otherwise each
    // name goes behind AppPtr alone and starts on its own. A name that does
    // not fit is left out.
    char szFile[80], szParams[80];
    lstrcpy(szParams, e.AppPtr);
    for (int i = nFiles - 1; i >= 0; i--) {
        DragQueryFile(hdrop, (UINT)i, szFile, sizeof szFile);
        if (!MatchesDropExtensions(szFile, e.DropExt)) continue;
        if (!e.OnlyOne) lstrcpy(szParams, e.AppPtr);
        if (lstrlen(szParams) + 1 + lstrlen(szFile) >= (int)sizeof szParams) continue;
        lstrcat(szParams, " ");
        lstrcat(szParams, szFile);
        if (!e.OnlyOne) LaunchOpen(hwnd, e.AppFil, szParams, e.AppDir, e.Style);
    }
    if (e.OnlyOne) LaunchOpen(hwnd, e.AppFil, szParams, e.AppDir, e.Style);
    fWarningSuppressed = 0;
    DragFinish(hdrop);
}

static void OnTimer(HWND hwnd) {
    POINT pt;
    GetCursorPos(&pt);
    ScreenToClient(hwnd, &pt);
    if (ToolItems && hdcImage) {
        // A tick that changes nothing draws nothing and presents nothing.
        BOOL fDrawn = 0;
        if (!RefreshInformation(hwnd, hdcImage, &ToolItems[TI_INFO].rc, pt, &fDrawn)) {
            FatalStop(hwnd);
            return;
        }
        if (fDrawn) InvalidateRect(hwnd, &ToolItems[TI_INFO].rc, FALSE);
    }
    if (GetSystemMetrics(SM_CXSCREEN) != cxScreen || GetSystemMetrics(SM_CYSCREEN) != cyScreen) {
        Relayout(hwnd);
        InvalidateRect(hwnd, &rcBar, TRUE);
    }
    AutoHideStep(hwnd, pt);
    UpdateWindow(hwnd);
    CheckResources(hwnd);
}

LRESULT CALLBACK BarWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE:
        OnCreate(hwnd);
        return 0;
    case WM_DESTROY:
        OnEnd(hwnd);
        return 0;
    case WM_ENDSESSION:
        if (wParam) OnEnd(hwnd);
        return 0;
    case WM_SIZE:
        SetTopmost(hwnd, IsIconic(hwnd) ? 0 : DspOnTop);
        return 0;
    case WM_PAINT:
        if (!fPaintReady) break;
        OnPaint(hwnd);
        return 0;
    case WM_TIMER:
        OnTimer(hwnd);
        return 0;
    case WM_COMMAND:
        if (RunCommand(hwnd, wParam, HIWORD(lParam) == CMDSRC_TOOLITEM ? FROM_TOOLITEM : FROM_MENU) ||
            PageMenuCommand(hwnd, wParam, lParam))
            return 0;
        break;
    case WM_MEASUREITEM:
        MeasurePageMenuItem((MEASUREITEMSTRUCT*)LPTR(lParam));
        return 0;
    case WM_DRAWITEM:
        DrawOwnerItem((const DRAWITEMSTRUCT*)LPTR(lParam), DrawPageMenuItem);
        return 0;
    case WM_MOUSEMOVE:
        if (hdcImage && !OnPointerMove(hwnd, hdcImage, MAKEPOINT(lParam))) FatalStop(hwnd);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        if (hdcImage && !OnPointerPress(hwnd, hdcImage, msg, MAKEPOINT(lParam))) FatalStop(hwnd);
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        if (hdcImage && !OnPointerRelease(hwnd, hdcImage, msg, MAKEPOINT(lParam))) FatalStop(hwnd);
        return 0;
    case WM_BARRELAYOUT:
        return Relayout(hwnd);
    case WM_SYSCOMMAND:
        if (RunCommand(hwnd, wParam, FROM_SYSMENU)) return 0;
        break;
    case WM_DROPFILES:
        OnDropFiles(hwnd, (HDROP)wParam);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}
