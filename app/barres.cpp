// barres.cpp — creation and teardown of everything the bar needs while it runs.
#include "app/barres.h"

#include "app/dock.h"
#include "base/barids.h"
#include "base/fatal.h"
#include "base/geometry.h"
#include "base/objects.h"
#include "base/paths.h"
#include "base/texts.h"
#include "launch/history.h"
#include "launcher/launchfile.h"
#include "launcher/launchlist.h"
#include "launcher/pages.h"
#include "settings/settings.h"
#include "toolbar/info.h"
#include "toolbar/toolitems.h"

static HBITMAP hbmImageOld;
UINT idBarTimer;
static BOOL fResourcesPresent;

// The icons in loading order, and where each goes.
struct IconSlot {
    const char* pszName;
    HICON* phicon;
};
static const IconSlot aIconSlots[] = {
    {"IDI01_APLIQ", &hiconAppDefault},
    {"IDI04_SEPARA", &hiconSeparator},
    {"IDI05_PAGE", &hiconPage},
    {"IDI06_END", &ahiconTool[TI_EXIT]},
    {"IDI07_DOS", &ahiconTool[TI_EXITWINDOWS]},
    {"IDI08_WIN", &ahiconTool[TI_RESTARTWINDOWS]},
    {"IDI09_SYS", &ahiconTool[TI_REBOOT]},
    {"IDI10_LOG", &ahiconTool[TI_LOGOFF]},
    {"IDI11_SET", &ahiconTool[TI_SETUP]},
    {"IDI12_APP", &ahiconTool[TI_LAUNCHER]},
    {"IDI13_TBL", &ahiconTool[TI_TOOLBAR]},
    {"IDI14_CMD", &ahiconTool[TI_RUN]},
    {"IDI12_APP", &ahiconTool[TI_APPAREA]},  // a handle of its own
    {"IDI15_INF", &ahiconTool[TI_INFO]},
    {"IDI16_PAG", &ahiconTool[TI_PAGESWITCH]},
    {"IDI17_TSK", &ahiconTool[TI_TASKLIST]},
    {"IDI18_HLPUP", &ahiconTool[TI_ABOUT]},
    {"IDI19_HLPDN", &hiconHelpDown},
};

// The tool popup menu; a text of 0 is a separator.
struct MenuItem {
    UINT idCommand;
    UINT idText;
};
static const MenuItem aToolMenu[] = {
    {IDM_MINIMIZE, IDS_MENU_MINIMIZE}, {0, 0},
    {IDM_SETUP, IDS_MENU_SETUP},       {IDM_LAUNCHER, IDS_MENU_LAUNCHER},
    {IDM_TOOLBAR, IDS_MENU_TOOLBAR},   {0, 0},
    {IDM_RUN, IDS_MENU_RUN},           {0, 0},
    {IDM_EXITWINDOWS, IDS_MENU_EXITWINDOWS}, {IDM_RESTARTWINDOWS, IDS_MENU_RESTARTWINDOWS},
    {IDM_REBOOT, IDS_MENU_REBOOT},     {0, 0},
    {IDM_EXIT, IDS_MENU_EXIT},
};

static HMENU CreateToolMenu(void) {
    HMENU hmenu = CreatePopupMenu();
    if (!hmenu) return 0;
    for (const MenuItem& item : aToolMenu) {
        if (item.idText) AppendMenu(hmenu, MF_STRING, item.idCommand, AppText(item.idText));
        else AppendMenu(hmenu, MF_SEPARATOR, 0, nullptr);
    }
    return hmenu;
}

void StartBarTimer(HWND hwnd) { idBarTimer = SetTimer(hwnd, IDT_BAR, TimerCount, nullptr); }

void StopBarTimer(HWND hwnd) {
    if (idBarTimer) KillTimer(hwnd, IDT_BAR);
    idBarTimer = 0;
}

BOOL BarResourcesPresent(void) { return fResourcesPresent; }

void CreateBarResources(HWND hwnd) {
    fFatalStopped = 0;
    for (const IconSlot& slot : aIconSlots) *slot.phicon = LoadIcon(hInst, slot.pszName);
    LoadSettings(hwnd, szIniPath);
    LoadHistory(szIniPath);  // without memory for it the bar runs without a history
    LoadLaunchList(szIniPath);  // likewise without a launcher list
    hmenuTool = CreateToolMenu();
    CreatePensAndBrushes(hwnd);
    fResourcesPresent = 1;  // from here on the teardown frees whatever was made
    // Without its tool items the bar has nothing to lay out, paint or hit.
    if (!CreateToolItems()) {
        FatalStop(hwnd);
        return;
    }
    CurrentAppPage = DefaultAppPage;
    Relayout(hwnd);
    StartBarTimer(hwnd);
}

