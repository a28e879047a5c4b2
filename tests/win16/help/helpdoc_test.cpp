// helpdoc_test.cpp — the help file format: blocks, joining of lines, damaged
// input, ids, keywords and jumps (read, and refused when malformed), the
// lookups, pages and the search list, the wrapping of Japanese and ASCII
// text, and the program's own help source.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <tuple>
#include <sstream>

#include "support/cp932.h"
#include "help/helpdoc.h"
#include "kernel/cp932.h"

using namespace w16;

namespace {

// Reads in binary so that line ends and bytes from 0x80 up reach the caller unchanged. A file that
// cannot be opened gives an empty string rather than a failure, so a test that uses it has to
// notice that itself.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Takes CP932 bytes, so source text holding Japanese goes through qvtest::cp932 first. Success
// only means the file was accepted: faults inside it are listed in doc.problems and do not make
// help_parse return false. The check is not fatal, so after a refusal the caller goes on with an
// empty document.
HelpDoc parse(const std::string& cp932) {
    HelpDoc doc;
    EXPECT_TRUE(help_parse(cp932, &doc));
    return doc;
}

// Every character 8 pixels per byte, as the system font draws them.
int cells(const char*, size_t len) { return (int)len * 8; }

// Turns the offset and length of each wrapped line back into its bytes, so blanks dropped at a
// break are simply missing from the result. The width is in pixels at 8 per byte: 32 holds four
// ASCII letters or two kanji.
std::vector<std::string> wrap(const std::string& text, int width) {
    std::vector<std::string> out;
    for (const HelpLine& l : help_wrap(text, width, cells)) out.push_back(text.substr(l.offset, l.length));
    return out;
}

TEST(HelpDocTest, BlocksOfEachKindWithTheirTexts) {
    // The source uses CR LF ends and holds each kind of block once or more. The "; note" line is a
    // remark and makes no block, the empty line ends the paragraph, and the indented line goes on
    // with its bullet. The backslash in front of ".INI" keeps that line from being read as a
    // directive and is itself dropped.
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
    // This has to stop the test on a mismatch, because the loop below indexes want by the block
    // number.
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
    // The header must be the very first line, in lower case and with version 1. The last entry is
    // passed as a C string, so its zero byte ends it and the parser sees three bytes.
    const char* refused[] = {"", "hello\n.help 1\n", ".help 2\n", ".HELP 1\n", "MZ\x90\x00"};
    for (const char* bytes : refused) {
        HelpDoc doc;
        // A title left over from earlier shows that a refused file also clears the document it was
        // given, so a caller cannot go on showing old contents.
        doc.title = "stale";
        EXPECT_FALSE(help_parse(bytes, &doc)) << bytes;
        EXPECT_TRUE(doc.title.empty() && doc.blocks.empty());
    }
    HelpDoc doc;
    EXPECT_TRUE(help_parse(".help 1", &doc)) << "no line end, no body";
    // The header is eight bytes with its line end and replaces eight newlines, so the text stays
    // one byte over kHelpMaxBytes. With a valid header, the size is the only reason left to refuse
    // it.
    EXPECT_TRUE(help_parse(std::string(kHelpMaxBytes + 1, '\n').replace(0, 8, ".help 1\n"), &doc) == false);
}

TEST(HelpDocTest, DamagedFileShowsWhatItCanAndNotesEachFault) {
    // The file must still be accepted, since parse expects success. Damage costs the bad lines
    // their meaning, not the reader the whole file.
    HelpDoc doc = parse(read_file(QV_TEST_DATA "/win16/help/data/damaged.hlp"));
    EXPECT_GE(doc.problems.size(), 6u) << "each bad directive is noted";
    for (const HelpBlock& b : doc.blocks) {
        EXPECT_NE(HelpBlockKind::kTopic, b.kind) << "a topic without a valid number is no topic";
        EXPECT_TRUE(b.jumps.empty()) << "no topic to jump to: the marks are plain text";
        // The cast matters where char is signed: bytes from 0x80 up, which CP932 text is full of,
        // would be negative there and fail the comparison.
        for (char c : b.text) EXPECT_GE((unsigned char)c, 0x20) << "controls become blanks";
    }
    EXPECT_EQ("Broken", doc.title);
    EXPECT_TRUE(doc.keywords.empty()) << "keywords without a topic are text";
}

// Each 漢 is two bytes, so in text made only of them an even size proves that no character was cut
// in half. The title is 400 bytes before it is cut.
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
    // Every "* x" line is a bullet and thus a block of its own, so this asks for ten blocks more
    // than the limit. The surplus is dropped and noted, and the file is still accepted.
    for (size_t i = 0; i < kHelpMaxBlocks + 10; i++) many += "* x\n";
    HelpDoc big = parse(many);
    EXPECT_EQ(kHelpMaxBlocks, big.blocks.size());
    EXPECT_FALSE(big.problems.empty());
}

