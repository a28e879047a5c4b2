// winhelp.cpp — WinHelp. The help viewer window is not built yet: HELP_QUIT
// has nothing to close and succeeds; every other command fails, so a caller
// learns that no help is shown.
#include "win16/user.h"

BOOL WinHelp(HWND, LPCSTR, UINT fuCommand, DWORD) { return fuCommand == HELP_QUIT; }
