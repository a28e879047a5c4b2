// launch.cpp — launch requests: the shell start with its messages, and the text
// and file-name routines around it (see launch.h).
#include "launch/launch.h"

#include <cstdio>
#include <cstring>

#include "base/texts.h"
#include "base/fields.h"
#include "resources/resource.h"
#include "win16/kernel.h"
#include "win16/shell.h"
#include "win16/user.h"

// ---- Small text helpers -----------------------------------------------------

static BOOL IsBlank(char c) { return c == ' ' || c == '\t'; }

static char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c; }

// The last backslash of psz that is a character of its own (a trail byte
// 0x5C is not one); null when there is none.
static LPSTR FindLastBackslash(LPSTR psz) {
    LPSTR pLast = nullptr;
    for (LPSTR p = psz; *p; p = AnsiNext(p)) {
        if (*p == '\\') pLast = p;
    }
    return pLast;
}

// TRUE when the character before p (p inside psz) is a colon.
static BOOL FollowsColon(LPCSTR psz, LPCSTR p) {
    if (p <= psz) return FALSE;
    LPCSTR pPrev = AnsiPrev(psz, p);
    return *pPrev == ':' && pPrev + 1 == p;
}

// ---- The shell start -----------------------------------------------------------

BOOL LaunchFile(HWND hwndOwner, LPCSTR lpszVerb, LPCSTR lpszFile, LPCSTR lpszParams,
                LPCSTR lpszDir, int nShow) {
    UINT uResult = (UINT)ShellExecute(hwndOwner, lpszVerb, lpszFile, lpszParams, lpszDir, nShow);
    if (uResult >= 32) return TRUE;
    // Codes without a text of their own have no string: their box shows the
    // caption alone, never a made-up generic message.
    MessageBox(hwndOwner, AppText(IDS_SHELLERR_BASE + uResult), AppText(IDS_LAUNCH_CAPTION), MB_OK);
    return FALSE;
}

// ---- The executable test and the drop filter -------------------------------------

static const char* const aszProgramExts[] = {".exe", ".com", ".bat", ".pif"};

BOOL LaunchOpen(HWND hwndOwner, LPCSTR lpszFile, LPCSTR lpszParams, LPCSTR lpszDir, int nShow) {
    return LaunchFile(hwndOwner, "open", lpszFile, IsProgramFile(lpszFile) ? lpszParams : nullptr,
                      lpszDir, nShow);
}

BOOL IsProgramFile(LPCSTR lpszFile) {
    if (!lpszFile) lpszFile = "";
    char szExt[CRT_MAX_EXT];
    crt_splitpath(lpszFile, nullptr, nullptr, nullptr, szExt);
    for (const char* pszProgramExt : aszProgramExts) {
        if (lstrcmpi(szExt, pszProgramExt) == 0) return TRUE;
    }
    if (szExt[0]) return FALSE;
    // No extension: an existing file is a document; a name that is not there
    // may be a program the shell finds along the search path.
    CRTFILE* pf = crt_fopen(lpszFile, "rb");
    if (!pf) return TRUE;
    crt_fclose(pf);
    return FALSE;
}

// One pattern (cch bytes, at most three) against an extension of at most
// three characters. '?' stands for any one character that is there: the
// DOS wildcard a user writes in such a list, rather than a pattern that
// could never accept anything.
static BOOL PatternMatches(LPCSTR pszPattern, size_t cch, LPCSTR pszExt) {
    for (size_t i = 0;; i++) {
        char c = i < cch ? pszPattern[i] : '\0';
        if (c == '*') return TRUE;
        if (c == '\0' && pszExt[i] == '\0') return TRUE;
        if (c == '?' && pszExt[i] != '\0') continue;
        if (UpperAscii(c) != UpperAscii(pszExt[i])) return FALSE;
    }
}

static BOOL IsPatternSeparator(char c) { return c == ';' || c == '.'; }

BOOL MatchesDropExtensions(LPCSTR lpszName, LPCSTR lpszList) {
    char szExt[CRT_MAX_EXT];
    crt_splitpath(lpszName, nullptr, nullptr, nullptr, szExt);
    LPCSTR pszExt = szExt[0] == '.' ? szExt + 1 : szExt;
    char szKey[4];  // only the first three characters of the extension count
    CopyCut(szKey, sizeof szKey, pszExt, std::strlen(pszExt));

    LPCSTR p = (lpszList && *lpszList) ? lpszList : "*";
    while (*p) {
        if (IsPatternSeparator(*p)) {
            p++;
            continue;
        }
        LPCSTR pEnd = p;
        while (*pEnd && !IsPatternSeparator(*pEnd)) pEnd = AnsiNext(pEnd);
        size_t cch = (size_t)(pEnd - p);
        if (cch <= 3 && PatternMatches(p, cch, szKey)) return TRUE;
        p = pEnd;
    }
    return FALSE;
}

// ---- Command lines and blanks -----------------------------------------------------

