// figures.cpp — measuring the resource figures (see figures.h).
#include "base/figures.h"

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
