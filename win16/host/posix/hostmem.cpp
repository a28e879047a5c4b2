// hostmem.cpp — the host's available memory from /proc/meminfo (see hostmem.h).
#include "host/posix/hostmem.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "host/posix/hostfs.h"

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

int64_t hostmem_parse_meminfo(std::string_view meminfo) {
    int64_t avail = meminfo_field(meminfo, "MemAvailable");
    if (avail >= 0) return avail;
    int64_t free_b = meminfo_field(meminfo, "MemFree");
    int64_t buffers = meminfo_field(meminfo, "Buffers");
    int64_t cached = meminfo_field(meminfo, "Cached");
    if (free_b < 0) return -1;
    return free_b + (buffers > 0 ? buffers : 0) + (cached > 0 ? cached : 0);
}

int64_t hostmem_available() {
    // Asked on every tick of a clock, and the kernel computes the file anew
    // for each reading: it stays open, is read with one pread from its start,
    // and a reading younger than a second answers again.
    static int fd = -1;
    static int64_t value = -1;
    static int64_t read_at_ms = INT64_MIN / 2;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    int64_t now_ms = (int64_t)now.tv_sec * 1000 + now.tv_nsec / 1000000;
    if (value >= 0 && now_ms - read_at_ms < 1000) return value;
    if (fd < 0) fd = ::open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    char buf[8192];
    ssize_t n = ::pread(fd, buf, sizeof buf, 0);
    if (n <= 0) return -1;
    value = hostmem_parse_meminfo(std::string_view(buf, (size_t)n));
    read_at_ms = now_ms;
    return value;
}

size_t hostmem_page_round(size_t bytes) {
    static const size_t page = (size_t)::sysconf(_SC_PAGESIZE);
    return (bytes + page - 1) / page * page;
}

// The reservation is private and inaccessible, so the host charges nothing
// for it; mprotect charges the pages as they are committed, which is where a
// host out of memory says so.
void* hostmem_reserve(size_t bytes) {
    void* p = ::mmap(nullptr, hostmem_page_round(bytes), PROT_NONE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

bool hostmem_commit(void* base, size_t old_bytes, size_t new_bytes) {
    size_t old_end = hostmem_page_round(old_bytes), new_end = hostmem_page_round(new_bytes);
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

void hostmem_release(void* base, size_t bytes) {
    if (base != nullptr) ::munmap(base, hostmem_page_round(bytes));
}

}  // namespace w16
