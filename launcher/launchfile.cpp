// launchfile.cpp — the launcher list in [Application] (see launchfile.h).
#include "launcher/launchfile.h"

#include <cstdio>
#include <cstring>

#include "app/barres.h"
#include "app/paths.h"
#include "app/texts.h"
#include "launcher/launchlist.h"
#include "launcher/pages.h"
#include "resources/resource.h"
#include "win16/kernel.h"
#include "win16/shell.h"

static const char szApplication[] = "Application";

// The read limits: 46 characters of a title, 78 of the other texts.
static const int cbTitleRead = 47;
static const int cbTextRead = 79;

static char szUnquoted[80];
static char szQuoted[80];

static void CopyField(char* pszField, size_t cbField, LPCSTR lpsz) {
    CopyCut(pszField, cbField, lpsz, std::strlen(lpsz));
}

LPSTR UnquoteTitle(LPCSTR lpszTitle) {
    const char* p = lpszTitle ? lpszTitle : "";
    if (*p == '"') p++;
    CopyField(szUnquoted, sizeof szUnquoted, p);
    size_t n = std::strlen(szUnquoted);
    if (n > 0 && szUnquoted[n - 1] == '"') szUnquoted[n - 1] = '\0';
    return szUnquoted;
}

LPSTR QuoteTitle(LPCSTR lpszTitle) {
    const char* p = lpszTitle ? lpszTitle : "";
    // Room is kept for the quotes: a title is at most 47 bytes.
    if (*p == '"') {
        CopyField(szQuoted, sizeof szQuoted - 1, p);
    } else {
        szQuoted[0] = '"';
        CopyField(szQuoted + 1, sizeof szQuoted - 2, p);
    }
    size_t n = std::strlen(szQuoted);
    if (n < 2 || szQuoted[n - 1] != '"') {
        szQuoted[n] = '"';
        szQuoted[n + 1] = '\0';
    }
    return szQuoted;
}


// The page-1 header, entry 0 of every list.
static void MakePageOneHeader(LaunchEntry* pe) {
    std::memset(pe, 0, sizeof *pe);
    CopyField(pe->Title, sizeof pe->Title, AppText(IDS_PAGE1_TITLE));
    CopyField(pe->AppFil, sizeof pe->AppFil, szPageMarker);
    pe->Style = 5;
    CopyField(pe->IcnFil, sizeof pe->IcnFil, szModulePath);
    pe->IcnIdx = 5;
    pe->IcnCol = 3;
    pe->hicon = hiconPage;
}

// An entry's icon: extracted from IcnFil, or the built-in one of its kind
// when the file gives none (0) or is no file with icons (1).
static HICON EntryIcon(const LaunchEntry* pe) {
    if (IsSeparatorEntry(pe)) return hiconSeparator;
    BOOL fPage = IsPageEntry(pe);
    HICON hiconBuiltIn = fPage ? hiconPage : hiconAppDefault;
    if (fPage && !pe->IcnFil[0]) return hiconBuiltIn;
    HICON h = ExtractIcon(hInst, pe->IcnFil, (UINT)(WORD)pe->IcnIdx);
    return (WORD)h <= 1 ? hiconBuiltIn : h;
}

static void ReadText(LPCSTR lpszKey, int i, char* pszField, int cbRead, LPCSTR lpszIniPath) {
    char szKey[24];
    std::snprintf(szKey, sizeof szKey, "%s%d", lpszKey, i);
    GetPrivateProfileString(szApplication, szKey, "", pszField, cbRead, lpszIniPath);
}

static int16_t ReadInt(LPCSTR lpszKey, int i, int nDefault, LPCSTR lpszIniPath) {
    char szKey[24];
    std::snprintf(szKey, sizeof szKey, "%s%d", lpszKey, i);
    return (int16_t)GetPrivateProfileInt(szApplication, szKey, nDefault, lpszIniPath);
}