BOOL SplitCommandLine(LPCSTR lpszText, LPSTR lpszProgram, LPSTR lpszParams) {
    LPCSTR p = lpszText ? lpszText : "";
    while (IsBlank(*p)) p++;
    LPCSTR pEnd = p;
    while (*pEnd && !IsBlank(*pEnd)) pEnd = AnsiNext(pEnd);
    // A word longer than the buffer is cut there; its rest is not taken for
    // the parameters.
    CopyCut(lpszProgram, LAUNCH_PATH_MAX, p, (size_t)(pEnd - p));
    p = pEnd;
    while (IsBlank(*p)) p++;
    CopyCut(lpszParams, LAUNCH_PATH_MAX, p, std::strlen(p));
    return lpszProgram[0] != '\0';
}

LPSTR TrimTrailingBlanks(LPSTR lpsz) {
    if (!lpsz) return lpsz;
    // One walk from the start finds where the final run of blanks begins; a
    // walk backwards could not tell a trail byte from a blank's byte.
    LPSTR pRun = nullptr;
    for (LPSTR p = lpsz; *p;) {
        LPSTR pNext = AnsiNext(p);
        BOOL fBlank = (pNext - p == 1 && (IsBlank(*p) || *p == '\r' || *p == '\n')) ||
                      (pNext - p == 2 && (BYTE)p[0] == 0x81 && (BYTE)p[1] == 0x40);
        if (!fBlank) pRun = nullptr;
        else if (!pRun) pRun = p;
        p = pNext;
    }
    if (pRun) *pRun = '\0';
    return lpsz;
}

LPSTR StripTrailingBackslash(LPSTR lpszPath) {
    if (!lpszPath || !*lpszPath) return lpszPath;
    LPSTR pEnd = lpszPath + std::strlen(lpszPath);
    LPSTR pLast = AnsiPrev(lpszPath, pEnd);
    // A double-byte character starts with its lead byte, never a backslash,
    // so a trail byte 0x5C stays.
    if (*pLast == '\\' && !FollowsColon(lpszPath, pLast)) *pLast = '\0';
    return lpszPath;
}

// ---- Directories and associations ---------------------------------------------

// TRUE when pszDir names an existing directory: the DOS device NUL opens in
// every one of them.
static BOOL DirectoryExists(LPCSTR pszDir) {
    char szNul[LAUNCH_PATH_MAX + 8];
    std::snprintf(szNul, sizeof szNul, "%s\\NUL", pszDir);
    CRTFILE* pf = crt_fopen(szNul, "rb");
    if (!pf) return FALSE;
    crt_fclose(pf);
    return TRUE;
}

// Puts the path into szDir with a drive in front; FALSE for a bare name.
static BOOL PathWithDrive(LPCSTR pszPath, LPSTR szDir) {
    size_t cbPath = std::strlen(pszPath);
    if (cbPath >= 2 && pszPath[1] == ':') {
        CopyCut(szDir, LAUNCH_PATH_MAX, pszPath, cbPath);
        return TRUE;
    }
    BOOL fBackslash = FALSE;
    for (LPCSTR p = pszPath; *p && !fBackslash; p = AnsiNext(p)) fBackslash = *p == '\\';
    if (!fBackslash) return FALSE;
    size_t cbPrefix = 0;
    szDir[cbPrefix++] = (char)('A' + crt_getdrive() - 1);
    szDir[cbPrefix++] = ':';
    if (pszPath[0] != '\\') szDir[cbPrefix++] = '\\';
    CopyCut(szDir + cbPrefix, LAUNCH_PATH_MAX - cbPrefix, pszPath, cbPath);
    return TRUE;
}

LPSTR NearestExistingDirectory(LPCSTR lpszPath) {
    static char szNearest[LAUNCH_PATH_MAX];
    szNearest[0] = '\0';
    if (!lpszPath || !PathWithDrive(lpszPath, szNearest)) return szNearest;
    StripTrailingBackslash(szNearest);
    // Every step makes the text shorter. Only the root's backslash is kept:
    // one after a colon further in ("C:\A:\B") must go, or the text would
    // never shrink.
    while (std::strlen(szNearest) > 3 && !DirectoryExists(szNearest)) {
        LPSTR pBackslash = FindLastBackslash(szNearest);
        if (!pBackslash) {
            // A drive-relative path that does not exist: its drive's root.
            szNearest[2] = '\\';
            szNearest[3] = '\0';
        } else if (pBackslash <= szNearest + 2) {
            pBackslash[1] = '\0';  // the root's backslash (C:\) stays
        } else {
            pBackslash[0] = '\0';
        }
    }
    return szNearest;
}

BOOL FindAssociatedProgram(LPCSTR lpszFile, LPSTR lpszResult) {
    UINT uResult = (UINT)FindExecutable(lpszFile, NearestExistingDirectory(lpszFile), lpszResult);
    return uResult >= 32;
}
