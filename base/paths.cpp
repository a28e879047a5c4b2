// paths.cpp — derives the INI and help paths from the program's own file name.
#include "base/paths.h"

#include <cstdio>

char szModulePath[80];
char szIniPath[80];
char szHelpPath[80];
BOOL fPathsInWindowsDir;

// Replaces the extension of the module path; the result is cut to 79 characters.
static void MakeSiblingPath(char* szOut, const char* szExt) {
    char szDrive[CRT_MAX_DRIVE], szDir[CRT_MAX_DIR], szName[CRT_MAX_FNAME], szOld[CRT_MAX_EXT];
    char szPath[CRT_MAX_DRIVE + CRT_MAX_DIR + CRT_MAX_FNAME + CRT_MAX_EXT + 4];
    crt_splitpath(szModulePath, szDrive, szDir, szName, szOld);
    crt_makepath(szPath, szDrive, szDir, szName, szExt);
    std::snprintf(szOut, 80, "%.79s", szPath);
}

BOOL BuildProgramPaths(HINSTANCE hInstance) {
    // Asked with room to spare: a path cut to the bar's fields would name
    // another file.
    char szFull[260];
    int cch = GetModuleFileName(hInstance, szFull, sizeof szFull);
    fPathsInWindowsDir = cch <= 0 || cch >= (int)sizeof szModulePath;
    if (!fPathsInWindowsDir) {
        lstrcpy(szModulePath, szFull);
        MakeSiblingPath(szIniPath, ".INI");
        MakeSiblingPath(szHelpPath, ".HLP");
        return 1;
    }
    // No DOS path names the program's file within a DOS path's length (its
    // folder's name has no Shift-JIS form, or the folder lies too deep):
    // the files beside it cannot be named, and the INI and help files live
    // in the Windows directory, as a Windows program's do.
    char szWinDir[80];
    GetWindowsDirectory(szWinDir, sizeof szWinDir);
    szModulePath[0] = '\0';
    std::snprintf(szIniPath, sizeof szIniPath, "%.60s\\QUORVEL.INI", szWinDir);
    std::snprintf(szHelpPath, sizeof szHelpPath, "%.60s\\QUORVEL.HLP", szWinDir);
    return 1;
}
