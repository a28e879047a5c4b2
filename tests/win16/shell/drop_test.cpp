// drop_test.cpp — drop handles: counting, names cut to the caller's buffer,
// the point, the accept flag, and handles that are no drops.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shell/drop.h"
#include "win16/kernel.h"
#include "win16/shell.h"

using namespace w16;

namespace {

// "表" (0x95 0x5C): a double-byte character whose trail byte is a backslash.
const char kName[] = "C:\\DOCS\\\x95\x5C.TXT";  // 14 bytes

// Checks drop handles from creation to release: drop_create packs a point and a list of names into
// a handle, the DragQuery calls read them back, and DragFinish frees it. Tests that make a drop
// also finish it, so none leans on another's handle. The accept flag is a separate matter, kept
// per window and tested without a drop.
TEST(Drop, CountsAndReadsNames) {
    // The null and the empty entry take up no index, so four entries give two names and kName is
    // read at index 1, not 3.
    const char* files[] = {"A:\\ONE.TXT", nullptr, "", kName};
    HDROP h = drop_create(POINT{12, 34}, files, 4);
    ASSERT_NE(h, 0);
    EXPECT_EQ(DragQueryFile(h, 0xFFFF, nullptr, 0), 2u);  // empty names are left out
    char buf[80];
    EXPECT_EQ(DragQueryFile(h, 0, buf, sizeof buf), 10u);
    EXPECT_STREQ(buf, "A:\\ONE.TXT");
    EXPECT_EQ(DragQueryFile(h, 1, nullptr, 0), 14u);  // the length needed
    EXPECT_EQ(DragQueryFile(h, 1, buf, sizeof buf), 14u);
    EXPECT_STREQ(buf, kName);
    EXPECT_EQ(DragQueryFile(h, 2, buf, sizeof buf), 0u);
    POINT pt{};
    EXPECT_TRUE(DragQueryPoint(h, &pt));
    EXPECT_EQ(pt.x, 12);
    EXPECT_EQ(pt.y, 34);
    DragFinish(h);
    EXPECT_EQ(GlobalSize(h), 0u);
}

TEST(Drop, CutsNamesToTheBufferNeverInsideACharacter) {
    const char* files[] = {kName};
    HDROP h = drop_create(POINT{0, 0}, files, 1);
    ASSERT_NE(h, 0);
    struct Case {
        UINT cb;
        const char* text;
    };
    // One byte of cb goes to the terminator. With 5 there is room for 4 characters; with 10 there
    // is room for 9, which would end on the lone lead byte 0x95, so the text stops at 8.
    const Case cases[] = {
        {1, ""},
        {5, "C:\\D"},
        {9, "C:\\DOCS\\"},     // the double-byte character does not fit whole
        {10, "C:\\DOCS\\"},
        {11, "C:\\DOCS\\\x95\x5C"},
        {16, kName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cb);
        char buf[32];
        std::memset(buf, 'X', sizeof buf);
        EXPECT_EQ(DragQueryFile(h, 0, buf, c.cb), std::strlen(c.text));
        EXPECT_STREQ(buf, c.text);
        EXPECT_EQ(buf[c.cb], 'X');  // nothing written beyond cb bytes
    }
    // A real buffer of size 0 gives 0 and stays untouched, unlike a null buffer, which asks for
    // the length.
    char untouched = 'X';
    EXPECT_EQ(DragQueryFile(h, 0, &untouched, 0), 0u);
    EXPECT_EQ(untouched, 'X');
    DragFinish(h);
}

TEST(Drop, OverlongNamesAreCutWhenTheDropIsMade) {
    // The name is 3 + 400 = 403 bytes. The length read back is exactly kDropPathMax, so that limit
    // does not count the terminator.
    std::string longName = "C:\\" + std::string(400, 'A');
    const char* files[] = {longName.c_str()};
    HDROP h = drop_create(POINT{0, 0}, files, 1);
    ASSERT_NE(h, 0);
    EXPECT_EQ(DragQueryFile(h, 0, nullptr, 0), UINT(kDropPathMax));
    DragFinish(h);
}

TEST(Drop, NonClientPointAndEmptyDrop) {
    HDROP h = drop_create(POINT{-3, 10}, nullptr, 0);
    ASSERT_NE(h, 0);
    EXPECT_EQ(DragQueryFile(h, 0xFFFF, nullptr, 0), 0u);
    POINT pt{};
    EXPECT_FALSE(DragQueryPoint(h, &pt));
    // FALSE says the point lies outside the client area, but the point is filled in all the same.
    EXPECT_EQ(pt.x, -3);
    DragFinish(h);
    EXPECT_EQ(drop_create(POINT{0, 0}, nullptr, -1), 0);
}

TEST(Drop, HandlesThatAreNoDropsGiveNothing) {
    HGLOBAL other = GlobalAlloc(GHND, 64);
    ASSERT_NE(other, 0);
    char buf[16] = "keep";
    EXPECT_EQ(DragQueryFile(other, 0xFFFF, nullptr, 0), 0u);
    EXPECT_EQ(DragQueryFile(other, 0, buf, sizeof buf), 0u);
    EXPECT_STREQ(buf, "keep");
    POINT pt{};
    EXPECT_FALSE(DragQueryPoint(other, &pt));
    DragFinish(other);                   // not a drop: left alone
    EXPECT_EQ(GlobalSize(other), 64u);
    GlobalFree(other);
    EXPECT_EQ(DragQueryFile(0, 0xFFFF, nullptr, 0), 0u);
    DragFinish(0);
}

TEST(Drop, AcceptFlagFollowsDragAcceptFiles) {
    const HWND hwnd = 0x1234;
    EXPECT_FALSE(drop_accepts(hwnd));
    DragAcceptFiles(hwnd, TRUE);
    EXPECT_TRUE(drop_accepts(hwnd));
    EXPECT_FALSE(drop_accepts(hwnd + 1));
    DragAcceptFiles(hwnd, FALSE);
    EXPECT_FALSE(drop_accepts(hwnd));
    // Set once more so that drop_forget has a flag to clear.
    DragAcceptFiles(hwnd, TRUE);
    drop_forget(hwnd);
    EXPECT_FALSE(drop_accepts(hwnd));
    EXPECT_FALSE(drop_accepts(0));
}

}  // namespace
