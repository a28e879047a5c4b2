// exitcmd.cpp — ending the bar or Windows, and whether the bar is the Windows shell.
#include "app/exitcmd.h"

#include <cstdio>

#include "app/barres.h"
#include "base/texts.h"
#include "win16/kernel.h"

static BOOL Confirm(HWND hwnd, UINT idQuestion, BOOL fQuiet) {
    if (fQuiet) return 1;
    return MessageBox(hwnd, AppText(idQuestion), AppText(IDS_APPNAME), MB_ICONQUESTION | MB_YESNO) == IDYES;
}

void ExitLauncher(HWND hwnd, BOOL fQuiet) {
    if (Confirm(hwnd, IDS_ASK_EXIT_LAUNCHER, fQuiet)) DestroyWindow(hwnd);
}

// Saves and frees the bar before Windows asks the other programs; when one of
// them refuses, the bar comes back from what it saved.
static void EndWindows(HWND hwnd, UINT idQuestion, DWORD dwCode, BOOL fQuiet) {
    if (!Confirm(hwnd, idQuestion, fQuiet)) return;
    DestroyBarResources(hwnd, TRUE);
    ExitWindows(dwCode, 0);
    CreateBarResources(hwnd);
}

void ExitWindowsCommand(HWND hwnd, BOOL fQuiet) { EndWindows(hwnd, IDS_ASK_EXIT_WINDOWS, 0, fQuiet); }
void RestartWindowsCommand(HWND hwnd, BOOL fQuiet) {
    EndWindows(hwnd, IDS_ASK_RESTART_WINDOWS, EW_RESTARTWINDOWS, fQuiet);
}
void RestartSystemCommand(HWND hwnd, BOOL fQuiet) {
    EndWindows(hwnd, IDS_ASK_RESTART_SYSTEM, EW_REBOOTSYSTEM, fQuiet);
}

BOOL IsWindowsShell(LPCSTR lpszModulePath) {
    char szWinDir[80], szSystemIni[96], szShell[80], szFull[CRT_MAX_PATH];
    GetWindowsDirectory(szWinDir, sizeof szWinDir);
    std::snprintf(szSystemIni, sizeof szSystemIni, "%s\\system.ini", szWinDir);
    GetPrivateProfileString("boot", "shell", "progman.exe", szShell, sizeof szShell, szSystemIni);
    if (!crt_fullpath(szFull, szShell, sizeof szFull)) return 0;
    return lstrcmpi(szFull, lpszModulePath) == 0;
}
