// pages.cpp — pages, automatic page breaks and the page menu (see pages.h).
#include "launcher/pages.h"

#include <cstdint>
#include <cstring>

#include "base/barids.h"
#include "base/fatal.h"
#include "base/geometry.h"
#include "base/objects.h"
#include "base/table.h"
#include "base/texts.h"
#include "launcher/launchlist.h"
#include "resources/resource.h"
#include "settings/settings.h"
#include "win16/shell.h"

PageRange* PageTable = nullptr;
int16_t nPages = 0;
HMENU hmenuPage = 0;

static HGLOBAL hPageTable = 0;
static HGLOBAL hSubMenus = 0;
static HMENU* aSubMenus = nullptr;  // by page number, 1 .. nPages

// The block holds slots 0 .. n; FALSE (the old block kept) without memory.
static BOOL GrowPageTable(int n) {
    return ResizeTable(&hPageTable, (void**)&PageTable, (DWORD)(n + 1) * sizeof(PageRange));
}

void FreePages(void) {
    if (hmenuPage) {
        // Destroying the page menu takes its submenus with it.
        DestroyMenu(hmenuPage);
        hmenuPage = 0;
    }
    FreeTable(&hSubMenus, (void**)&aSubMenus);
    FreeTable(&hPageTable, (void**)&PageTable);
    nPages = 0;
}

static void SetPageIcon(LaunchEntry* pe) {
    SetEntryIcon(pe, pe->IcnFil[0] ? ExtractEntryIcon(pe, hiconPage) : hiconPage);
}

// A button cell at pos along the bar, 2 to S + 7 across it.
static void PlaceButton(LaunchEntry* pe, int pos) {
    int16_t a = (int16_t)pos, b = (int16_t)(pos + Bar.nCell);
    if (Bar.fHorizontal) pe->rc = RECT{a, 2, b, Bar.nAcross};
    else pe->rc = RECT{2, a, Bar.nAcross, b};
}

// The page menu: per page its header, a separator, and its applications
// with single separators between groups. 1 made; 0 when the menu itself
// cannot be had (there is none then); -1 when memory for the rest runs out
// (fatal).
static int BuildPageMenu(void) {
    hmenuPage = CreatePopupMenu();
    if (!hmenuPage) return 0;
    if (!ResizeTable(&hSubMenus, (void**)&aSubMenus, (DWORD)(nPages + 1) * sizeof(HMENU))) return -1;
    for (int p = 1; p <= nPages; p++) {
        HMENU hsub = CreatePopupMenu();
        if (!hsub) return -1;
        aSubMenus[p] = hsub;
        int h = PageTable[p].first - 1;
        AppendMenu(hsub, MF_OWNERDRAW, (UINT)(IDM_PAGEMENU + h), (LPCSTR)(uintptr_t)h);
        AppendMenu(hsub, MF_SEPARATOR, 0, nullptr);
        BOOL fSinceSeparator = FALSE;
        for (int i = PageTable[p].first; i <= PageTable[p].last; i++) {
            const LaunchEntry* pe = &LaunchList[i];
            if (IsPageEntry(pe) || IsAutoPageEntry(pe)) continue;
            if (IsSeparatorEntry(pe)) {
                if (fSinceSeparator) AppendMenu(hsub, MF_SEPARATOR, 0, nullptr);
                fSinceSeparator = FALSE;
            } else {
                AppendMenu(hsub, MF_OWNERDRAW, (UINT)(IDM_PAGEMENU + i), (LPCSTR)(uintptr_t)i);
                fSinceSeparator = TRUE;
            }
        }
        AppendMenu(hmenuPage, MF_POPUP | MF_OWNERDRAW, (UINT)hsub, (LPCSTR)(uintptr_t)h);
    }
    return 1;
}

// Ends the last page before entry i and starts the next one behind it.
static BOOL StartPage(int i) {
    PageTable[nPages].last = (int16_t)(i - 1);
    if (!GrowPageTable(nPages + 1)) return FALSE;
    nPages++;
    PageTable[nPages].first = (int16_t)(i + 1);
    return TRUE;
}

// A separator or an application entry at pos; pos moves on past it.
static void PlaceEntry(LaunchEntry* pe, int* pos) {
    if (IsSeparatorEntry(pe)) {
        SetEntryIcon(pe, hiconSeparator);
        *pos += Bar.nSeparatorGap;
    } else {
        SetEntryIcon(pe, ExtractEntryIcon(pe, hiconAppDefault));
        PlaceButton(pe, *pos);
        *pos += Bar.nStep;
    }
}

BOOL BuildPages(HWND hwnd, const RECT* lprcArea) {
    int start = Bar.fHorizontal ? lprcArea->left : lprcArea->top;
    int end = Bar.fHorizontal ? lprcArea->right : lprcArea->bottom;
    const int cell = Bar.nCell;

    FreePages();
    if (!RemoveAutoPageEntries() || !NormaliseLaunchList(hwnd)) {
        FatalStop(hwnd);  // nothing more when the repair has stopped the bar itself
        return 0;
    }
    if (Applications == 0 || !LaunchList) return 1;
    if (!GrowPageTable(1)) {
        FatalStop(hwnd);
        return 0;
    }
    nPages = 1;
    PageTable[1].first = 1;
    // Page 1 (the always-shown page) must leave room for one more button;
    // the other pages start behind it and are broken where their buttons
    // would run past the end. paged_start is -1 while on page 1.
    int pos = start, paged_start = -1, i = 1;
    while (i <= Applications) {
        LaunchEntry* pe = &LaunchList[i];
        if (IsPageEntry(pe)) {
            SetPageIcon(pe);
            if (!StartPage(i)) {
                FatalStop(hwnd);
                return 0;
            }
            i++;
            if (paged_start < 0) paged_start = pos;
            pos = paged_start;
            continue;
        }
        PlaceEntry(pe, &pos);
        i++;
        if (pos + cell <= end) continue;
        if (paged_start < 0) {
            MessageBox(hwnd, AppText(IDS_NO_ROOM), AppText(IDS_APPNAME), MB_OK);
            return 0;
        }
        if (i > Applications || IsPageEntry(&LaunchList[i])) continue;
        if (!InsertPageBreak(i)) {
            FatalStop(hwnd);
            return 0;
        }
        // The continued page shows its page's name and icon.
        const LaunchEntry& header = LaunchList[PageTable[nPages].first - 1];
        LaunchEntry& brk = LaunchList[i];
        std::memcpy(brk.Title, header.Title, sizeof brk.Title);
        std::memcpy(brk.IcnFil, header.IcnFil, sizeof brk.IcnFil);
        brk.IcnIdx = header.IcnIdx;
        brk.IcnCol = header.IcnCol;
        brk.hicon = header.hicon;
        if (!StartPage(i)) {
            FatalStop(hwnd);
            return 0;
        }
        i++;
        pos = paged_start;
    }
    PageTable[nPages].last = Applications;
    if (CurrentAppPage < 2) CurrentAppPage = 2;
    if (!DspPagMenu) return 1;
    // A page menu that cannot be had (the USER heap is full) is no question
    // of room that the settings dialog could answer: the pages stand, and
    // the page switch works as it does without the menu until a later
    // layout makes it.
    if (BuildPageMenu() < 0) {
        FatalStop(hwnd);
        return 0;
    }
    return 1;
}
