// toolitems.h — the tool items of the bar: the table, its layout and the items' commands.
#pragma once

#include "base/barids.h"
#include "settings/displayorder.h"
#include "win16/types.h"

// One record per tool item kind, indexed by kind.
struct ToolItem {
    LPCSTR lpszLabel;  // the kind's name, shown as its tip
    RECT rc;           // in the bar's client coordinates; all -1 when not displayed
    WORD wHoldButton;  // 0 none, 1 left, 2 right
    WORD wState;       // BS_ flags
    HICON hicon;
};

#define TOOLITEM_RECORDS 16
extern ToolItem* ToolItems;  // records 0..15; null while the table does not exist
extern int16_t nToolItems;   // 15 while the table exists, -1 before, 0 after

// CreateToolItems: allocates (or resizes) the table and fills kinds 1..14.
// Returns 0 when the memory cannot be had.
BOOL CreateToolItems(void);
void FreeToolItems(void);

// LayoutToolItems: gives every displayed item its rectangle on the bar.
// Returns 0 after the no-room message when the application area is shorter
// than one button. An order without the application area is fatal.
BOOL LayoutToolItems(HWND hwnd);

// True when some slot of the display order holds the kind.
BOOL IsKindDisplayed(WORD wKind);

// ToolItemCommand: the bar's command (base/barids.h) that a release over an
// item of the kind runs; 0 for the kinds that act on the bar itself.
UINT ToolItemCommand(int nKind);