// Writes the bar's state and puts it on disk at once: the end of the bar or
// of Windows follows, and the user hears of a save that could not be written
// (a full disk, a folder that refuses it, a folder in the file's place)
// while the old file stays as it was.
static void SaveBar(HWND hwnd) {
    BOOL fWritten = SaveSettings(szIniPath);
    SaveHistory(szIniPath);
    SaveLaunchList(szIniPath);
    if (!WritePrivateProfileString(nullptr, nullptr, nullptr, szIniPath) || !fWritten)
        MessageBox(hwnd, AppText(IDS_SAVE_FAILED), AppText(IDS_SAVE_CAPTION), MB_ICONEXCLAMATION | MB_OK);
}

void DestroyBarResources(HWND hwnd, BOOL fSave) {
    if (!fResourcesPresent) return;
    // Once: the end of the session may come while the save's message stands.
    fResourcesPresent = 0;
    StopBarTimer(hwnd);
    if (fSave) SaveBar(hwnd);
    FreeHistory();
    FreePages();
    FreeEntryIcons();
    FreeLaunchList();
    FreeToolItems();
    ReleaseOffscreenImage(hwnd);
    DeletePensAndBrushes(hwnd);
    if (hmenuTool) DestroyMenu(hmenuTool);
    hmenuTool = 0;
    for (const IconSlot& slot : aIconSlots) {
        if (*slot.phicon) DestroyIcon(*slot.phicon);
        *slot.phicon = 0;
    }
    WinHelp(hwnd, szHelpPath, HELP_QUIT, 0);
}

BOOL CreateOffscreenImage(HWND hwnd) {
    HDC hdc = GetDC(hwnd);
    hdcImage = CreateCompatibleDC(hdc);
    if (!hdcImage) {
        ReleaseDC(hwnd, hdc);
        return 0;
    }
    hbmImage = CreateCompatibleBitmap(hdc, BarWidth, BarHeight);
    if (!hbmImage) {
        DeleteDC(hdcImage);
        hdcImage = 0;
        ReleaseDC(hwnd, hdc);
        return 0;
    }
    hbmImageOld = (HBITMAP)SelectObject(hdcImage, hbmImage);
    SetMapMode(hdcImage, MM_TEXT);
    FillRect(hdcImage, &rcBar, hbrBkFace);
    ForgetInformation();  // a new image, whatever its handles
    ReleaseDC(hwnd, hdc);
    return 1;
}

void ReleaseOffscreenImage(HWND hwnd) {
    if (hdcImage && hbmImage) {
        SelectObject(hdcImage, hbmImageOld);
        DeleteObject(hbmImage);
        DeleteDC(hdcImage);
    }
    hdcImage = 0;
    hbmImage = 0;
}

// The colour-set objects in creation order.
struct ColourObject {
    int nColour;
    BOOL fBrush;
    HGDIOBJ* phobj;
};
static const ColourObject aColourObjects[] = {
    {RGB_BKFACE, 1, &hbrBkFace},         {RGB_BTNFACE, 1, &hbrBtnFace},
    {RGB_OUTLINE, 0, &hpenOutLine},      {RGB_BKHILIGHT, 0, &hpenBkHiLight},
    {RGB_BKSHADOW, 0, &hpenBkShadow},    {RGB_BTNHILIGHT, 0, &hpenBtnHiLight},
    {RGB_BTNSHADOW, 0, &hpenBtnShadow},
};

BOOL CreatePensAndBrushes(HWND hwnd) {
    for (const ColourObject& o : aColourObjects) {
        COLORREF cr = ColourRef(o.nColour);
        *o.phobj = o.fBrush ? CreateSolidBrush(cr) : CreatePen(PS_SOLID, 1, cr);
        if (!*o.phobj) return 0;
    }
    return 1;
}

void DeletePensAndBrushes(HWND hwnd) {
    for (const ColourObject& o : aColourObjects) {
        if (*o.phobj) DeleteObject(*o.phobj);
        *o.phobj = 0;
    }
}