TEST(HelpDocTest, ContextAndKeyLookups) {
    // The lookups return block indexes: topic 10 is block 0, the paragraph 1, the section 2 and
    // the last topic 3. 4294967295 is the largest 32-bit value and is an ordinary context number
    // here, not a mark for none; a failed lookup gives -1.
    HelpDoc doc = parse(qvtest::cp932(".help 1\n.topic 10 バーの使い方\ntext\n.section Auto Hide\n.topic 4294967295 最後\n"));
    EXPECT_EQ(0, help_find_context(doc, 10));
    EXPECT_EQ(3, help_find_context(doc, 4294967295u));
    EXPECT_EQ(-1, help_find_context(doc, 11));
    // Keys are compared without case against topic and section headings, and a part of the heading
    // is enough, as "使い" inside "バーの使い方" shows.
    EXPECT_EQ(2, help_find_key(doc, "auto hide"));
    EXPECT_EQ(0, help_find_key(doc, qvtest::cp932("使い")));
    // An empty key has to be turned away on its own, because help_contains holds an empty text to
    // be contained in everything.
    EXPECT_EQ(-1, help_find_key(doc, ""));
    EXPECT_EQ(-1, help_find_key(doc, "text")) << "paragraphs are not searched";
    // A trail byte that looks like a letter is not a match: "ソ" is 0x83 0x5C.
    HelpDoc so = parse(qvtest::cp932(".help 1\n.section ソ\n"));
    // The backslash is 0x5C, the same value as the trail byte of ソ, so a plain byte search would
    // find it there. The search has to step by whole characters.
    EXPECT_EQ(-1, help_find_key(so, "\\"));
}

// Two topics to jump between, before the text a case adds (as a third topic's body).
const char kTwoTopics[] = ".help 1\n.topic 1 Start\n.id start\n.topic 2 Alpha\n.id alpha\n.topic 3 Body\n";

TEST(HelpDocTest, IdsKeywordsAndJumpsAreRead) {
    // This makes five blocks: topic 目次 (0), the bullet (1), the paragraph (2), topic 使い方 (3) and
    // the term (4). The .id and .keywords lines make no blocks but attach to the topic above them,
    // and the second .keywords line adds to the first instead of replacing it.
    HelpDoc doc = parse(qvtest::cp932(".help 1\n"
                                      ".topic 1 目次\n.id contents\n.keywords 始め;  ; 目次 ;\n"
                                      "* {Usage|使い方} と {usage|もう一度}\n\n"
                                      "See\n"
                                      "{usage|the usage} line, {contents|back}.\n\n"
                                      ".topic 10 使い方\n.id usage\n.keywords click\n.keywords 右ボタン\n"
                                      ".term 名前\n説明は{contents|目次}へ\n"));
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list. The same holds for the other checks written this way.
    ASSERT_TRUE(doc.problems.empty()) << doc.problems.front();
    EXPECT_EQ("contents", doc.blocks[0].id);
    EXPECT_EQ("usage", doc.blocks[3].id);
    struct WantKey {
        const char* text;
        int topic;
    } keys[] = {{"始め", 0}, {"目次", 0}, {"click", 3}, {"右ボタン", 3}};
    ASSERT_EQ(std::size(keys), doc.keywords.size()) << "empty keywords are skipped";
    for (size_t i = 0; i < doc.keywords.size(); i++) {
        EXPECT_EQ(qvtest::cp932(keys[i].text), doc.keywords[i].text);
        // The topic is the index of its block, not its context number: "click" belongs to block 3,
        // whose context is 10.
        EXPECT_EQ(keys[i].topic, doc.keywords[i].topic);
    }
    struct WantJump {
        int block;
        const char* shown;  // the jump's bytes of the block's text
        int topic;
    } jumps[] = {
        {1, "使い方", 3}, {1, "もう一度", 3},  // ids are compared without case; a jump may come before its topic
        {2, "the usage", 3},                  // on a line that continues the paragraph
        {2, "back", 0},
        {4, "目次", 0},  // in a term's description
    };
    // Only the shown part of a mark stays in the text, and jump offsets count in this finished
    // text, after marks are removed and lines joined. In the paragraph, "the usage" starts at byte
    // 4, after "See" and the joining blank.
    EXPECT_EQ(qvtest::cp932("使い方 と もう一度"), doc.blocks[1].text);
    EXPECT_EQ("See the usage line, back.", doc.blocks[2].text);
    std::vector<std::tuple<int, std::string, int>> got, want;
    // Jumps are gathered from every block, headings included, so one in an unexpected place makes
    // the lists differ. The comparison also fixes their order within a block.
    for (size_t i = 0; i < doc.blocks.size(); i++)
        for (const HelpJump& j : doc.blocks[i].jumps) got.emplace_back((int)i, doc.blocks[i].text.substr(j.offset, j.length), j.topic);
    for (const WantJump& w : jumps) want.emplace_back(w.block, qvtest::cp932(w.shown), w.topic);
    EXPECT_EQ(want, got) << "headings hold no jumps";
}

