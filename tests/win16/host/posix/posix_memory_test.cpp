// posix_memory_test.cpp — reading the host's available memory from meminfo text.
#include <gtest/gtest.h>

#include <string>

#include "host/posix/posix_host.h"

namespace {

TEST(HostMem, ParsesMeminfo) {
    struct Case {
        const char* text;
        int64_t bytes;
    } cases[] = {
        {"MemTotal:       16302096 kB\nMemFree:         1234 kB\nMemAvailable:   8123456 kB\n",
         8123456ll * 1024},
        // Kernels before 3.14 have no MemAvailable: free + buffers + cached.
        {"MemTotal: 100 kB\nMemFree: 10 kB\nBuffers: 2 kB\nCached: 3 kB\nSwapCached: 99 kB\n",
         15 * 1024},
        {"MemFree: 10 kB\n", 10 * 1024},
        {"MemAvailable:\t0 kB", 0},            // no final newline
        {"XMemAvailable: 5 kB\nMemFree: 1 kB\n", 1024},  // keys start a line
        {"MemAvailable: lots\nMemFree: 1 kB\n", 1024},  // unreadable: the old sum
        {"", -1},
        {"garbage\n\n\n", -1},
        {"MemAvailable: 99999999999999999999999 kB\n", -1},  // no overflow
    };
    for (const Case& c : cases) EXPECT_EQ(w16::posix_parse_meminfo(c.text), c.bytes) << c.text;
}

TEST(HostMem, ReadsThisHost) { EXPECT_GT(w16::posix_memory().available(), 0); }

}  // namespace
