// resmon.cpp — measures free memory and the free system resources.
#include "app/resmon.h"

#include "win16/kernel.h"
#include "win16/user.h"

DWORD dwFreeMemory;
WORD wFreeGdi;
WORD wFreeUser;

void ReadResourceFigures(void) {
    dwFreeMemory = GetFreeSpace(0);
    wFreeGdi = GetFreeSystemResources(GFSR_GDIRESOURCES);
    wFreeUser = GetFreeSystemResources(GFSR_USERRESOURCES);
}
