// resmon.h — the resource figures, measured on every tick of the bar's timer.
#pragma once

#include "base/figures.h"
#include "win16/user.h"

// CheckResources: one tick of the check, the timer's last step: measures,
// and shows the warning when a resource is below ResourceLimit per cent,
// Warning is on and the user has not chosen to carry on since.
void CheckResources(HWND hwnd);
// ShowLowResourceWarning: the system-modal warning and what the user chose
// there (carry on, end the bar, end or restart Windows); the timer is
// stopped while it is open.
void ShowLowResourceWarning(HWND hwnd);
