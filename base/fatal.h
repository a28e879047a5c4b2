// fatal.h — the one failure policy of the bar: a step that cannot go on
// (memory or a drawing object ran out) ends the bar through FatalStop; and
// the warning suppression flag that most completed actions clear.
#pragma once

#include "win16/types.h"

// FatalStop: tells the user that memory ran out ("メモリ不足のため継続できません")
// and destroys the window. The window's destruction then frees the bar's
// resources without saving, so the INI file stays as it was. A second call,
// or one for a window that is gone, does nothing.
void FatalStop(HWND hwnd);
// Set by FatalStop until the bar's resources are made again.
extern BOOL fFatalStopped;

extern BOOL fWarningSuppressed;  // the user chose to carry on with low resources