// Each case is one line of a topic's body after kTwoTopics: the text the
// block shows, its jumps (shown bytes) and the fault noted, if any.
struct MarkCase {
    const char* name;
    const char* line;  // UTF-8
    const char* text;
    // The bytes each jump covers in the finished text, given in UTF-8 and converted before
    // comparing.
    std::vector<const char*> jumps;
    const char* problem;  // part of the note; nullptr: none
};

TEST(HelpDocTest, MalformedMarksAreNotedAndShownAsText) {
    // Two kinds of fault behave differently: a malformed mark is shown with its braces, while a
    // well formed mark with an unknown id shows only its text and makes no jump. In the trail byte
    // case ボ, ポ and マ end in 0x7B, 0x7C and 0x7D, the codes of the brace, bar and closing brace,
    // so the marks must be looked for by character and not by byte.
    const MarkCase cases[] = {
        {"well formed", "a {alpha|b} c", "a b c", {"b"}, nullptr},
        {"no bar", "{alpha b}", "{alpha b}", {}, "brace"},
        {"no text", "{alpha|}", "{alpha|}", {}, "brace"},
        {"only blanks", "{alpha|  }", "{alpha|  }", {}, "brace"},
        {"no id", "{|b}", "{|b}", {}, "brace"},
        {"a blank in the id", "{al pha|b}", "{al pha|b}", {}, "brace"},
        {"id too long", "{aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa|b}", "{aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa|b}", {}, "brace"},
        {"not closed", "{alpha|b", "{alpha|b", {}, "brace"},
        {"a brace inside", "{alpha|a{b}", "{alpha|a{b}", {}, "brace"},
        {"a stray closing brace", "a } b", "a } b", {}, "brace"},
        {"an unknown id", "{nowhere|b} c", "b c", {}, "unknown id nowhere"},
        {"escaped braces mark nothing", "\\{alpha|b\\}", "{alpha|b}", {}, nullptr},
        {"an escaped brace inside the text", "{alpha|a\\}b}", "a}b", {"a}b"}, nullptr},
        {"a backslash before anything else stays", "C:\\WINDOWS {start|x}", "C:\\WINDOWS x", {"x"}, nullptr},
        {"brace-like trail bytes are characters", "{alpha|ボポマ}マ", "ボポママ", {"ボポマ"}, nullptr},
        {"two in a row", "{alpha|a}{start|b}", "ab", {"a", "b"}, nullptr},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.name);
        HelpDoc doc = parse(kTwoTopics + qvtest::cp932(c.line) + "\n");
        // The three topics of kTwoTopics are blocks 0 to 2, so the case's line must become exactly
        // one block, number 3.
        ASSERT_EQ(4u, doc.blocks.size());
        const HelpBlock& b = doc.blocks[3];
        EXPECT_EQ(qvtest::cp932(c.text), b.text);
        std::vector<std::string> shown, want;
        for (const HelpJump& j : b.jumps) shown.push_back(b.text.substr(j.offset, j.length));
        for (const char* w : c.jumps) want.push_back(qvtest::cp932(w));
        EXPECT_EQ(want, shown);
        if (!c.problem) {
            EXPECT_TRUE(doc.problems.empty()) << doc.problems.front();
            continue;
        }
        ASSERT_EQ(1u, doc.problems.size());
        EXPECT_NE(std::string::npos, doc.problems[0].find(c.problem)) << doc.problems[0];
        EXPECT_EQ(0u, doc.problems[0].find("line 7: ")) << "names the line";
    }
}

