// selector_test.cpp — far pointers: flat pointers through an LPARAM and back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "win16/kernel.h"

namespace {

static char g_static_text[] = "static";

TEST(FarPointer, RoundTripsExactlyForEveryKindOfMemory) {
    char stack_text[] = "stack";
    std::vector<char> heap(200000, 'h');
    HGLOBAL h = GlobalAlloc(GHND, 70000);
    auto* global = static_cast<char*>(GlobalLock(h));
    const char* pointers[] = {stack_text, g_static_text, heap.data(), heap.data() + 1,
                              heap.data() + 65535, heap.data() + 65536, heap.data() + 199999,
                              global, global + 69999, "literal"};
    for (const char* p : pointers) {
        LPARAM lp = MAKELP_PTR(p);
        EXPECT_NE(lp, 0);
        EXPECT_EQ(LPTR(lp), p);
        EXPECT_EQ(LOWORD(lp), (WORD)((uintptr_t)p & 0xFFFF));  // the offset is the low word
        EXPECT_EQ(MAKELP_PTR(p), lp);                           // and it is stable
    }
    EXPECT_STREQ(static_cast<const char*>(LPTR(MAKELP_PTR(stack_text))), "stack");
    GlobalUnlock(h);
    GlobalFree(h);
}

TEST(FarPointer, OneSelectorPerRegion) {
    std::vector<char> heap(4 << 16);
    uintptr_t base = ((uintptr_t)heap.data() + 0xFFFF) & ~(uintptr_t)0xFFFF;  // a region start
    auto at = [&](uintptr_t off) { return reinterpret_cast<char*>(base + off); };
    WORD sel = HIWORD(MAKELP_PTR(at(0)));
    EXPECT_EQ(HIWORD(MAKELP_PTR(at(0xFFFF))), sel);
    EXPECT_NE(HIWORD(MAKELP_PTR(at(0x10000))), sel);
    EXPECT_NE(HIWORD(MAKELP_PTR(at(0x20000))), HIWORD(MAKELP_PTR(at(0x10000))));
    EXPECT_NE(sel, 0);
}

TEST(FarPointer, NullAndUnknownSelectorsGiveNull) {
    EXPECT_EQ(MAKELP_PTR(nullptr), 0);
    EXPECT_EQ(LPTR(0), nullptr);
    EXPECT_EQ(LPTR(0x00001234), nullptr);           // selector 0 with an offset
    EXPECT_EQ(LPTR((LPARAM)0xFFFF0000u), nullptr);  // a selector never given out
}

// Thousands of regions force the look-up table to grow several times; every
// far pointer made before must still come back.
TEST(FarPointer, EarlierPointersSurviveManyRegions) {
    std::vector<std::pair<const void*, LPARAM>> made;
    const uintptr_t base = (uintptr_t)0x7e0000000000ull;  // far from this process's memory
    for (uintptr_t i = 0; i < 5000; i++) {
        const void* p = reinterpret_cast<const void*>(base + (i << 16) + (i & 0xFFFF));
        made.emplace_back(p, MAKELP_PTR(p));
    }
    for (const auto& [p, lp] : made) ASSERT_EQ(LPTR(lp), p);
    for (const auto& [p, lp] : made) ASSERT_EQ(MAKELP_PTR(p), lp);
}

}  // namespace
