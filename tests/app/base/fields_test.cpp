// fields_test.cpp — copies into the bar's fixed-size fields never split a
// Shift-JIS character and never run past the field.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/fields.h"
#include "launcher/launchlist.h"

namespace {

// 0x82 0xA0 is one double-byte character (hiragana a).
std::string Text(int nAscii, int nDouble, const char* pszTail = "") {
    std::string s(nAscii, 'a');
    for (int i = 0; i < nDouble; i++) s += "\x82\xA0";
    return s + pszTail;
}

TEST(Fields, ATextIsCutBeforeTheFirstCharacterThatDoesNotFitWhole) {
    struct Case {
        const char* what;
        std::string src;
        size_t cbExpected;
    };
    const Case cases[] = {
        {"fits exactly", Text(47, 0), 47},
        {"ASCII too long", Text(60, 0), 47},
        {"lead byte at the 47th byte", Text(46, 1), 46},
        {"lead byte at the 46th byte fits", Text(45, 1), 47},
        {"double-byte only", Text(0, 30), 46},
        {"a lone lead byte at the end stays: nothing of it is split", Text(10, 0, "\x82"), 11},
        {"empty", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LaunchEntry e;
        std::memset(&e, 0x55, sizeof e);
        CopyField(e.Title, sizeof e.Title, c.src.c_str());
        EXPECT_EQ(c.cbExpected, std::strlen(e.Title));
        EXPECT_EQ(0, std::memcmp(e.Title, c.src.data(), c.cbExpected));
        // Nothing past the field changed.
        EXPECT_EQ(0x55, (unsigned char)((char*)&e.rc)[0]);
    }
}

TEST(Fields, CopyCutTakesOnlyThePartItIsGiven) {
    char sz[80];
    std::string s = Text(3, 2);  // "aaa" and two characters, 7 bytes
    CopyCut(sz, sizeof sz, s.c_str(), 4);  // ends inside the first character
    EXPECT_STREQ("aaa", sz);
    CopyCut(sz, sizeof sz, s.c_str(), 5);
    EXPECT_EQ(Text(3, 1), sz);
    CopyCut(sz, 1, s.c_str(), s.size());
    EXPECT_STREQ("", sz);
}

}  // namespace
