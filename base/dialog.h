// dialog.h — what every dialog of the bar does the same way.
#pragma once

#include "win16/types.h"

// Half of a signed value, rounded down: a dialog larger than the screen
// sticks out as far on each side, its odd pixel at the left and top.
inline int HalfDown(int v) { return v >= 0 ? v / 2 : -((1 - v) / 2); }

// CentreDialog: moves the dialog, keeping its size, to the middle of the
// screen the bar was last laid out for: (screen - dialog) / 2 each way,
// halved downwards.
void CentreDialog(HWND hDlg);
