// launchlist.cpp — the launcher list and its editing operations (see launchlist.h).
#include "launcher/launchlist.h"

#include <cstddef>
#include <cstring>

#include "base/fatal.h"
#include "base/fields.h"
#include "base/objects.h"
#include "base/paths.h"
#include "base/table.h"
#include "base/texts.h"
#include "win16/shell.h"

// The INI file, the dialogs and the painting agree on this layout field by field.
static_assert(offsetof(LaunchEntry, rc) == 48);
static_assert(offsetof(LaunchEntry, AppFil) == 56);
static_assert(offsetof(LaunchEntry, AppPtr) == 136);
static_assert(offsetof(LaunchEntry, AppDir) == 216);
static_assert(offsetof(LaunchEntry, DropExt) == 296);
static_assert(offsetof(LaunchEntry, PtrChk) == 376);
static_assert(offsetof(LaunchEntry, Style) == 382);
static_assert(offsetof(LaunchEntry, IcnFil) == 384);
static_assert(offsetof(LaunchEntry, IcnIdx) == 464);
static_assert(offsetof(LaunchEntry, wHoldButton) == 468);
static_assert(offsetof(LaunchEntry, hicon) == 472);
static_assert(LAUNCH_RECORDS_MAX * sizeof(LaunchEntry) <= 0xFFFF);
static_assert(LAUNCH_BLOCK_RECORDS_MAX - LAUNCH_RECORDS_MAX >= LAUNCH_RECORDS_MAX - 1,
              "room for a break in front of every entry behind page 1");

const char szSeparatorMarker[17] = "----------------";
const char szPageMarker[17] = "****************";
const char szAutoPageMarker[17] = "++++++++++++++++";

LaunchEntry* LaunchList = nullptr;
HGLOBAL hLaunchList = 0;
int16_t Applications = 0;
LaunchEntry WorkingEntry;

// The marker and its end are compared together, so a longer text that starts
// with a marker is an application, and nothing past the 17th byte is read.
static BOOL HasMarker(const LaunchEntry* pe, const char* pszMarker) {
    return std::memcmp(pe->AppFil, pszMarker, sizeof szPageMarker) == 0;
}

BOOL IsSeparatorEntry(const LaunchEntry* pe) { return HasMarker(pe, szSeparatorMarker); }
BOOL IsPageEntry(const LaunchEntry* pe) { return HasMarker(pe, szPageMarker); }
BOOL IsAutoPageEntry(const LaunchEntry* pe) { return HasMarker(pe, szAutoPageMarker); }

BOOL IsApplicationEntry(const LaunchEntry* pe) {
    return !IsSeparatorEntry(pe) && !IsPageEntry(pe) && !IsAutoPageEntry(pe);
}

// The block at n + 1 records, within the limit of the block with page
// building's breaks in it.
static BOOL ResizeBlock(int n) {
    if (n < 0 || n + 1 > LAUNCH_BLOCK_RECORDS_MAX) return 0;
    return ResizeTable(&hLaunchList, (void**)&LaunchList, (DWORD)(n + 1) * sizeof(LaunchEntry));
}

BOOL ResizeLaunchList(int n) {
    // Beyond 138 records the size no longer fits 16 bits: the user's list is
    // refused rather than stored another way, so an insertion into a full
    // list fails and leaves it as it was.
    if (n + 1 > LAUNCH_RECORDS_MAX) return 0;
    return ResizeBlock(n);
}

void SetEntryIcon(LaunchEntry* pe, HICON hicon) {
    HICON old = pe->hicon;
    pe->hicon = hicon;
    if (old && old != hicon && !IsBuiltInIcon(old) && !IsAutoPageEntry(pe)) DestroyIcon(old);
}

HICON ExtractEntryIcon(const LaunchEntry* pe, HICON hiconBuiltIn) {
    HICON h = ExtractIcon(hInst, pe->IcnFil, (UINT)(WORD)pe->IcnIdx);
    return (WORD)h <= 1 ? hiconBuiltIn : h;
}

void FreeEntryIcons(void) {
    for (int i = 0; LaunchList && i <= Applications; i++) SetEntryIcon(&LaunchList[i], 0);
}

void FreeLaunchList(void) {
    FreeTable(&hLaunchList, (void**)&LaunchList);
    Applications = 0;
}

// InsertEntry, for the user's list (fBreak 0) or a page break of page
// building, which may go past the user's limit (fBreak 1).
static BOOL InsertRecord(int index, const LaunchEntry* pe, BOOL fBreak) {
    if (!pe || index < 1 || index > Applications + 1) return 0;
    LaunchEntry entry = *pe;  // pe may be one of the records about to move
    if (!(fBreak ? ResizeBlock(Applications + 1) : ResizeLaunchList(Applications + 1))) return 0;
    Applications++;
    for (int k = Applications; k > index; k--) LaunchList[k] = LaunchList[k - 1];
    LaunchList[index] = entry;
    return 1;
}

