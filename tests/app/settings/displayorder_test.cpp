// displayorder_test.cpp — parsing and formatting the Display text of the tool items.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "settings/displayorder.h"

namespace {

std::vector<WORD> Order() {
    std::vector<WORD> v;
    for (int i = 0; i < DISPLAY_SLOTS && DisplayOrder[i] != TI_END; i++) v.push_back(DisplayOrder[i]);
    return v;
}

struct ParseCase {
    const char* text;
    BOOL result;
    std::vector<WORD> order;
};

TEST(DisplayOrder, ParsesCharactersIntoSlots) {
    const WORD S = TI_SEPARATOR;
    const ParseCase cases[] = {
        {"1234*5*678**A**B*D*E", 1, {1, 2, 3, 4, S, 5, S, 6, 7, 8, S, S, 10, S, S, 11, S, 13, S, 14}},
        {"12A0345", 1, {1, 2, 10}},     // "0" ends the order
        {"1FZaz2A", 1, {1, 2, 10}},     // values 15..61 name no tool item and are dropped
        {"1#2A", 1, {1}},               // any other character ends the order as 0 does
        {"", 1, {}},
    };
    for (const ParseCase& c : cases) {
        EXPECT_EQ(ParseDisplayOrder(c.text), c.result) << c.text;
        EXPECT_EQ(Order(), c.order) << c.text;
    }
}

TEST(DisplayOrder, TooLongTextFillsAllSlotsAndFails) {
    std::string s63(63, '*'), s64(64, '*'), s70(70, '*');
    EXPECT_EQ(ParseDisplayOrder(s63.c_str()), 1);
    EXPECT_EQ(DisplayOrder[63], TI_END);
    EXPECT_EQ(ParseDisplayOrder(s64.c_str()), 0);
    EXPECT_EQ(DisplayOrder[63], TI_SEPARATOR);
    EXPECT_EQ(ParseDisplayOrder(s70.c_str()), 0);
    EXPECT_EQ(Order().size(), 64u);
}

TEST(DisplayOrder, FormatRoundTripsAndNeverOverrunsTheBuffer) {
    char buf[DISPLAY_SLOTS + 8];
    ParseDisplayOrder("1234*5*678**A**B*D*E");
    EXPECT_EQ(FormatDisplayOrder(buf), 1);
    EXPECT_STREQ(buf, "1234*5*678**A**B*D*E");

    std::string full(64, '*');
    ParseDisplayOrder(full.c_str());
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(FormatDisplayOrder(buf), 0);
    EXPECT_EQ(std::string(buf), std::string(63, '*'));
    EXPECT_EQ(buf[64], 'x');  // nothing written past the 64-byte buffer

    DisplayOrder[0] = 62;  // a value no character names
    DisplayOrder[1] = TI_END;
    EXPECT_EQ(FormatDisplayOrder(buf), 1);
    EXPECT_STREQ(buf, "@");
}

}  // namespace
