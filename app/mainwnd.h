// mainwnd.h — the bar's window procedure: creation, painting, commands, the
// timer tick and the end.
#pragma once

#include "win16/user.h"

LRESULT CALLBACK BarWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