BOOL InsertEntry(int index, const LaunchEntry* pe) { return InsertRecord(index, pe, 0); }

BOOL RemoveEntry(int index) {
    if (!LaunchList || index < 1 || index > Applications) return 0;
    for (int k = index; k < Applications; k++) LaunchList[k] = LaunchList[k + 1];
    Applications--;
    return ResizeBlock(Applications);
}

// The ready-made entries: the marker is the title too (the page-1 header
// takes its own), and the icon numbers name the same pictures in the
// program file as the built-in icons.
const EntryTemplate tmplPageOneHeader = {IDS_PAGE1_TITLE, szPageMarker, 5, 5, &hiconPage, FALSE};
const EntryTemplate tmplDefaultPage = {0, szPageMarker, 5, 5, &hiconPage, FALSE};
static const EntryTemplate tmplSeparator = {0, szSeparatorMarker, 1, 4, &hiconSeparator, TRUE};
const EntryTemplate tmplPage = {0, szPageMarker, 1, 5, &hiconPage, TRUE};
static const EntryTemplate tmplAutoPage = {0, szAutoPageMarker, 1, 5, &hiconPage, TRUE};

void MakeEntry(LaunchEntry* pe, const EntryTemplate* pt) {
    std::memset(pe, 0, sizeof *pe);
    CopyField(pe->Title, sizeof pe->Title, pt->idTitle ? AppText(pt->idTitle) : pt->pszMarker);
    CopyField(pe->AppFil, sizeof pe->AppFil, pt->pszMarker);
    if (pt->fUnplaced) pe->rc.left = pe->rc.top = pe->rc.right = pe->rc.bottom = -1;
    pe->Style = pt->Style;
    CopyField(pe->IcnFil, sizeof pe->IcnFil, szModulePath);
    pe->IcnIdx = pt->IcnIdx;
    pe->IcnCol = 3;
    pe->hicon = *pt->phicon;
}

static BOOL InsertTemplate(int index, const EntryTemplate* pt, BOOL fBreak = 0) {
    LaunchEntry entry;
    MakeEntry(&entry, pt);
    HICON hicon = entry.hicon;
    entry.hicon = 0;
    if (!InsertRecord(index, &entry, fBreak)) return 0;
    LaunchList[index].hicon = hicon;
    return 1;
}

BOOL InsertSeparatorEntry(int index) { return InsertTemplate(index, &tmplSeparator); }
BOOL InsertPageEntry(int index) { return InsertTemplate(index, &tmplPage); }
BOOL InsertAutoPageEntry(int index) { return InsertTemplate(index, &tmplAutoPage); }
BOOL InsertPageBreak(int index) { return InsertTemplate(index, &tmplAutoPage, 1); }

BOOL RemoveAutoPageEntries(void) {
    int i = 1;
    while (i <= Applications) {
        if (!IsAutoPageEntry(&LaunchList[i])) i++;  // else the next entry moves into i
        else if (!RemoveEntry(i)) return 0;
    }
    return 1;
}

static int CountPageEntries(void) {
    int n = 0;
    for (int i = 1; i <= Applications; i++)
        if (IsPageEntry(&LaunchList[i])) n++;
    return n;
}

// Walks back from the last entry to the first page entry at index 2 or
// behind (or to the last entry when there is none): each page on the way
// loses its trailing separators. Page 1 and a page that starts at entry 1
// lie before that point, so their separators stay. 0 when a removal fails.
static BOOL RemoveTrailingSeparators(void) {
    int iStop = 2;
    while (iStop < Applications && !IsPageEntry(&LaunchList[iStop])) iStop++;
    int i = Applications;
    while (i > iStop) {
        if (IsSeparatorEntry(&LaunchList[i])) {
            if (!RemoveEntry(i)) return 0;
            i--;
            continue;
        }
        while (i > iStop && !IsPageEntry(&LaunchList[i])) i--;  // back to the page's start
        i--;                                                    // and over its page entry
    }
    return 1;
}

BOOL NormaliseLaunchList(HWND hwndOwner) {
    if (!LaunchList) return 1;
    int nPages = CountPageEntries();
    if (nPages == 0) {
        if (!InsertPageEntry(Applications + 1)) return 0;
        nPages = 1;
    }
    // Empty pages at the end go, but the list keeps at least one page entry.
    BOOL fOk = 1;
    while (fOk && Applications >= 1 && nPages > 1 && IsPageEntry(&LaunchList[Applications])) {
        fOk = RemoveEntry(Applications);
        nPages--;
    }
    if (fOk) fOk = RemoveTrailingSeparators();
    if (!fOk) {
        FatalStop(hwndOwner);
        return 0;
    }
    return 1;
}
