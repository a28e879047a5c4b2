// gdi_heap.h — the finite GDI heap, whose free share USER reports.
//
// Windows 3.1 keeps GDI objects in one 64 KiB local heap; the layer charges
// every pen, brush, bitmap header, font and DC to a heap of that size, so the
// free share moves as the program makes and frees objects, and creation
// fails when the heap is full.
#pragma once

namespace w16 {

constexpr int kGdiHeapBytes = 65536;
// What the system itself keeps in the heap before any program runs.
constexpr int kGdiHeapSystemBytes = 5120;

// The free part of the GDI heap in per cent (0..100), rounded down.
int gdi_heap_free_percent();
int gdi_heap_free_bytes();

// Charges bytes; false (nothing charged) when they do not fit.
bool gdi_heap_charge(int bytes);
void gdi_heap_release(int bytes);

}  // namespace w16
