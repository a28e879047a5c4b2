// displayorder.h — the display order of the tool items: the Display setting
// as slots of tool item kinds, and its text form.
#pragma once

#include "base/barids.h"
#include "win16/types.h"

// The display order when the INI file names none.
extern const char szDefaultDisplay[];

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
