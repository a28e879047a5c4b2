// browse.cpp — the file-open dialog for a program or an icon file (see browse.h).
#include "dialogs/browse.h"

#include <cstring>

#include "base/fields.h"
#include "base/texts.h"
#include "launch/launch.h"
#include "win16/commdlg.h"

// The title and the two filter pairs (description, patterns) of each kind.
struct BrowseTexts {
    UINT idTitle;
    UINT idFilter, idPattern;
};
static const BrowseTexts aBrowseTexts[] = {
    {IDS_BROWSE_PROGRAM_TITLE, IDS_FILTER_PROGRAM, IDS_FILTER_PROGRAM_PATTERN},
    {IDS_BROWSE_ICON_TITLE, IDS_FILTER_ICON, IDS_FILTER_ICON_PATTERN},
};

// Appends a text and its end to a filter list; false when it does not fit.
static BOOL AppendFilterText(char* szFilter, size_t cbFilter, size_t* pcb, LPCSTR lpsz) {
    size_t cch = std::strlen(lpsz);
    if (*pcb + cch + 2 > cbFilter) return 0;
    std::memcpy(szFilter + *pcb, lpsz, cch + 1);
    *pcb += cch + 1;
    return 1;
}

BOOL BrowseForFile(HWND hwndOwner, BrowseKind nKind, LPCSTR lpszInitial, LPSTR lpszResult) {
    const BrowseTexts& t = aBrowseTexts[nKind == BROWSE_ICON ? 1 : 0];
    char szFilter[160];
    size_t cb = 0;
    const UINT aidFilter[] = {t.idFilter, t.idPattern, IDS_FILTER_ALL, IDS_FILTER_ALL_PATTERN};
    for (UINT id : aidFilter)
        if (!AppendFilterText(szFilter, sizeof szFilter, &cb, AppText(id))) break;
    szFilter[cb] = '\0';  // the list ends with an empty text

    char szInitialDir[LAUNCH_PATH_MAX], szFile[LAUNCH_PATH_MAX];
    CopyField(szInitialDir, sizeof szInitialDir, NearestExistingDirectory(lpszInitial));
    szFile[0] = '\0';

    OPENFILENAME ofn;
    std::memset(&ofn, 0, sizeof ofn);
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = hwndOwner;
    ofn.lpstrFilter = szFilter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = szFile;
    ofn.nMaxFile = sizeof szFile;
    ofn.lpstrInitialDir = szInitialDir;
    ofn.lpstrTitle = AppText(t.idTitle);
    ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    if (!GetOpenFileName(&ofn)) return 0;
    CopyField(lpszResult, LAUNCH_PATH_MAX, szFile);
    return 1;
}
