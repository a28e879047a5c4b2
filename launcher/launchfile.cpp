// launchfile.cpp — the launcher list in [Application] (see launchfile.h).
#include "launcher/launchfile.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "base/fields.h"
#include "base/objects.h"
#include "base/texts.h"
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


// An entry's icon: extracted from IcnFil, or the built-in one of its kind
// when the file gives none (0) or is no file with icons (1).
static HICON EntryIcon(const LaunchEntry* pe) {
    if (IsSeparatorEntry(pe)) return hiconSeparator;
    BOOL fPage = IsPageEntry(pe);
    HICON hiconBuiltIn = fPage ? hiconPage : hiconAppDefault;
    if (fPage && !pe->IcnFil[0]) return hiconBuiltIn;
    return ExtractEntryIcon(pe, hiconBuiltIn);
}

// The keys of one entry, "<key><index>", in the order they are written.
enum FieldKind { FIELD_TITLE, FIELD_TEXT, FIELD_INT };
struct EntryField {
    const char* pszKey;
    FieldKind kind;
    size_t offset;     // of the field in LaunchEntry
    int16_t nDefault;  // of a number the file lacks
};
static const EntryField aEntryFields[] = {
    {"Title", FIELD_TITLE, offsetof(LaunchEntry, Title), 0},
    {"AppFil", FIELD_TEXT, offsetof(LaunchEntry, AppFil), 0},
    {"AppPtr", FIELD_TEXT, offsetof(LaunchEntry, AppPtr), 0},
    {"AppDir", FIELD_TEXT, offsetof(LaunchEntry, AppDir), 0},
    {"DropExt", FIELD_TEXT, offsetof(LaunchEntry, DropExt), 0},
    {"PtrChk", FIELD_INT, offsetof(LaunchEntry, PtrChk), 0},
    {"DropFil", FIELD_INT, offsetof(LaunchEntry, DropFil), 0},
    {"OnlyOne", FIELD_INT, offsetof(LaunchEntry, OnlyOne), 0},
    {"Style", FIELD_INT, offsetof(LaunchEntry, Style), 1},
    {"IcnFil", FIELD_TEXT, offsetof(LaunchEntry, IcnFil), 0},
    {"IcnIdx", FIELD_INT, offsetof(LaunchEntry, IcnIdx), 0},
    {"IcnCol", FIELD_INT, offsetof(LaunchEntry, IcnCol), 3},
};

static void FieldKey(char* szKey, size_t cbKey, const EntryField& f, int i) {
    std::snprintf(szKey, cbKey, "%s%d", f.pszKey, i);
}

// Reads entry i's fields from the file into *pe.
static void ReadEntry(LaunchEntry* pe, int i, LPCSTR lpszIniPath) {
    char szKey[24], szTitle[cbTitleRead];
    for (const EntryField& f : aEntryFields) {
        FieldKey(szKey, sizeof szKey, f, i);
        char* pField = (char*)pe + f.offset;
        switch (f.kind) {
        case FIELD_TITLE:
            GetPrivateProfileString(szApplication, szKey, "", szTitle, sizeof szTitle, lpszIniPath);
            CopyField(pField, sizeof pe->Title, UnquoteTitle(szTitle));
            break;
        case FIELD_TEXT:
            GetPrivateProfileString(szApplication, szKey, "", pField, cbTextRead, lpszIniPath);
            break;
        case FIELD_INT: {
            int16_t n = (int16_t)GetPrivateProfileInt(szApplication, szKey, f.nDefault, lpszIniPath);
            std::memcpy(pField, &n, sizeof n);
            break;
        }
        }
    }
}

// Writes entry i's fields into the file, key by key.
static void WriteEntry(const LaunchEntry* pe, int i, LPCSTR lpszIniPath) {
    char szKey[24], szValue[8];
    for (const EntryField& f : aEntryFields) {
        FieldKey(szKey, sizeof szKey, f, i);
        const char* pField = (const char*)pe + f.offset;
        LPCSTR lpszValue = pField;
        if (f.kind == FIELD_TITLE) {
            lpszValue = QuoteTitle(pField);
        } else if (f.kind == FIELD_INT) {
            int16_t n;
            std::memcpy(&n, pField, sizeof n);
            std::snprintf(szValue, sizeof szValue, "%d", n);
            lpszValue = szValue;
        }
        WritePrivateProfileString(szApplication, szKey, lpszValue, lpszIniPath);
    }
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
        MakeEntry(&LaunchList[0], &tmplPageOneHeader);
        MakeEntry(&LaunchList[1], &tmplDefaultPage);
        return 1;
    }
    // A list holds at most LAUNCH_RECORDS_MAX records: a longer one in the
    // file is read as far as it fits.
    if (n > LAUNCH_RECORDS_MAX - 1) n = LAUNCH_RECORDS_MAX - 1;
    if (!ResizeLaunchList(n)) return 0;
    Applications = (int16_t)n;
    // Entry 0 is the page-1 header whatever the file says of it.
    MakeEntry(&LaunchList[0], &tmplPageOneHeader);
    for (int i = 1; i <= n; i++) {
        LaunchEntry* pe = &LaunchList[i];
        std::memset(pe, 0, sizeof *pe);
        ReadEntry(pe, i, lpszIniPath);
        pe->hicon = EntryIcon(pe);
    }
    return 1;
}

BOOL SaveLaunchList(LPCSTR lpszIniPath) {
    if (!LaunchList || !RemoveAutoPageEntries()) return 0;
    char szValue[8];
    std::snprintf(szValue, sizeof szValue, "%d", Applications);
    WritePrivateProfileString(szApplication, "Applications", szValue, lpszIniPath);
    for (int i = 0; LaunchList && i <= Applications; i++) WriteEntry(&LaunchList[i], i, lpszIniPath);
    return 1;
}
