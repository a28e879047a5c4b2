// winmain.cpp — Quorvel's entry point: one copy, the window class, the bar's
// window and the message loop.
//
// Start reading here. WinMain makes the bar window; its WM_CREATE
// (mainwnd.cpp) builds everything the bar needs (barres.cpp): the settings
// (settings/), the tool items and their layout (toolbar/), the first
// placement on the screen edge (dock.cpp) and the timer. From then on the
// window procedure does all the work: painting copies the off-screen image,
// the timer tick runs the clock, the screen watch and auto-hide, commands
// end the bar or Windows. WM_DESTROY saves and frees it all again.
#include "app/barres.h"
#include "app/dock.h"
#include "app/mainwnd.h"
#include "base/barids.h"
#include "base/fatal.h"
#include "base/paths.h"
#include "base/texts.h"
#include "settings/displayorder.h"
#include "settings/settings.h"
#include "toolbar/toolitems.h"
#include "win16/kernel.h"

static const char szClassName[] = "QUORVL";

static HINSTANCE hinstCtl3d;  // values below 32 are error codes
static BOOL fCtl3dInUse;

typedef BOOL (*CTL3DPROC)(HINSTANCE);

// The items appended to the system menu; a text of 0 is a separator.
struct SysMenuItem {
    UINT idCommand;
    UINT idText;
};
static const SysMenuItem aSysMenu[] = {
    {0, 0},
    {IDM_SETUP, IDS_SYSMENU_SETUP},
    {IDM_LAUNCHER, IDS_SYSMENU_LAUNCHER},
    {0, 0},
    {IDM_RUN, IDS_SYSMENU_RUN},
    {0, 0},
    {IDM_EXITWINDOWS, IDS_SYSMENU_EXITWINDOWS},
    {IDM_RESTARTWINDOWS, IDS_SYSMENU_RESTARTWINDOWS},
    {IDM_REBOOT, IDS_SYSMENU_REBOOT},
};

// Calls a CTL3D entry point by name; 0 when it is missing.
static BOOL CallCtl3d(const char* pszName) {
    CTL3DPROC pfn = (CTL3DPROC)GetProcAddress(hinstCtl3d, pszName);
    return pfn ? pfn(hInst) : 0;
}

// Loads the 3-D dialog library without the system's missing-file box.
static void LoadCtl3d(void) {
    UINT uOldMode = SetErrorMode(SEM_NOOPENFILEERRORBOX);
    hinstCtl3d = LoadLibrary("ctl3dv2.dll");
    if (hinstCtl3d < 32) hinstCtl3d = LoadLibrary("ctl3d.dll");
    SetErrorMode(uOldMode);
}

static void RegisterCtl3d(void) {
    if (!UseCTL3D || hinstCtl3d <= 32) return;
    fCtl3dInUse = CallCtl3d("Ctl3dRegister");
    if (fCtl3dInUse && GetProcAddress(hinstCtl3d, "Ctl3dAutoSubclass"))
        fCtl3dInUse = CallCtl3d("Ctl3dAutoSubclass");
}

static BOOL RegisterBarClass(void) {
    WNDCLASS wc = {};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = BarWndProc;
    wc.hInstance = hInst;
    wc.hIcon = LoadIcon(hInst, "IDI00_QUORVL");
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(LTGRAY_BRUSH);
    wc.lpszClassName = szClassName;
    return RegisterClass(&wc) != 0;
}

static void AppendSystemMenu(HWND hwnd) {
    HMENU hmenu = GetSystemMenu(hwnd, FALSE);
    for (const SysMenuItem& item : aSysMenu) {
        if (item.idText) AppendMenu(hmenu, MF_STRING, item.idCommand, AppText(item.idText));
        else AppendMenu(hmenu, MF_SEPARATOR, 0, nullptr);
    }
}

int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpszCmdLine, int nCmdShow) {
    if (hPrevInstance) return 0;
    hInst = hInstance;
    nToolItems = -1;
    ParseDisplayOrder(szDefaultDisplay);
    BuildProgramPaths(hInstance);
    LoadCtl3d();
    if (!RegisterBarClass()) return 0;
    AutoHideState = 0;
    fWarningSuppressed = 0;
    fFatalStopped = 0;
    BarWidth = BarHeight = 0;  // no geometry before the first layout

    HWND hwnd = CreateWindowEx(WS_EX_ACCEPTFILES, szClassName, AppText(IDS_APPNAME),
                               WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 0, 0, 0, hInst,
                               nullptr);
    if (!hwnd) {
        // A fatal stop while the window was made has told the user already.
        if (!fFatalStopped)
            MessageBox(0, AppText(IDS_CREATEWINDOW_FAILED), AppText(IDS_CREATEWINDOW_CAPTION),
                       MB_ICONEXCLAMATION);
        return 0;
    }
    AppendSystemMenu(hwnd);
    RegisterCtl3d();
    ShowWindow(hwnd, nCmdShow);
    UpdateWindow(hwnd);

    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    if (fCtl3dInUse && hinstCtl3d > 32 && GetProcAddress(hinstCtl3d, "Ctl3dUnregister"))
        CallCtl3d("Ctl3dUnregister");
    if (hinstCtl3d > 32) FreeLibrary(hinstCtl3d);
    return (int)msg.wParam;
}
