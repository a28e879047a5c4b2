// hostmem.h — what the host says about its memory (Linux /proc/meminfo).
//
// Implements the figure GetFreeSpace needs and the address-space calls behind
// global memory blocks, which keep their address when they are resized (a
// reserved range, committed page by page); nothing else of the host's memory
// is visible to the layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace w16 {

// The memory the host can give to programs now, in bytes: MemAvailable of
// /proc/meminfo, or MemFree + Buffers + Cached where the kernel is too old to
// report it, with its free part read fresh on each call (sysinfo) and the
// rest at most ten seconds old. -1 when the figure cannot be read.
int64_t hostmem_available();

// The parser behind hostmem_available, for a meminfo text; -1 when the text
// holds neither figure.
int64_t hostmem_parse_meminfo(std::string_view meminfo);

// `bytes` rounded up to whole pages of the host.
size_t hostmem_page_round(size_t bytes);

// Reserves `bytes` of address space, none of it usable yet; nullptr on failure.
void* hostmem_reserve(size_t bytes);

// Makes [base, base + new_bytes) usable, from a range of which old_bytes were
// usable (both rounded up to whole pages here). Growing commits the pages
// between; shrinking hands the pages behind new_bytes back to the host, and
// they read as zero when committed again. False (nothing changed) when the
// host has no memory for the growth.
bool hostmem_commit(void* base, size_t old_bytes, size_t new_bytes);

// Gives a reserved range back to the host, committed pages included.
void hostmem_release(void* base, size_t bytes);

}  // namespace w16
