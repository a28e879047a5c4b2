// memory_test.cpp — global memory blocks: sizes, zero fill, resizing, locks,
// handles, injected failures and GetFreeSpace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "harness/test_hooks.h"
#include "win16/kernel.h"

namespace {

constexpr DWORD kMaxBlock = 16u << 20;
constexpr DWORD kLaunchListBytes = 138 * 474;  // the largest launcher list: 65412

// Frees every block a test made, locked or not, and switches faults off.
class GlobalMemory : public ::testing::Test {
protected:
    std::vector<HGLOBAL> made;

    HGLOBAL alloc(UINT flags, DWORD bytes) {
        HGLOBAL h = GlobalAlloc(flags, bytes);
        if (h != 0) made.push_back(h);
        return h;
    }
    void free_all() {
        for (HGLOBAL h : made) {
            while (GlobalUnlock(h)) {
            }
            GlobalFree(h);
        }
        made.clear();
    }
    void TearDown() override {
        w16::fail_nth(w16::Fault::kGlobal, 0);
        free_all();
    }
};

bool all_bytes(const void* p, size_t n, uint8_t value) {
    const auto* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; i++)
        if (b[i] != value) return false;
    return true;
}

TEST_F(GlobalMemory, AllocatesExactSizesZeroFilledOnRequest) {
    struct Case {
        UINT flags;
        DWORD bytes;
        uint8_t fill;
    } cases[] = {
        {GHND, 1, 0},
        {GHND, 474, 0},
        {GHND, kLaunchListBytes, 0},
        {GPTR, 4096, 0},
        {GHND, kMaxBlock, 0},
        {GMEM_MOVEABLE, 100, 0xCC},  // not cleared: the fixed fill
        {GMEM_FIXED, 70000, 0xCC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        HGLOBAL h = alloc(c.flags, c.bytes);
        ASSERT_NE(h, 0);
        EXPECT_EQ(GlobalSize(h), c.bytes);
        auto* p = static_cast<uint8_t*>(GlobalLock(h));
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(all_bytes(p, c.bytes, c.fill));
        p[c.bytes - 1] = 0x5A;  // the last byte is usable
        EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 1u);
    }
}

TEST_F(GlobalMemory, RefusesSizesItCannotGive) {
    EXPECT_EQ(GlobalAlloc(GHND, kMaxBlock + 1), 0);
    EXPECT_EQ(GlobalAlloc(GMEM_FIXED, 0), 0);
    HGLOBAL h = alloc(GHND, 16);
    EXPECT_EQ(GlobalReAlloc(h, kMaxBlock + 1, GHND), 0);
    EXPECT_EQ(GlobalSize(h), 16u);
}

// The launcher list's life: locked once, then grown and shrunk record by
// record while the pointer is kept, as on Windows.
TEST_F(GlobalMemory, ResizedBlockKeepsAddressContentsAndLock) {
    HGLOBAL h = alloc(GHND, 474);
    auto* p = static_cast<uint8_t*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    std::memset(p, 0x11, 474);
    for (DWORD n = 2; n <= 138; n++) {
        ASSERT_EQ(GlobalReAlloc(h, n * 474, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
        ASSERT_TRUE(all_bytes(p + (n - 1) * 474, 474, 0)) << n;
        std::memset(p + (n - 1) * 474, (int)n, 474);
    }
    ASSERT_EQ(GlobalReAlloc(h, 474 * 3, GMEM_MOVEABLE), h);
    EXPECT_EQ(GlobalSize(h), 474u * 3);
    EXPECT_EQ(GlobalLock(h), p);
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);
    EXPECT_TRUE(all_bytes(p, 474, 0x11));
    EXPECT_TRUE(all_bytes(p + 474 * 2, 474, 3));
}

// Growing again after a shrink must clear what the block held before, both
// in memory it kept and in memory it handed back to the host; so must a new
// block that gets the memory of a freed one.
TEST_F(GlobalMemory, OldContentsNeverShowThroughGrowthOrReuse) {
    for (DWORD big : {3u * 4096 + 100, (1u << 20) + 100}) {
        for (UINT flags : {(UINT)GHND, (UINT)GMEM_MOVEABLE}) {
            SCOPED_TRACE(testing::Message() << big << " " << flags);
            uint8_t expected = (flags & GMEM_ZEROINIT) ? 0 : 0xCC;
            HGLOBAL h = alloc(GHND, big);
            auto* p = static_cast<uint8_t*>(GlobalLock(h));
            std::memset(p, 0x77, big);
            ASSERT_EQ(GlobalReAlloc(h, 10, flags), h);
            ASSERT_EQ(GlobalReAlloc(h, big, flags), h);
            EXPECT_TRUE(all_bytes(p, 10, 0x77));
            EXPECT_TRUE(all_bytes(p + 10, big - 10, expected));
            std::memset(p, 0x66, big);
        }
    }
    free_all();  // all of them dirty; new blocks take their memory again
    for (int i = 0; i < 8; i++) {
        HGLOBAL h = alloc(i % 2 ? GMEM_MOVEABLE : GHND, (1u << 20) + 100);
        auto* p = static_cast<uint8_t*>(GlobalLock(h));
        EXPECT_TRUE(all_bytes(p, (1u << 20) + 100, i % 2 ? 0xCC : 0)) << i;
    }
}

TEST_F(GlobalMemory, FailedResizeLeavesBlockAsItWas) {
    HGLOBAL h = alloc(GHND, 474 * 10);
    auto* p = static_cast<uint8_t*>(GlobalLock(h));
    GlobalLock(h);
    std::memset(p, 0x42, 474 * 10);
    for (DWORD size : {474u * 11, 474u * 9, kMaxBlock}) {
        w16::fail_nth(w16::Fault::kGlobal, 1);
        EXPECT_EQ(GlobalReAlloc(h, size, GHND), 0);
        EXPECT_EQ(GlobalSize(h), 474u * 10);
        EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);
        EXPECT_TRUE(all_bytes(p, 474 * 10, 0x42));
    }
    EXPECT_EQ(GlobalReAlloc(h, 474 * 11, GHND), h);  // the fault fired once
}

