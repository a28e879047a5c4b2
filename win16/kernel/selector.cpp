// selector.cpp — far pointers: flat pointers carried in an LPARAM.
//
// The process's address space is cut into 64 KiB regions. The first time a
// pointer into a region travels, the region gets the next free selector (1,
// 2, ...); the far pointer is selector << 16 | the pointer's low 16 bits, so
// it turns back into exactly the same flat pointer. A selector stays bound to
// its region for the process's life, which makes a far pointer good for as
// long as the memory it points to.
//
// Both directions are hot (every message that carries a string): LPTR is one
// array index; MAKELP_PTR checks the last region used, then an open-address
// hash table. One thread only, as the whole layer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "win16/kernel.h"

namespace {

constexpr size_t kMaxSelectors = 0xFFFF;  // selector 0 means "no pointer"

std::vector<uintptr_t> g_region_of(1, 0);  // selector -> region (address >> 16)
std::vector<uint16_t> g_hash;              // region -> selector, 0 = empty slot
unsigned g_hash_bits = 0;
uintptr_t g_last_region = UINTPTR_MAX;
uint16_t g_last_selector = 0;

size_t hash_slot(uintptr_t region) {
    return (size_t)(((uint64_t)region * 0x9E3779B97F4A7C15ull) >> (64 - g_hash_bits));
}

void hash_insert(uintptr_t region, uint16_t selector) {
    size_t mask = g_hash.size() - 1;
    size_t i = hash_slot(region);
    while (g_hash[i] != 0) i = (i + 1) & mask;
    g_hash[i] = selector;
}

// Keeps the table at most half full.
void hash_grow() {
    g_hash_bits = g_hash_bits == 0 ? 8 : g_hash_bits + 1;
    g_hash.assign((size_t)1 << g_hash_bits, 0);
    for (size_t sel = 1; sel < g_region_of.size(); sel++)
        hash_insert(g_region_of[sel], (uint16_t)sel);
}

// Out of line: the common case, the region of the last call, stays a compare.
[[gnu::noinline]] uint16_t selector_of(uintptr_t region) {
    if (!g_hash.empty()) {
        size_t mask = g_hash.size() - 1;
        for (size_t i = hash_slot(region); g_hash[i] != 0; i = (i + 1) & mask) {
            if (g_region_of[g_hash[i]] == region) return g_hash[i];
        }
    }
    if (g_region_of.size() > kMaxSelectors) {
        // 65535 regions are 4 GiB of distinct memory handed through messages:
        // far beyond anything this layer's programs do.
        std::fprintf(stderr, "%s:%d: out of selectors for far pointers\n", __FILE__, __LINE__);
        std::abort();
    }
    uint16_t sel = (uint16_t)g_region_of.size();
    g_region_of.push_back(region);
    if (g_region_of.size() * 2 > g_hash.size()) {
        hash_grow();
    } else {
        hash_insert(region, sel);
    }
    return sel;
}

}  // namespace

LPARAM MAKELP_PTR(const void* p) {
    if (p == nullptr) return 0;
    uintptr_t addr = (uintptr_t)p;
    uintptr_t region = addr >> 16;
    if (region != g_last_region) {
        g_last_selector = selector_of(region);
        g_last_region = region;
    }
    return (LPARAM)(uint32_t)((uint32_t)g_last_selector << 16 | (addr & 0xFFFF));
}

void* LPTR(LPARAM lp) {
    uint32_t far = (uint32_t)lp;
    uint32_t sel = far >> 16;
    // Selector 0 is no memory at all, like an unknown selector: nullptr, where
    // Windows would fault.
    if (sel == 0 || sel >= g_region_of.size()) return nullptr;
    return reinterpret_cast<void*>(g_region_of[sel] << 16 | (far & 0xFFFF));
}
