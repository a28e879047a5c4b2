// exitcmd.h — ending the bar, ending or restarting Windows, and the shell test.
#pragma once

#include "win16/user.h"

// Each asks first unless fQuiet (NotDspMsg) is set.
void ExitLauncher(HWND hwnd, BOOL fQuiet);
void ExitWindowsCommand(HWND hwnd, BOOL fQuiet);
void RestartWindowsCommand(HWND hwnd, BOOL fQuiet);
void RestartSystemCommand(HWND hwnd, BOOL fQuiet);

// IsWindowsShell: true when SYSTEM.INI names this program as the Windows shell.
BOOL IsWindowsShell(LPCSTR lpszModulePath);