TEST_F(GlobalMemory, FaultHitsTheNthAllocationOrResize) {
    HGLOBAL a = alloc(GHND, 8);
    w16::fail_nth(w16::Fault::kGlobal, 3);
    EXPECT_NE(alloc(GHND, 8), 0);                  // 1st
    EXPECT_EQ(GlobalReAlloc(a, 16, GHND), a);      // 2nd
    EXPECT_EQ(GlobalLock(a) != nullptr, true);     // a lock is neither
    EXPECT_EQ(GlobalAlloc(GHND, 8), 0);            // 3rd fails
    EXPECT_NE(alloc(GHND, 8), 0);                  // and only that one
    w16::fail_nth(w16::Fault::kGlobal, 1);
    w16::fail_nth(w16::Fault::kGlobal, 0);
    EXPECT_NE(alloc(GHND, 8), 0);
}

TEST_F(GlobalMemory, LockCountAndFreeFollowWindows) {
    HGLOBAL h = alloc(GHND, 32);
    EXPECT_FALSE(GlobalUnlock(h));  // not locked
    void* p = GlobalLock(h);
    EXPECT_EQ(GlobalLock(h), p);
    EXPECT_TRUE(GlobalUnlock(h));   // still locked once
    EXPECT_EQ(GlobalFree(h), h);    // a locked block is not freed
    EXPECT_EQ(GlobalSize(h), 32u);
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_EQ(GlobalFree(h), 0);
    // A freed handle names nothing any more.
    EXPECT_EQ(GlobalSize(h), 0u);
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalFree(h), h);
    EXPECT_EQ(GlobalReAlloc(h, 64, GHND), 0);
}

TEST_F(GlobalMemory, BadHandlesAreRefused) {
    HGLOBAL live = alloc(GHND, 8);
    for (HGLOBAL h : {(HGLOBAL)0, (HGLOBAL)1, (HGLOBAL)(live + 1), (HGLOBAL)(live ^ 6),
                      (HGLOBAL)0xFFFF, (HGLOBAL)0xFFFE}) {
        SCOPED_TRACE(h);
        EXPECT_EQ(GlobalLock(h), nullptr);
        EXPECT_FALSE(GlobalUnlock(h));
        EXPECT_EQ(GlobalSize(h), 0u);
        EXPECT_EQ(GlobalFlags(h), 0u);
        EXPECT_EQ(GlobalReAlloc(h, 16, GHND), 0);
        EXPECT_EQ(GlobalFree(h), h);
    }
    EXPECT_EQ(GlobalSize(live), 8u);
}

