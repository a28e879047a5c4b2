// paths.cpp — derives the INI and help paths from the program's own file name.
#include "base/paths.h"

#include <cstdio>

char szModulePath[80];
char szIniPath[80];
char szHelpPath[80];

// Replaces the extension of the module path; the result is cut to 79 characters.
static void MakeSiblingPath(char* szOut, const char* szExt) {
    char szDrive[CRT_MAX_DRIVE], szDir[CRT_MAX_DIR], szName[CRT_MAX_FNAME], szOld[CRT_MAX_EXT];
    char szPath[CRT_MAX_DRIVE + CRT_MAX_DIR + CRT_MAX_FNAME + CRT_MAX_EXT + 4];
    crt_splitpath(szModulePath, szDrive, szDir, szName, szOld);
    crt_makepath(szPath, szDrive, szDir, szName, szExt);
    std::snprintf(szOut, 80, "%.79s", szPath);
}

BOOL BuildProgramPaths(HINSTANCE hInstance) {
    GetModuleFileName(hInstance, szModulePath, sizeof szModulePath);
    MakeSiblingPath(szIniPath, ".INI");
    MakeSiblingPath(szHelpPath, ".HLP");
    return 1;
}
