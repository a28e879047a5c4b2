// table.cpp — locked global tables (see table.h).
#include "base/table.h"

#include "win16/kernel.h"

BOOL ResizeTable(HGLOBAL* ph, void** pp, DWORD cb) {
    if (!*ph) {
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, cb);
        if (!h) return 0;
        void* p = GlobalLock(h);
        if (!p) {
            GlobalFree(h);
            return 0;
        }
        *ph = h;
        *pp = p;
        return 1;
    }
    // A failed resize leaves the old block with its contents: it is locked
    // again either way, so the table the caller had stays usable.
    GlobalUnlock(*ph);
    HGLOBAL h = GlobalReAlloc(*ph, cb, GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (h) *ph = h;
    *pp = GlobalLock(*ph);
    return h != 0 && *pp != nullptr && GlobalSize(*ph) >= cb;
}

void FreeTable(HGLOBAL* ph, void** pp) {
    if (*ph) {
        GlobalUnlock(*ph);
        GlobalFree(*ph);
    }
    *ph = 0;
    *pp = nullptr;
}
