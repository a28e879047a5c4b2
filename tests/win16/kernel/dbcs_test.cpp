// dbcs_test.cpp — walking, case mapping and comparing code page 932 strings
// whose trail bytes look like '\', '|' and ASCII letters.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "win16/kernel.h"

namespace {

// ソ 0x83 0x5C, 表 0x95 0x5C, ア 0x83 0x41, ポ 0x83 0x7C ('|'), ｱ 0xB1.
const char kMixed[] = "a\x83\x5C\\\x95\x5C|\x83\x41\x83\x7C\xB1z";
const std::vector<int> kMixedStarts = {0, 1, 3, 4, 6, 7, 9, 11, 12};  // then 13, the zero

TEST(Dbcs, LeadBytesAreTheCodePageRanges) {
    struct Case {
        BYTE b;
        BOOL lead;
    } cases[] = {{0x00, FALSE}, {0x5C, FALSE}, {0x7F, FALSE}, {0x80, FALSE}, {0x81, TRUE},
                 {0x9F, TRUE},  {0xA0, FALSE}, {0xA1, FALSE}, {0xDF, FALSE}, {0xE0, TRUE},
                 {0xEF, TRUE},  {0xFC, TRUE},  {0xFD, FALSE}, {0xFF, FALSE}};
    for (const Case& c : cases) EXPECT_EQ(IsDBCSLeadByte(c.b), c.lead) << (int)c.b;
}

TEST(Dbcs, AnsiNextStepsOverWholeCharacters) {
    std::vector<int> starts;
    const char* p = kMixed;
    while (*p != '\0') {
        starts.push_back((int)(p - kMixed));
        p = AnsiNext(p);
    }
    EXPECT_EQ(starts, kMixedStarts);
    EXPECT_EQ(AnsiNext(p), p);  // stays on the terminator
    const char lone[] = "a\x83";
    EXPECT_EQ(AnsiNext(lone + 1), lone + 2);  // a lead byte before the end is one byte
}

TEST(Dbcs, AnsiPrevFindsTheCharacterBefore) {
    for (size_t i = 1; i < kMixedStarts.size(); i++)
        EXPECT_EQ(AnsiPrev(kMixed, kMixed + kMixedStarts[i]), kMixed + kMixedStarts[i - 1]) << i;
    EXPECT_EQ(AnsiPrev(kMixed, kMixed + 13), kMixed + 12);
    EXPECT_EQ(AnsiPrev(kMixed, kMixed), kMixed);
    // From a trail byte: the character it belongs to. ソ's trail byte is '\',
    // which a backwards scan would take for a character of its own.
    EXPECT_EQ(AnsiPrev(kMixed, kMixed + 2), kMixed + 1);
    EXPECT_EQ(AnsiPrev(kMixed, kMixed + 8), kMixed + 7);
}

// A path cut at its last backslash: the trail bytes of ソ and 表 are not one.
TEST(Dbcs, BackslashSearchBackwardsSkipsTrailBytes) {
    const char path[] = "C:\\\x83\x5C\x83\x74\x83\x67\\\x95\x5C";  // C:\ソフト\表
    const char* last = nullptr;
    for (const char* p = path; *p != '\0'; p = AnsiNext(p))
        if (*p == '\\') last = p;
    EXPECT_EQ(last, path + 9);
    const char* q = path + std::strlen(path);
    q = AnsiPrev(path, q);
    EXPECT_EQ(q, path + 10);  // 表, not its trail byte
    q = AnsiPrev(path, q);
    EXPECT_EQ(*q, '\\');
    EXPECT_EQ(q, path + 9);
}

TEST(Dbcs, CaseMappingTouchesOnlyAsciiLetters) {
    struct Case {
        const char* in;
        const char* upper;
        const char* lower;
    } cases[] = {
        {"abcXYZ09_", "ABCXYZ09_", "abcxyz09_"},
        {"\x83\x41", "\x83\x41", "\x83\x41"},                     // ア stays ア
        {"a\x83\x61z", "A\x83\x61Z", "a\x83\x61z"},               // ヂ's trail is 'a'
        {"\x82\x81\x82\x60", "\x82\x81\x82\x60", "\x82\x81\x82\x60"},  // full-width ａＡ
        {"\xB1\xC1x", "\xB1\xC1X", "\xB1\xC1x"},                  // half-width katakana
        {"c:\\\x83\x5C\x83\x74\x83\x67\\a.EXE", "C:\\\x83\x5C\x83\x74\x83\x67\\A.EXE",
         "c:\\\x83\x5C\x83\x74\x83\x67\\a.exe"},
        {"x\x83", "X\x83", "x\x83"},                               // lead byte at the end
    };
    for (const Case& c : cases) {
        char buf[64];
        std::strcpy(buf, c.in);
        EXPECT_EQ(AnsiUpper(buf), buf);
        EXPECT_STREQ(buf, c.upper) << c.in;
        std::strcpy(buf, c.in);
        EXPECT_EQ(AnsiLower(buf), buf);
        EXPECT_STREQ(buf, c.lower) << c.in;
    }
    // A 16-bit program may pass one character in place of the string.
    EXPECT_EQ((uintptr_t)AnsiUpper(reinterpret_cast<LPSTR>((uintptr_t)'q')), (uintptr_t)'Q');
    EXPECT_EQ((uintptr_t)AnsiLower(reinterpret_cast<LPSTR>((uintptr_t)'Q')), (uintptr_t)'q');
}

int sign(int v) { return (v > 0) - (v < 0); }

TEST(Dbcs, ComparisonsKeepTrailBytes) {
    struct Case {
        const char* a;
        const char* b;
        int cmp;
        int cmpi;
    } cases[] = {
        {"abc", "abc", 0, 0},
        {"ABC", "abc", -1, 0},
        {"C:\\TOOLS\\A.EXE", "c:\\tools\\a.exe", -1, 0},
        {"\x83\x41", "\x83\x61", -1, -1},   // ア and ヂ differ only in a trail 'A'/'a'
        {"\x83\x5C", "\x83\x5C", 0, 0},     // ソ
        {"\x83\x5Cx", "\x83\x5CX", 1, 0},
        {"a", "B", 1, -1},
        {"", "a", -1, -1},
        {"ab", "abc", -1, -1},
        {"\xB1", "a", 1, 1},                // bytes compare unsigned
        {"\x83", "\x83\x41", -1, -1},       // a cut lead byte sorts first
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sign(lstrcmp(c.a, c.b)), c.cmp) << c.a << " " << c.b;
        EXPECT_EQ(sign(lstrcmp(c.b, c.a)), -c.cmp) << c.a << " " << c.b;
        EXPECT_EQ(sign(lstrcmpi(c.a, c.b)), c.cmpi) << c.a << " " << c.b;
        EXPECT_EQ(sign(lstrcmpi(c.b, c.a)), -c.cmpi) << c.a << " " << c.b;
    }
}

TEST(Dbcs, CopyConcatenateAndLength) {
    char buf[32] = "C:\\";
    EXPECT_EQ(lstrcat(buf, "\x83\x5C\x83\x74\x83\x67"), buf);
    EXPECT_STREQ(buf, "C:\\\x83\x5C\x83\x74\x83\x67");
    EXPECT_EQ(lstrlen(buf), 9);  // bytes, not characters
    EXPECT_EQ(lstrcpy(buf, "\x95\x5C"), buf);
    EXPECT_STREQ(buf, "\x95\x5C");
    EXPECT_EQ(lstrlen(""), 0);
    EXPECT_EQ(lstrlen(nullptr), 0);
    EXPECT_EQ(lstrcpy(nullptr, "x"), nullptr);
    EXPECT_EQ(lstrcat(buf, nullptr), nullptr);
    EXPECT_STREQ(buf, "\x95\x5C");
}

}  // namespace
