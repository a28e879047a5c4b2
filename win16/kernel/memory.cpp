// memory.cpp — KERNEL global memory (GlobalAlloc and friends) and GetFreeSpace.
//
// Every block is a range of address space reserved for the largest block
// (kMaxBlockBytes) and committed as it grows, so a block keeps its address
// for its whole life: a pointer from GlobalLock stays good across
// GlobalReAlloc, as a far pointer does on Windows 3.1, where a moved block
// keeps its selector. A failed resize therefore leaves the block exactly as
// it was: address, contents and lock count.
//
// Handles are 16-bit numbers shaped like Windows 3.1 selectors,
// (slot << 3) | 6, from a table of kMaxHandles slots; a number of another
// shape, or of a freed block, is refused as Windows refuses a bad handle.
// Freed slots queue up behind the others, so a stale handle rarely names a
// new block at once.
//
// Memory that GMEM_ZEROINIT does not clear is filled with kFreshFill, so a
// program that reads memory it never wrote sees the same bytes on every run.
#include <cstdint>
#include <cstring>

#include "host/fault_switch.h"
#include "host/host.h"
#include "kernel/memory.h"
#include "win16/kernel.h"

#if defined(__SANITIZE_ADDRESS__)
#define W16_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define W16_ASAN 1
#endif
#endif
#ifdef W16_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {

constexpr int kMaxHandles = 8191;           // a Windows 3.1 descriptor table's worth
constexpr DWORD kMaxBlockBytes = 16u << 20;  // 16 MiB
constexpr size_t kKeepBytes = 64u << 10;     // committed memory a shrunk or freed block keeps
constexpr int kSpareReservations = 32;
constexpr uint8_t kFreshFill = 0xCC;
constexpr UINT kKeptFlags = GMEM_MOVEABLE | GMEM_DISCARDABLE | GMEM_DDESHARE;

// The memory of a block: a reservation of kMaxBlockBytes, the first
// `committed` bytes of it usable. Bytes between the block's size and
// `committed` hold whatever they held; pages past `committed` are fresh from
// the host and read as zero when committed.
struct Reservation {
    uint8_t* base = nullptr;
    size_t committed = 0;
};

struct GlobalBlock {
    Reservation mem;
    DWORD size = 0;
    UINT flags = 0;           // kKeptFlags as allocated or modified
    uint8_t locks = 0;
    bool in_use = false;
    bool discarded = false;   // moveable block resized to 0: no memory, handle valid
};

GlobalBlock g_blocks[kMaxHandles + 1];  // slot 0 is never used
uint16_t g_free_queue[kMaxHandles];     // free slots, oldest first
int g_free_head = 0;
int g_free_count = -1;                  // -1 until the queue is filled
int g_in_use = 0;
w16::FaultSwitch g_fault;  // the injected allocation failure
int64_t g_freespace_override = -1;

// Reservations of freed blocks, kept for the next allocations: asking the
// host for address space costs far more than the rest of GlobalAlloc.
Reservation g_spare[kSpareReservations];
int g_spare_count = 0;

// Under AddressSanitizer the committed bytes behind a block's size are marked
// unusable, so an overrun is reported at its first byte, and so are all
// bytes of a spare reservation, so a use after GlobalFree is reported too.
void mark_usable(const Reservation& r, size_t usable) {
#ifdef W16_ASAN
    ASAN_UNPOISON_MEMORY_REGION(r.base, usable);
    ASAN_POISON_MEMORY_REGION(r.base + usable, r.committed - usable);
#else
    (void)r, (void)usable;
#endif
}

void mark_all_usable(const Reservation& r) {
#ifdef W16_ASAN
    ASAN_UNPOISON_MEMORY_REGION(r.base, r.committed);
#else
    (void)r;
#endif
}

bool take_reservation(Reservation* r) {
    if (g_spare_count > 0) {
        *r = g_spare[--g_spare_count];
        mark_all_usable(*r);
        return true;
    }
    r->base = static_cast<uint8_t*>(w16::host()->memory().reserve(kMaxBlockBytes));
    r->committed = 0;
    return r->base != nullptr;
}

// Hands back all but kKeepBytes of the committed memory.
void trim(Reservation& r, size_t keep) {
    if (r.committed <= keep) return;
    mark_all_usable(r);
    w16::host()->memory().commit(r.base, r.committed, keep);
    r.committed = w16::host()->memory().page_round(keep);
}

void give_reservation(Reservation& r) {
    trim(r, kKeepBytes);
    if (g_spare_count < kSpareReservations) {
        mark_usable(r, 0);
        g_spare[g_spare_count++] = r;
    } else {
        mark_all_usable(r);
        w16::host()->memory().release(r.base, kMaxBlockBytes);
    }
    r = Reservation{};
}

bool alloc_fault() { return g_fault.fires(); }

HGLOBAL handle_of(int slot) { return (HGLOBAL)(slot << 3 | 6); }

// The block of a handle, or nullptr for a handle that names none.
GlobalBlock* block_of(HGLOBAL h) {
    if ((h & 7) != 6) return nullptr;
    int slot = h >> 3;
    if (slot < 1 || slot > kMaxHandles || !g_blocks[slot].in_use) return nullptr;
    return &g_blocks[slot];
}

int take_slot() {
    if (g_free_count < 0) {
        for (int i = 0; i < kMaxHandles; i++) g_free_queue[i] = (uint16_t)(i + 1);
        g_free_count = kMaxHandles;
    }
    if (g_free_count == 0) return 0;
    int slot = g_free_queue[g_free_head];
    g_free_head = (g_free_head + 1) % kMaxHandles;
    g_free_count--;
    return slot;
}

void give_slot(int slot) {
    g_free_queue[(g_free_head + g_free_count) % kMaxHandles] = (uint16_t)slot;
    g_free_count++;
}

