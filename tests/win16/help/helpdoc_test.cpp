// helpdoc_test.cpp — the help file format: blocks, joining of lines, damaged
// input, the lookups, the wrapping of Japanese and ASCII text, and the
// program's own help source.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/cp932.h"
#include "help/helpdoc.h"
#include "kernel/cp932.h"

using namespace w16;

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

HelpDoc parse(const std::string& cp932) {
    HelpDoc doc;
    EXPECT_TRUE(help_parse(cp932, &doc));
    return doc;
}

// Every character 8 pixels per byte, as the system font draws them.
int cells(const char*, size_t len) { return (int)len * 8; }

std::vector<std::string> wrap(const std::string& text, int width) {
    std::vector<std::string> out;
    for (const HelpLine& l : help_wrap(text, width, cells)) out.push_back(text.substr(l.offset, l.length));
    return out;
}

TEST(HelpDocTest, BlocksOfEachKindWithTheirTexts) {
    HelpDoc doc = parse(qvtest::cp932(".help 1\r\n.title ヘルプ\r\n; note\r\n.topic 7 はじめに\r\n"
                           "First line\r\nsecond line.\r\n\r\n.section 見出し\r\n* item one\r\n"
                           "  goes on\r\n* item two\r\n.term 名前\r\n説明の\r\n続き\r\n\\.INI file\r\n"));
    EXPECT_TRUE(doc.problems.empty());
    EXPECT_EQ(qvtest::cp932("ヘルプ"), doc.title);
    struct Want {
        HelpBlockKind kind;
        const char* text;
        const char* term;
    } want[] = {
        {HelpBlockKind::kTopic, "はじめに", ""},
        {HelpBlockKind::kParagraph, "First line second line.", ""},
        {HelpBlockKind::kSection, "見出し", ""},
        {HelpBlockKind::kBullet, "item one goes on", ""},
        {HelpBlockKind::kBullet, "item two", ""},
        // Japanese lines join without a blank; the escaped line continues it.
        {HelpBlockKind::kTerm, "説明の続き.INI file", "名前"},
    };
    ASSERT_EQ(std::size(want), doc.blocks.size());
    for (size_t i = 0; i < doc.blocks.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(want[i].kind, doc.blocks[i].kind);
        EXPECT_EQ(qvtest::cp932(want[i].text), doc.blocks[i].text);
        EXPECT_EQ(qvtest::cp932(want[i].term), doc.blocks[i].term);
    }
    EXPECT_EQ(7u, doc.blocks[0].context);
    EXPECT_EQ(4, doc.blocks[0].line);
}

TEST(HelpDocTest, OnlyAVersionOneHelpFileIsAccepted) {
    const char* refused[] = {"", "hello\n.help 1\n", ".help 2\n", ".HELP 1\n", "MZ\x90\x00"};
    for (const char* bytes : refused) {
        HelpDoc doc;
        doc.title = "stale";
        EXPECT_FALSE(help_parse(bytes, &doc)) << bytes;
        EXPECT_TRUE(doc.title.empty() && doc.blocks.empty());
    }
    HelpDoc doc;
    EXPECT_TRUE(help_parse(".help 1", &doc)) << "no line end, no body";
    EXPECT_TRUE(help_parse(std::string(kHelpMaxBytes + 1, '\n').replace(0, 8, ".help 1\n"), &doc) == false);
}

TEST(HelpDocTest, DamagedFileShowsWhatItCanAndNotesEachFault) {
    HelpDoc doc = parse(read_file(QV_TEST_DATA "/win16/help/data/damaged.hlp"));
    EXPECT_GE(doc.problems.size(), 6u) << "each bad directive is noted";
    for (const HelpBlock& b : doc.blocks) {
        EXPECT_NE(HelpBlockKind::kTopic, b.kind) << "a topic without a valid number is no topic";
        for (char c : b.text) EXPECT_GE((unsigned char)c, 0x20) << "controls become blanks";
    }
    EXPECT_EQ("Broken", doc.title);
}

TEST(HelpDocTest, SizesAreBoundedWithoutSplittingACharacter) {
    std::string kanji = qvtest::cp932("漢");
    std::string text(".help 1\n.title ");
    for (int i = 0; i < 200; i++) text += kanji;
    text += "\n";
    for (int i = 0; i < 6000; i++) text += kanji;  // one paragraph of 12000 bytes
    HelpDoc doc = parse(text);
    EXPECT_LE(doc.title.size(), kHelpMaxTitleBytes);
    EXPECT_EQ(0u, doc.title.size() % 2);
    ASSERT_EQ(1u, doc.blocks.size());
    EXPECT_LE(doc.blocks[0].text.size(), kHelpMaxBlockBytes);
    EXPECT_EQ(0u, doc.blocks[0].text.size() % 2);
    EXPECT_FALSE(doc.problems.empty());

    std::string many(".help 1\n");
    for (size_t i = 0; i < kHelpMaxBlocks + 10; i++) many += "* x\n";
    HelpDoc big = parse(many);
    EXPECT_EQ(kHelpMaxBlocks, big.blocks.size());
    EXPECT_FALSE(big.problems.empty());
}