// A damaged line that ends in half a character: the next line's first byte
// must not become its second half (the jump would start inside a character).
TEST(HelpDocTest, ALoneLeadByteAtALineEndKeepsTheNextLineApart) {
    // The byte 0x81 is a lead byte, and both "{" and "x" are valid trail bytes. Joined without a
    // blank, 0x81 and "x" would read as one character and the jump would begin in its middle.
    HelpDoc doc = parse(std::string(kTwoTopics) + "ab\x81\n{alpha|x}y\n");
    ASSERT_EQ(4u, doc.blocks.size());
    const HelpBlock& b = doc.blocks[3];
    EXPECT_EQ("ab\x81 xy", b.text);
    ASSERT_EQ(1u, b.jumps.size());
    // The bytes are a, b, 0x81, the joining blank and then x, which puts the jump at offset 4. The
    // blank is no trail byte, so the lead byte cannot pair with it.
    EXPECT_EQ(4u, b.jumps[0].offset);
    EXPECT_EQ(1u, help_char_len(b.text, 2)) << "the lead byte stands alone";
}

TEST(HelpDocTest, MisplacedIdsAndKeywordsAreNotedAndShownAsText) {
    struct Case {
        const char* name;
        const char* source;
        const char* problem;
    } cases[] = {
        {"id before a topic", ".help 1\n.id a\n", "before any .topic"},
        {"keywords before a topic", ".help 1\n.keywords a\n", "before any .topic"},
        {"a second id", ".help 1\n.topic 1 T\n.id a\n.id b\n", "second .id"},
        {"an id taken, in other case", ".help 1\n.topic 1 T\n.id a\n.topic 2 U\n.id A\n", "another topic"},
        {"no id given", ".help 1\n.topic 1 T\n.id\n", ".id needs"},
        {"not an id", ".help 1\n.topic 1 T\n.id a/b\n", ".id needs"},
    };
    // Each source has one fault and must give one note. The refused line becomes a paragraph that
    // still starts with its dot, so the reader sees what was written instead of losing it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HelpDoc doc = parse(c.source);
        ASSERT_EQ(1u, doc.problems.size());
        EXPECT_NE(std::string::npos, doc.problems[0].find(c.problem)) << doc.problems[0];
        // Stops the test here because back() on an empty list is undefined.
        ASSERT_FALSE(doc.blocks.empty());
        EXPECT_EQ(HelpBlockKind::kParagraph, doc.blocks.back().kind) << "the line is shown";
        EXPECT_EQ('.', doc.blocks.back().text[0]);
    }
}

TEST(HelpDocTest, KeywordsAndJumpsAreBounded) {
    // The keyword is two bytes over its limit, and those two are the kanji. Cutting must drop it
    // whole and leave just the k's.
    std::string text = ".help 1\n.topic 1 T\n.id t\n.keywords " + std::string(kHelpMaxKeywordBytes, 'k') + qvtest::cp932("漢") + "\n";
    // With the long keyword above this makes one more than kHelpMaxKeywords, so one is left out.
    // Equal keywords of one topic are not merged while reading; each "w" takes a place of its own.
    for (size_t i = 0; i < kHelpMaxKeywords; i++) text += ".keywords w\n";
    HelpDoc doc = parse(text);
    ASSERT_EQ(kHelpMaxKeywords, doc.keywords.size());
    EXPECT_EQ(std::string(kHelpMaxKeywordBytes, 'k'), doc.keywords[0].text) << "cut, not inside the character";
    EXPECT_EQ(2u, doc.problems.size()) << "one cut keyword, then one note for all left out";

    // A jump the block's size cuts keeps the part that fits.
    std::string kanji;
    // With an even limit the kanji fill all but four bytes of the block, so of "abcdef" only
    // "abcd" fits. The jump must shrink with the text and end exactly at the block's end, or its
    // range would reach past the text.
    for (size_t i = 0; i < kHelpMaxBlockBytes / 2 - 2; i++) kanji += qvtest::cp932("漢");
    HelpDoc cut = parse(".help 1\n.topic 1 T\n.id t\n" + kanji + "{t|abcdef}\n");
    ASSERT_EQ(2u, cut.blocks.size());
    ASSERT_EQ(1u, cut.blocks[1].jumps.size());
    EXPECT_EQ(4u, cut.blocks[1].jumps[0].length);
    EXPECT_EQ(kHelpMaxBlockBytes, cut.blocks[1].jumps[0].offset + cut.blocks[1].jumps[0].length);

    std::string many = ".help 1\n.topic 1 T\n.id t\n";
    // Each paragraph holds four jumps and the empty line ends it. Rounding down and adding one
    // paragraph always passes the limit, by one to four jumps, whatever the limit's remainder by
    // four. All jumps over it share a single note.
    for (size_t i = 0; i < kHelpMaxJumps / 4 + 1; i++) many += "{t|a}{t|b}{t|c}{t|d}\n\n";
    HelpDoc lots = parse(many);
    size_t jumps = 0;
    for (const HelpBlock& b : lots.blocks) jumps += b.jumps.size();
    EXPECT_EQ(kHelpMaxJumps, jumps);
    EXPECT_EQ(1u, lots.problems.size());
}

