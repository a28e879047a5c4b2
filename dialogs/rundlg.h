// rundlg.h — the run-file dialog (IDD_CMDLIN): a command typed or taken from
// the run history, started through the shell and remembered.
#pragma once

#include "win16/types.h"

// RunFileByName: the dialog owned by hwndOwner; OK puts the command at the
// top of the run history and starts it. 0 only when the history cannot be
// updated (the caller stops the bar).
BOOL RunFileByName(HWND hwndOwner);