BOOL LoadLaunchList(LPCSTR lpszIniPath) {
    FreePages();
    FreeEntryIcons();
    FreeLaunchList();
    int n = (int16_t)GetPrivateProfileInt(szApplication, "Applications", 0, lpszIniPath);
    if (n <= 0) {
        // The page-1 header and one empty page.
        if (!ResizeLaunchList(1)) return 0;
        Applications = 1;
        MakePageOneHeader(&LaunchList[0]);
        LaunchEntry& page = LaunchList[1];
        CopyField(page.Title, sizeof page.Title, szPageMarker);
        CopyField(page.AppFil, sizeof page.AppFil, szPageMarker);
        page.Style = 5;
        CopyField(page.IcnFil, sizeof page.IcnFil, szModulePath);
        page.IcnIdx = 5;
        page.IcnCol = 3;
        page.hicon = hiconPage;
        return 1;
    }
    // A list holds at most LAUNCH_RECORDS_MAX records: a longer one in the
    // file is read as far as it fits.
    if (n > LAUNCH_RECORDS_MAX - 1) n = LAUNCH_RECORDS_MAX - 1;
    if (!ResizeLaunchList(n)) return 0;
    Applications = (int16_t)n;
    char szTitle[cbTitleRead];
    for (int i = 0; i <= n; i++) {
        LaunchEntry* pe = &LaunchList[i];
        std::memset(pe, 0, sizeof *pe);
        ReadText("Title", i, szTitle, sizeof szTitle, lpszIniPath);
        CopyField(pe->Title, sizeof pe->Title, UnquoteTitle(szTitle));
        if (i == 0) {
            MakePageOneHeader(pe);
            continue;
        }
        ReadText("AppFil", i, pe->AppFil, cbTextRead, lpszIniPath);
        ReadText("AppPtr", i, pe->AppPtr, cbTextRead, lpszIniPath);
        ReadText("AppDir", i, pe->AppDir, cbTextRead, lpszIniPath);
        ReadText("DropExt", i, pe->DropExt, cbTextRead, lpszIniPath);
        pe->PtrChk = ReadInt("PtrChk", i, 0, lpszIniPath);
        pe->DropFil = ReadInt("DropFil", i, 0, lpszIniPath);
        pe->OnlyOne = ReadInt("OnlyOne", i, 0, lpszIniPath);
        pe->Style = ReadInt("Style", i, 1, lpszIniPath);
        ReadText("IcnFil", i, pe->IcnFil, cbTextRead, lpszIniPath);
        pe->IcnIdx = ReadInt("IcnIdx", i, 0, lpszIniPath);
        pe->IcnCol = ReadInt("IcnCol", i, 3, lpszIniPath);
        pe->hicon = EntryIcon(pe);
    }
    return 1;
}

static void WriteText(LPCSTR lpszKey, int i, LPCSTR lpszValue, LPCSTR lpszIniPath) {
    char szKey[24];
    std::snprintf(szKey, sizeof szKey, "%s%d", lpszKey, i);
    WritePrivateProfileString(szApplication, szKey, lpszValue, lpszIniPath);
}

static void WriteInt(LPCSTR lpszKey, int i, int nValue, LPCSTR lpszIniPath) {
    char szValue[8];
    std::snprintf(szValue, sizeof szValue, "%d", nValue);
    WriteText(lpszKey, i, szValue, lpszIniPath);
}

BOOL SaveLaunchList(LPCSTR lpszIniPath) {
    if (!RemoveAutoPageEntries()) return 0;
    char szValue[8];
    std::snprintf(szValue, sizeof szValue, "%d", Applications);
    WritePrivateProfileString(szApplication, "Applications", szValue, lpszIniPath);
    for (int i = 0; LaunchList && i <= Applications; i++) {
        const LaunchEntry* pe = &LaunchList[i];
        WriteText("Title", i, QuoteTitle(pe->Title), lpszIniPath);
        WriteText("AppFil", i, pe->AppFil, lpszIniPath);
        WriteText("AppPtr", i, pe->AppPtr, lpszIniPath);
        WriteText("AppDir", i, pe->AppDir, lpszIniPath);
        WriteText("DropExt", i, pe->DropExt, lpszIniPath);
        WriteInt("PtrChk", i, pe->PtrChk, lpszIniPath);
        WriteInt("DropFil", i, pe->DropFil, lpszIniPath);
        WriteInt("OnlyOne", i, pe->OnlyOne, lpszIniPath);
        WriteInt("Style", i, pe->Style, lpszIniPath);
        WriteText("IcnFil", i, pe->IcnFil, lpszIniPath);
        WriteInt("IcnIdx", i, pe->IcnIdx, lpszIniPath);
        WriteInt("IcnCol", i, pe->IcnCol, lpszIniPath);
    }
    return 1;
}
