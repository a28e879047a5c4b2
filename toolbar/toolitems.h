// toolitems.h — the tool items of the bar: their kinds, the display order and the table.
#pragma once

#include "win16/types.h"

// ToolItemKind values; 999 is a separator, 0 ends the display order.
enum {
    TI_END = 0,
    TI_EXIT = 1,
    TI_SETUP = 2,
    TI_LAUNCHER = 3,
    TI_TOOLBAR = 4,
    TI_RUN = 5,
    TI_EXITWINDOWS = 6,
    TI_RESTARTWINDOWS = 7,
    TI_REBOOT = 8,
    TI_LOGOFF = 9,
    TI_APPAREA = 10,
    TI_PAGESWITCH = 11,
    TI_TASKLIST = 12,
    TI_ABOUT = 13,
    TI_INFO = 14,
    TI_LASTKIND = 14,
    TI_SEPARATOR = 999
};

#define DISPLAY_SLOTS 64

// The display order: slots of ToolItemKind values, ended by the first 0 slot
// or after the last slot.
extern WORD DisplayOrder[DISPLAY_SLOTS];

// ParseDisplayOrder: fills the display order from a Display text. Characters
// that name no tool item (values 15 to 61, "F".."Z" and "a".."z") are dropped.
// Returns 1; 0 when 64 slots were filled and the text went on or ended there
// (the slots keep their values and the order then has no 0 slot).
BOOL ParseDisplayOrder(LPCSTR lpszText);

// FormatDisplayOrder: writes the display order as a Display text into a
// 64-byte buffer, always terminated. Returns 1; 0 when the order fills all 64
// slots, whose last one then does not fit and is left out.
BOOL FormatDisplayOrder(LPSTR lpszText);

// Button state flags (shared with the launcher entries).
#define BS_HELD 1
#define BS_PRESSED 8
#define BS_HOT 32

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
