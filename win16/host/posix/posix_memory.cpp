// posix_memory.cpp — the host's memory on Linux (PosixMemory, see posix_host.h).
//
// Implements the available-memory figure from /proc/meminfo and sysinfo, and
// reserved address ranges committed page by page with mmap and mprotect;
// does not implement anything of other programs' memory.
#include "host/posix/posix_host.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/sysinfo.h>
#include <time.h>
#include <unistd.h>

#include <string>


namespace w16 {

// The value of "Key:   1234 kB" in bytes, or -1 when the key is missing or
// its value is not a number. Keys start a line.
static int64_t meminfo_field(std::string_view text, std::string_view key) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        if (line.size() <= key.size() || line.substr(0, key.size()) != key ||
            line[key.size()] != ':')
            continue;
        size_t i = key.size() + 1;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) i++;
        if (i >= line.size() || line[i] < '0' || line[i] > '9') return -1;
        int64_t kib = 0;
        for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; i++) {
            if (kib > (INT64_MAX / 1024 - 9) / 10) return -1;  // no host has that much
            kib = kib * 10 + (line[i] - '0');
        }
        return kib * 1024;
    }
    return -1;
}

int64_t posix_parse_meminfo(std::string_view meminfo) {
    int64_t avail = meminfo_field(meminfo, "MemAvailable");
    if (avail >= 0) return avail;
    int64_t free_b = meminfo_field(meminfo, "MemFree");
    int64_t buffers = meminfo_field(meminfo, "Buffers");
    int64_t cached = meminfo_field(meminfo, "Cached");
    if (free_b < 0) return -1;
    return free_b + (buffers > 0 ? buffers : 0) + (cached > 0 ? cached : 0);
}

PosixMemory& posix_memory() {
    static PosixMemory memory;
    return memory;
}

int64_t PosixMemory::available() {
    // The figure is MemAvailable, but the kernel computes all of
    // /proc/meminfo for each reading (tens of microseconds) and a clock asks
    // on every tick. What moves quickly is the free memory, which sysinfo()
    // tells cheaply; the reclaimable rest (MemAvailable - MemFree) moves
    // slowly and is read again every ten seconds.
    static int fd = -1;
    static int64_t reclaimable = -1;
    static int64_t read_at_s = 0;
    struct sysinfo si {};
    bool have_free = ::sysinfo(&si) == 0;
    int64_t free_now = have_free ? (int64_t)si.freeram * (int64_t)si.mem_unit : -1;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    if (reclaimable < 0 || !have_free || (int64_t)now.tv_sec - read_at_s >= 10) {
        if (fd < 0) fd = ::open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
        char buf[8192];
        ssize_t n = fd >= 0 ? ::pread(fd, buf, sizeof buf, 0) : -1;
        if (n <= 0) return free_now;
        std::string_view text(buf, (size_t)n);
        int64_t avail = posix_parse_meminfo(text);
        int64_t memfree = meminfo_field(text, "MemFree");
        if (avail < 0) return free_now;
        if (!have_free || memfree < 0) return avail;
        reclaimable = avail > memfree ? avail - memfree : 0;
        read_at_s = (int64_t)now.tv_sec;
        free_now = memfree;
    }
    return free_now + reclaimable;
}

size_t PosixMemory::page_round(size_t bytes) {
    static const size_t page = (size_t)::sysconf(_SC_PAGESIZE);
    return (bytes + page - 1) / page * page;
}

// The reservation is private and inaccessible, so the host charges nothing
// for it; mprotect charges the pages as they are committed, which is where a
// host out of memory says so.
void* PosixMemory::reserve(size_t bytes) {
    void* p = ::mmap(nullptr, page_round(bytes), PROT_NONE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

bool PosixMemory::commit(void* base, size_t old_bytes, size_t new_bytes) {
    size_t old_end = page_round(old_bytes), new_end = page_round(new_bytes);
    char* b = static_cast<char*>(base);
    if (new_end > old_end)
        return ::mprotect(b + old_end, new_end - old_end, PROT_READ | PROT_WRITE) == 0;
    if (new_end < old_end) {
        // Dropping the pages first makes them read as zero when committed again.
        ::madvise(b + new_end, old_end - new_end, MADV_DONTNEED);
        ::mprotect(b + new_end, old_end - new_end, PROT_NONE);
    }
    return true;
}

void PosixMemory::release(void* base, size_t bytes) {
    if (base != nullptr) ::munmap(base, page_round(bytes));
}

}  // namespace w16
