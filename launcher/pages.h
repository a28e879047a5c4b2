// pages.h — the launcher list as pages of buttons: page 1 (always shown) and
// the pages behind it, automatic page breaks where a page runs past the end
// of the application area, the buttons' rectangles, and the page menu.
#pragma once

#include <cstdint>

#include "win16/user.h"

// Page p's entries are first .. last (an empty page has last = first - 1);
// its header is the entry at first - 1.
#pragma pack(push, 1)
struct PageRange {
    int16_t first;
    int16_t last;
};
#pragma pack(pop)

// Slots 1 .. nPages of one locked global block; null while there are no pages.
extern PageRange* PageTable;
extern int16_t nPages;
// The page menu (only with DspPagMenu): one popup per page; 0 when none.
extern HMENU hmenuPage;

// BuildPages: pages, automatic page breaks, button rectangles and icons,
// and the page menu (its items' commands are IDM_PAGEMENU + the entry's
// index), in the application area *lprcArea of the bar. 0 after telling
// the user when page 1 leaves no room. A page menu that cannot be made
// leaves hmenuPage 0 (the pages are built all the same); a failed
// allocation or list operation is fatal (FatalStop with hwnd, and 0).
BOOL BuildPages(HWND hwnd, const RECT* lprcArea);
// FreePages: the page menu with its submenus and the page table go.
void FreePages(void);