TEST(HelpDocTest, ContextAndKeyLookups) {
    HelpDoc doc = parse(qvtest::cp932(".help 1\n.topic 10 バーの使い方\ntext\n.section Auto Hide\n.topic 4294967295 最後\n"));
    EXPECT_EQ(0, help_find_context(doc, 10));
    EXPECT_EQ(3, help_find_context(doc, 4294967295u));
    EXPECT_EQ(-1, help_find_context(doc, 11));
    EXPECT_EQ(2, help_find_key(doc, "auto hide"));
    EXPECT_EQ(0, help_find_key(doc, qvtest::cp932("使い")));
    EXPECT_EQ(-1, help_find_key(doc, ""));
    EXPECT_EQ(-1, help_find_key(doc, "text")) << "paragraphs are not searched";
    // A trail byte that looks like a letter is not a match: "ソ" is 0x83 0x5C.
    HelpDoc so = parse(qvtest::cp932(".help 1\n.section ソ\n"));
    EXPECT_EQ(-1, help_find_key(so, "\\"));
}

struct WrapCase {
    const char* name;
    const char* text;
    int width;
    std::vector<const char*> lines;
};

TEST(HelpWrapTest, BreaksWhereJapaneseAndEnglishAllowIt) {
    const WrapCase cases[] = {
        {"kanji break anywhere", "あいうえお", 32, {"あい", "うえ", "お"}},
        {"closing marks stay with the character before", "あい。うえ", 32, {"あ", "い。", "うえ"}},
        {"two marks in a row", "あ」。い", 48, {"あ」。", "い"}},
        {"ascii words break at blanks", "one two three", 64, {"one two", "three"}},
        {"blanks at a break are dropped", "aaaa    bbbb", 32, {"aaaa", "bbbb"}},
        {"a long word is cut", "abcdefghij", 32, {"abcd", "efgh", "ij"}},
        {"mixed", "Quorvelの設定", 64, {"Quorvel", "の設定"}},
        {"too narrow still moves on", "あa", 4, {"あ", "a"}},
        {"fits whole", "short", 400, {"short"}},
        {"empty", "", 40, {}},
        {"only blanks", "   ", 40, {}},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> want;
        for (const char* l : c.lines) want.push_back(qvtest::cp932(l));
        EXPECT_EQ(want, wrap(qvtest::cp932(c.text), c.width));
    }
}

TEST(HelpWrapTest, ALeadByteWithoutItsTrailIsOneCharacterAndNothingIsLost) {
    std::string text = "ab\x81";  // cut after a lead byte
    std::vector<std::string> lines = wrap(text, 8);
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ("\x81", lines[2]);
    EXPECT_EQ(2u, help_char_len(qvtest::cp932("漢"), 0));
    EXPECT_EQ(1u, help_char_len("\x81\x7f", 0)) << "0x7F is no trail byte";
}

// The program's own help: it must read without a fault, every topic must have
// a context number of its own, and it must cover the bar's dialogs.
TEST(HelpDocTest, TheProgramsHelpSourceReadsCleanly) {
    std::string utf8 = read_file(QV_TEST_DATA "/../resources/help/quorvel.hlp.txt");
    ASSERT_FALSE(utf8.empty());
    std::string cp932;
    ASSERT_TRUE(utf8_to_cp932(utf8, &cp932));
    HelpDoc doc = parse(cp932);
    EXPECT_TRUE(doc.problems.empty()) << doc.problems.front();
    EXPECT_FALSE(doc.title.empty());
    std::vector<uint32_t> seen;
    for (const HelpBlock& b : doc.blocks) {
        if (b.kind != HelpBlockKind::kTopic) continue;
        EXPECT_EQ(std::find(seen.begin(), seen.end(), b.context), seen.end()) << "context " << b.context;
        seen.push_back(b.context);
    }
    for (const char* dialog : {"Quorvel の設定", "ランチャー設定", "アプリケーション情報の設定", "Tool Bar 詳細設定",
                               "ファイル名を指定して実行", "コマンドラインの入力", "Quorvel について", "自動的に隠す"})
        EXPECT_GE(help_find_key(doc, qvtest::cp932(dialog)), 0) << dialog;
}

}  // namespace
