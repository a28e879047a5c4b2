// fatal.cpp — the fatal stop (see fatal.h).
#include "base/fatal.h"

#include "base/texts.h"
#include "win16/user.h"

BOOL fFatalStopped;
BOOL fWarningSuppressed;

void FatalStop(HWND hwnd) {
    // A step that failed after a fatal stop of its own (a list repair inside
    // page building) finds the bar gone: it is stopped once.
    if (hwnd && !IsWindow(hwnd)) return;
    fFatalStopped = 1;
    MessageBox(hwnd, AppText(IDS_NOMEMORY), AppText(IDS_APPNAME), MB_ICONEXCLAMATION);
    DestroyWindow(hwnd);
}
