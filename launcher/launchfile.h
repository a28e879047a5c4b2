// launchfile.h — the launcher list in [Application] of the INI file.
#pragma once

#include "win16/types.h"

// LoadLaunchList: replaces the whole list with the one in the INI file (the
// page-1 header and one empty page when the file has none); entry 0 is always
// the page-1 header, whatever the file says of it. 0 only when the block
// cannot be had: then there is no list.
BOOL LoadLaunchList(LPCSTR lpszIniPath);
// SaveLaunchList: removes the automatic page entries, then writes entries
// 0 .. Applications key by key (keys of a longer earlier list stay). 0, and
// nothing written, when the automatic page entries cannot be removed, or
// when there is no list (it could not be loaded): the file's list stays.
BOOL SaveLaunchList(LPCSTR lpszIniPath);

// UnquoteTitle / QuoteTitle: a title as stored, between double quotes so
// that its leading and trailing blanks survive; each returns its own
// process-wide 80-byte buffer.
LPSTR UnquoteTitle(LPCSTR lpszTitle);
LPSTR QuoteTitle(LPCSTR lpszTitle);
