// cmdline_test.cpp — parameter strings split into words as a Windows
// command line is split.
#include <gtest/gtest.h>

#include "kernel/cmdline.h"

using w16::split_command_line;

namespace {

struct Case {
    const char* text;
    std::vector<std::string> words;
};

TEST(CommandLine, SplitsAsTheCRuntimeDoes) {
    const Case cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"a b\tc", {"a", "b", "c"}},
        {"  lead  and  trail  ", {"lead", "and", "trail"}},
        {"\"two words\" x", {"two words", "x"}},
        {"pre\"quoted part\"post", {"prequoted partpost"}},
        {"\"\"", {""}},
        {"a \"\" b", {"a", "", "b"}},
        {"\"unclosed quote", {"unclosed quote"}},
        {"\"a \"\"quoted\"\" word\"", {"a \"quoted\" word"}},
        {"C:\\DIR\\FILE.TXT", {"C:\\DIR\\FILE.TXT"}},
        {"a\\\\b", {"a\\\\b"}},                     // backslashes alone are plain
        {"\\\"x", {"\"x"}},                         // 1 backslash: a literal quote
        {"\\\\\"x y\"", {"\\x y"}},                 // 2: one backslash, the quote groups
        {"\\\\\\\"x", {"\\\"x"}},                   // 3: one backslash and a quote
        {"\"C:\\Path With\\\\\" next", {"C:\\Path With\\", "next"}},
        {"a;b $(rm x) `id` |&<>%PATH%", {"a;b", "$(rm", "x)", "`id`", "|&<>%PATH%"}},
        // A CP932 character whose trail byte is 0x5C stays one character:
        // the quote after it closes the group instead of being escaped.
        {"\"\x83\x5C\" z", {"\x83\x5C", "z"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(split_command_line(c.text), c.words);
    }
}

TEST(CommandLine, NullIsNoWords) { EXPECT_TRUE(split_command_line(nullptr).empty()); }

}  // namespace
