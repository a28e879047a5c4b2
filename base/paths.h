// paths.h — the program's own file, its INI file and its help file.
#pragma once

#include "win16/kernel.h"

extern char szModulePath[80];  // the program file as the system reports it
extern char szIniPath[80];     // the module path with ".INI": the one settings file
extern char szHelpPath[80];    // the module path with ".HLP"
extern BOOL fPathsInWindowsDir;  // no DOS path names the program: both live in the Windows directory

// BuildProgramPaths: fills the three paths from the module file name of
// hInstance. A copy of the program under another name therefore uses the INI
// and help files of that name in its own directory. A program that no DOS
// path of at most 79 characters names keeps QUORVEL.INI and QUORVEL.HLP in
// the Windows directory instead, and an empty module path. Always returns 1.
BOOL BuildProgramPaths(HINSTANCE hInstance);