// A page is a range of block indexes whose end is not included. Blocks before the first topic form
// a page of their own: lead, topic, text, topic gives 0 to 1, 1 to 3 and 3 to 4. A file that opens
// with a topic has no such page, a section starts none, and a document without blocks still has
// one empty page.
TEST(HelpDocTest, PagesRunFromTopicToTopic) {
    struct Case {
        const char* source;
        std::vector<std::pair<int, int>> pages;
    } cases[] = {
        {".help 1\n", {{0, 0}}},
        {".help 1\nlead\n", {{0, 1}}},
        {".help 1\nlead\n.topic 1 A\ntext\n.topic 2 B\n", {{0, 1}, {1, 3}, {3, 4}}},
        {".help 1\n.topic 1 A\n.section S\ntext\n.topic 2 B\n", {{0, 3}, {3, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        std::vector<std::pair<int, int>> got;
        HelpDoc doc = parse(c.source);
        std::vector<HelpPage> pages = help_pages(doc);
        for (const HelpPage& p : pages) got.push_back({p.first, p.end});
        EXPECT_EQ(c.pages, got);
        for (int b = 0; b < (int)doc.blocks.size(); b++) {
            // Checks the reverse way too: each block must be found on the page whose range holds
            // it.
            int p = help_page_of(pages, b);
            EXPECT_TRUE(b >= pages[p].first && b < pages[p].end) << "block " << b;
        }
    }
}

TEST(HelpDocTest, IdKeywordAndIndexLookups) {
    // The lead paragraph is block 0, so the topics Beta and alpha are blocks 1 and 2, and these
    // are the numbers the lookups return.
    HelpDoc doc = parse(".help 1\nlead\n.topic 1 Beta\n.id b\n.keywords shared; zeta\n"
                        ".topic 2 alpha\n.id a\n.keywords Shared; Alpha\n");
    EXPECT_EQ(1, help_find_id(doc, "B"));
    EXPECT_EQ(2, help_find_id(doc, "a"));
    EXPECT_EQ(-1, help_find_id(doc, ""));
    EXPECT_EQ(-1, help_find_id(doc, "c"));
    EXPECT_EQ(1, help_find_keyword(doc, "SHARED")) << "the first in file order";
    // This is stricter than help_find_key, which accepts a part of a heading.
    EXPECT_EQ(-1, help_find_keyword(doc, "share")) << "a keyword is matched whole";
    EXPECT_EQ(-1, help_find_keyword(doc, ""));
    EXPECT_TRUE(help_contains(qvtest::cp932("Quorvel の設定"), "QUORVEL"));
    EXPECT_TRUE(help_contains("abc", ""));
    EXPECT_FALSE(help_contains(qvtest::cp932("ソ"), "\\")) << "a trail byte is no character";
    struct Want {
        const char* text;
        int topic;
    } want[] = {
        // Sorted without case; the same text for two topics names them;
        // "alpha" is both a heading and a keyword of one topic: once, as
        // the heading spells it.
        {"alpha", 2}, {"Beta", 1}, {"shared (Beta)", 1}, {"Shared (alpha)", 2}, {"zeta", 1},
    };
    // Two headings and four keywords give six candidates, and "Alpha" falls together with its
    // topic's heading, which leaves five. The topic name in brackets does not take part in the
    // order: by the full text "Shared (alpha)" would come before "shared (Beta)", but the two
    // stand in file order.
    std::vector<HelpIndexEntry> index = help_index(doc);
    ASSERT_EQ(std::size(want), index.size());
    for (size_t i = 0; i < index.size(); i++) {
        EXPECT_EQ(want[i].text, index[i].text) << i;
        EXPECT_EQ(want[i].topic, index[i].topic) << i;
    }
}

struct WrapCase {
    const char* name;
    const char* text;
    // In pixels, with 8 for each byte as cells measures them.
    int width;
    std::vector<const char*> lines;
};

TEST(HelpWrapTest, BreaksWhereJapaneseAndEnglishAllowIt) {
    // At 32 pixels "あい。うえ" would break before the full stop, which may not begin a line, so い
    // moves down with it and the first line is left short. "Quorvel" takes 56 of 64 pixels and の
    // needs 16, so the line breaks between the scripts without a blank. At 4 pixels nothing fits,
    // yet each line still takes one character, or wrapping would never end. Empty or blank text
    // gives no lines at all.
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
    // At 8 pixels a line holds one byte, so the three bytes must come back as three lines, the
    // stray lead byte last.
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
    // A missing file also reads as empty, so this catches a wrong path before the parser reports
    // something less clear.
    ASSERT_FALSE(utf8.empty());
    std::string cp932;
    // The source is kept in UTF-8 but help_parse reads CP932, so it has to be converted first.
    ASSERT_TRUE(utf8_to_cp932(utf8, &cp932));
    HelpDoc doc = parse(cp932);
    EXPECT_TRUE(doc.problems.empty()) << doc.problems.front();
    EXPECT_FALSE(doc.title.empty());
    std::vector<uint32_t> seen;
    for (const HelpBlock& b : doc.blocks) {
        if (b.kind != HelpBlockKind::kTopic) continue;
        // Context numbers must be unique because help_find_context returns a single block, and a
        // second topic with the same number could not be told apart by it.
        EXPECT_EQ(std::find(seen.begin(), seen.end(), b.context), seen.end()) << "context " << b.context;
        seen.push_back(b.context);
    }
    // Every topic has an id, and the contents (the first page) leads to each
    // of the others; every topic has keywords for the search.
    std::vector<int> reached;
    // The loop must take blocks by reference: the end of the contents page is recognised by the
    // address of the second page's first block. With copies the address would never match, and
    // jumps from all the pages would count as listed.
    for (const HelpBlock& b : doc.blocks) {
        if (&b == &doc.blocks[help_pages(doc)[1].first]) break;
        for (const HelpJump& j : b.jumps) reached.push_back(j.topic);
    }
    for (size_t i = 0; i < doc.blocks.size(); i++) {
        if (doc.blocks[i].kind != HelpBlockKind::kTopic) continue;
        EXPECT_FALSE(doc.blocks[i].id.empty()) << "context " << doc.blocks[i].context;
        bool keyed = std::any_of(doc.keywords.begin(), doc.keywords.end(), [&](const HelpKeyword& k) { return k.topic == (int)i; });
        EXPECT_TRUE(keyed) << "context " << doc.blocks[i].context;
        // Block 0 is the contents topic itself and needs no jump leading to it. The others are
        // matched by block index, which is what a jump stores as its topic.
        bool listed = i == 0 || std::find(reached.begin(), reached.end(), (int)i) != reached.end();
        EXPECT_TRUE(listed) << "context " << doc.blocks[i].context;
    }
    // Each dialog's name must be found by help_find_key, which does not search paragraphs, so a
    // mention in running text is not enough. Renaming a heading in the help source can therefore
    // fail this check.
    for (const char* dialog : {"Quorvel の設定", "ランチャー設定", "アプリケーション情報の設定", "Tool Bar 詳細設定",
                               "ファイル名を指定して実行", "コマンドラインの入力", "Quorvel について", "自動的に隠す"})
        EXPECT_GE(help_find_key(doc, qvtest::cp932(dialog)), 0) << dialog;
}

}  // namespace
