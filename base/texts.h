// texts.h — the program's fixed texts, by their identifiers in resources/resource.h.
#pragma once

#include "resources/resource.h"
#include "win16/types.h"

extern HINSTANCE hInst;  // the program's instance: owner of its resources

// AppText: the text with the given identifier (CP932), loaded once and kept
// for the program's life; the empty text when there is none.
LPCSTR AppText(UINT idText);
