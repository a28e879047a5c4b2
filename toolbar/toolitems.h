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
