// history.cpp — the run history (see history.h).
#include "launch/history.h"

#include <cstdio>

#include "base/table.h"

// Keeps the most recently run commands in a table whose entries count from 1, the newest first,
// and moves them to and from a section of an INI file. LoadHistory sizes the table and must
// succeed before AddToHistory or SaveHistory has any effect. RunHistory and Histories are shared
// by all of these functions.
HistoryEntry* RunHistory = nullptr;
int16_t Histories = 0;

static HGLOBAL hHistory = 0;

static const char szHistory[] = "History";

BOOL ResizeHistory(int n) {
    if (n < 1) n = 1;  // a history always has a slot to take a command
    if (n > HISTORY_SLOTS_MAX) n = HISTORY_SLOTS_MAX;
    // One entry more than n, because indexes run from 1 to n; Histories is left for the caller to
    // set.
    if (ResizeTable(&hHistory, (void**)&RunHistory, (DWORD)(n + 1) * sizeof(HistoryEntry))) return 1;
    // Without memory there is no history at all, as when the first
    // allocation fails.
    FreeTable(&hHistory, (void**)&RunHistory);
    return 0;
}

void FreeHistory(void) {
    FreeTable(&hHistory, (void**)&RunHistory);
    Histories = 0;
}

BOOL AddToHistory(const HistoryEntry* entry) {
    if (!RunHistory || !entry || Histories < 1) return TRUE;
    // Only the newest entry is compared, ignoring case, so a command found further down is added
    // again.
    if (lstrcmpi(entry->szCommand, RunHistory[1].szCommand) == 0) return TRUE;
    // Runs from the top down so that each entry is copied before it is overwritten: with Histories
    // at 3, 2 goes to 3, then 1 to 2, and the old 3 is lost.
    for (int i = Histories; i > 1; i--) RunHistory[i] = RunHistory[i - 1];
    RunHistory[1] = *entry;
    // Whatever the caller passed, the texts end inside their fields.
    RunHistory[1].szCommand[sizeof RunHistory[1].szCommand - 1] = '\0';
    RunHistory[1].szDirectory[sizeof RunHistory[1].szDirectory - 1] = '\0';
    return TRUE;
}

BOOL LoadHistory(LPCSTR lpszIniPath) {
    FreeHistory();
    // The cast comes before the clamp, so 65535 turns into -1 and ends up as 1.
    int n = (int16_t)GetPrivateProfileInt(szHistory, "Histories", 1, lpszIniPath);
    if (n < 1) n = 1;
    if (n > HISTORY_SLOTS_MAX) n = HISTORY_SLOTS_MAX;
    Histories = (int16_t)n;
    if (!ResizeHistory(Histories)) {
        Histories = 0;
        return FALSE;
    }
    char szKey[16];
    for (int i = 1; i <= Histories; i++) {
        HistoryEntry& e = RunHistory[i];
        std::snprintf(szKey, sizeof szKey, "HisExe%d", i);
        GetPrivateProfileString(szHistory, szKey, "", e.szCommand, sizeof e.szCommand, lpszIniPath);
        std::snprintf(szKey, sizeof szKey, "HisDir%d", i);
        GetPrivateProfileString(szHistory, szKey, "", e.szDirectory, sizeof e.szDirectory,
                                lpszIniPath);
        std::snprintf(szKey, sizeof szKey, "HisStyle%d", i);
        e.nShow = (int16_t)GetPrivateProfileInt(szHistory, szKey, 1, lpszIniPath);
    }
    return TRUE;
}

BOOL SaveHistory(LPCSTR lpszIniPath) {
    if (!RunHistory) return FALSE;  // never loaded: the file's history is not ours to replace
    char szKey[16], szValue[8];
    // Empty slots count too: this is the table's size, not the number of commands held.
    std::snprintf(szValue, sizeof szValue, "%d", Histories);
    WritePrivateProfileString(szHistory, "Histories", szValue, lpszIniPath);
    for (int i = 1; RunHistory && i <= Histories; i++) {
        const HistoryEntry& e = RunHistory[i];
        std::snprintf(szKey, sizeof szKey, "HisExe%d", i);
        WritePrivateProfileString(szHistory, szKey, e.szCommand, lpszIniPath);
        std::snprintf(szKey, sizeof szKey, "HisDir%d", i);
        WritePrivateProfileString(szHistory, szKey, e.szDirectory, lpszIniPath);
        std::snprintf(szKey, sizeof szKey, "HisStyle%d", i);
        std::snprintf(szValue, sizeof szValue, "%d", e.nShow);
        WritePrivateProfileString(szHistory, szKey, szValue, lpszIniPath);
    }
    return TRUE;
}
