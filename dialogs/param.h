// param.h — the command-line dialog: the last step before an application
// entry starts, where an entry that asks for it gets its parameters edited.
#pragma once

#include "launcher/launchlist.h"
#include "win16/types.h"

// LaunchWithPrompt: starts the entry *pe (the working entry: a copy, never
// the list's own record) through the shell with the verb "open", its AppFil,
// AppDir and Style, and its AppPtr when IsProgramFile says AppFil takes
// parameters (a document gets none). When PtrChk is set, the command-line
// dialog asks first, modally over hwndOwner: OK puts the edited text,
// without trailing blanks, into pe->AppPtr and starts; Cancel or Close
// starts with the stored parameters; abort starts nothing. When the dialog
// cannot be made, the entry starts with its stored parameters. A failed
// start has told the user already (LaunchFile).
void LaunchWithPrompt(HWND hwndOwner, LaunchEntry* pe);
