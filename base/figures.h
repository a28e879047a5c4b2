// figures.h — the resource figures: free memory and the free GDI and USER
// resources, measured on every tick of the bar's timer and shown on the
// information area's memory page.
#pragma once

#include "win16/types.h"

extern DWORD dwFreeMemory;  // bytes
extern WORD wFreeGdi;       // per cent
extern WORD wFreeUser;      // per cent

// ReadResourceFigures: measures the three figures now.
void ReadResourceFigures(void);