TEST_F(GlobalMemory, HandleTableIsFiniteAndRecovers) {
    int before = w16::live_count(w16::Live::kGlobalHandles);
    std::vector<HGLOBAL> handles;
    for (;;) {
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 1);
        if (h == 0) break;
        handles.push_back(h);
        ASSERT_LE(handles.size(), 65536u);
    }
    EXPECT_EQ(before + (int)handles.size(), 8191);
    std::vector<HGLOBAL> sorted = handles;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    for (HGLOBAL h : handles) EXPECT_EQ(GlobalFree(h), 0);
    EXPECT_EQ(w16::live_count(w16::Live::kGlobalHandles), before);
    EXPECT_NE(alloc(GHND, 8), 0);
}

TEST_F(GlobalMemory, ModifyAndDiscardChangeFlagsNotContents) {
    HGLOBAL h = alloc(GHND, 100);
    EXPECT_EQ(GlobalReAlloc(h, 0, GMEM_MODIFY | GMEM_DISCARDABLE), h);
    EXPECT_EQ(GlobalFlags(h), (UINT)GMEM_DISCARDABLE);
    EXPECT_EQ(GlobalSize(h), 100u);

    GlobalLock(h);
    EXPECT_EQ(GlobalReAlloc(h, 0, GMEM_MOVEABLE), 0);  // locked: kept
    GlobalUnlock(h);
    EXPECT_EQ(GlobalReAlloc(h, 0, GMEM_MOVEABLE), h);
    EXPECT_EQ(GlobalFlags(h) & GMEM_DISCARDED, (UINT)GMEM_DISCARDED);
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalSize(h), 0u);
    ASSERT_EQ(GlobalReAlloc(h, 50, GHND), h);  // brought back, cleared
    auto* p = static_cast<uint8_t*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(all_bytes(p, 50, 0));

    HGLOBAL fixed = alloc(GPTR, 10);
    EXPECT_EQ(GlobalReAlloc(fixed, 0, GMEM_MOVEABLE), 0);  // a fixed block is never discarded
    EXPECT_EQ(GlobalReAlloc(fixed, 0, 0), 0);
    EXPECT_EQ(GlobalSize(fixed), 10u);

    HGLOBAL empty = alloc(GMEM_MOVEABLE, 0);  // born discarded
    ASSERT_NE(empty, 0);
    EXPECT_EQ(GlobalFlags(empty) & GMEM_DISCARDED, (UINT)GMEM_DISCARDED);
    EXPECT_EQ(GlobalLock(empty), nullptr);
}

// Past a block's last page nothing is mapped, so an overrun there faults at
// once instead of corrupting another block.
TEST(GlobalMemoryDeathTest, AccessPastTheLastPageFaults) {
    HGLOBAL h = GlobalAlloc(GHND, 100);
    auto* p = static_cast<volatile uint8_t*>(GlobalLock(h));
    EXPECT_DEATH(p[1 << 20] = 1, "");
    GlobalUnlock(h);
    GlobalFree(h);
}

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer the rest of the last page is off limits too.
TEST(GlobalMemoryDeathTest, OverrunByOneByteIsReportedUnderAsan) {
    HGLOBAL h = GlobalAlloc(GHND, 474);
    ASSERT_EQ(GlobalReAlloc(h, 948, GHND), h);
    auto* p = static_cast<volatile uint8_t*>(GlobalLock(h));
    p[947] = 1;
    EXPECT_DEATH(p[948] = 1, "use-after-poison|unknown-crash");
    GlobalUnlock(h);
    GlobalFree(h);
}

TEST(GlobalMemoryDeathTest, UseAfterFreeIsReportedUnderAsan) {
    HGLOBAL h = GlobalAlloc(GHND, 474);
    auto* p = static_cast<volatile uint8_t*>(GlobalLock(h));
    GlobalUnlock(h);
    ASSERT_EQ(GlobalFree(h), 0);
    EXPECT_DEATH(p[0] = 1, "use-after-poison|unknown-crash");
}
#endif

TEST(GetFreeSpace, ReportsHostMemoryOrTheOverrideCappedTo32Bits) {
    EXPECT_GT(GetFreeSpace(0), 0u);  // every Linux host reports some
    struct Case {
        int64_t bytes;
        DWORD expected;
    } cases[] = {
        {0, 0},
        {12345678, 12345678},
        {0xFFFFFFFFll, 0xFFFFFFFFu},
        {0x100000000ll, 0xFFFFFFFFu},
        {int64_t(1) << 40, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        w16::fake_free_space(c.bytes);
        EXPECT_EQ(GetFreeSpace(0), c.expected) << c.bytes;
    }
    w16::fake_free_space(-1);
    EXPECT_GT(GetFreeSpace(0), 0u);
}

}  // namespace
