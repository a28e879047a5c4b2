// table.h — the bar's process-wide tables: each one block of global memory,
// moveable and zero-filled, kept locked while it exists and resized to
// exactly the records it needs.
#pragma once

#include "win16/types.h"

// ResizeTable: the block *ph holds cb bytes afterwards, locked at *pp; it is
// allocated when *ph is 0. Bytes that remain keep their contents, new ones
// are zero. 0 when the memory is not there: then the block is as it was
// (still locked at *pp, or none at all).
BOOL ResizeTable(HGLOBAL* ph, void** pp, DWORD cb);
// FreeTable: the block goes; *ph and *pp become 0. Nothing without a block.
void FreeTable(HGLOBAL* ph, void** pp);
