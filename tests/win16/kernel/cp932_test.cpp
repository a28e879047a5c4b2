// cp932_test.cpp — code page 932: walking and cutting its texts, and
// converting them to and from Unicode, character by character and for whole
// strings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/cp932.h"

namespace {

using w16::cp932_to_unicode;
using w16::cp932_to_utf8;
using w16::unicode_to_cp932;
using w16::utf8_to_cp932;

bool is_lead(int b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

uint32_t decode(uint16_t code) {
    return code < 0x100 ? cp932_to_unicode((uint8_t)code, 0)
                        : cp932_to_unicode((uint8_t)(code >> 8), (uint8_t)code);
}

// The code unicode_to_cp932 gives, as one number; 0 for none.
uint16_t encode(uint32_t cp) {
    uint8_t out[2] = {0, 0};
    int n = unicode_to_cp932(cp, out);
    return n == 0 ? 0 : n == 1 ? out[0] : (uint16_t)(out[0] << 8 | out[1]);
}

TEST(Cp932, DecodesAsWindowsDoes) {
    struct Case {
        uint16_t code;
        uint32_t cp;
    } cases[] = {
        {0x41, 0x41},       {0x5C, 0x5C},       // backslash, not a yen sign
        {0x7E, 0x7E},       {0x7F, 0x7F},       {0xA1, 0xFF61},     // half-width katakana
        {0xB1, 0xFF71},     {0xDF, 0xFF9F},     {0x8140, 0x3000},   // ideographic space
        {0x8341, 0x30A2},   // ア: trail byte 'A'
        {0x835C, 0x30BD},   // ソ: trail byte '\'
        {0x955C, 0x8868},   // 表
        {0x817C, 0xFF0D},   // the Windows forms of the JIS punctuation
        {0x815F, 0xFF3C},   {0x8160, 0xFF5E},   {0x8161, 0x2225},   {0x8191, 0xFFE0},
        {0x81CA, 0xFFE2},   {0x889F, 0x4E9C},   // 亜, first kanji
        {0x8740, 0x2460},   // NEC row 13: circled one
        {0x8754, 0x2160},   {0x8782, 0x2116},   {0x879C, 0x222A},
        {0xED40, 0x7E8A},   // NEC-selected IBM extensions
        {0xEEFC, 0xFF02},   {0xFA40, 0x2170},   // IBM extensions
        {0xFA5C, 0x7E8A},   {0xFC4B, 0x9ED1},   {0xF040, 0xE000},   // user-defined area
        {0xF9FC, 0xE757},
        // No character: unused single bytes, unused rows and cells, broken pairs.
        {0x80, 0},          {0xA0, 0},          {0xFD, 0},          {0xFF, 0},
        {0x81, 0},          {0x8540, 0},        {0x81AD, 0},        {0x817F, 0},
        {0x813F, 0},        {0xFC4C, 0},        {0x81FD, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.code), c.cp) << std::hex << c.code;
    EXPECT_EQ(cp932_to_unicode(0x41, 0x41), 0u);  // a pair needs a lead byte
}

TEST(Cp932, SevenBitBytesAreAscii) {
    for (uint32_t b = 1; b < 0x80; b++) EXPECT_EQ(decode((uint16_t)b), b);
}

// Where several codes give one character, Windows writes the JIS X 0208
// code, then NEC row 13, then the IBM extension, never the NEC-selected one.
TEST(Cp932, EncodesDuplicatesWithTheCodeWindowsPrefers) {
    struct Case {
        uint32_t cp;
        uint16_t code;
    } cases[] = {
        {0x2252, 0x81E0}, {0x2261, 0x81DF}, {0x222B, 0x81E7}, {0x221A, 0x81E3},
        {0x22A5, 0x81DB}, {0x2220, 0x81DA}, {0x2235, 0x81E6}, {0x2229, 0x81BF},
        {0x222A, 0x81BE}, {0xFFE2, 0x81CA}, {0x2160, 0x8754}, {0x2169, 0x875D},
        {0x2116, 0x8782}, {0x2121, 0x8784}, {0x3231, 0x878A}, {0x2170, 0xFA40},
        {0x2179, 0xFA49}, {0x7E8A, 0xFA5C}, {0xFFE4, 0xFA55}, {0xFF07, 0xFA56},
        {0xFF02, 0xFA57}, {0x222E, 0x8793},
    };
    for (const Case& c : cases) EXPECT_EQ(encode(c.cp), c.code) << std::hex << c.cp;
}

TEST(Cp932, EncodesOnlyWhatItDecodes) {
    struct Case {
        uint32_t cp;
        uint16_t code;
    } cases[] = {
        {0x00, 0x00},   {0x5C, 0x5C},   {0xFF61, 0xA1}, {0x30BD, 0x835C}, {0xE757, 0xF9FC},
        {0xA5, 0},      // ¥ is not 0x5C
        {0x301C, 0},    // the JIS wave dash; CP932 has U+FF5E
        {0x80, 0},      {0xFFFD, 0},    {0xD800, 0},    {0x1F600, 0},     {0x110000, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(encode(c.cp), c.code) << std::hex << c.cp;
}

// Every character of the code page comes back as itself through its
// preferred code, and the single-byte/double-byte shape of the code fits.
TEST(Cp932, EveryCharacterRoundTrips) {
    int chars = 0, duplicates = 0;
    for (int lead = 1; lead < 256; lead++) {
        for (int trail = 0; trail < (is_lead(lead) ? 256 : 1); trail++) {
            uint16_t code = is_lead(lead) ? (uint16_t)(lead << 8 | trail) : (uint16_t)lead;
            uint32_t cp = decode(code);
            if (cp == 0) continue;
            chars++;
            uint16_t back = encode(cp);
            ASSERT_NE(back, 0) << std::hex << code;
            ASSERT_EQ(decode(back), cp) << std::hex << code;
            if (back != code) duplicates++;
        }
    }
    // JIS X 0208, half-width katakana, ASCII, the NEC and IBM extensions and
    // the 1880 user-defined codes.
    EXPECT_GT(chars, 9000);
    // The 374 NEC-selected IBM extensions and 24 of NEC row 13 and the IBM
    // extensions are second codes of characters that have a preferred one.
    EXPECT_EQ(duplicates, 398);
}

TEST(Cp932, StringsToUtf8) {
    struct Case {
        std::string cp932;
        std::string utf8;
    } cases[] = {
        {"", ""},
        {"C:\\WINDOWS\\", "C:\\WINDOWS\\"},
        {"\x83\x5C\x83\x74\x83\x67\\\x95\x5C.txt", "ソフト\\表.txt"},
        {"\xB1\xB2\xDF", "ｱｲﾟ"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},  // a zero byte is a character
        {"\x81", "\xEF\xBF\xBD"},                          // lead byte at the end
        {"\x81 A", "\xEF\xBF\xBD A"},                     // lead byte before a non-trail
        {"\x85\x40x", "\xEF\xBF\xBDx"},                   // an unknown pair is one character
        {"\x80\xA0\xFD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) EXPECT_EQ(cp932_to_utf8(c.cp932), c.utf8) << c.utf8;
}

TEST(Cp932, StringsFromUtf8) {
    struct Case {
        std::string utf8;
        bool ok;
        std::string cp932;
    } cases[] = {
        {"", true, ""},
        {"ソフト\\表.txt", true, "\x83\x5C\x83\x74\x83\x67\\\x95\x5C.txt"},
        {"ｱｲ", true, "\xB1\xB2"},
        {std::string("a\0b", 3), true, std::string("a\0b", 3)},
        {"\xC0\xAF", false, ""},           // overlong '/'
        {"\xE0\x80\xAF", false, ""},       // overlong, three bytes
        {"\xED\xA0\x80", false, ""},       // a surrogate
        {"\xF4\x90\x80\x80", false, ""},   // above U+10FFFF
        {"a\xE3\x81", false, "a"},         // cut short; partly converted
        {"\x80", false, ""},               // a lone continuation byte
        {"\xFF", false, ""},
        {"ab\xC2\xA5", false, "ab"},       // ¥ has no form
        {"\xF0\x9F\x98\x80", false, ""},   // nor has an emoji
    };
    for (const Case& c : cases) {
        std::string out = "junk";
        EXPECT_EQ(utf8_to_cp932(c.utf8, &out), c.ok) << c.utf8;
        EXPECT_EQ(out, c.cp932) << c.utf8;
    }
}

TEST(Cp932, WholeCodePageRoundTripsAsOneString) {
    std::string all;
    for (int lead = 1; lead < 256; lead++) {
        for (int trail = 0x40; trail <= 0xFC; trail++) {
            if (!is_lead(lead) && trail > 0x40) break;
            uint16_t code = is_lead(lead) ? (uint16_t)(lead << 8 | trail) : (uint16_t)lead;
            uint32_t cp = decode(code);
            if (cp == 0 || encode(cp) != code) continue;
            if (is_lead(lead)) all += (char)lead;
            all += (char)(is_lead(lead) ? trail : lead);
        }
    }
    std::string utf8 = cp932_to_utf8(all);
    std::string back;
    ASSERT_TRUE(utf8_to_cp932(utf8, &back));
    EXPECT_EQ(back, all);
}

// ---- Walking and cutting -----------------------------------------------------

using w16::cp932_char_len;
using w16::cp932_copy;
using w16::cp932_cut;
using w16::cp932_decoded_len;
using w16::cp932_ends_in_lone_lead;
using w16::cp932_next;
using w16::cp932_prev;

// a, ソ (0x83 0x5C, its trail byte a '\'), '\', 表 (0x95 0x5C), |, ア (0x83
// 0x41), ｱ (0xB1, half-width), 0x80, 0xA0 and 0xFD (single bytes), z, and a
// lone lead byte at the end.
constexpr std::string_view kMixed("a\x83\x5C\\\x95\x5C|\x83\x41\xB1\x80\xA0\xFDz\x83", 15);
const std::vector<size_t> kMixedStarts = {0, 1, 3, 4, 6, 7, 9, 10, 11, 12, 13, 14};  // then 15

TEST(Cp932, CharacterLengthsAtAPosition) {
    struct Case {
        std::string_view text;
        size_t at;
        size_t len;      // as AnsiNext walks
        size_t decoded;  // as cp932_to_utf8 reads
    } cases[] = {
        {"a", 0, 1, 1},
        {"\x81\x40", 0, 2, 2},                      // the first lead byte
        {"\x9F\xFC", 0, 2, 2},                      // the last of the first range
        {"\xE0\x40", 0, 2, 2},                      // the first of the second range
        {"\xFC\x40", 0, 2, 2},                      // the last lead byte
        {"\x80\x40", 0, 1, 1},                      // 0x80, 0xA0, 0xFD-0xFF lead nothing
        {"\xA0\x40", 0, 1, 1},
        {"\xFD\x40", 0, 1, 1},
        {"\xFF\x40", 0, 1, 1},
        {"\xDF\x40", 0, 1, 1},                      // half-width katakana
        {"\x83", 0, 1, 1},                          // a lead byte in the last place
        {"a\x83", 1, 1, 1},
        {"\x81\x7F", 0, 2, 1},                      // 0x7F is no trail byte
        {"\x81\x3F", 0, 2, 1},                      // nor is anything below 0x40
        {std::string_view("\x81\0", 2), 0, 2, 1},  // counted: the zero is inside the text
        {"\x83\x5C\x83\x5C", 1, 1, 1},              // a trail byte on its own is one byte
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp932_char_len(c.text, c.at), c.len) << testing::PrintToString(c.text) << " at " << c.at;
        EXPECT_EQ(cp932_decoded_len(c.text, c.at), c.decoded) << testing::PrintToString(c.text);
    }
    // Zero-terminated: the terminator is never a trail byte.
    EXPECT_EQ(cp932_char_len("\x83"), 1u);
    EXPECT_EQ(cp932_char_len("\x83\x5C"), 2u);
}

TEST(Cp932, NextAndPrevStepOverWholeCharactersOfMixedText) {
    std::vector<size_t> forward;
    for (size_t i = 0; i < kMixed.size(); i = cp932_next(kMixed, i)) forward.push_back(i);
    EXPECT_EQ(forward, kMixedStarts);
    EXPECT_EQ(cp932_next(kMixed, kMixed.size()), kMixed.size()) << "stays at the end";

    std::vector<size_t> backward;
    for (size_t i = kMixed.size(); i > 0;) backward.insert(backward.begin(), i = cp932_prev(kMixed, i));
    EXPECT_EQ(backward, kMixedStarts);
    EXPECT_EQ(cp932_prev(kMixed, 0), 0u);
    EXPECT_EQ(cp932_prev(kMixed, 2), 1u) << "from ソ's trail byte '\\': ソ itself";
    EXPECT_EQ(cp932_prev(kMixed, 5), 4u) << "from 表's trail byte";
    EXPECT_EQ(cp932_prev(kMixed, 99), 14u) << "beyond the end: the last character";

    // The zero-terminated walks agree with the counted ones.
    std::string z(kMixed);
    std::vector<size_t> zf, zb;
    for (const char* p = z.c_str(); *p; p = cp932_next(p)) zf.push_back(size_t(p - z.c_str()));
    for (size_t i = z.size(); i > 0;) {
        i = size_t(cp932_prev(z.c_str(), z.c_str() + i) - z.c_str());
        zb.insert(zb.begin(), i);
    }
    EXPECT_EQ(zf, kMixedStarts);
    EXPECT_EQ(zb, kMixedStarts);
    const char* end = z.c_str() + z.size();
    EXPECT_EQ(cp932_next(end), end) << "stays on the terminator";
    EXPECT_EQ(cp932_prev(z.c_str(), z.c_str()), z.c_str());
}

TEST(Cp932, CutNeverSplitsACharacter) {
    struct Case {
        std::string_view text;
        size_t max;
        size_t cut;
    } cases[] = {
        {"abc", 2, 2},
        {"abc", 9, 3},
        {"abc", 0, 0},
        {"a\x83\x5C", 2, 1},        // a lead byte in the last place that fits: left out
        {"a\x83\x5C", 3, 3},
        {"\x83\x5C", 1, 0},
        {"ab\x83", 3, 3},            // a lone lead byte at the end of the text is kept
        {"ab\x83", 2, 2},
        {"\xB1\xB2\xB3", 2, 2},      // half-width katakana are one byte each
        {"\x80\xA0\xFD\x40", 3, 3},  // so are 0x80, 0xA0 and 0xFD
        {kMixed, 3, 3},
        {kMixed, 5, 4},              // 表 does not fit
        {kMixed, 8, 7},              // ア does not fit
        {kMixed, 14, 14},
        {kMixed, 15, 15},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cp932_cut(c.text, c.max), c.cut) << testing::PrintToString(c.text) << " to " << c.max;
    // With the decoder's rule a lead byte before a non-trail byte stands alone.
    EXPECT_EQ(cp932_cut("a\x81\x7F", 2), 1u);
    EXPECT_EQ(cp932_cut("a\x81\x7F", 2, cp932_decoded_len), 2u);
}

TEST(Cp932, CopyIsCutAndAlwaysTerminated) {
    struct Case {
        std::string_view text;
        size_t size;
        std::string_view want;
    } cases[] = {
        {"abc", 1, ""},
        {"abc", 3, "ab"},
        {"abc", 4, "abc"},
        {"abc", 8, "abc"},
        {"a\x83\x5C", 3, "a"},  // 2 bytes of room, the lead byte in the last place
        {"a\x83\x5C", 4, "a\x83\x5C"},
        {"ab\x83", 4, "ab\x83"},  // a lone lead byte at the end fits alone
        {"", 1, ""},
    };
    for (const Case& c : cases) {
        char buf[12];
        std::memset(buf, 'X', sizeof buf);
        size_t n = cp932_copy(buf, c.size, c.text);
        EXPECT_EQ(n, c.want.size()) << testing::PrintToString(c.text) << " into " << c.size;
        EXPECT_EQ(std::string_view(buf, n), c.want);
        EXPECT_EQ(buf[n], '\0');
        for (size_t i = c.size; i < sizeof buf; i++) EXPECT_EQ(buf[i], 'X') << "written beyond the buffer";
    }
    char one = 'X';
    EXPECT_EQ(cp932_copy(&one, 0, "abc"), 0u);
    EXPECT_EQ(one, 'X') << "a buffer of no bytes is not written";
    EXPECT_EQ(cp932_copy(nullptr, 8, "abc"), 0u);
}

TEST(Cp932, LoneLeadByteAtTheEnd) {
    struct Case {
        std::string_view text;
        bool lone;
    } cases[] = {
        {"", false},         {"a", false},           {"\x83", true},
        {"a\x83", true},     {"\x83\x83", false},    // 0x83 is a trail byte as well
        {"\x83\x83\x83", true}, {"\x83\x5C", false}, {"\xB1", false},
        {kMixed, true},      {kMixed.substr(0, 14), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cp932_ends_in_lone_lead(c.text), c.lone) << testing::PrintToString(c.text);
}

TEST(Cp932, LossyUtf8KeepsWhatHasAForm) {
    struct Case {
        std::string utf8, cp932;
    };
    const Case cases[] = {
        {"abc", "abc"},
        {"\xe6\x97\xa5\xe6\x9c\xac", "\x93\xfa\x96\x7b"},
        {"\xef\xbd\xb1", "\xb1"},             // half-width katakana: one byte
        {"\xe2\x82\xac", "?"},                // euro sign: no form
        {"a\xff" "b", "ab"},                  // a stray byte is dropped
        {"\xe6\x97", ""},                     // cut short
        {"\xf0\x9f\x98\x80", "?"},            // outside the BMP
    };
    for (const Case& c : cases) EXPECT_EQ(w16::utf8_to_cp932_lossy(c.utf8), c.cp932) << c.utf8;
}

}  // namespace
