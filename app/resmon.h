// resmon.h — the resource figures, measured on every tick of the bar's timer.
#pragma once

#include "win16/types.h"

extern DWORD dwFreeMemory;  // bytes
extern WORD wFreeGdi;       // per cent
extern WORD wFreeUser;      // per cent

// ReadResourceFigures: measures free memory and the free GDI and USER resources.
void ReadResourceFigures(void);