// Gives a block new_size bytes; false (block unchanged) when the host has no
// memory. Growth is cleared with `zero`, else filled with kFreshFill; only
// the part that lies in memory committed before needs clearing.
bool resize_block(GlobalBlock& b, DWORD new_size, bool zero) {
    Reservation& r = b.mem;
    size_t fresh_from = r.committed;
    mark_all_usable(r);
    if (new_size > r.committed) {
        if (!w16::host()->memory().commit(r.base, r.committed, new_size)) {
            mark_usable(r, b.size);
            return false;
        }
        r.committed = w16::host()->memory().page_round(new_size);
    }
    DWORD old_size = b.size;
    b.size = new_size;
    if (new_size > old_size) {
        size_t end = zero && fresh_from < new_size ? fresh_from : new_size;
        if (end > old_size) std::memset(r.base + old_size, zero ? 0 : kFreshFill, end - old_size);
    }
    trim(r, new_size > kKeepBytes ? new_size : kKeepBytes);
    mark_usable(r, b.size);
    return true;
}

// GMEM_MODIFY: only the flags change, never the memory.
HGLOBAL modify_flags(HGLOBAL h, GlobalBlock& b, UINT fuFlags) {
    if (fuFlags & GMEM_MOVEABLE) b.flags |= GMEM_MOVEABLE;
    if (b.flags & GMEM_MOVEABLE) {
        b.flags = (b.flags & ~(UINT)GMEM_DISCARDABLE) | (fuFlags & GMEM_DISCARDABLE);
    }
    return h;
}

// Resizing a moveable, unlocked block to 0 discards it: the handle stays,
// the memory goes, GlobalLock gives nullptr until it is resized again.
HGLOBAL discard_block(HGLOBAL h, GlobalBlock& b) {
    if (!(b.flags & GMEM_MOVEABLE) || b.locks != 0) return 0;
    trim(b.mem, 0);
    b.size = 0;
    b.discarded = true;
    return h;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT fuFlags, DWORD cbBytes) {
    if (cbBytes > kMaxBlockBytes) return 0;
    // A moveable block of no bytes is a handle of a discarded block, to be
    // given memory by GlobalReAlloc later.
    if (cbBytes == 0 && !(fuFlags & GMEM_MOVEABLE)) return 0;
    if (alloc_fault()) return 0;
    int slot = take_slot();
    if (slot == 0) return 0;
    GlobalBlock& b = g_blocks[slot];
    b = GlobalBlock{};
    if (!take_reservation(&b.mem)) {
        give_slot(slot);
        return 0;
    }
    if (!resize_block(b, cbBytes, (fuFlags & GMEM_ZEROINIT) != 0)) {
        give_reservation(b.mem);
        give_slot(slot);
        return 0;
    }
    b.flags = fuFlags & kKeptFlags;
    if (!(b.flags & GMEM_MOVEABLE)) b.flags &= ~(UINT)GMEM_DISCARDABLE;
    b.discarded = cbBytes == 0;
    b.in_use = true;
    g_in_use++;
    return handle_of(slot);
}

HGLOBAL GlobalReAlloc(HGLOBAL hglb, DWORD cbNewSize, UINT fuFlags) {
    GlobalBlock* b = block_of(hglb);
    if (b == nullptr) return 0;
    if (fuFlags & GMEM_MODIFY) return modify_flags(hglb, *b, fuFlags);
    if (cbNewSize == 0) return (fuFlags & GMEM_MOVEABLE) ? discard_block(hglb, *b) : 0;
    if (cbNewSize > kMaxBlockBytes || alloc_fault()) return 0;
    if (!resize_block(*b, cbNewSize, (fuFlags & GMEM_ZEROINIT) != 0)) return 0;
    b->discarded = false;
    return hglb;
}

void* GlobalLock(HGLOBAL hglb) {
    GlobalBlock* b = block_of(hglb);
    if (b == nullptr || b->discarded) return nullptr;
    if (b->locks < 0xFF) b->locks++;  // the count is a byte, as GlobalFlags shows it
    return b->mem.base;
}

BOOL GlobalUnlock(HGLOBAL hglb) {
    GlobalBlock* b = block_of(hglb);
    if (b == nullptr || b->locks == 0) return FALSE;
    b->locks--;
    return b->locks != 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL hglb) {
    GlobalBlock* b = block_of(hglb);
    if (b == nullptr || b->locks != 0) return hglb;
    give_reservation(b->mem);
    *b = GlobalBlock{};
    give_slot(hglb >> 3);
    g_in_use--;
    return 0;
}

DWORD GlobalSize(HGLOBAL hglb) {
    GlobalBlock* b = block_of(hglb);
    return b == nullptr ? 0 : b->size;
}

UINT GlobalFlags(HGLOBAL hglb) {
    GlobalBlock* b = block_of(hglb);
    if (b == nullptr) return 0;
    UINT flags = b->locks | (b->flags & (GMEM_DISCARDABLE | GMEM_DDESHARE));
    return b->discarded ? (UINT)(flags | GMEM_DISCARDED) : flags;
}

DWORD GetFreeSpace(UINT fuFlags) {
    int64_t bytes = g_freespace_override >= 0 ? g_freespace_override : w16::host()->memory().available();
    if (bytes < 0) return 0;
    return bytes > 0xFFFFFFFF ? 0xFFFFFFFFu : (DWORD)bytes;
}

namespace w16 {

void global_fail_nth(int n, bool from_then_on) { g_fault.arm(n, from_then_on); }
int global_fault_points() { return g_fault.seen; }
int global_handles_in_use() { return g_in_use; }
void freespace_override(int64_t bytes) { g_freespace_override = bytes; }

}  // namespace w16
