// menuitem.h — the owner-drawn items of the page menu: an entry's icon at
// 16 x 16 and its title, in the menu's colours.
#pragma once

#include "win16/user.h"

// DrawPageMenuItem: the item whose data is a launcher entry's index.
void DrawPageMenuItem(const DRAWITEMSTRUCT* lpdis);
// MeasurePageMenuItem: every item as wide as the longest title and at
// least 20 pixels high.
void MeasurePageMenuItem(MEASUREITEMSTRUCT* lpmis);
